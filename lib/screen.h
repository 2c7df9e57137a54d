/*
 * Holds the visible area's edges, centre and quarter points beside the full content size, plus an
 * estimated physical size. The constructors fill the plain public fields, and nothing here updates
 * them afterwards.
 */
#pragma once

// Screen metrics in content units, worked out once at load.

#include <string>

namespace engine {
struct ContentMetrics;
}

namespace glimmerly {

struct LibContext;
struct DeviceProfile;

class Screen {
public:
    explicit Screen(LibContext& app);
    Screen(const engine::ContentMetrics& metrics, const DeviceProfile& device);

    float centerX = 0, centerY = 0;
    float screenX = 0, screenY = 0;
    float screenWidth = 0, screenHeight = 0;
    float screenLeft = 0, screenRight = 0, screenTop = 0, screenBottom = 0;
    float width = 0, height = 0;
    float halfWidth = 0, halfHeight = 0;
    // Positions measured from the visible left or top edge, not lengths.
    float quarterWidth = 0, quarterHeight = 0;
    float threeQuarterWidth = 0, threeQuarterHeight = 0;
    float diagonalInches = 4;
    float pixelsPerInch = 0;
    std::string simpleOrientation = "portrait";
    bool tablet = false;

    static float diagonalInchesOf(const DeviceProfile& device);
};

}  // namespace glimmerly
