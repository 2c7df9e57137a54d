#pragma once

// Every visible text on screen, for the automation driver: the scene's first, then each
// popup's, bottom first. Texts outside the visible screen (a map page scrolled aside) are left out.

#include <nlohmann/json.hpp>

namespace glimmerly {

struct LibContext;

// [{"text", "x", "y", "size", "color": [r, g, b]}]: centre and size in content units.
nlohmann::json textsSnapshot(LibContext& app);

}  // namespace glimmerly
