#pragma once

// Image and font look-ups that do not need a renderer: natural image sizes and
// text measurement. Both cache what they load.

#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/geometry.h"

namespace engine {

// The 1x size of an image file (from its best variant divided by that variant's
// scale); nothing when no variant loads.
std::optional<Point> imageSize(const std::string& file, BaseDir baseDir);

// The size in content units of one line of text, independent of device scale.
// An empty font names the system font; a font that does not load falls back to it.
Point measureText(const std::string& font, float fontSize, const std::string& text);

}  // namespace engine
