#pragma once

// The end of a level: the end check after every gameEvent, the ending, the all-done
// banner, the popping frenzy that turns the moves or seconds left into points, the
// decision (the round's, vouched for, then recorded once by the outcome step), and the
// Retry, Next and Close the decided level offers. The outcome is shown in one place,
// showResult, with those three actions.

#include <memory>
#include <optional>

#include "core/round.h"
#include "engine/timer.h"
#include "play/level_outcome_step.h"

namespace glimmerly {

struct PlayContext;
class GaugeBox;
class PendingWork;
class PopupGroup;
class ScenePlay;

class LevelEnd {
public:
    static constexpr double kEndCheckDelay = 1;
    static constexpr double kEndSequenceDelay = 700;

    // Works on the scene's gauges, board and overlay with the scene's pending work;
    // `clock` is the scene's game clock, paused at the end and cancelled at teardown.
    LevelEnd(PlayContext& app, ScenePlay& scene, PendingWork& pending, engine::TimerHandle& clock);

    // A new showing of the scene: nothing is decided yet.
    void reset();
    // Ends the level when its objectives are all met or one has failed for good, or when
    // the moves or the time are used up.
    void check();
    // Ends the level being played; ranItsCourse is false when abandoned.
    void endGame(bool ranItsCourse);
    // The scene is hiding: a result still on screen goes with it.
    void leave();

    bool frenzyRunning() const { return frenzyRunning_; }
    // The decision once made.
    const std::optional<PlayResult>& result() const { return result_; }

    // The actions of a decided level; each leaves for the map, which opens the start
    // popup of the level to play next (none for Close).
    void retry();
    void next();
    void close();

private:
    void endSequence(bool ranItsCourse);
    void showAllDoneBanner();
    void runFrenzy(const FrenzyPlan& plan);
    void decide();
    // Shows the decided result with the three actions.
    void showResult();
    void tearDownBoard();
    void goToMap(std::optional<int> levelToShow);

    PlayContext& app_;
    ScenePlay& scene_;
    PendingWork& pending_;
    engine::TimerHandle& clock_;
    LevelOutcomeStep outcomeStep_;
    LevelOutcome outcome_;
    bool frenzyRunning_ = false;
    std::optional<PlayResult> result_;
    std::weak_ptr<PopupGroup> resultPopup_;  // its buttons call back into this scene
};

}  // namespace glimmerly
