/*
 * Turns colour components into whole numbers, clamping first so that 1.5 gives 255 and -0.2 gives
 * 0.
 */
#include "lib/colors.h"

#include <algorithm>
#include <cmath>

namespace glimmerly::colors {

std::array<int, 3> to255(engine::Color c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace glimmerly::colors
