#pragma once

// The win-rate bands a level set is balanced to, and the check of a simulation against
// them. A bands document names, for each difficulty (the text of a level's "difficulty"),
// the share of plays each bot should win, and may give single levels their own:
//
//   {"difficulties": {"easy": {"random": [0.3, 1], "objectives": [0.9, 1]}, ...},
//    "levels": {"15": {"objectives": [0.2, 0.7]}}}
//
// A bot's band is [low, high] of the plays it wins, or an object that also bounds the
// share of the moves left at the end of its won plays (on a moves level) and the share of
// its plays that earn three stars:
//
//   {"win": [0.3, 0.8], "leftOnWin": [0, 0.33], "threeStars": [0.05, 1]}
//
// A level's own band for a bot wins over its difficulty's. A bot without a band for a
// level is not checked there; a level with no band at all is reported.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/levels/simulation.h"

namespace glimmerly::levels {

struct Range {
    double low = 0, high = 1;
};

struct Band {
    double low = 0, high = 1;  // of the plays won
    std::optional<Range> leftOnWin, threeStars;
};

class Bands {
public:
    // Null, with the reason in `problem`, for a document not of that shape.
    static std::optional<Bands> fromJson(const nlohmann::json& document, std::string& problem);

    std::optional<Band> bandOf(const LevelOutcome& level, const std::string& bot) const;
    // Every level that leaves its band, in words; empty when all keep to them.
    std::vector<std::string> check(const SimulationReport& report) const;

private:
    using ByBot = std::map<std::string, Band>;
    std::map<std::string, ByBot> difficulties_;
    std::map<int, ByBot> levels_;
};

}  // namespace glimmerly::levels
