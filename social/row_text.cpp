#include "social/row_text.h"

#include "app/app.h"
#include "lib/fonts.h"
#include "lib/string_extensions.h"

namespace glimmerly {

std::shared_ptr<engine::EmbossedText> newRowText(const App& app, engine::Group& row, const std::string& text,
                                                 float size, float x, float y, const RowTextColor& colors) {
    auto line = engine::EmbossedText::create(&row, defaultFontText(app, text, size, colors.text, x, y));
    line->anchorX = 0;
    line->setEmbossColor(colors.highlight, colors.shadow);
    return line;
}

float rowTextSizeThatFits(const App& app, const std::string& text, float maxSize, float maxWidth) {
    const std::string& font = app.fonts->ttf_font(app.globals.defaultFont);
    return static_cast<float>(getFontSizeThatFit(text, static_cast<int>(maxSize), maxWidth, font));
}

}  // namespace glimmerly
