#pragma once

// Text of the play screen in the game's default font, moved down by the font's
// vertical correction as every placed text is.

#include <string>

#include "engine/display.h"

namespace glimmerly {

class App;

engine::TextOptions defaultFontText(const App& app, std::string text, float fontSize, engine::Color color,
                                    float x = 0, float y = 0);

// A count as players read it: whole numbers without decimals.
std::string formatCount(double value);

}  // namespace glimmerly
