#pragma once

// A line of embossed text in a list row, left-aligned at x and centred on y, in the
// game's font (moved by the font's offset) and one of the skin's row colours.

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimmerly {

struct SocialContext;
struct RowTextColor;

std::shared_ptr<engine::EmbossedText> newRowText(const SocialContext& app, engine::Group& row, const std::string& text,
                                                 float size, float x, float y, const RowTextColor& colors);
// The largest size up to maxSize at which the text fits maxWidth in the game's font.
float rowTextSizeThatFits(const SocialContext& app, const std::string& text, float maxSize, float maxWidth);

struct FittedText {
    std::string text;
    float size = 0;
};
// The text at the largest size from maxSize down to minSize that fits maxWidth; when
// even minSize is too wide, as many whole characters as fit, followed by an ellipsis.
FittedText rowTextThatFits(const SocialContext& app, const std::string& text, float maxSize, float minSize, float maxWidth);

// A friend's name in a list row of the inbox or the friend chooser: the largest size up
// to 20 that fits maxWidth, never under 12 (a very long name is cut with an ellipsis).
std::shared_ptr<engine::EmbossedText> newRowName(const SocialContext& app, engine::Group& row, const std::string& name, float x,
                                                 float y, float maxWidth, const RowTextColor& colors);

}  // namespace glimmerly
