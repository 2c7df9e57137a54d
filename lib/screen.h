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
    float W = 0, H = 0;
    float W2 = 0, H2 = 0;
    float W4 = 0, H4 = 0;
    float W34 = 0, H34 = 0;
    float diagonalInches = 4;
    float pixelsPerInch = 0;
    std::string simpleOrientation = "portrait";
    bool tablet = false;

    static float diagonalInchesOf(const DeviceProfile& device);
};

}  // namespace glimmerly
