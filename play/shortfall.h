#pragma once

// What a lost level lacked, in the player's words, for the failure panel: the first
// objective not met ("8 of 12 long chains"), or the score short of the first star.

#include <string>

namespace glimmerly {

struct ObjectiveSpec;
struct LevelSpec;
class Objective;

// "8 of 12 long chains", "3 red loops, at most 2", ...
std::string describeShortfall(const ObjectiveSpec& spec);
// The first live objective not met, else the score short of one star; empty when
// nothing was missing.
std::string whatWasMissing(const Objective& objectives, const LevelSpec& level, double score);

}  // namespace glimmerly
