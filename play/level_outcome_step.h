#pragma once

// The one step that records a decided level: the best score and stars, the levels
// finished, the level statistics, the leaderboard report of a better result, the
// achievements, the games played and, for a loss, the life it costs. The score was
// vouched for where the play was decided.

#include <cstdint>

#include "core/level_outcome.h"
#include "core/round.h"

namespace glimmerly {

struct PlayContext;

class LevelOutcomeStep {
public:
    explicit LevelOutcomeStep(PlayContext& app) : app_(app) {}

    // A decided play's count as a record keeps it: a score beyond any count the game
    // keeps is no play of this game and is held at it (with a log line).
    std::int64_t wholeCount(double value) const;

    // What the decided play of `level` leaves, nothing recorded yet.
    LevelOutcome settle(const LevelSpec& level, const PlayResult& result) const;
    // Records it, once.
    void record(const LevelSpec& level, LevelOutcome& outcome);

private:
    void recordWin(const LevelSpec& level, LevelOutcome& outcome);

    PlayContext& app_;
};

}  // namespace glimmerly
