#pragma once

// What a lifted finger's chain is worth and what it does: the loop test, the clearing of
// the chain (or of every dot of a loop's colour), the animals a loop takes, the fall and
// the refill, the bonus seconds and moves of a loop, the points. The play scene and the
// simulator play a chain by these rules alike.

#include "core/board_state.h"
#include "core/game_event.h"

namespace glimmerly {

struct LevelSpec;

struct Scoring {
    static constexpr int kMaxLengthBonus = 50;
    static constexpr double kChainRemovalTime = 100;

    // Length bonus of a chain of n: 0 up to 3, then floor(1.65^(n-2)) up to 50.
    static int lengthBonus(int n);
    // Seconds a loop of n adds to a timed level when `earned` bonus seconds were
    // earned before it; past the thresholds the bonus is halved and then quartered, and
    // once a level's maxTimeBonus (else `cap`) is earned loops add no more: uncapped,
    // the clock of a timed level stopped mattering.
    static constexpr double kDefaultTimeBonusCap = 45;
    struct NerfThresholds {
        double first = 240, second = 480;
        double cap = kDefaultTimeBonusCap;
    };
    static double loopTimeBonus(int n, double earned, const LevelSpec& level, NerfThresholds nerf);
    // Moves a loop of n gives back when `givenBack` moves were given back before it.
    static double loopMovesBack(int n, double givenBack, const LevelSpec& level);

    // What the loops of one play have given so far.
    struct Bonuses {
        double timeEarned = 0;
        double movesGivenBack = 0;
    };
    // The rules of a chain of two or more entries lifted in a level in play: it is
    // cleared from the board (or its colour, for a loop, taking the animals inside), the
    // board falls and refills, and the level's next animals and cupcakes come on. The
    // move's `deadlocked` is judged on the refilled board before they come.
    static ChainMove playChain(BoardState& board, const ChainCells& chain, Bonuses& bonuses, NerfThresholds nerf);
};

}  // namespace glimmerly
