/*
 * Turns a JSON document of allowed shares into lookup tables and compares simulated results with
 * them. Bands::fromJson checks the shape from the outside in, passing each object of bots to
 * readBands, which has readRange check each pair of bounds. The first error ends the parse with a
 * message, so no half-filled Bands gets out. Bands::check then asks bandOf for the band of each
 * level and bot in a report and collects a sentence for each breach, carrying on after the first.
 */
#include "tools/levels/bands.h"

#include <cstdio>

namespace glimmerly::levels {

namespace {

std::string percent(double share) {
    char text[16];
    // Rounds to whole percent for messages only. The comparisons in check use the unrounded
    // shares, so a rate of 0.296 against a low of 0.3 is reported as "30%" outside a band that
    // starts at "30%".
    std::snprintf(text, sizeof text, "%.0f%%", 100 * share);
    return text;
}

std::optional<Range> readRange(const nlohmann::json& range) {
    // The order of the tests matters: size and element types must be settled before get<double>()
    // reads the bounds. Equal bounds pass, so [0.5, 0.5] demands exactly one share.
    if (!range.is_array() || range.size() != 2 || !range[0].is_number() || !range[1].is_number() ||
        range[0].get<double>() < 0 || range[1].get<double>() > 1 || range[0].get<double>() > range[1].get<double>())
        return std::nullopt;
    return Range{range[0].get<double>(), range[1].get<double>()};
}

bool readBands(const nlohmann::json& byBot, std::map<std::string, Band>& out, const std::string& where,
               std::string& problem) {
    if (!byBot.is_object()) {
        problem = where + " must be an object of bots";
        return false;
    }
    for (const auto& [bot, band] : byBot.items()) {
        const std::string what = where + " \"" + bot + "\"";
        const bool full = band.is_object();
        // An object without "win" yields a null value here, which readRange refuses, so "win" is
        // required in the long form while the other two ranges are optional.
        const auto win = readRange(full ? band.value("win", nlohmann::json()) : band);
        if (!win) {
            problem = what + (full ? " \"win\"" : "") + " must be [low, high] with 0 <= low <= high <= 1";
            return false;
        }
        Band read{win->low, win->high, std::nullopt, std::nullopt};
        if (full) {
            for (auto [key, into] : {std::pair{"leftOnWin", &read.leftOnWin}, std::pair{"threeStars", &read.threeStars}}) {
                // A missing key leaves the range empty, which check takes as no bound. A key that
                // is present but malformed also ends up empty, so it has to be told apart here and
                // refused.
                if (!band.contains(key)) continue;
                *into = readRange(band[key]);
                if (!*into) {
                    problem = what + " \"" + key + "\" must be [low, high] with 0 <= low <= high <= 1";
                    return false;
                }
            }
        }
        out[bot] = read;
    }
    return true;
}

}  // namespace

std::optional<Bands> Bands::fromJson(const nlohmann::json& document, std::string& problem) {
    Bands bands;
    if (!document.is_object()) {
        problem = "a bands document is an object";
        return std::nullopt;
    }
    if (auto it = document.find("difficulties"); it != document.end()) {
        if (!it->is_object()) {
            problem = "\"difficulties\" must be an object";
            return std::nullopt;
        }
        for (const auto& [name, byBot] : it->items())
            if (!readBands(byBot, bands.difficulties_[name], "difficulty \"" + name + "\"", problem)) return std::nullopt;
    }
    if (auto it = document.find("levels"); it != document.end()) {
        if (!it->is_object()) {
            problem = "\"levels\" must be an object";
            return std::nullopt;
        }
        for (const auto& [number, byBot] : it->items()) {
            int level = 0;
            // Converting the number back to text accepts a single spelling per level. "7x" and
            // "07" both scan as 7 but differ from "7", so they are refused and two keys can't fill
            // the same entry.
            if (std::sscanf(number.c_str(), "%d", &level) != 1 || level < 1 || std::to_string(level) != number) {
                problem = "level \"" + number + "\" is no level number";
                return std::nullopt;
            }
            if (!readBands(byBot, bands.levels_[level], "level " + number, problem)) return std::nullopt;
        }
    }
    return bands;
}

std::optional<Band> Bands::bandOf(const LevelOutcome& level, const std::string& bot) const {
    // The fallback works per bot: a level that has its own band for one bot still takes the bands
    // of its other bots from its difficulty.
    if (auto own = levels_.find(level.level); own != levels_.end())
        if (auto band = own->second.find(bot); band != own->second.end()) return band->second;
    if (auto kind = difficulties_.find(level.difficulty); kind != difficulties_.end())
        if (auto band = kind->second.find(bot); band != kind->second.end()) return band->second;
    return std::nullopt;
}

std::vector<std::string> Bands::check(const SimulationReport& report) const {
    std::vector<std::string> problems;
    for (const auto& level : report.levels) {
        const std::string name = "level " + std::to_string(level.level) + " \"" + level.name + "\"";
        bool banded = false;
        for (const auto& bot : level.bots) {
            const auto band = bandOf(level, bot.bot);
            if (!band) continue;
            banded = true;
            const double rate = bot.winRate();
            if (rate < band->low || rate > band->high)
                problems.push_back(name + ": " + bot.bot + " wins " + percent(rate) + " of its plays, its band is " +
                                   percent(band->low) + " to " + percent(band->high));
            const auto outside = [](const std::optional<Range>& range, double share) {
                return range && (share < range->low || share > range->high);
            };
            // Without a win leftOnWinShare keeps its default, and a timed level is not measured in
            // moves, so neither is held to this band. The message may dereference the range
            // because outside is true only when one is present.
            if (bot.wins > 0 && !level.timed && outside(band->leftOnWin, bot.leftOnWinShare))
                problems.push_back(name + ": " + bot.bot + " wins with " + percent(bot.leftOnWinShare) +
                                   " of its moves left, its band is " + percent(band->leftOnWin->low) + " to " +
                                   percent(band->leftOnWin->high));
            if (outside(band->threeStars, bot.threeStarRate()))
                problems.push_back(name + ": " + bot.bot + " earns three stars in " + percent(bot.threeStarRate()) +
                                   " of its plays, its band is " + percent(band->threeStars->low) + " to " +
                                   percent(band->threeStars->high));
        }
        // Set by finding a band, not by keeping to it, so a level whose bots all miss their bands
        // does not get this message as well.
        if (!banded)
            problems.push_back(name + ": no band for any bot" +
                               (level.difficulty.empty() ? std::string(" (it names no difficulty)")
                                                         : " (difficulty \"" + level.difficulty + "\")"));
    }
    return problems;
}

}  // namespace glimmerly::levels
