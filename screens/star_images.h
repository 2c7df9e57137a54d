#pragma once

// The star banners of the level popups and the map's star strips.

#include <memory>
#include <string>

#include "engine/display.h"

namespace glimmerly {

// Star banner with n of three stars (0 to 3), shown at the given size (0: 1x size).
std::shared_ptr<engine::Image> getStarsImage(engine::Group* parent, int n, float width = 0, float height = 0);
// The map's star strip for n from 1 to 3 (58 by 21); null for any other n.
std::shared_ptr<engine::Image> getStarsImageForMap(engine::Group* parent, int n);
std::string starsImageFile(int n);
std::string starsImageForMapFile(int n);

}  // namespace glimmerly
