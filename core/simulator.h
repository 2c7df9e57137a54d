#pragma once

// A level played by the board's rules alone, without drawing, sound or the automation
// driver: the same deal, chains, loops, falls, refills, obstacles, animals, cupcakes,
// objectives, limits, frenzy and decision as the play scene, in the same order, drawing
// from a gameplay source seeded as the game's. A player (a bot, or a list of recorded
// chains) chooses each move; the simulated clock gives every move the same number of
// whole seconds, so a timed level runs down as it would under that player's hand.
//
// Timeline, matching the play scene: the level starts at 0 ms (the board is dealt); the
// game clock ticks every 1000 ms; a board left without moves is dealt again 600 ms later,
// as often as it takes, the clock ticking on; the player lifts each move msPerMove after
// the board it is made on was dealt (the first move 500 ms later still, so that lifts
// fall clear of the ticks), a board without moves holding the player up.

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/board_state.h"
#include "core/level.h"
#include "core/round.h"
#include "core/scoring.h"

namespace glimmerly {

// What a player sees of a play in progress: the board and the round's counts.
struct PlayView {
    const BoardState& board;
    const Round& round;
    Scoring::Bonuses bonuses;
};

// Chooses the next chain (BoardState::isLegalChain), or none to stop.
using MovePicker = std::function<ChainCells(const PlayView&)>;

struct SimulatedPlay {
    bool won = false;
    bool finished = false;  // decided by its rules, not cut off
    bool illegalMove = false;  // the player chose a chain the finger could not draw
    double score = 0;
    int stars = 0;        // 0 for a lost level
    int movesMade = 0;    // chains scored
    double movesLeft = 0;  // when the level ended, before the frenzy (0 without a moves limit)
    double timeLeft = 0;   // likewise for the time limit
    PlayResult result;     // as the play scene decides it
    // The chains played, each with the time its finger-lift step ran (ms from the level's
    // start), and, when traced, the board as first dealt and after each move settled
    // (boards[k] after chains[k - 1]).
    std::vector<ChainCells> chains;
    std::vector<double> liftTimes;
    struct TracedBoard {
        double dealtAt = 0;  // the time of the deal that left it (the lift, without a reshuffle)
        std::string cells;   // as boardText writes them
    };
    std::vector<TracedBoard> boards;
};

struct SimulatorOptions {
    int secondsPerMove = 2;   // whole seconds, at least 1
    int maxMoves = 400;       // a level without limits is cut off after this many moves
    Scoring::NerfThresholds nerf{};
    bool trace = false;       // keep the board after every move
};

class Simulator {
public:
    static constexpr double kLiftOffset = 500;

    Simulator(const LevelSpec& level, SimulatorOptions options);

    // One play from the gameplay source `random` (as the game's at the level's start).
    SimulatedPlay play(std::mt19937& random, const MovePicker& pick) const;

    // The board's cells as "colour/.../" text, for comparing plays: each cell's dot colour
    // (0 for none), row by row.
    static std::string boardText(const BoardState& board);

private:
    const LevelSpec& level_;
    SimulatorOptions options_;
};

}  // namespace glimmerly
