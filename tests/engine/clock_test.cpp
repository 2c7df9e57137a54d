/*
 * Checks that timers, transitions and wall time follow the engine clock and come out the same
 * however time is cut into steps. The ClockTest cases run twice, in steps of 16.67 ms and in one
 * large step, and their callbacks note the time they see. The plain tests after them cover exact
 * sums, NaN input, the next moment at which something changes, and handles that outlive their
 * runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/runtime.h"
#include "test_app.h"

namespace {

using engine::timer::performWithDelay;

// The comparison is exact in the time too, so a timer that reports the end of the frame instead of
// its due time fails.
struct Fired {
    std::string label;
    double time;
    bool operator==(const Fired&) const = default;
};

// gtest finds this overload by argument lookup and shows a failing entry as a1@10.
void PrintTo(const Fired& f, std::ostream* os) { *os << f.label << "@" << f.time; }

class ClockTest : public ::testing::TestWithParam<double> {
protected:
    testing_support::TestRuntime rt;
    std::vector<Fired> fired;

    // The returned callback reads the clock when it runs, not when it is made. It holds this, so
    // it must not outlive the fixture.
    auto record(std::string label) {
        return [this, label](int) { fired.push_back({label, rt.runtime->now()}); };
    }
    // Steps `total` ms in pieces of the parameter's length (the last one shorter).
    void stepBy(double total) {
        // For 100 ms at 16.67 that is five full steps, 83.35 ms, and a last one of 16.65. With 1e9
        // the minimum is the whole total, so there is a single step.
        double frame = GetParam();
        for (double done = 0; done < total; done += frame) rt.step(std::min(frame, total - done));
    }
};

TEST_P(ClockTest, TimersFireAtTheirOwnTimeInDueOrderTiesInCreationOrder) {
    // Created as 30, 10, 20, 10, they fire by due time, and the two at 10 in order of creation.
    // Even in the single step of 100 ms, each callback has to see its own due time.
    performWithDelay(30, record("c"));
    performWithDelay(10, record("a1"));
    performWithDelay(20, record("b"));
    performWithDelay(10, record("a2"));
    stepBy(100);
    EXPECT_EQ(fired, (std::vector<Fired>{{"a1", 10}, {"a2", 10}, {"b", 20}, {"c", 30}}));
    EXPECT_DOUBLE_EQ(rt.runtime->now(), 100);
}

TEST_P(ClockTest, TimerCreatedInACallbackStartsAtTheCallbacksTime) {
    // Delays set inside a callback count from its time: 100 + 0 and 100 + 50, with the older timer
    // at 120 between them. A step under way therefore has to pick up timers created during it.
    performWithDelay(100, [&](int) {
        performWithDelay(50, record("later"));
        performWithDelay(0, record("now"));
    });
    performWithDelay(120, record("between"));
    stepBy(1000);
    EXPECT_EQ(fired, (std::vector<Fired>{{"now", 100}, {"between", 120}, {"later", 150}}));
}

TEST_P(ClockTest, RepeatingTimerKeepsItsRhythmWithoutDrift) {
    std::vector<std::pair<int, double>> counts;
    // Three runs in all, counted from 1. Each is due 1000 ms after the previous due time, not
    // after the frame that handled it, so frames add no lag.
    auto handle = performWithDelay(1000, [&](int n) { counts.push_back({n, rt.runtime->now()}); }, 3);
    stepBy(10'000);
    ASSERT_EQ(counts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(counts[i].first, i + 1);
        EXPECT_DOUBLE_EQ(counts[i].second, 1000.0 * (i + 1));
    }
    EXPECT_FALSE(handle.active());
}

TEST_P(ClockTest, ForeverTimerCancelledInsideItsCallbackStops) {
    engine::TimerHandle handle;
    int calls = 0;
    // The callback holds the handle by reference, and the handle is assigned before the first
    // firing, so the timer can cancel itself. A count of 0 means no end: without the cancel there
    // would be 20 calls.
    handle = performWithDelay(100, [&](int n) {
        ++calls;
        if (n == 4) handle.cancel();
    }, 0);
    stepBy(2000);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(handle.active());
}

TEST_P(ClockTest, PauseKeepsTheRemainingTime) {
    auto handle = performWithDelay(1000, record("t"));
    stepBy(300);
    // 700 ms are left here. Resumed at 5300, the timer is due at 6000 and still silent at 5999.
    handle.pause();
    EXPECT_TRUE(handle.paused());
    stepBy(5000);
    EXPECT_TRUE(fired.empty());
    handle.resume();
    stepBy(699);
    EXPECT_TRUE(fired.empty());
    stepBy(1);
    EXPECT_EQ(fired, (std::vector<Fired>{{"t", 6000}}));
}

TEST_P(ClockTest, RepeatingTimerPausedInItsCallbackWaitsAFullInterval) {
    engine::TimerHandle handle;
    handle = performWithDelay(100, [&](int n) {
        fired.push_back({std::to_string(n), rt.runtime->now()});
        // Paused in its own callback at 100, the timer has a whole interval left; resumed at 1000,
        // it fires again at 1100.
        if (n == 1) handle.pause();
    }, 2);
    stepBy(1000);
    handle.resume();
    stepBy(1000);
    EXPECT_EQ(fired, (std::vector<Fired>{{"1", 100}, {"2", 1100}}));
}

TEST_P(ClockTest, BoundTimerIsSilentOnceItsObjectIsRemovedOrDestroyed) {
    auto removed = engine::Rect::create(nullptr, 0, 0, 10, 10);
    auto destroyed = engine::Rect::create(nullptr, 0, 0, 10, 10);
    auto kept = engine::Rect::create(nullptr, 0, 0, 10, 10);
    // The last argument ties a timer to an object. removeSelf is enough to silence it, even while
    // the test still holds the pointer.
    performWithDelay(100, record("removed"), 0, removed);
    performWithDelay(100, record("destroyed"), 0, destroyed);
    performWithDelay(100, record("kept"), 1, kept);
    removed->removeSelf();
    destroyed->removeSelf();
    destroyed.reset();
    stepBy(500);
    EXPECT_EQ(fired, (std::vector<Fired>{{"kept", 100}}));
}

TEST_P(ClockTest, WallClockMovesWithEachEvent) {
    double start = rt.runtime->wallTime();
    double seen = 0;
    // Wall time is in seconds and delays are in milliseconds, so 1500 shows as 1.5 inside the
    // callback.
    performWithDelay(1500, [&](int) { seen = rt.runtime->wallTime(); });
    stepBy(4000);
    EXPECT_NEAR(seen - start, 1.5, 1e-3);
    EXPECT_NEAR(rt.runtime->wallTime() - start, 4.0, 1e-3);
}

// The second value is larger than any total used above, so stepBy makes one step of it. The lambda
// tells the two runs apart by name.
INSTANTIATE_TEST_SUITE_P(StepSizes, ClockTest, ::testing::Values(16.67, 1e9),
                         [](const auto& info) { return info.param < 1000 ? "Frames" : "OneStep"; });

// Engine time counts whole microseconds: steps, frames and delays add up exactly, as
// scripts comparing times expect.
TEST(ClockExact, StepsFramesAndDelaysAddUpExactly) {
    testing_support::TestRuntime rt;
    std::vector<double> ticks;
    performWithDelay(100, [&](int) { ticks.push_back(rt.runtime->now()); }, 0);
    // 0.1 has no exact binary form, and ten thousand additions as doubles would miss 1000. As 100
    // whole microseconds each, the steps reach it exactly.
    for (int i = 0; i < 10'000; ++i) rt.step(0.1);
    EXPECT_EQ(rt.runtime->now(), 1000);
    ASSERT_EQ(ticks.size(), 10u) << "the tick due at 1000 ms has fired";
    EXPECT_EQ(ticks.back(), 1000);
    rt.step(3000);
    // The argument is a length in milliseconds, not a number of frames: 1000 + 3000 + 50 + 100 =
    // 4150.
    rt.runtime->stepInFrames(50);
    rt.step(100);
    EXPECT_EQ(rt.runtime->now(), 4150);
    EXPECT_EQ(rt.runtime->wallTime(), 1'700'000'000 + 4.15);
}

// A delay or length worked out from bad data must not turn the engine clock into NaN.
TEST(ClockNaN, NotANumberDelaysAndLengthsCountAsZero) {
    testing_support::TestRuntime rt;
    const double nan = std::nan("");
    auto rect = engine::Rect::create(nullptr, 0, 0, 10, 10);
    std::vector<std::string> fired;
    performWithDelay(nan, [&](int) { fired.push_back("timer@" + std::to_string(int(rt.runtime->now()))); });
    performWithDelay(50, [&](int) { fired.push_back("later@" + std::to_string(int(rt.runtime->now()))); });
    // A NaN length finishes the slide at once, with x at its target. The second slide has a NaN
    // delay, so it starts at 0 and has y at 50 after half of its 100 ms.
    engine::transition::to(rect, {.x = 100, .time = nan, .onComplete = [&] { fired.push_back("slide"); }});
    engine::transition::to(rect, {.y = 100, .time = 100, .delay = nan});
    rt.step(50);
    EXPECT_EQ(rt.runtime->now(), 50);
    EXPECT_EQ(fired, (std::vector<std::string>{"timer@0", "slide", "later@50"}));
    EXPECT_EQ(rect->x, 100);
    EXPECT_FLOAT_EQ(rect->y, 50);
    // A NaN step moves nothing: the clock goes on from 50 and reaches 100 with the next step.
    rt.step(nan);
    rt.step(50);
    EXPECT_EQ(rt.runtime->now(), 100);
    EXPECT_EQ(rect->y, 100);
}

// What an interactive loop at rest sleeps until.
TEST(ClockNextChange, IsTheNextTimerOrTransitionStartAndNowWhileOneRuns) {
    testing_support::TestRuntime rt;
    // nextChange answers in microseconds, or with nothing if no change is pending.
    auto nextMs = [&]() -> std::optional<double> {
        auto next = rt.runtime->scheduler().nextChange();
        return next ? std::optional<double>(double(*next) / 1000) : std::nullopt;
    };
    EXPECT_EQ(nextMs(), std::nullopt);
    auto tick = performWithDelay(1000, [](int) {});
    EXPECT_EQ(nextMs(), 1000);
    auto rect = engine::Rect::create(nullptr, 0, 0, 10, 10);
    auto slide = engine::transition::to(rect, {.x = 100, .time = 300, .delay = 200});
    EXPECT_EQ(nextMs(), 200);
    // At 250 the slide is under way, and a running transition changes all the time, so the answer
    // is the current time.
    rt.step(250);
    EXPECT_EQ(nextMs(), 250);
    // A paused slide no longer counts, which leaves the tick at 1000. Resumed with 250 ms to go,
    // it ends within the 300 ms step.
    slide.pause();
    EXPECT_EQ(nextMs(), 1000);
    slide.resume();
    rt.step(300);
    EXPECT_EQ(nextMs(), 1000);
    tick.cancel();
    EXPECT_EQ(nextMs(), std::nullopt);
}

TEST(ClockHandles, EmptyHandlesAndHandlesOfAnEndedRuntimeDoNothing) {
    engine::TimerHandle empty;
    empty.cancel();
    empty.pause();
    empty.resume();
    EXPECT_FALSE(empty.active());
    engine::TimerHandle old;
    {
        testing_support::TestRuntime rt;
        // The runtime ends with this block while the timer is still pending. The handle then has
        // to read as inactive and its cancel do nothing, even though a new runtime is in place.
        old = performWithDelay(100, [](int) {});
        EXPECT_TRUE(old.active());
    }
    testing_support::TestRuntime fresh;
    EXPECT_FALSE(old.active());
    old.cancel();
    fresh.step(200);
}

}  // namespace
