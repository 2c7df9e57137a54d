/*
 * Checks which font file and offset each slot gives on three platforms, with a fresh app for each
 * because the platform is an app option.
 */
#include "lib/fonts.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "test_app.h"

namespace {

using glimmerly::Fonts;

TEST(FontsTest, OffsetsFollowThePlatformAndUnknownSlotsAreTheSystemFont) {
    struct Case {
        const char* platform;
        float system, game;
    };
    for (const Case& c : {Case{"android", -0.04f, -0.02f}, Case{"ios", 0, -0.02f}, Case{"desktop", 0, 0}}) {
        glimmerly::AppOptions options;
        options.platform = c.platform;
        testing_support::TestApp t(options);
        Fonts fonts(*t.app);
        EXPECT_FLOAT_EQ(fonts.ttf_font_offset(Fonts::kSystemFont), c.system) << c.platform;
        EXPECT_FLOAT_EQ(fonts.ttf_font_offset(Fonts::kGameFont), c.game) << c.platform;
        EXPECT_EQ(fonts.ttf_font(Fonts::kGameFont), "fonts/Comfortaa-Bold.ttf");
        // Slot 7 is neither of the named slots, so it falls back to the system font, offset
        // included.
        EXPECT_EQ(fonts.ttf_font(7), fonts.ttf_font(Fonts::kSystemFont));
        EXPECT_FLOAT_EQ(fonts.ttf_font_offset(7), c.system);
    }
}

}  // namespace
