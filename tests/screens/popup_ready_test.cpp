// The level start popup: its layout with and without powerups, the first-meeting gifts
// and unlocked congratulations, the leaderboard's place, and where start leads.

#include "screens/popup_ready.h"

#include <gtest/gtest.h>

#include "engine/display.h"
#include "lib/screen.h"
#include "lib/toast.h"
#include "meta/powerup_button.h"
#include "meta/progress.h"
#include "play/scene_play.h"
#include "popup_test_app.h"

namespace {

using nlohmann::json;

class PopupReadyTest : public testing_support::PopupTest {
protected:
    void SetUp() override {
        // The base fixture goes first, as the flags below are set on the app's progress. Tests
        // about a first meeting clear the flag again for the types they look at.
        PopupTest::SetUp();
        // The congratulations have their own tests; most tests meet levels without them.
        for (int type = 1; type <= 3; ++type) app.progress->setAlreadyShowedPowerupUnlockedCongrats(type, true);
    }

    // Opens the briefing of the current level and lets it slide in and its start button grow.
    glimmerly::PopupPtr open(double settleMs = 2000) {
        // Time is stepped even when show() gives null. Tests that must see the popup before
        // everything has settled pass a short time such as 100 ms.
        auto popup = app.popupReady->show(sceneView());
        t.step(settleMs);
        return popup;
    }

    // Where a control stands (its origin: a powerup button's badge widens its box).
    engine::Point at(const std::string& id) {
        // A missing control is reported as a failure and gives (0, 0), so the test goes on to its
        // other checks instead of reading through null.
        auto control = glimmerly::findControl(app, id);
        EXPECT_TRUE(control) << id;
        return control ? control->object->localToContent(0, 0) : engine::Point{};
    }

    // Gives -1 when the button is not there or is of another class, which keeps that apart from a
    // button that shows a stock of 0.
    int shownCount(int type) {
        auto control = glimmerly::findControl(app, "powerup_" + std::to_string(type));
        auto* button = control ? dynamic_cast<glimmerly::PowerupButtonBox*>(control->object.get()) : nullptr;
        return button ? button->getCountAmountDisplayed() : -1;
    }

    // The image of that file in the top popup, or null.
    const engine::Image* imageOf(const std::string& file) {
        // The walk goes through the whole tree of the top popup and keeps the last match. A popup
        // must be showing, and the pointer belongs to it, so use it only while the popup is open.
        const engine::Image* found = nullptr;
        std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& object) {
            if (auto* image = dynamic_cast<const engine::Image*>(&object); image && image->file() == file) found = image;
            if (object.isGroup())
                for (const auto& child : static_cast<const engine::Group&>(object).children()) walk(*child);
        };
        walk(*app.popups->getTopPopup());
        return found;
    }
};

TEST_F(PopupReadyTest, TheLayoutFollowsWhetherTheLevelAllowsAnyPowerup) {
    struct Case {
        json powerups;
        float closeY, bestY, startY;
        bool powerupRow;
    };
    // Centre (160, 240); height 340 with powerups, 250 without.
    for (const Case& c : {Case{json::array({"popper"}), 70, 240, 378.5f, true},
                          Case{json::array(), 115, 285, 333.5f, false}}) {
        SCOPED_TRACE(c.powerupRow);
        // The leaderboard is turned off because it would lift the popup by 50 and shift every
        // height in the table.
        catalogue({level({{"powerups", c.powerups}, {"enable_leaderboard", false}})});
        // A stored best of 120 is needed for the "Your Best" line to be there at all.
        app.progress->recordLevelProgress(1, 120, 1);
        open();
        EXPECT_FLOAT_EQ(at("close_button").x, 300);
        // The close button sits on the frame's top edge: 240 - 340 / 2 = 70 with powerups, 240 -
        // 250 / 2 = 115 without. The best score keeps its distance of 170 below that edge (240 and
        // 285), and the start button stays 31.5 above the bottom edge (378.5 and 333.5).
        EXPECT_FLOAT_EQ(at("close_button").y, c.closeY);
        EXPECT_FLOAT_EQ(at("start_button").x, 160);
        EXPECT_NEAR(at("start_button").y, c.startY, 0.01);
        auto best = findText("Your Best: 120");
        ASSERT_FALSE(best.is_null());
        EXPECT_NEAR(best["y"].get<float>(), c.bestY, 1);
        EXPECT_EQ(shows("Get Powerups!"), c.powerupRow);
        EXPECT_EQ(static_cast<bool>(glimmerly::findControl(app, "powerup_2")), c.powerupRow);
        if (c.powerupRow) {
            for (int type = 1; type <= 3; ++type) {
                // The three buttons stand 80 apart around the centre: x is 80, 160 and 240 for
                // types 1, 2 and 3.
                EXPECT_FLOAT_EQ(at("powerup_" + std::to_string(type)).x, 160 + (type - 2) * 80.0f);
            }
            // The row is measured up from the start button: its heading at 378.5 - 93 = 285.5 and
            // its buttons 42 lower, at 327.5.
            EXPECT_NEAR(findText("Get Powerups!")["y"].get<float>(), c.startY - 93, 1);
            EXPECT_NEAR(at("powerup_1").y, c.startY - 93 + 42, 1);
        }
        // Both cases use the same control names, so the first popup has to be gone before the
        // second is measured.
        app.popups->popOffAll();
    }
}

