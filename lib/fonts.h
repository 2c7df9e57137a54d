#pragma once

// Font slots: slot 0 the system font, slot 1 the game's rounded face. Every placed
// text moves down by the slot's offset times its size, which evens out where each
// platform puts the baseline.

#include <string>

#include "engine/display.h"

namespace glimmerly {

struct LibContext;

class Fonts {
public:
    static constexpr int kSystemFont = 0;
    static constexpr int kGameFont = 1;

    explicit Fonts(LibContext& app);

    // The font file of a slot (empty: the system font). Unknown slots give the system font.
    const std::string& ttfFont(int slot) const;
    // The slot's vertical correction as a fraction of the font size.
    float ttfFontOffset(int slot) const;

private:
    std::string gameFont_ = "fonts/Comfortaa-Bold.ttf";
    std::string systemFont_;
    float systemOffset_ = 0;
    float gameOffset_ = 0;
};

// Options of a text in the game's default font, moved down by that font's offset.
engine::TextOptions defaultFontText(const LibContext& app, std::string text, float fontSize, engine::Color color,
                                    float x = 0, float y = 0);

}  // namespace glimmerly
