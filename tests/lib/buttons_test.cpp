/*
 * Presses on-screen buttons with simulated touches and steps the clock between them, to pin down
 * when the pressed look comes and goes, when the action runs and when it is dropped. Buttons from
 * makeButton() share one counter and one position, so a loop has to reset the counter, remove its
 * button and let time pass before the next round. Actions run from a timer, which is why a step
 * comes between a release and the check that it counted.
 */
#include "lib/buttons.h"

#include <gtest/gtest.h>

#include "started_app.h"
#include "lib/colors.h"
#include "lib/screen.h"

namespace {

using engine::TouchPhase;
using glimmerly::ButtonOptions;
using glimmerly::ButtonPtr;
namespace colors = glimmerly::colors;

class ButtonsTest : public testing_support::StartedAppTest {
protected:
    ButtonPtr makeButton(ButtonOptions options = {}) {
        auto button = app.buttons->newPlainText("Play", [this] { ++actions; }, options);
        button->x = 160;
        button->y = 240;
        return button;
    }

    // Needs both colours, so it turns false as soon as either one has changed back.
    bool looksPressed(const glimmerly::Button& button) const {
        return button.label()->fillColor == colors::darkgray && button.frame()->fillColor == colors::gray;
    }

    int actions = 0;
};

// The gap runs from release to release. For the 150 ms case the clock steps 134 ms after the first
// release and the second tap is held for 16 ms; that release is ignored, while one 250 ms after
// the first counts again.
TEST_F(ButtonsTest, SecondReleaseWithinTheThresholdDoesNothing) {
    struct Case {
        double releaseGapMs;
        double heldMs;
        int expectedActions;
    };
    // 20 ms apart, the second release comes while the first still waits out its 30 ms delay.
    for (auto [gap, held, expected] : {Case{20, 5, 1}, Case{150, 16, 1}, Case{250, 16, 2}}) {
        actions = 0;
        auto button = makeButton();
        tap({160, 240}, held);
        t.step(gap - held);
        tap({160, 240}, held);
        // Long enough for a delayed action to run before the count is read.
        t.step(100);
        EXPECT_EQ(actions, expected) << "releases " << gap << " ms apart";
        button->removeSelf();
        t.step(500);
    }
}

// The delay counts from the release: after a 10 ms tap nothing has run at 29 ms, and at 30 ms the
// action runs and the normal colours return.
TEST_F(ButtonsTest, ShortTapShowsThePressedLookFor30msBeforeActing) {
    auto button = makeButton();
    tap({160, 240}, 10);
    EXPECT_TRUE(looksPressed(*button));
    t.step(29);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(looksPressed(*button));
    t.step(1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(looksPressed(*button));
    EXPECT_EQ(button->label()->fillColor, colors::white);
    EXPECT_EQ(button->frame()->fillColor, colors::buttonOrange);
}

// A 100 ms hold has already shown the pressed look long enough, so no delay is added, yet the
// action still waits for the next step of the clock and does not run within the release.
TEST_F(ButtonsTest, ActionRunsFromATimerNeverInsideTheTouch) {
    makeButton();
    tap({160, 240}, 100);
    EXPECT_EQ(actions, 0);
    t.step(1);
    EXPECT_EQ(actions, 1);
}

// Losing the look at 500 ms does not cancel the press. Without abortIfDragged even a release at
// 20,20, far from the button, still acts.
TEST_F(ButtonsTest, HeldButtonLosesItsPressedLookAt500msAndStillActsOnRelease) {
    for (engine::Point release : {engine::Point{160, 240}, engine::Point{20, 20}}) {
        actions = 0;
        auto button = makeButton();
        touch(TouchPhase::began, {160, 240});
        t.step(499);
        EXPECT_TRUE(looksPressed(*button));
        t.step(1);
        EXPECT_FALSE(looksPressed(*button));
        t.step(500);
        touch(TouchPhase::moved, {release.x, release.y});
        touch(TouchPhase::ended, {release.x, release.y});
        t.step(1);
        EXPECT_EQ(actions, 1) << "released at " << release.x << "," << release.y;
        button->removeSelf();
        t.step(500);
    }
}

// The long-press callback fires while the finger is still down, and the release that follows must
// not run the normal action as well.
TEST_F(ButtonsTest, LongPressActionConsumesThePress) {
    int longPresses = 0;
    ButtonOptions options;
    options.fnLongPress = [&] { ++longPresses; };
    makeButton(options);
    touch(TouchPhase::began, {160, 240});
    t.step(600);
    EXPECT_EQ(longPresses, 1);
    touch(TouchPhase::ended, {160, 240});
    t.step(100);
    EXPECT_EQ(actions, 0);
}

// The limit is a physical distance turned into content units through pixelsPerInch, so the drifts
// are fractions of it and not fixed numbers. Half the limit still acts, 1.2 times the limit does
// not.
TEST_F(ButtonsTest, DraggedPressIsCancelledOnlyBeyondTheDragLimit) {
    float limit = glimmerly::Buttons::kDragAbortInches * app.screen->pixelsPerInch;
    struct Case {
        float drift;
        int expectedActions;
    };
    for (auto [drift, expected] : {Case{limit * 0.5f, 1}, Case{limit * 1.2f, 0}}) {
        actions = 0;
        ButtonOptions options;
        options.abortIfDragged = true;
        auto button = makeButton(options);
        touch(TouchPhase::began, {150, 240});
        t.step(100);
        touch(TouchPhase::moved, {150 + drift, 240});
        touch(TouchPhase::ended, {150 + drift, 240});
        t.step(100);
        EXPECT_EQ(actions, expected) << "drift " << drift;
        EXPECT_FALSE(looksPressed(*button));
        button->removeSelf();
        t.step(500);
    }
}

TEST_F(ButtonsTest, SwitchedOffButtonsLetTheTouchThrough) {
    int reachedBeneath = 0;
    auto beneath = engine::Rect::create(nullptr, 160, 240, 320, 480);
    // Counts just the began phase, since a tap also delivers an ended one and would otherwise
    // count twice.
    beneath->setTouchListener([&](const engine::TouchEvent& event) {
        if (event.phase == TouchPhase::began) ++reachedBeneath;
        return true;
    });
    ButtonOptions disabled;
    disabled.disabled = true;
    auto button = makeButton(disabled);
    EXPECT_FLOAT_EQ(button->alpha, 0.2f);
    tap({160, 240});
    // Removed so that the next button is the only one at this point when the second tap comes.
    button->removeSelf();

    makeButton();
    app.buttons->disableButtons();
    tap({160, 240});
    t.step(100);
    EXPECT_EQ(actions, 0);
    // One tap passed through the button created as disabled, the other through an enabled button
    // while disableButtons() was in force.
    EXPECT_EQ(reachedBeneath, 2);

    app.buttons->enableButtons();
    tap({160, 240});
    t.step(100);
    EXPECT_EQ(actions, 1);
}

TEST_F(ButtonsTest, SetParamRedrawsInPlace) {
    auto toggle = app.buttons->newGraphical(app.globals.checkbox.empty, [] {}, {});
    toggle->x = 100;
    toggle->y = 50;
    EXPECT_TRUE(toggle->setParam("file", app.globals.checkbox.checked));
    EXPECT_EQ(toggle->picture()->file(), app.globals.checkbox.checked);
    EXPECT_TRUE(toggle->picture()->loaded());
    EXPECT_FLOAT_EQ(toggle->x, 100);
    EXPECT_FLOAT_EQ(toggle->y, 50);
    EXPECT_TRUE(toggle->setParam("alphaWhenEnabled", 0.5));
    EXPECT_FLOAT_EQ(toggle->alpha, 0.5f);
    // A value of the wrong type and an unknown name are both reported by returning false.
    EXPECT_FALSE(toggle->setParam("alphaWhenEnabled", "half"));
    EXPECT_FALSE(toggle->setParam("noSuchField", true));
}

TEST_F(ButtonsTest, FrameFollowsLabelAndMarginsAndStillCatchesTouchesWhenFrameless) {
    auto button = makeButton();
    auto* label = button->label();
    // The margins are 24 on the left and right and 8 above and below, so each is counted twice.
    EXPECT_FLOAT_EQ(button->frame()->w, label->width() + 2 * 24);
    EXPECT_FLOAT_EQ(button->frame()->h, label->height() + 2 * 8);
    EXPECT_FLOAT_EQ(button->frame()->strokeWidth, 2);

    button->removeSelf();

    ButtonOptions frameless;
    frameless.frameless = true;
    frameless.fixedWidth = 120;
    auto invisible = makeButton(frameless);
    EXPECT_FLOAT_EQ(invisible->frame()->w, 120);
    EXPECT_LT(invisible->frame()->alpha, 0.01f);
    // A 120 wide frame centred on 160 reaches from 100 to 220, so 215 tests its right edge, 5
    // units inside.
    tap({215, 240});
    t.step(100);
    EXPECT_EQ(actions, 1);
}

}  // namespace
