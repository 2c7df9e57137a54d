/*
 * Checks the app's toast: how it appears, gives way to a newer one, fades, takes its looks from
 * three layers of settings and fits its frame to its text. The tests drive a started app through
 * show and hide, move time forward with step, and read the result from the toast's group, its two
 * children and its snapshot. The fixture starts a new app for each test, so changes to the skin or
 * the device in one test do not reach the next.
 */
#include "lib/toast.h"

#include <gtest/gtest.h>

#include "started_app.h"
#include "lib/colors.h"
#include "lib/popups.h"
#include "lib/screen.h"

namespace {

using glimmerly::ToastOptions;
namespace colors = glimmerly::colors;

class ToastTest : public testing_support::StartedAppTest {
protected:
    // The group holds the frame as child 0 and the text as child 1. Both helpers look the group up
    // anew, so they follow the latest show; a changed child order makes the reference cast throw
    // std::bad_cast.
    engine::Text& text() { return dynamic_cast<engine::Text&>(*app.toast->group()->child(1)); }
    engine::RoundedRect& frame() { return dynamic_cast<engine::RoundedRect&>(*app.toast->group()->child(0)); }
};

TEST_F(ToastTest, ShowWhileFadingReplacesAtOnceAndTheOldFadeNeverCompletes) {
    app.toast->show("Loading map...");
    auto old = app.toast->group();
    app.toast->hide();
    t.step(100);
    EXPECT_LT(old->alpha, 1);

    ToastOptions red;
    red.textColor = colors::red;
    // A show during the fade removes the old group in the same call. The 300 ms that follow
    // outlast the old fade, so if its end still acted on the toast, the new group would be gone or
    // dimmed here.
    app.toast->show("File error for master", red);
    EXPECT_TRUE(old->removed());
    auto current = app.toast->group();
    t.step(300);
    EXPECT_EQ(app.toast->group(), current);
    EXPECT_FLOAT_EQ(current->alpha, 1);
    EXPECT_EQ(app.toast->snapshot(),
              nlohmann::json::parse(R"({"text":"File error for master","color":[255,96,96]})"));
}

TEST_F(ToastTest, TimedToastHidesItselfAndFadesOut) {
    ToastOptions options;
    options.time = 2000;
    app.toast->show("Sent", options);
    t.step(1999);
    EXPECT_TRUE(app.toast->showing());
    // 1999 + 1 reaches the 2000 ms of the option, and 200 more cover the fade.
    t.step(1 + 200);
    EXPECT_FALSE(app.toast->showing());
    EXPECT_TRUE(app.toast->snapshot().is_null());
    app.toast->hide();  // nothing to hide
}

TEST_F(ToastTest, SkinValuesAndPlacementByDefault) {
    app.toast->show("Initializing...");
    const auto& screen = *app.screen;
    auto group = app.toast->group();
    EXPECT_FLOAT_EQ(group->x, screen.halfWidth);
    EXPECT_FLOAT_EQ(group->y, screen.screenTop + screen.screenHeight / 5);
    EXPECT_FLOAT_EQ(text().fontSize(), 16);
    EXPECT_EQ(text().fillColor, colors::white);
    EXPECT_EQ(frame().fillColor, colors::black);
    EXPECT_EQ(frame().strokeColor, colors::lightgray);
    EXPECT_FLOAT_EQ(frame().strokeWidth, 2);
    EXPECT_FLOAT_EQ(frame().cornerRadius, 8);
    EXPECT_FLOAT_EQ(frame().w, text().width() + 32);
    EXPECT_FLOAT_EQ(frame().h, text().height() + 8);
}

// Over a popup the usual place would sit on its first lines; the toast keeps to the top.
TEST_F(ToastTest, OverAnOpenPopupItKeepsToTheTopOfTheScreen) {
    glimmerly::MessagePopupOptions message;
    message.text = "Hello";
    app.popups->create(message);
    app.toast->show("Sent");
    const auto& screen = *app.screen;
    const auto box = app.toast->group()->contentBounds();
    EXPECT_GE(box.yMin, screen.screenTop);
    EXPECT_LT(box.yMax, screen.screenTop + 40);
}

TEST_F(ToastTest, OptionBeatsSkinValueAndSkinValueBeatsBuiltInDefault) {
    auto& skin = app.globals;
    skin.toastFontSize.reset();
    skin.toastTextColor.reset();
    skin.toastFillColor.reset();
    skin.toastStrokeColor.reset();
    app.toast->show("Initializing...");
    // With the skin's size unset the text falls to 12, and the frame follows: 12 / 8 = 1.5 for the
    // stroke and 12 / 2 = 6 for the corner, the same ratios as 2 and 8 at size 16.
    EXPECT_FLOAT_EQ(text().fontSize(), 12);
    EXPECT_EQ(text().fillColor, colors::white);
    EXPECT_EQ(frame().fillColor, colors::black);
    EXPECT_EQ(frame().strokeColor, colors::gray);
    EXPECT_FLOAT_EQ(frame().strokeWidth, 1.5f);
    EXPECT_FLOAT_EQ(frame().cornerRadius, 6);
    EXPECT_FLOAT_EQ(app.toast->group()->y, app.screen->screenTop + app.screen->screenHeight / 5);

    skin.toastStrokeWidth = 4;
    skin.toastCornerRadius = 3;
    skin.toastPosition = 70;
    app.toast->show("Initializing...");
    EXPECT_FLOAT_EQ(frame().strokeWidth, 4);
    EXPECT_FLOAT_EQ(frame().cornerRadius, 3);
    EXPECT_FLOAT_EQ(app.toast->group()->y, app.screen->screenTop + 70);

    ToastOptions options;
    options.strokeWidth = 1;
    options.cornerRadius = 9;
    options.offsetY = 100;
    options.strokeColor = colors::red;
    app.toast->show("Initializing...", options);
    EXPECT_FLOAT_EQ(frame().strokeWidth, 1);
    EXPECT_FLOAT_EQ(frame().cornerRadius, 9);
    EXPECT_EQ(frame().strokeColor, colors::red);
    EXPECT_FLOAT_EQ(app.toast->group()->y, app.screen->screenTop + 100);
}

TEST_F(ToastTest, GrowsFromATenthToItsScale) {
    ToastOptions options;
    options.grow = true;
    options.scale = 1.5f;
    options.offsetY = 100;
    app.toast->show("Power up not yet unlocked!", options);
    auto group = app.toast->group();
    EXPECT_FLOAT_EQ(group->xScale, 0.1f);
    t.step(200);
    EXPECT_FLOAT_EQ(group->xScale, 1.5f);
    EXPECT_FLOAT_EQ(group->y, app.screen->screenTop + 100);
}

TEST_F(ToastTest, WatchDoublesTheLettersButNotTheFrameProportions) {
    app.device.isGear = true;
    app.toast->show("No moves - auto reshuffle");
    // The letters go from 16 to 32 while stroke and corner stay at 2 and 8, so these come from the
    // size before doubling, 16 / 8 and 16 / 2.
    EXPECT_FLOAT_EQ(text().fontSize(), 32);
    EXPECT_FLOAT_EQ(frame().strokeWidth, 2);
    EXPECT_FLOAT_EQ(frame().cornerRadius, 8);
}

TEST_F(ToastTest, WrappedTextStaysWithinTheWidth) {
    ToastOptions options;
    options.width = 150;
    app.toast->show("You have 5 friends currently playing.", options);
    auto box = app.toast->group()->child(1)->contentBounds();
    EXPECT_LE(box.width(), 150);
    EXPECT_GT(box.height(), 30) << "more than one line";
    // The limit binds the text, not the frame: a text 150 wide gets a frame 182 wide.
    EXPECT_FLOAT_EQ(frame().w, box.width() + 32);
}

}  // namespace
