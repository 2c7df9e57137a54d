/*
 * Checks the vertical offsets and file names that the font slots yield on each platform.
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
    // Slot 7 stands for an unknown slot: it must give the system font together with that font's
    // offset, so on Android -0.04 and not the game font's -0.02.
    for (const Case& c : {Case{"android", -0.04f, -0.02f}, Case{"ios", 0, -0.02f}, Case{"desktop", 0, 0}}) {
        glimmerly::AppOptions options;
        options.platform = c.platform;
        // The platform is an option of the app, so each case needs an app of its own.
        testing_support::TestApp t(options);
        Fonts fonts(*t.app);
        EXPECT_FLOAT_EQ(fonts.ttfFontOffset(Fonts::kSystemFont), c.system) << c.platform;
        EXPECT_FLOAT_EQ(fonts.ttfFontOffset(Fonts::kGameFont), c.game) << c.platform;
        EXPECT_EQ(fonts.ttfFont(Fonts::kGameFont), "fonts/Comfortaa-Bold.ttf");
        EXPECT_EQ(fonts.ttfFont(7), fonts.ttfFont(Fonts::kSystemFont));
        EXPECT_FLOAT_EQ(fonts.ttfFontOffset(7), c.system);
    }
}

}  // namespace
