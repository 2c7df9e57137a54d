#pragma once

// The most points one play of a level can score, from its limits and its board: a score
// above it was not played by the rules.

#include <cstdint>
#include <optional>

#include "core/level.h"

namespace glimmerly {

// Beyond any hand: a chain lifted every 100 ms. A timed level's moves are counted so.
inline constexpr double kFastestMovesPerSecond = 10;
// A Popper's pop scores a point and takes neither a move nor a limit's time; a play may
// use more of them than any player holds.
inline constexpr std::int64_t kMostPopsInAPlay = 1000;

// Every move clears the whole board with the longest chain's bonus, the loops give back
// every move and second they can, and the frenzy turns all of them into points. None for a
// level whose play has no bound: without limits, or timed without a moves limit while its
// loops' bonus seconds have no cap.
std::optional<std::int64_t> scoreBound(const LevelSpec& level);

}  // namespace glimmerly
