/*
 * Picks the picture for a number of stars and creates it, at the caller's size or at the map's
 * fixed one.
 */
#include "screens/star_images.h"

#include <algorithm>

namespace glimmerly {

std::string starsImageFile(int n) { return "images/stars_" + std::to_string(std::clamp(n, 0, 3)) + ".png"; }

std::string starsImageForMapFile(int n) { return "images/stars_map_" + std::to_string(n) + ".png"; }

std::shared_ptr<engine::Image> getStarsImage(engine::Group* parent, int n, float width, float height) {
    return engine::Image::create(parent, {starsImageFile(n), engine::BaseDir::resources, width, height});
}

// Returns null outside 1 to 3, so a level with no stars gets no picture and callers must check.
std::shared_ptr<engine::Image> getStarsImageForMap(engine::Group* parent, int n) {
    if (n < 1 || n > 3) return nullptr;
    return engine::Image::create(parent, {starsImageForMapFile(n), engine::BaseDir::resources, 58, 21});
}

}  // namespace glimmerly
