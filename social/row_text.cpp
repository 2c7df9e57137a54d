/*
 * Sets embossed row text and fits it to a width: the size shrinks first, and only at the smallest
 * size is the text cut. newRowName() passes the fitted result on to newRowText(). Sizes are
 * measured in the default font that the app's globals name.
 */
#include "social/row_text.h"

#include <algorithm>
#include <vector>

#include "engine/assets.h"
#include "lib/fonts.h"
#include "lib/string_extensions.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

constexpr float kNameMaxSize = 20, kNameMinSize = 12;

}  // namespace

std::shared_ptr<engine::EmbossedText> newRowText(const SocialContext& app, engine::Group& row, const std::string& text,
                                                 float size, float x, float y, const RowTextColor& colors) {
    auto line = engine::EmbossedText::create(&row, defaultFontText(app, text, size, colors.text, x, y));
    line->anchorX = 0;
    line->setEmbossColor(colors.highlight, colors.shadow);
    return line;
}

float rowTextSizeThatFits(const SocialContext& app, const std::string& text, float maxSize, float maxWidth) {
    const std::string& font = app.fonts->ttfFont(app.globals.defaultFont);
    // maxSize loses any fraction here, so 20.9 counts as 20.
    return static_cast<float>(getFontSizeThatFit(text, static_cast<int>(maxSize), maxWidth, font));
}

FittedText rowTextThatFits(const SocialContext& app, const std::string& text, float maxSize, float minSize, float maxWidth) {
    const float size = std::max(rowTextSizeThatFits(app, text, maxSize, maxWidth), minSize);
    const std::string& font = app.fonts->ttfFont(app.globals.defaultFont);
    auto fits = [&](const std::string& line) { return engine::measureText(font, size, line).x <= maxWidth; };
    if (fits(text)) return {text, size};
    const std::string ellipsis = "\u2026";
    std::vector<std::size_t> ends;  // where each whole character ends
    for (std::size_t i = 1; i <= text.size(); ++i) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so "éa" with its three bytes
        // gives the ends 2 and 3.
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    }
    // The most characters that fit with the ellipsis, by halving.
    std::size_t fitting = 0, tooMany = ends.size();
    // fitting is known to fit or is 0, and tooMany is known not to, as the whole text has failed
    // already. With 8 characters and room for 5, the steps are 4, 6, 5.
    while (tooMany - fitting > 1) {
        const std::size_t middle = (fitting + tooMany) / 2;
        if (fits(text.substr(0, ends[middle - 1]) + ellipsis))
            fitting = middle;
        else
            tooMany = middle;
    }
    // With no room for even one character the ellipsis stands alone, unmeasured.
    return {(fitting == 0 ? std::string() : text.substr(0, ends[fitting - 1])) + ellipsis, size};
}

std::shared_ptr<engine::EmbossedText> newRowName(const SocialContext& app, engine::Group& row, const std::string& name, float x,
                                                 float y, float maxWidth, const RowTextColor& colors) {
    const auto fitted = rowTextThatFits(app, name, kNameMaxSize, kNameMinSize, maxWidth);
    return newRowText(app, row, fitted.text, fitted.size, x, y, colors);
}

}  // namespace glimmerly