TEST_F(PopupReadyTest, ALevelNeverFinishedShowsHalfFadedEmptyStarsAndNoBest) {
    catalogue({level({})});
    open();
    auto* stars = imageOf("images/stars_0.png");
    ASSERT_TRUE(stars);
    // The empty stars are an image of their own, faded to half. The best score is left out
    // altogether instead of being shown as 0.
    EXPECT_FLOAT_EQ(stars->alpha, 0.5f);
    EXPECT_FALSE(shows("Your Best: 0"));
    EXPECT_TRUE(shows("Meadow"));
    EXPECT_TRUE(shows("Clear the dots."));
}

TEST_F(PopupReadyTest, TheNameTypesOutFirstAndTheDescriptionFollowsLineByLine) {
    catalogue({level({{"name", "Meadow"}, {"description", {"Two lines", "of text"}}})});
    // Shown directly and not through open(), which would step 2 s and have every text finished
    // before the first check.
    app.popupReady->show(sceneView());
    const double opened = t.runtime->now();
    // "Meadow": 6 letters, line 1 starts at (6 + 2) x 33 + 100 = 364 ms and takes 9 x 33;
    // line 2 starts (9 + 2) x 33 + 100 = 463 ms after it.
    struct Check {
        double at;
        const char* text;
        bool whole;
    };
    for (const Check& c : {Check{6 * 33 - 10, "Meadow", false}, Check{6 * 33 + 5, "Meadow", true},
                           Check{364 + 9 * 33 - 10, "Two lines", false}, Check{364 + 9 * 33 + 5, "Two lines", true},
                           Check{827 + 7 * 33 - 10, "of text", false}, Check{827 + 7 * 33 + 5, "of text", true}}) {
        // Each text is looked at 10 ms before its last letter and 5 ms after it. "Two lines" ends
        // at 364 + 297 = 661 ms, so it is incomplete at 651 and whole at 666. The second line
        // starts at 364 + 463 = 827.
        t.step(opened + c.at - t.runtime->now());
        EXPECT_EQ(shows(c.text), c.whole) << c.text << " at " << c.at;
    }
}

TEST_F(PopupReadyTest, TheFirstPopperLevelGivesItsStockOnce) {
    // Level 2 is the first to allow the Popper.
    app.progress->setAlreadyShowedPowerupUnlockedCongrats(2, false);
    // The current level is 2. Level 1 is in the catalogue without the Popper, which is what makes
    // level 2 the first to allow it.
    catalogue({level({{"powerups", {"reshuffler"}}}), level({{"powerups", {"reshuffler", "popper"}}})}, 2);
    open(100);
    EXPECT_EQ(popupModules(), (std::vector<std::string>{"popup_ready", "popup_powerup_unlocked"}));
    EXPECT_EQ(app.progress->getPowerupPopCount(), 3) << "1 at first meeting, then the rest of the gift of 3";
    EXPECT_TRUE(app.progress->alreadyShowedPowerupUnlockedCongrats(2));
    app.popups->popOffAll();
    open();
    // The level is still unwon, yet the second opening adds nothing: the stock is not empty and
    // the congratulations have been given.
    EXPECT_EQ(shownCount(2), 3);

    // Played down to 0 and met again before winning: one more first-meeting Popper, no congratulations.
    app.popups->popOffAll();
    // With the flag already set only the single first-meeting Popper is due, so the stock goes
    // from 0 to 1 and not back to 3.
    app.progress->setPowerupPopCount(0);
    open(100);
    EXPECT_EQ(popupModules(), std::vector<std::string>{"popup_ready"});
    EXPECT_EQ(app.progress->getPowerupPopCount(), 1);

    // Once the level has stars, it grants nothing more.
    app.popups->popOffAll();
    app.progress->setPowerupPopCount(0);
    // One star is enough to mark the level as won. The stock is again 0, so the star is the only
    // thing that differs from the opening before.
    app.progress->recordLevelProgress(2, 150, 1);
    open(100);
    EXPECT_EQ(app.progress->getPowerupPopCount(), 0);
}

