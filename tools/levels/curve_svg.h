#pragma once

// The difficulty curve of a simulation as an SVG picture: the share of plays each bot
// wins, level by level, one line and one marker shape per bot in colours that stay apart
// for colour-blind eyes, the stage boundaries marked, and the band of the strongest bot
// that has one shaded behind.

#include <ostream>

#include "tools/levels/bands.h"
#include "tools/levels/simulation.h"

namespace glimmerly::levels {

void writeCurveSvg(std::ostream& out, const SimulationReport& report, const Bands* bands);

}  // namespace glimmerly::levels
