#pragma once

// What a lifted finger's chain is worth and what it does: the loop test, the clearing of
// the chain (or of every dot of a loop's colour), the animals a loop takes, the fall and
// the refill, the bonus seconds and moves of a loop, the points, the move's gameEvent and
// the achievements of a move; with the counts one play keeps for them.

#include "play/game_event.h"

namespace engine {
class Group;
}

namespace glimmerly {

class App;
struct LevelSpec;

class Scoring {
public:
    static constexpr int kMaxLengthBonus = 50;
    static constexpr double kChainRemovalTime = 100;

    // Length bonus of a chain of n: 0 up to 3, then floor(1.65^(n-2)) up to 50.
    static int lengthBonus(int n);
    // Seconds a loop of n adds to a timed level when `earned` bonus seconds were
    // earned before it; past the thresholds the bonus is halved and then quartered.
    struct NerfThresholds {
        double first = 240, second = 480;
    };
    static double loopTimeBonus(int n, double earned, const LevelSpec& level, NerfThresholds nerf);
    // Moves a loop of n gives back when `givenBack` moves were given back before it.
    static double loopMovesBack(int n, double givenBack, const LevelSpec& level);

    explicit Scoring(App& app);

    // A new play: bonus time earned, moves given back, loops closed and dots removed
    // start again from 0.
    void startPlay();
    // The finger-lift step for a chain of two or more entries that passed the guard, in a
    // level in play: clears it from `board`, refills, brings pieces on, dispatches the
    // move's gameEvent and sends its achievements. The chain itself is left for the caller
    // to empty. Returns what the move did.
    ChainMove scoreChain(engine::Group& board);

private:
    void sendMoveAchievements(const ChainMove& move);

    struct PerPlay {
        double bonusTimeEarned = 0;
        double movesGivenBack = 0;
        int loopsClosed = 0;
        int dotsRemoved = 0;
    };
    App& app_;
    PerPlay perPlay_;
};

}  // namespace glimmerly
