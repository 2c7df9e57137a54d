#pragma once

// The live-ops view: how each level of the served catalogue really plays (the statistics
// the game reports) beside what the level tool's simulation predicted for it (its band
// and the simulated plays of the bot the band holds), as data and as an operator's page
// that draws the rows and a plot along the map.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store.h"

namespace glimmerly::server {

class LiveOps {
public:
    // The bot whose simulated plays and band stand for the predicted difficulty.
    static constexpr const char* kBot = "objectives";
    // Fewer plays than this say nothing about a level's band.
    static constexpr std::int64_t kMinPlaysToJudge = 20;

    // `catalogue` the served level catalogue, `bands` the bands document, `simulation` the
    // simulation's CSV; any of them may be missing or unreadable (the page then shows less).
    static nlohmann::json data(const std::string* catalogue, const std::string* bands, const std::string* simulation,
                               const std::vector<LevelStatsEntry>& stats);

    // The page: it asks for the data with the admin token given after "#token=" (never
    // sent to the server in the address) or typed into its form.
    static const char* page();
};

}  // namespace glimmerly::server
