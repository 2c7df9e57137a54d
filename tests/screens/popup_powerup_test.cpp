// The two powerup popups: what they say of each powerup, the unlocked popup's step by
// step reveal, and how each closes.

#include "screens/popup_powerup.h"

#include <gtest/gtest.h>

#include "lib/analytics.h"
#include "play/gameplay_utils.h"
#include "popup_test_app.h"
#include "screens/popup_powerup_unlocked.h"

namespace {

using glimmerly::GameplayUtils;
using glimmerly::PopupPowerup;

class PopupPowerupTest : public testing_support::PopupTest {};

TEST_F(PopupPowerupTest, TheInformationPopupShowsEverythingAtOnceAndClosesWithItsButton) {
    int closed = 0;
    app.popupPowerup->show(sceneView(), GameplayUtils::kPowerupTypePopper, [&] { ++closed; });
    t.step(400);
    for (const char* text : {"The Popper", "Removes a dot from the board.", "Tip: double tapping a dot works too."}) {
        EXPECT_TRUE(shows(text)) << text;
    }
    EXPECT_FLOAT_EQ(findText("The Popper")["size"].get<float>(), 28);
    ASSERT_TRUE(tap("close_button"));
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
    EXPECT_EQ(closed, 1);
    const auto& events = app.analytics->logged();
    // Opening the popup also leaves its event in the analytics log. The search accepts it
    // anywhere, so other events may stand around it.
    EXPECT_NE(std::find(events.begin(), events.end(), "popup_powerup.show()"), events.end());
}

TEST_F(PopupPowerupTest, TheUnlockedPopupTypesItsTextsInTurnAndOffersOkLast) {
    app.popupPowerupUnlocked->show(sceneView(), GameplayUtils::kPowerupTypeYinyang);
    // All times below count from this moment, read straight after show() and before any step.
    const double opened = t.runtime->now();
    struct Step {
        double at;
        const char* fullyShown;
    };
    // Each text is whole once its letters are typed: start + letters x pace.
    for (const Step& step : {Step{150 + 16 * 33 + 20, "Congratulations!"},
                             Step{1000 + 30 * 33 + 20, "You've Unlocked a New Powerup!"},
                             Step{2300 + 8 * 33 + 20, "Yin Yang"},
                             Step{3300 + 35 * 22 + 20, "Reshuffles the board to two colors."},
                             Step{4500 + 17 * 22 + 20, "This is powerful."}}) {
        // Steps to a point 40 ms before the mark, reckoned from the opening so that earlier steps
        // add no error. "Congratulations!" has its last letter at 150 + 16 x 33 = 678 ms: at 658
        // it must be incomplete, at 698 whole. The steps must stay in order of time, or the length
        // to step would turn negative.
        t.step(opened + step.at - t.runtime->now() - 40);
        EXPECT_FALSE(shows(step.fullyShown)) << step.fullyShown << " still typing";
        t.step(40);
        EXPECT_TRUE(shows(step.fullyShown)) << step.fullyShown;
    }
    // Looks 10 ms before the button is due, then 10 ms after it, so a shift of more than that
    // either way is noticed.
    t.step(opened + glimmerly::PopupPowerupUnlocked::kOkShowsAt - 10 - t.runtime->now());
    EXPECT_FALSE(glimmerly::findControl(app, "ok_button"));
    t.step(20);
    ASSERT_TRUE(tap("ok_button"));
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
}

TEST_F(PopupPowerupTest, TheBackKeyClosesTheUnlockedPopupBeforeItsOkShows) {
    int closed = 0;
    app.popupPowerupUnlocked->show(sceneView(), GameplayUtils::kPowerupTypeReshuffler, [&] { ++closed; });
    t.step(500);
    pressBack();
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
    EXPECT_EQ(closed, 1);
    // The popup closed at 500 ms, before the powerup's name begins to type. Six more seconds
    // outlast the whole reveal, so a timer left running would have had its chance to bring the
    // name up.
    t.step(6000);
    EXPECT_FALSE(shows("The Reshuffler")) << "its timers went with it";
}

TEST_F(PopupPowerupTest, AnUnknownPowerupOpensNothing) {
    // The powerup types run from 1 to 3, so 7 and 0 lie on either side. Both popups answer with
    // null and leave the stack of popups empty.
    EXPECT_EQ(app.popupPowerup->show(sceneView(), 7), nullptr);
    EXPECT_EQ(app.popupPowerupUnlocked->show(sceneView(), 0), nullptr);
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
}

}  // namespace
