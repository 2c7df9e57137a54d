/*
 * Checks the gauges for score, time and moves: climbing to a value with beeps, the colour of the
 * value, and the reaction to game events. Each gauge is created on a round of its own, built from
 * a level with the limit under test. An event has to reach both the rounds, which count it, and
 * the dispatcher, which tells the gauges; send() does the two in that order.
 */
#include <gtest/gtest.h>

#include "lib/colors.h"
#include "lib/sounds.h"
#include "play/gauge.h"
#include "play_test_app.h"

namespace {

using glimmerly::Gauge;
using nlohmann::json;
using testing_support::PlayTest;

class GaugeTest : public PlayTest {
protected:
    // A gauge of a round of its own, whose limit for the gauge's count is `value`.
    glimmerly::GaugeBoxPtr make(int type, double value = 0) {
        // A value of 0 sets no limit, and a score gauge never gets one.
        nlohmann::json limits = json::object();
        if (type == Gauge::kTypeTime && value > 0) limits["time_limit"] = value;
        if (type == Gauge::kTypeMoves && value > 0) limits["moves_limit"] = value;
        auto& round = rounds.emplace_back(std::make_unique<glimmerly::Round>(*glimmerly::buildLevelSpec(level(limits), {})));
        return app.gauge->create(*group, type, *round);
    }
    void send(const glimmerly::GameEvent& event) {
        // The rounds count first, so a gauge that hears the event finds its round up to date. The
        // event goes to every round made so far in the test.
        for (auto& round : rounds) round->count(event);
        app.gameEvents->dispatch(event);
    }
    // Held by pointer so that a round keeps its address when the vector grows; the gauges were
    // created with references to them.
    std::vector<std::unique_ptr<glimmerly::Round>> rounds;
    std::shared_ptr<engine::Group> group = engine::Group::create(nullptr);
};

TEST_F(GaugeTest, CountUpStepsAtItsInterval) {
    struct Case {
        double target, interval;
    };
    // The expected climbs last 600 ms for 30, 300 ms for 3 and 2000 ms for 200, so the interval
    // shortens as the target grows.
    for (auto c : {Case{30, 20}, Case{3, 100}, Case{200, 10}}) {
        SCOPED_TRACE(c.target);
        auto gauge = make(Gauge::kTypeMoves, c.target);
        app.sounds->soundsSince();
        int done = 0;
        const double start = t.runtime->now();
        gauge->climbToValue(c.target, [&] { ++done; });
        // For a target of 30 this is 599 ms, one short of the last step, so the gauge shows 29.
        // The 2 ms below bring the 30th step and the callback.
        t.step(c.interval * c.target - 1);
        EXPECT_EQ(gauge->getValue(), c.target - 1);
        EXPECT_EQ(done, 0);
        t.step(2);
        EXPECT_EQ(gauge->getValue(), c.target);
        EXPECT_EQ(done, 1);
        t.step(500);
        EXPECT_EQ(gauge->getValue(), c.target) << "exactly target steps";
        auto beeps = app.sounds->soundsSince();
        ASSERT_EQ(beeps.size(), static_cast<std::size_t>(c.target)) << "each step beeps, forced past the guard";
        EXPECT_EQ(beeps[0]["key"], "dotBeeps");
        EXPECT_EQ(beeps[0]["entry"], 12);
        EXPECT_EQ(beeps[0]["volume"], 2);
        // The first beep comes one interval after the start, together with the first step.
        EXPECT_NEAR(beeps[0]["time"].get<double>() - start, c.interval, 0.01);
        gauge->destroy();
    }
    // A climb to 0 has no steps, so the callback runs inside the call, before any time passes.
    auto zero = make(Gauge::kTypeTime);
    bool done = false;
    zero->climbToValue(0, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(zero->getValue(), 0);
    EXPECT_TRUE(zero->shouldEndGame());
}

TEST_F(GaugeTest, ValueColoursByWhatIsLeft) {
    const engine::Color green = glimmerly::colors::rgba255(199, 245, 199);
    const engine::Color yellow = glimmerly::colors::rgba255(231, 224, 120);
    const engine::Color red = glimmerly::colors::rgba255(239, 175, 163);
    struct Case {
        int type;
        double value;
        engine::Color color;
    };
    // The cases sit on the edges of the bands. Moves are yellow at 5 and red at 4; time is green
    // from 30, yellow from 29 down to 10, and red at 9.
    const std::vector<Case> cases{{Gauge::kTypeMoves, 10, green}, {Gauge::kTypeMoves, 5, yellow},
                                  {Gauge::kTypeMoves, 4, red},    {Gauge::kTypeTime, 30, green},
                                  {Gauge::kTypeTime, 29, yellow}, {Gauge::kTypeTime, 10, yellow},
                                  {Gauge::kTypeTime, 9, red},     {Gauge::kTypeScore, 0, glimmerly::colors::yellow}};
    for (const auto& c : cases) {
        auto gauge = make(c.type, c.value);
        EXPECT_EQ(gauge->valueColor(), c.color) << "type " << c.type << " at " << c.value;
        EXPECT_EQ(gauge->valueText(), std::to_string(static_cast<int>(c.value)));
        gauge->destroy();
    }
}

TEST_F(GaugeTest, EventsChangeTheirOwnFieldAndTheClockTicksNearTheEnd) {
    auto score = make(Gauge::kTypeScore);
    auto time = make(Gauge::kTypeTime, 7);
    auto moves = make(Gauge::kTypeMoves, 3);
    app.sounds->soundsSince();
    std::vector<double> ticksAt;
    // Seven clock events take the time from 7 to 0. The sound is heard at 5 down to 1, and neither
    // at 6 nor at 0.
    for (int i = 0; i < 7; ++i) {
        send(glimmerly::GameEvent::clockTick());
        for (const auto& sound : app.sounds->soundsSince())
            if (sound["key"] == "tick") ticksAt.push_back(time->getValue());
        t.step(200);
    }
    EXPECT_EQ(ticksAt, (std::vector<double>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(time->shouldEndGame());
    EXPECT_EQ(score->getValue(), 0);

    // One event with all three fields, each read by its own gauge: points 0 + 12, moves 3 + 1,
    // time 0 + 3. The time lands in the range that ticked on the way down, but a rise must stay
    // silent.
    glimmerly::GameEvent bonus;
    bonus.points = 12;
    bonus.moves = 1;
    bonus.time = 3;
    send(bonus);
    EXPECT_EQ(score->getValue(), 12);
    EXPECT_EQ(moves->getValue(), 4);
    EXPECT_EQ(time->getValue(), 3);
    for (const auto& sound : app.sounds->soundsSince()) EXPECT_NE(sound["key"], "tick") << "no tick on a bonus";
    EXPECT_FALSE(score->shouldEndGame());
}

}  // namespace