TEST_F(PopupReadyTest, APlayerWhoHoldsTwoPoppersEndsWithFour) {
    app.progress->setAlreadyShowedPowerupUnlockedCongrats(2, false);
    app.progress->setPowerupPopCount(2);
    catalogue({level({{"powerups", {"reshuffler"}}}), level({{"powerups", {"reshuffler", "popper"}}})}, 2);
    open();
    // The first-meeting Popper goes only to an empty stock, so 2 stays 2. The congratulations then
    // add the rest of the gift, 3 - 1 = 2, which makes 4. From an empty stock the same steps give
    // 0 + 1 + 2 = 3.
    EXPECT_EQ(app.progress->getPowerupPopCount(), 4);
}

TEST_F(PopupReadyTest, ALevelFirstForTwoPowerupsCongratulatesOnePerOpeningInTypeOrder) {
    app.progress->setAlreadyShowedPowerupUnlockedCongrats(1, false);
    app.progress->setAlreadyShowedPowerupUnlockedCongrats(2, false);
    catalogue({level({{"powerups", {"reshuffler", "popper"}}})});
    struct Opening {
        int popups;
        bool reshufflerShown, popperShown;
    };
    // The first opening congratulates for type 1, the second for type 2, and the third shows the
    // briefing alone. A flag set too early would skip a powerup's congratulations and with it the
    // rest of its gift.
    for (const Opening& o : {Opening{2, true, false}, Opening{2, true, true}, Opening{1, true, true}}) {
        open(100);
        EXPECT_EQ(app.popups->numPopupsShowing(), o.popups);
        EXPECT_EQ(app.progress->alreadyShowedPowerupUnlockedCongrats(1), o.reshufflerShown);
        EXPECT_EQ(app.progress->alreadyShowedPowerupUnlockedCongrats(2), o.popperShown);
        app.popups->popOffAll();
    }
    // Three openings still give each powerup its gift once: 1 at the first meeting and 2 with its
    // own congratulations.
    EXPECT_EQ(app.progress->getPowerupReshuffleCount(), 3);
    EXPECT_EQ(app.progress->getPowerupPopCount(), 3);
}

TEST_F(PopupReadyTest, TheLeaderboardStripSlidesInUnderALevelThatHasOne) {
    catalogue({level({{"enable_leaderboard", true}, {"powerups", json::array()}}),
               level({{"enable_leaderboard", false}}), level({{"enable_leaderboard", true}})},
              1);
    // Only 100 ms, so that the strip is caught while it still waits off screen. The slide gets its
    // time further down.
    auto popup = open(100);
    ASSERT_EQ(leaderboards->shown.size(), 1u);
    const auto& shown = leaderboards->shown[0];
    EXPECT_EQ(shown.levelId, "L_1");
    EXPECT_EQ(shown.fetchDelay, 1);
    EXPECT_FALSE(shown.forceFetch);
    EXPECT_FLOAT_EQ(popup->y, -50);
    const auto& screen = *app.screen;
    EXPECT_GT(shown.strip->x, screen.screenRight) << "waiting beyond the right edge";
    t.step(400 + 700);
    EXPECT_FLOAT_EQ(shown.strip->x, screen.halfWidth);
    EXPECT_FLOAT_EQ(shown.strip->y, screen.screenBottom);
    EXPECT_EQ(sceneView()->children().back(), shown.strip) << "in front of the popup";
    pressBack();
    // The strip lies in the scene beside the popup and not inside it, so closing the popup has to
    // close the strip as well.
    EXPECT_TRUE(shown.strip->closed);

    app.currentLevel = app.level->getLevel(2);
    popup = open();
    // The count stays at the one strip of the first level, so none was asked for here, and without
    // a strip the popup is not lifted.
    EXPECT_EQ(leaderboards->shown.size(), 1u);
    EXPECT_FLOAT_EQ(popup->y, 0);
    pressBack();

    // Taller with its powerups, lifted 50 the frame would leave the screen: the briefing
    // shrinks into the room between the header and the strip instead.
    app.currentLevel = app.level->getLevel(3);
    popup = open(100);
    t.step(400 + 700);
    // The last entry is the strip of this opening; the reference taken earlier means the first
    // level's strip.
    const float stripTop = leaderboards->shown.back().strip->contentBounds().yMin;
    // Only the direction is checked, as the shift also depends on the shrinking. At full height
    // and lifted by 50, the frame's top edge would be at 240 - 170 - 50 = 20, too close to the
    // header.
    EXPECT_LT(popup->y, 0);
    const auto close = glimmerly::findControl(app, "close_button")->bounds;
    const auto start = glimmerly::findControl(app, "start_button")->bounds;
    EXPECT_GT(close.yMin, screen.screenTop + 30) << "clear of the header";
    EXPECT_LT(start.yMax, stripTop);
    EXPECT_LT(start.width(), 92) << "smaller";
}

