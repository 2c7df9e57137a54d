/*
 * Checks the arithmetic on colours whose components are fractions of 255.
 */
#include "lib/colors.h"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace colors = glimmerly::colors;

// Alpha has to come through both calls unchanged: 200/255 stays so under a factor of 2, and 1
// under 1.5.
TEST(ColorsTest, DarkerAndLighterScaleOnlyRedGreenAndBlue) {
    const auto over = colors::glimmerlyRowColorOver;  // the one entry with alpha below 1
    const auto darker = colors::getDarker(over, 2);
    EXPECT_FLOAT_EQ(darker.r, 100 / 255.0f);
    EXPECT_FLOAT_EQ(darker.a, 200 / 255.0f);
    const auto lighter = colors::getLighter(colors::blue, 1.5f);
    EXPECT_FLOAT_EQ(lighter.g, 192 / 255.0f);
    EXPECT_FLOAT_EQ(lighter.a, 1);
}

// Doubled orange would overshoot 255 without the clamp.
TEST(ColorsTest, DriverComponentsRoundAndClamp) {
    EXPECT_EQ(colors::to255(colors::darkred), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(colors::to255(colors::getLighter(colors::orange, 2)), (std::array<int, 3>{255, 255, 0}));
}

}  // namespace
