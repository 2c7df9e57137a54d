/*
 * Chooses the two baseline offsets once, from the platform, and serves them by slot afterwards.
 * Platforms without a branch keep offsets of 0. defaultFontText reads the font and its offset
 * through the same slot, so the two match.
 */
#include "lib/fonts.h"

#include "lib/lib_context.h"

namespace glimmerly {

Fonts::Fonts(LibContext& app) {
    const Platform& platform = app.device.platform;
    if (platform.android) {
        systemOffset_ = -0.04f;
        gameOffset_ = -0.02f;
    } else if (platform.ios) {
        gameOffset_ = -0.02f;
    } else if (platform.mac) {
        systemOffset_ = -0.03f;
        gameOffset_ = -0.19f;
    }
}

const std::string& Fonts::ttfFont(int slot) const { return slot == kGameFont ? gameFont_ : systemFont_; }

float Fonts::ttfFontOffset(int slot) const { return slot == kGameFont ? gameOffset_ : systemOffset_; }

engine::TextOptions defaultFontText(const LibContext& app, std::string text, float fontSize, engine::Color color,
                                    float x, float y) {
    int slot = app.globals.defaultFont;
    engine::TextOptions options;
    options.text = std::move(text);
    options.font = app.fonts->ttfFont(slot);
    options.fontSize = fontSize;
    options.color = color;
    options.x = x;
    // The offset scales with the size: -0.02 at size 50 gives -1, so a negative offset moves the
    // text up.
    options.y = y + app.fonts->ttfFontOffset(slot) * fontSize;
    return options;
}

}  // namespace glimmerly
