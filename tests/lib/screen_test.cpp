/*
 * Pins the numbers a Screen derives from two inputs: the letter-boxed content metrics and the
 * device profile. Each case builds a DeviceProfile through the helper below, as the app does from
 * the engine's device info. The metrics then fix the edges and quarter points, while the diagonal
 * in inches feeds the pixel density.
 */
#include "lib/screen.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "lib/device_profile.h"

namespace {

using glimmerly::DeviceProfile;
using glimmerly::Screen;

DeviceProfile device(const std::string& platformName, const std::string& arch, float wInches = 0,
                     float hInches = 0) {
    engine::DeviceInfo info;
    info.platformName = platformName;
    info.architecture = arch;
    info.displayWidthInches = wInches;
    info.displayHeightInches = hInches;
    return DeviceProfile::fromDeviceInfo(info);
}

TEST(ScreenTest, DiagonalInchesByDevice) {
    struct Case {
        DeviceProfile device;
        float inches;
    };
    // A 3 by 4 inch display gives the diagonal 5, as sqrt(9 + 16). The iOS rows pass no size, so
    // their inches follow from the model in arch.
    const Case cases[] = {
        {device("Android", "armeabi-v7a", 3, 4), 5},
        {device("Android", "armeabi-v7a", 0, 4), 4},  // width unknown
        {device("iPhone OS", "iPhone4,1"), 3.5f},
        {device("iPhone OS", "iPhone7,2"), 4},
        {device("iPhone OS", "iPod5,1"), 4},
        {device("iPhone OS", "iPad4,1"), 9.7f},
        {device("Linux", "x86_64"), 4},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Screen::diagonalInchesOf(c.device), c.inches) << c.device.arch;
}

TEST(ScreenTest, LetterBoxedMetricsOfAWideDevice) {
    // 768x1024 is wider than 2:3: bands left and right.
    auto metrics = engine::ContentMetrics::letterBox(768, 1024);
    // With 480 units over 1024 pixels, 768 pixels span 360 units, 20 more on each side than the
    // content's 320. So screenLeft is -20, screenRight 340 and quarterWidth -20 + 180 / 2 = 70.
    Screen screen(metrics, device("iPhone OS", "iPad4,1"));
    EXPECT_FLOAT_EQ(screen.halfWidth, 160);
    EXPECT_FLOAT_EQ(screen.halfHeight, 240);
    EXPECT_LT(screen.screenLeft, 0);
    EXPECT_FLOAT_EQ(screen.screenRight, 320 - screen.screenLeft);
    EXPECT_FLOAT_EQ(screen.screenWidth, 320 - 2 * screen.screenLeft);
    EXPECT_FLOAT_EQ(screen.quarterWidth, screen.screenLeft + (160 - screen.screenLeft) / 2);
    EXPECT_FLOAT_EQ(screen.threeQuarterWidth, screen.screenRight - (160 - screen.screenLeft) / 2);
    EXPECT_FLOAT_EQ(screen.quarterHeight, 120);
    EXPECT_FLOAT_EQ(screen.threeQuarterHeight, 360);
    EXPECT_EQ(screen.simpleOrientation, "portrait");
    EXPECT_TRUE(screen.tablet);
    EXPECT_FLOAT_EQ(screen.pixelsPerInch, std::hypot(screen.screenWidth, screen.screenHeight) / 9.7f);
}

TEST(ScreenTest, LandscapeAndPhone) {
    // The diagonal is about 4.97 inches, and that is no tablet.
    Screen screen(engine::ContentMetrics::letterBox(1920, 1080), device("Android", "arm64", 2.44f, 4.33f));
    EXPECT_EQ(screen.simpleOrientation, "landscape");
    EXPECT_FALSE(screen.tablet);
}

}  // namespace
