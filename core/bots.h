#pragma once

// Players for the simulator, of a few strengths, so a level can be judged for a new
// player and for a skilled one:
//
//   random      a new player: a random chain from a random dot, now and then a loop
//   greedy      takes the move worth the most points now (a loop when it pays more)
//   objectives  plays for the level's objectives, trying each good move out on a copy of
//               the board by the same rules, taking loops when it can, minding the score
//               a win needs and never overshooting an "exactly" or "at most"
//   lookahead   the objective player looking one move further on its best few moves
//   skilled     a player who knows the game: seeks loops and what the objectives need,
//               looking one move further on a wider shortlist
//
// A bot only ever chooses chains the finger could draw (BoardState::isLegalChain). Its
// own choices draw from its own source, never from the game's.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/simulator.h"

namespace glimmerly {

class Bot {
public:
    virtual ~Bot() = default;
    virtual std::string_view name() const = 0;
    // How long its hand takes over a move, in whole seconds (what a timed level allows).
    virtual int secondsPerMove() const = 0;
    // The next chain; empty only on a board without moves.
    virtual ChainCells choose(const PlayView& view) = 0;
};

// The bots by name, strongest last; a name none of them has gives null.
const std::vector<std::string>& botNames();
std::unique_ptr<Bot> makeBot(std::string_view name, std::uint32_t seed);

// Every chain worth trying on the board, within a budget: for each dot, the simple paths
// through its neighbours of its colour and the loops they can close (a loop ends where it
// closes). Calls `consider` with each; stops early when it returns false.
void forEachCandidateChain(const BoardState& board, const std::function<bool(const ChainCells&, bool loop)>& consider,
                           int budget = 6000);

// The points a chain scores at once (dots removed and the length bonus).
int pointsOf(const BoardState& board, const ChainCells& chain, bool loop);

}  // namespace glimmerly
