#pragma once

// One play of a level as its rules count it: the score, the moves and seconds left and
// the objectives' counts, each changed by the play's gameEvents; whether the level is
// over, the popping frenzy it then gets, and the decision. The play scene's gauges,
// objectives and result only show a Round; the simulator plays the same one.

#include <memory>
#include <optional>
#include <vector>

#include "core/game_event.h"
#include "core/level.h"

namespace glimmerly {

// How a level that ran its course was decided.
struct PlayResult {
    bool won = false;
    double score = 0;
    double timeLeft = 0;   // 0 unless a frenzy ran on the time left
    double movesLeft = 0;  // 0 unless a frenzy ran on the moves left
};

// What the end check weighs after every gameEvent.
struct PlayTally {
    int objectives = 0;
    bool allObjectivesMet = true;
    bool oneObjectiveFailed = false;
    std::optional<double> movesLeft;  // none without a moves limit
    std::optional<double> timeLeft;   // none without a time limit
};

// The popping frenzy of a level won with moves or seconds left.
struct FrenzyPlan {
    bool onMoves = false;  // the moves left, else the seconds left
    int units = 0;         // what is left, one burst each
    double interval = 0;   // ms between two bursts
    double bonusPerUnit = 0;
};

class Round {
public:
    // The counts a round keeps, as the gauges name them.
    static constexpr int kScore = 1;
    static constexpr int kTime = 2;
    static constexpr int kMoves = 3;

    // What an event adds to that count, and whether the count's value ends the level.
    static double changeOf(int count, const GameEvent& event);
    static bool endsLevel(int count, double value);

    // The rules of the end: whether the level is over (its objectives all met or one
    // failed for good, or the moves or time used up); the frenzy a level that ran its
    // course gets, if any; and whether it is won.
    static bool isOver(const PlayTally& tally);
    static std::optional<FrenzyPlan> frenzyPlan(const LevelSpec& level, const PlayTally& tally);
    static bool isWon(const LevelSpec& level, double score, bool objectivesMet);

    // The level's limits and objectives as the play starts; the score at 0. The round
    // keeps its own copy of the level, which its copies share.
    explicit Round(const LevelSpec& level);

    const LevelSpec& level() const { return *level_; }

    // Every gameEvent of the play, in order.
    void count(const GameEvent& event);

    double score() const { return score_; }
    std::optional<double> movesLeft() const { return moves_; }
    std::optional<double> timeLeft() const { return time_; }
    // kScore, kTime or kMoves (0 for a limit the level lacks).
    double value(int count) const;
    const std::vector<ObjectiveSpec>& objectives() const { return objectives_; }
    bool allObjectivesMet() const;
    PlayTally tally() const;
    bool isOver() const { return isOver(tally()); }

    // The frenzy once the level ran its course, if it gets one.
    std::optional<FrenzyPlan> startFrenzy();
    // One burst of the frenzy: its points, and one move or second less.
    void frenzyBurst(const FrenzyPlan& plan);
    // The decision on what the play counted.
    PlayResult decide() const;

private:
    std::shared_ptr<const LevelSpec> level_;
    double score_ = 0;
    std::optional<double> moves_, time_;
    std::vector<ObjectiveSpec> objectives_;
    PlayResult leftOver_;  // what the frenzy turned into points
};

}  // namespace glimmerly
