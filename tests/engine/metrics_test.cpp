/*
 * Checks how a 320 by 480 content area is fitted to screens of various shapes. One parameterised
 * test takes a screen size with its expected scale, origin and image suffix, then checks that the
 * visible area fills the screen around the content's centre and that converting to pixels and back
 * returns the same point.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace {

using engine::ContentMetrics;

// The origin is the content coordinate of the screen's top left pixel, so it is zero or negative:
// the bands lie outside the content area.
struct LetterBoxCase {
    int pixelWidth, pixelHeight;
    float scale, originX, originY;
    const char* suffix;
};

class LetterBox : public ::testing::TestWithParam<LetterBoxCase> {};

TEST_P(LetterBox, MapsTheContentAreaOntoThePixels) {
    const auto& c = GetParam();
    ContentMetrics m = ContentMetrics::letterBox(c.pixelWidth, c.pixelHeight);
    EXPECT_NEAR(m.scale, c.scale, 1e-4);
    EXPECT_NEAR(m.screenOriginX, c.originX, 1e-3);
    EXPECT_NEAR(m.screenOriginY, c.originY, 1e-3);
    EXPECT_EQ(m.imageSuffix(), c.suffix);
    // The visible screen spans the pixels exactly, centred on the content area.
    EXPECT_NEAR(m.actualContentWidth * m.scale, c.pixelWidth, 1e-2);
    EXPECT_NEAR(m.actualContentHeight * m.scale, c.pixelHeight, 1e-2);
    // The middle of the visible area must be the middle of the content, 320 / 2 and 480 / 2, so
    // the bands on opposite sides are equal.
    EXPECT_NEAR(m.screenOriginX + m.actualContentWidth / 2, 160, 1e-3);
    EXPECT_NEAR(m.screenOriginY + m.actualContentHeight / 2, 240, 1e-3);

    engine::Point topLeft = m.pixelToContent(0, 0);
    EXPECT_NEAR(topLeft.x, m.screenOriginX, 1e-3);
    EXPECT_NEAR(topLeft.y, m.screenOriginY, 1e-3);
    // The whole 320 by 480 area is on screen.
    engine::Point contentOrigin = m.contentToPixel(0, 0), contentEnd = m.contentToPixel(320, 480);
    EXPECT_GE(contentOrigin.x, -1e-3);
    EXPECT_GE(contentOrigin.y, -1e-3);
    EXPECT_LE(contentEnd.x, c.pixelWidth + 1e-2);
    EXPECT_LE(contentEnd.y, c.pixelHeight + 1e-2);
    for (engine::Point p : {engine::Point{0, 0}, engine::Point{160, 240}, engine::Point{319.5f, 12.25f}}) {
        engine::Point px = m.contentToPixel(p.x, p.y);
        engine::Point back = m.pixelToContent(px.x, px.y);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

// The smaller ratio wins. For 1080 by 1920 that is 1080 / 320 = 3.375 against 1920 / 480 = 4; the
// screen then shows 1920 / 3.375 = 568.89 units of height, 88.89 too many, and half of that lies
// above, giving -44.44. The suffix follows the scale: 1.875 still takes the plain image, 2 up to
// 3.375 take @2x, and 4 takes @4x.
INSTANTIATE_TEST_SUITE_P(Devices, LetterBox,
                         ::testing::Values(LetterBoxCase{640, 960, 2, 0, 0, "@2x"},
                                           LetterBoxCase{1080, 1920, 3.375f, 0, -44.4444f, "@2x"},
                                           LetterBoxCase{768, 1024, 2.13333f, -20, 0, "@2x"},
                                           LetterBoxCase{2048, 1536, 3.2f, -160, 0, "@2x"},
                                           LetterBoxCase{1280, 1920, 4, 0, 0, "@4x"},
                                           LetterBoxCase{320, 480, 1, 0, 0, ""},
                                           LetterBoxCase{600, 900, 1.875f, 0, 0, ""}));

}  // namespace