TEST_F(PopupReadyTest, StartGoesToPlayOrWithNoLifeToTheOutOfLivesPopup) {
    catalogue({level({})});
    app.progress->setLives(0);
    open();
    ASSERT_TRUE(tap("start_button"));
    // The briefing is replaced, not covered: the out of lives popup is the only one left, and the
    // scene has not changed.
    EXPECT_EQ(popupModules(), std::vector<std::string>{"popup_ool"});
    EXPECT_EQ(t.runtime->scenes().currentName(), "popup_test_scene");

    app.popups->popOffAll();
    app.progress->setLives(1);
    open();
    ASSERT_TRUE(tap("start_button"));
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
    EXPECT_EQ(t.runtime->scenes().currentName(), "scene_play");
    // The scene's name alone does not show that play has begun, so time runs until inPlay is set.
    // Only then must the popup refuse to open.
    ASSERT_TRUE(t.stepUntil([&] { return app.inPlay; }));
    EXPECT_EQ(app.popupReady->show(sceneView()), nullptr) << "nothing is built during play";
}

TEST_F(PopupReadyTest, PowerupButtonsExplainAllowedPowerupsAndRefuseLockedOnes) {
    // Only the Popper, type 2, is allowed, so button 1 is a locked one. Tapping it gives a toast
    // and a sound but opens no popup.
    catalogue({level({{"powerups", {"popper"}}})});
    open();
    ASSERT_TRUE(tap("powerup_1"));
    EXPECT_EQ(popupModules(), std::vector<std::string>{"popup_ready"});
    EXPECT_EQ(app.toast->snapshot(), json({{"text", "Power up not yet unlocked!"}, {"color", {255, 255, 0}}}));
    ASSERT_EQ(soundsOf("clang").size(), 1u);
    EXPECT_EQ(soundsOf("clang")[0]["volume"], 3);

    ASSERT_TRUE(tap("powerup_2"));
    EXPECT_EQ(popupModules(), (std::vector<std::string>{"popup_ready", "popup_powerup"}));
    // Both open popups have a control of this name. The tap must reach the upper one, and
    // afterwards the briefing's own buttons must be found again.
    ASSERT_TRUE(tap("close_button"));
    EXPECT_EQ(popupModules(), std::vector<std::string>{"popup_ready"});
    EXPECT_TRUE(glimmerly::findControl(app, "start_button"));
}

TEST_F(PopupReadyTest, ALevelWithoutNameOrDescriptionIsStillBriefed) {
    catalogue({level({{"name", ""}, {"description", json::array()}})});
    open();
    // The level's number and the start button do not depend on the level's own texts, so the level
    // can still be played.
    EXPECT_TRUE(shows("Level 1"));
    EXPECT_TRUE(glimmerly::findControl(app, "start_button"));
}

TEST_F(PopupReadyTest, StarsBeyondThreeInARecordShowAsThree) {
    catalogue({level({})});
    app.progress->recordLevelProgress(1, 400, 7);
    open();
    // Seven stars must not lead to an image name built from 7. The best score beside them is shown
    // unchanged.
    EXPECT_TRUE(imageOf("images/stars_3.png"));
    EXPECT_TRUE(shows("Your Best: 400"));
}

TEST_F(PopupReadyTest, ANegativeStockShowsNoneAndIsMadeGoodOnFirstMeeting) {
    app.progress->setPowerupReshuffleCount(-4);
    app.progress->setPowerupYinyangCount(-2);
    // Level 2 is current and level 1 already allows the Reshuffler, so level 2 is a first meeting
    // for Yin Yang but not for the Reshuffler.
    catalogue({level({{"powerups", {"reshuffler"}}}), level({})}, 2);
    open();
    EXPECT_EQ(shownCount(1), 0) << "not first for the Reshuffler: left as it is";
    EXPECT_EQ(app.progress->getPowerupReshuffleCount(), -4);
    // A negative stock counts as empty and is set to 1, not raised by 1, which would leave -1. The
    // rest of the gift does not follow, since SetUp marked the congratulations as given.
    EXPECT_EQ(app.progress->getPowerupYinyangCount(), 1) << "first for Yin Yang";
}

}  // namespace
