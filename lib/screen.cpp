/*
 * Turns the engine's content metrics and the device profile into positions, sizes and a physical
 * scale. The constructor works out later values from earlier ones, so the order of its assignments
 * matters. The static size estimate feeds both the scale and the tablet flag.
 */
#include "lib/screen.h"

#include <cmath>

#include "engine/runtime.h"
#include "lib/lib_context.h"
#include "lib/string_extensions.h"

namespace glimmerly {

namespace {
constexpr float kTabletInches = 6.33f;
}

Screen::Screen(LibContext& app) : Screen(app.runtime.metrics(), app.device) {}

Screen::Screen(const engine::ContentMetrics& metrics, const DeviceProfile& device) {
    width = metrics.contentWidth;
    height = metrics.contentHeight;
    centerX = width / 2;
    centerY = height / 2;
    screenX = metrics.screenOriginX;
    screenY = metrics.screenOriginY;
    // The origin counts as a margin on both sides, and a negative one widens the area: width 400
    // with origin -20 gives screenWidth 440, edges -20 and 420, quarterWidth 90 and
    // threeQuarterWidth 310.
    screenWidth = width - 2 * screenX;
    screenHeight = height - 2 * screenY;
    screenLeft = screenX;
    screenRight = screenX + screenWidth;
    screenTop = screenY;
    screenBottom = screenY + screenHeight;
    halfWidth = centerX;
    halfHeight = centerY;
    quarterWidth = screenLeft + (halfWidth - screenLeft) / 2;
    quarterHeight = screenTop + (halfHeight - screenTop) / 2;
    threeQuarterWidth = screenRight - (halfWidth - screenLeft) / 2;
    threeQuarterHeight = screenBottom - (halfHeight - screenTop) / 2;
    diagonalInches = diagonalInchesOf(device);
    // The divisor is never zero, since each path of diagonalInchesOf returns a positive size.
    pixelsPerInch = std::hypot(screenWidth, screenHeight) / diagonalInches;
    simpleOrientation = screenWidth > screenHeight ? "landscape" : "portrait";
    tablet = diagonalInches >= kTabletInches;
}

float Screen::diagonalInchesOf(const DeviceProfile& device) {
    if (device.platform.android) {
        if (device.displayWidthInches > 0 && device.displayHeightInches > 0) {
            return std::hypot(device.displayWidthInches, device.displayHeightInches);
        }
        // Reached when either dimension is zero or negative; 4 stays below the tablet limit.
        return 4;
    }
    auto names = [&](const char* family) {
        return contains(device.arch, family) || contains(device.model, family);
    };
    if (names("iPhone") || names("iPod")) return device.iVersion < 5 ? 3.5f : 4.0f;
    if (names("iPad")) return 9.7f;
    return 4;
}

}  // namespace glimmerly
