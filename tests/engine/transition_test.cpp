/*
 * Checks the easing curves, then how transitions move an object's properties over engine time.
 * Tests start transitions on a rect, advance the runtime by exact milliseconds with `rt.step`, and
 * read the properties or the `log` that callbacks fill. Time moves only in those steps, so the
 * expected values are plain arithmetic on start, target and elapsed time. Several tests step far
 * past an end, to show that events inside one long step still happen at their own times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "test_app.h"

namespace {

using engine::Easing;

TEST(Easing, EndPointsAndMidpoints) {
    struct Case {
        Easing easing;
        float half;
    };
    // Halfway values follow the usual formulas: inQuad gives 0.5 * 0.5 = 0.25 and outExpo gives 1
    // - 2^-5 = 0.96875. outBack passes 1 before settling, so a curve's result must not be clamped,
    // only its progress.
    const Case cases[] = {
        {Easing::linear, 0.5f},         {Easing::inQuad, 0.25f},   {Easing::outQuad, 0.75f},
        {Easing::inOutQuad, 0.5f},      {Easing::outBack, 1.0876975f}, {Easing::outExpo, 0.96875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.easing));
        EXPECT_EQ(engine::ease(c.easing, 0), 0);
        // Compared exactly: the usual outExpo formula gives about 0.999 at 1, so the end point
        // needs a case of its own.
        EXPECT_EQ(engine::ease(c.easing, 1), 1);
        EXPECT_NEAR(engine::ease(c.easing, 0.5f), c.half, 1e-5);
        EXPECT_EQ(engine::ease(c.easing, 2), 1) << "progress past the end is clamped";
    }
}

class TransitionTest : public ::testing::Test {
protected:
    testing_support::TestRuntime rt;
    // Placed after `rt` so that the runtime exists by the time the rect is created.
    std::shared_ptr<engine::Rect> rect = engine::Rect::create(nullptr, 0, 0, 10, 10);
    std::vector<std::string> log;

    auto note(std::string what) {
        // The clock is read when the callback runs, not when `note` is called, so the stamp is the
        // time of completion.
        return [this, what] { log.push_back(what + "@" + std::to_string(int(rt.runtime->now()))); };
    }
};

TEST_F(TransitionTest, ValuesMidwayAndExactlyAtTheEnd) {
    engine::transition::to(rect, {.x = 100, .alpha = 0, .time = 1000});
    rt.step(250);
    // A quarter of the time has passed: x is 100 * 0.25 = 25 and alpha is 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(rect->x, 25);
    EXPECT_FLOAT_EQ(rect->alpha, 0.75f);
    rt.step(750);
    EXPECT_EQ(rect->x, 100);
    EXPECT_EQ(rect->alpha, 0);
    EXPECT_EQ(rect->y, 0) << "properties not named stay put";
}

TEST_F(TransitionTest, StartValuesAreReadWhenTheDelayEnds) {
    engine::transition::to(rect, {.x = 100, .time = 100, .delay = 200});
    rt.step(100);
    // Changed during the delay, which ends at 200. At 250 the run is half done, so x is 50 + (100
    // - 50) * 0.5 = 75; a start value read at creation would give 50.
    rect->x = 50;
    rt.step(150);
    EXPECT_FLOAT_EQ(rect->x, 75);
}

TEST_F(TransitionTest, CompletionComesAtItsExactTimeAmongTimers) {
    engine::timer::performWithDelay(500, [&](int) { log.push_back("before@500"); });
    engine::transition::to(rect, {.x = 100, .time = 500, .onComplete = [&] {
        log.push_back("done@" + std::to_string(int(rt.runtime->now())) + " x=" + std::to_string(int(rect->x)));
    }});
    engine::timer::performWithDelay(500, [&](int) { log.push_back("after@500"); });
    float xAt250 = -1;
    engine::timer::performWithDelay(250, [&](int) { xAt250 = rect->x; });
    // One step covers everything, so the runtime has to stop at 250 and again at 500. The three
    // events due at 500 run in the order they were created, whether timer or transition.
    rt.step(10'000);
    EXPECT_FLOAT_EQ(xAt250, 50) << "transitions are sampled before each timer";
    EXPECT_EQ(log, (std::vector<std::string>{"before@500", "done@500 x=100", "after@500"}));
}

TEST_F(TransitionTest, AValueSetByATimerIsSampledBackBeforeTheNextTimerOfTheSameTime) {
    engine::transition::to(rect, {.x = 100, .time = 1000});
    float seen = -1;
    // A write to the property does not change the transition's course, which depends on its start,
    // target and elapsed time.
    engine::timer::performWithDelay(250, [&](int) { rect->x = 7; });
    engine::timer::performWithDelay(250, [&](int) { seen = rect->x; });
    rt.step(250);
    EXPECT_FLOAT_EQ(seen, 25) << "the second timer sees the transition's value, not the first timer's";
    EXPECT_FLOAT_EQ(rect->x, 25);
}

TEST_F(TransitionTest, RemovedObjectEndsItsTransitionsWithoutCompletion) {
    auto handle = engine::transition::to(rect, {.x = 100, .time = 1000, .onComplete = note("done")});
    rt.step(500);
    rect->removeSelf();
    rt.step(1000);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(handle.active());
    // The fixture still holds the removed rect, so its x can be read: it stays where the
    // transition had brought it.
    EXPECT_FLOAT_EQ(rect->x, 50);

    auto other = engine::Rect::create(nullptr, 0, 0, 10, 10);
    engine::transition::to(other, {.x = 100, .time = 100, .onComplete = note("destroyed")});
    other->removeSelf();
    // The test's own reference goes too, before any time has passed, so stepping beyond the end
    // must neither complete the transition nor need the rect.
    other.reset();
    rt.step(1000);
    EXPECT_TRUE(log.empty());
}

TEST_F(TransitionTest, ToThenRemoveTakesTheObjectOffTheScreenAtTheEndThenCompletes) {
    auto group = engine::Group::create(&rt.runtime->stage());
    auto shown = engine::Rect::create(group.get(), 0, 0, 10, 10);
    engine::transition::toThenRemove(shown, {.alpha = 0, .time = 100, .onComplete = [&] {
                                                 // The callback finds the rect already removed, so
                                                 // removal comes before completion.
                                                 log.push_back(shown->removed() ? "removed" : "still shown");
                                             }});
    rt.step(99);
    EXPECT_EQ(group->numChildren(), 1u);
    rt.step(1);
    EXPECT_EQ(group->numChildren(), 0u);
    EXPECT_EQ(log, std::vector<std::string>{"removed"});
}

TEST_F(TransitionTest, CancelAllStopsEveryTransitionOfTheObjectOnly) {
    auto bystander = engine::Rect::create(nullptr, 0, 0, 10, 10);
    engine::transition::to(rect, {.x = 100, .time = 100, .onComplete = note("x")});
    engine::transition::to(rect, {.alpha = 0, .time = 100, .delay = 50, .onComplete = note("alpha")});
    engine::transition::to(bystander, {.x = 100, .time = 100, .onComplete = note("bystander")});
    // Stops at 50, just as the second transition's delay ends, so alpha has not yet moved from 1
    // when both are cancelled.
    rt.step(50);
    engine::transition::cancelAll(rect.get());
    rt.step(500);
    EXPECT_FLOAT_EQ(rect->x, 50);
    EXPECT_EQ(rect->alpha, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"bystander@100"}));
}

TEST_F(TransitionTest, PauseKeepsTheRemainingTime) {
    auto handle = engine::transition::to(rect, {.x = 100, .time = 1000, .onComplete = note("done")});
    rt.step(400);
    handle.pause();
    rt.step(5000);
    EXPECT_FLOAT_EQ(rect->x, 40);
    // Resumed at 5400 with 600 ms left: 300 ms later x is 70, and completion falls at 6000
    // although the next step runs far beyond it.
    handle.resume();
    rt.step(300);
    EXPECT_FLOAT_EQ(rect->x, 70);
    rt.step(10'000);
    EXPECT_EQ(log, (std::vector<std::string>{"done@6000"}));
}

TEST_F(TransitionTest, FromSetsTheValuesAtOnceAndGoesBack) {
    rect->x = 30;
    engine::transition::from(rect, {.x = 130, .alpha = 0, .time = 100});
    // The given values become the start, and those held before the call, x 30 and alpha 1, become
    // the target. Halfway, x is (130 + 30) / 2 = 80.
    EXPECT_EQ(rect->x, 130);
    EXPECT_EQ(rect->alpha, 0);
    rt.step(50);
    EXPECT_FLOAT_EQ(rect->x, 80);
    rt.step(50);
    EXPECT_EQ(rect->x, 30);
    EXPECT_EQ(rect->alpha, 1);
}

TEST_F(TransitionTest, TransitionCreatedInACompletionStartsThen) {
    engine::transition::to(rect, {.x = 100, .time = 100, .onComplete = [&] {
        // Created at 100, in the middle of a 150 ms step, and starts there: at 150 it is half done
        // and x is 50. Starting at the step's end instead would leave x at 100.
        engine::transition::to(rect, {.x = 0, .time = 100, .onComplete = note("back")});
    }});
    rt.step(150);
    EXPECT_FLOAT_EQ(rect->x, 50);
    rt.step(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"back@200"}));
}

}  // namespace
