// The lives display: the number and the countdown following the lives clock, its pop,
// its touch, and what it makes of a record that cannot be right.

#include "screens/heart_display.h"

#include <gtest/gtest.h>

#include "meta/progress.h"
#include "popup_test_app.h"

namespace {

using glimmerly::LivesDisplay;

// Minutes are not folded into hours and may run past two digits: 6005 s is 100 x 60 + 5, so it
// reads "100:05".
TEST(LivesDisplayCountdown, MinutesAndSecondsHaveTwoDigitsEach) {
    struct Case {
        std::int64_t seconds;
        const char* shown;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{9, "00:09"}, Case{65, "01:05"}, Case{1199, "19:59"},
                          Case{1200, "20:00"}, Case{6005, "100:05"}}) {
        EXPECT_EQ(LivesDisplay::formatCountdown(c.seconds), c.shown) << c.seconds;
    }
}

class HeartDisplayTest : public testing_support::PopupTest {
protected:
    // Reads the last two characters as seconds and all before the colon as minutes, so "100:05"
    // gives 100 x 60 + 5 = 6005. It takes only a countdown: on "Full" std::stoi finds no number
    // and throws.
    static int seconds(const std::string& countdown) {
        return std::stoi(countdown.substr(0, countdown.size() - 3)) * 60 + std::stoi(countdown.substr(countdown.size() - 2));
    }

    // With no argument the callback stays empty, which is a case of its own: such a display
    // registers no touch control.
    glimmerly::LivesDisplayPtr display(std::function<void()> touchCallback = {}) {
        return app.heartDisplay->create(sceneView(), std::move(touchCallback));
    }
};

TEST_F(HeartDisplayTest, FullLivesReadFullAndTheMaximum) {
    auto shown = display();
    EXPECT_EQ(shown->getLivesAmountDisplayed(), 8);
    EXPECT_EQ(shown->livesObj->text(), "8");
    EXPECT_EQ(shown->time, "Full");
    EXPECT_FLOAT_EQ(shown->timeObj->x, 9) << "6 left of the time's rest position";
}

TEST_F(HeartDisplayTest, ASpentLifeCountsDownOneASecondUntilItGrowsBack) {
    auto shown = display();
    app.progress->subtractLife();
    t.step(1000);
    EXPECT_EQ(shown->getLivesAmountDisplayed(), 7);
    // Either reading is accepted, as the first second may or may not have been counted off by now.
    // The next check compares with this reading instead of a fixed text.
    EXPECT_TRUE(shown->time == "20:00" || shown->time == "19:59") << shown->time;
    EXPECT_FLOAT_EQ(shown->timeObj->x, 15);
    const int first = seconds(shown->time);
    t.step(1000);
    EXPECT_EQ(seconds(shown->time), first - 1);

    // The store grants the life at its first tick more than 1200 s after the anchor.
    t.step(1200 * 1000);
    // 1000 + 1000 + 1200000 ms have passed since the life was spent, so 1202 s, just beyond the
    // 1200 s it takes. The text gets one more second to turn to "Full".
    EXPECT_EQ(shown->getLivesAmountDisplayed(), 8);
    t.step(1000);
    EXPECT_EQ(shown->time, "Full");
}

TEST_F(HeartDisplayTest, TwoDisplaysOnScreenAtOnceAlwaysShowTheSameTime) {
    app.progress->subtractLife();
    auto header = display();
    // The second display is made 430 ms after the first, out of step with it. If each counted its
    // own seconds from its creation, the two texts would differ for part of every second, and the
    // 100 ms samples over 4 s would catch that.
    t.step(430);
    auto popup = display();
    for (int i = 0; i < 40; ++i) {
        t.step(100);
        ASSERT_EQ(header->time, popup->time) << "after " << 430 + 100 * (i + 1) << " ms";
    }
    // Without this the loop would also pass for two displays that both stand still at "20:00".
    EXPECT_NE(header->time, "20:00") << "still counting down";
}

TEST_F(HeartDisplayTest, AChangeOfLivesPopsTheDisplayWithinASecond) {
    app.progress->setLives(3);
    auto shown = display();
    t.step(1000);
    app.progress->addLives(1);
    t.step(1000);
    EXPECT_EQ(shown->getLivesAmountDisplayed(), 4);
    t.step(100);
    // The change is picked up within the second before, so 100 ms later the scale is still on its
    // way. At 400 ms it must be back at exactly 1.
    EXPECT_GT(shown->xScale, 1) << "growing";
    t.step(300);
    EXPECT_FLOAT_EQ(shown->xScale, 1);
}

TEST_F(HeartDisplayTest, ATouchGraysTheHeartAndActsOnRelease) {
    int touched = 0;
    auto shown = display([&] { ++touched; });
    auto at = glimmerly::findControl(app, "lives_display");
    ASSERT_TRUE(at);
    t.runtime->dispatchTouch(engine::TouchPhase::began, at->centre().x, at->centre().y);
    EXPECT_EQ(shown->heartObj->fillColor, glimmerly::colors::gray);
    EXPECT_EQ(touched, 0);
    // The release comes at (0, 0), away from the heart. The display must still get it, or it would
    // stay gray and its callback would not run.
    t.runtime->dispatchTouch(engine::TouchPhase::ended, 0, 0);
    EXPECT_EQ(shown->heartObj->fillColor, glimmerly::colors::white);
    EXPECT_EQ(touched, 1) << "released elsewhere, still the display's touch";
    EXPECT_EQ(soundsOf("_button_click_fast").size(), 1u);
}

TEST_F(HeartDisplayTest, WithoutACallbackTouchesPassThrough) {
    display();
    EXPECT_FALSE(glimmerly::findControl(app, "lives_display"));
}

TEST_F(HeartDisplayTest, DestroyEndsTheRefresh) {
    auto shown = display();
    shown->destroy();
    // The lives change only after the display is destroyed, and 2 s is longer than the one second
    // a live display needs to follow. The amount must stay at the 8 it was created with.
    app.progress->setLives(2);
    t.step(2000);
    EXPECT_TRUE(shown->removed());
    EXPECT_EQ(shown->getLivesAmountDisplayed(), 8);
}

TEST_F(HeartDisplayTest, LivesBelowZeroShowAsNoneAndStayInTheRecord) {
    // Only what is shown is held at 0. The stored -3 must survive a second of refreshing, so the
    // display may not write its own reading back.
    app.progress->setLives(-3);
    auto shown = display();
    t.step(1000);
    EXPECT_EQ(shown->livesObj->text(), "0");
    EXPECT_EQ(app.progress->getLives(), -3);
}

}  // namespace
