// The title's options: the popup that sets them, their keeping across launches, and
// calm motion stilling the title's endless animations at once.

#include "screens/popup_options.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/accessibility.h"
#include "lib/controls.h"
#include "lib/popups.h"
#include "lib/utils.h"
#include "started_app.h"

namespace {

class PopupOptionsTest : public testing_support::StartedAppTest {
protected:
    // Every object of the title scene with its place and turn, to see what moves.
    std::vector<std::tuple<float, float, float, float>> poses() {
        // Positions are compared exactly, so the slightest drift counts as movement. Only the
        // direct children of the scene's view are read: something that moves inside a nested group
        // while the group stands still goes unseen.
        std::vector<std::tuple<float, float, float, float>> all;
        for (const auto& child : t.runtime->scenes().current()->view().children())
            all.emplace_back(child->x, child->y, child->rotation, child->xScale);
        return all;
    }
};

TEST_F(PopupOptionsTest, TheOptionsAreSetOnTheTitleAndKeptAcrossLaunches) {
    ASSERT_TRUE(tapControl("options_button"));
    t.step(400);
    ASSERT_EQ(app.popups->numPopupsShowing(), 1);
    ASSERT_EQ(app.popups->getTopPopup()->module, glimmerly::PopupOptions::kModule);
    EXPECT_FALSE(app.accessibility->colorBlind());
    EXPECT_FALSE(app.accessibility->reducedMotion());

    ASSERT_TRUE(tapControl("colorblind_option"));
    t.step(300);
    EXPECT_TRUE(app.accessibility->colorBlind());
    ASSERT_TRUE(tapControl("calm_motion_option"));
    t.step(300);
    EXPECT_TRUE(app.accessibility->reducedMotion());
    ASSERT_TRUE(tapControl("calm_motion_option"));
    t.step(300);
    EXPECT_FALSE(app.accessibility->reducedMotion()) << "a second tap turns it off";
    // On, off, then on again: the popup is closed with the option set, so the value found after
    // the relaunch differs from the false it started with and must have been saved.
    ASSERT_TRUE(tapControl("calm_motion_option"));
    t.step(300);
    ASSERT_TRUE(tapControl("close_button"));
    t.step(300);
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);

    t.relaunch();
    // After the relaunch the options are read through t.app, the app of the new run.
    EXPECT_TRUE(t.app->accessibility->colorBlind());
    EXPECT_TRUE(t.app->accessibility->reducedMotion());
    EXPECT_TRUE(t.app->utils->motionIsCalm()) << "calm from the start of the run";
}

TEST_F(PopupOptionsTest, CalmMotionStillsTheTitleAtOnceAndLetsItMoveAgain) {
    t.step(1000);
    auto before = poses();
    t.step(500);
    // Shows first that the title does move. Without it, the stillness checked below would also
    // hold for a scene that never had an animation.
    EXPECT_NE(poses(), before) << "clouds drift, rays turn, the play button rocks";

    app.accessibility->setReducedMotion(true);
    // Taken right after the switch with no step between, so the animations have to stop within the
    // call itself. One that ran on for a frame or eased out would change the poses during the 3 s
    // that follow.
    before = poses();
    t.step(3000);
    EXPECT_EQ(poses(), before) << "nothing moves without end";

    app.accessibility->setReducedMotion(false);
    // A fresh starting point, taken before any time passes with motion allowed, so the difference
    // found after 500 ms comes from animations that have started again.
    before = poses();
    t.step(500);
    EXPECT_NE(poses(), before);
}

}  // namespace
