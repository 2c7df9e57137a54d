#pragma once

// The score, time and moves gauges at the top of the play screen: each shows one count of
// the play's Round after every gameEvent, colours its number by how little is left,
// counts up to it at the start of a level and tells when time or moves are used up.

#include <functional>
#include <memory>

#include "core/game_event.h"
#include "core/round.h"
#include "engine/display.h"
#include "engine/timer.h"

namespace glimmerly {

struct PlayContext;

// One gauge; its (0, 0) is the centre of its box.
class GaugeBox : public engine::Group {
public:
    ~GaugeBox() override { climb_.cancel(); }

    int type = 0;

    // What it shows: the round's count, less what a count-up still has to climb.
    double getValue() const;
    void updateGauge();
    // Counts up from 0 to target (the round's count as the play starts), one step at a
    // time, then calls onDone.
    void climbToValue(double target, std::function<void()> onDone);
    void gameEvent(const GameEvent& event);
    bool shouldEndGame() const;
    void destroy();

    float boxWidth() const;
    const std::string& valueText() const;
    engine::Color valueColor() const;

private:
    friend class Gauge;
    GaugeBox(PlayContext& app, const Round& round) : app_(app), round_(round) {}
    void build();
    void fitLabel();

    PlayContext& app_;
    const Round& round_;
    double climbLeft_ = 0;
    GameEvents::Subscription listening_;
    engine::TimerHandle climb_;
    std::shared_ptr<engine::Text> value_, label_;
};

using GaugeBoxPtr = std::shared_ptr<GaugeBox>;

class Gauge {
public:
    static constexpr int kTypeScore = Round::kScore;
    static constexpr int kTypeTime = Round::kTime;
    static constexpr int kTypeMoves = Round::kMoves;
    static constexpr float kHeight = 26;
    static constexpr float kStrokeWidth = 2;

    explicit Gauge(PlayContext& app);

    // Builds a gauge of the round's count `type` into parent, starts its listening for
    // gameEvent (after the round's own counting) and draws its value.
    GaugeBoxPtr create(engine::Group& parent, int type, const Round& round);

    static float widthOf(int type);
    static const char* labelOf(int type);
    static engine::Color valueColorOf(int type, double value);
    // Milliseconds between two steps of a count-up to target.
    static double climbInterval(double target);

private:
    PlayContext& app_;
};

}  // namespace glimmerly
