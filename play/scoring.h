#pragma once

// The play scene's finger-lift step: the chain's rules played on the board (Scoring),
// the loop's sound, the move's gameEvent and the achievements of a move, with the counts
// one play keeps for them.

#include "core/scoring.h"

namespace glimmerly {

struct PlayContext;

class PlayScoring {
public:
    explicit PlayScoring(PlayContext& app);

    // A new play: bonus time earned, moves given back, loops closed and dots removed
    // start again from 0.
    void startPlay();
    // The finger-lift step for the chain being drawn, of two or more entries that passed
    // the guard, in a level in play: plays it on the board, dispatches the move's
    // gameEvent and sends its achievements. The chain itself is left for the caller to
    // empty. Returns what the move did.
    ChainMove scoreChain();

private:
    void sendMoveAchievements(const ChainMove& move);

    PlayContext& app_;
    Scoring::Bonuses bonuses_;
    int loopsClosed_ = 0;
    int dotsRemoved_ = 0;
};

}  // namespace glimmerly
