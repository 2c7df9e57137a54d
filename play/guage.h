#pragma once

// The score, time and moves gauges at the top of the play screen: they add what each
// gameEvent carries, colour their number by how little is left, count up at the start
// of a level and tell the play scene when time or moves are used up.

#include <functional>
#include <memory>

#include "engine/display.h"
#include "engine/timer.h"
#include "play/game_event.h"

namespace glimmerly {

class App;

// One gauge; its (0, 0) is the centre of its box.
class GuageBox : public engine::Group {
public:
    ~GuageBox() override { climb_.cancel(); }

    int type = 0;
    double currentValue = 0;

    double getValue() const { return currentValue; }
    void setValue(double value);
    void updateGuage();
    // Counts up from 0 to target, one step at a time, then calls onDone.
    void climbToValue(double target, std::function<void()> onDone);
    void gameEvent(const GameEvent& event);
    bool shouldEndGame() const;
    void destroy();

    float boxWidth() const;
    const std::string& valueText() const;
    engine::Color valueColor() const;

private:
    friend class Guage;
    explicit GuageBox(App& app) : app_(app) {}
    void build();
    void fitLabel();

    App& app_;
    GameEvents::Subscription listening_;
    engine::TimerHandle climb_;
    std::shared_ptr<engine::Text> value_, label_;
};

using GuageBoxPtr = std::shared_ptr<GuageBox>;

class Guage {
public:
    static constexpr int TYPE_SCORE = 1;
    static constexpr int TYPE_TIME = 2;
    static constexpr int TYPE_MOVES = 3;
    static constexpr float HEIGHT = 26;
    static constexpr float STROKE_WIDTH = 2;

    explicit Guage(App& app);

    // Builds a gauge into parent, starts its listening for gameEvent and draws its value.
    GuageBoxPtr create(engine::Group& parent, int type, double currentValue = 0);

    // The rules of a gauge, the play scene's and the simulator's alike: what an event
    // adds to a gauge of that type, and whether its value ends the level.
    static double changeOf(int type, const GameEvent& event);
    static bool endsGame(int type, double value);

    static float widthOf(int type);
    static const char* labelOf(int type);
    static engine::Color valueColorOf(int type, double value);
    // Milliseconds between two steps of a count-up to target.
    static double climbInterval(double target);

private:
    App& app_;
};

}  // namespace glimmerly
