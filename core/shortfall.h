#pragma once

// What a lost level lacked, in the player's words, for the failure panel: the first
// objective not met ("8 of 12 long chains"), or the score short of the first star.

#include <string>
#include <vector>

namespace glimmerly {

struct ObjectiveSpec;
struct LevelSpec;

// "8 of 12 long chains", "3 red loops, at most 2", ...
std::string describeShortfall(const ObjectiveSpec& spec);
// The first objective not met, else the score short of one star; empty when nothing
// was missing.
std::string whatWasMissing(const std::vector<ObjectiveSpec>& objectives, const LevelSpec& level, double score);

}  // namespace glimmerly
