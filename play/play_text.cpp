/*
 * Prepares play screen text: the options for a text in the default font, and the digits of a
 * count.
 */
#include "play/play_text.h"

#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "lib/fonts.h"

namespace glimmerly {

engine::TextOptions defaultFontText(const App& app, std::string text, float fontSize, engine::Color color,
                                    float x, float y) {
    int slot = app.globals.defaultFont;
    engine::TextOptions options;
    options.text = std::move(text);
    options.font = app.fonts->ttf_font(slot);
    options.fontSize = fontSize;
    options.color = color;
    options.x = x;
    // The offset is a share of the font size: 0.1 at size 20 moves the text down by 2.
    options.y = y + app.fonts->ttf_font_offset(slot) * fontSize;
    return options;
}

std::string formatCount(double value) {
    // The bound keeps the cast within long long and turns infinity away; NaN already fails the
    // first test.
    if (std::floor(value) == value && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    // Six significant digits at most: 2.5 stays 2.5, and 1e15 becomes 1e+15.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace glimmerly
