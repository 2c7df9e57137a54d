/*
 * Renders one simulation report in three forms: an aligned text table, CSV and a JSON value. Each
 * walks the levels and then the bots of each level, reading the same outcome fields, so a new
 * figure has to be added to each form that should show it. The text forms round through fixed,
 * while the JSON keeps the numbers as they are. Shares of wins are percentages in the table but
 * fractions in CSV and JSON.
 */
#include "tools/levels/report.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace glimmerly::levels {

namespace {

std::string fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // Quotes inside the field are doubled: say "hi" becomes "say ""hi""" with the outer pair
    // added.
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Longer text is cut to the width, so one long name can't push the columns after it out of line.
// Text that fills the width leaves no gap before the next column.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text.substr(0, width) : text + std::string(width - text.size(), ' ');
}

}  // namespace

// The names must stay in the order in which writeCsv emits its values; nothing checks the two
// against each other. The extern declaration in report.h gives this constant external linkage,
// which a namespace-scope const would otherwise lack.
const char* const kCsvHeader =
    "level,name,stage,difficulty,bot,plays,wins,win_rate,score_p10,score_median,score_p90,"
    "stars_0,stars_1,stars_2,stars_3,moves_left_mean,seconds_left_mean,moves_made_mean,unfinished,illegal_moves,"
    "left_on_win_share";

void writeTable(std::ostream& out, const SimulationReport& report) {
    // The headings are spaced by hand to the widths passed to padded below: 7, 26, 12, 8, 28 and
    // 20. Change them together.
    out << "level  name                      bot         win %   score p10 / median / p90    stars 0/1/2/3 %     left\n";
    for (const auto& level : report.levels) {
        bool first = true;
        for (const auto& bot : level.bots) {
            // Gives 0 when there were no plays instead of dividing by zero. Each share is rounded
            // alone, so the four need not add up to 100: three equal thirds print as 33/33/33/0.
            const auto share = [&](int stars) { return fixed(bot.plays ? 100.0 * bot.stars[stars] / bot.plays : 0, 0); };
            const std::string left = level.timed ? fixed(bot.secondsLeftMean, 1) + " s" : fixed(bot.movesLeftMean, 1) + " moves";
            // Only a level's first row carries its number and name; the rows of its other bots
            // leave them blank, which groups them.
            out << padded(first ? std::to_string(level.level) : "", 7) << padded(first ? level.name : "", 26)
                << padded(bot.bot, 12) << padded(fixed(100 * bot.winRate(), 1), 8)
                << padded(fixed(bot.scoreP10, 0) + " / " + fixed(bot.scoreMedian, 0) + " / " + fixed(bot.scoreP90, 0), 28)
                << padded(share(0) + "/" + share(1) + "/" + share(2) + "/" + share(3), 20) << left << "\n";
            first = false;
        }
    }
}

void writeCsv(std::ostream& out, const SimulationReport& report) {
    out << kCsvHeader << "\n";
    for (const auto& level : report.levels) {
        for (const auto& bot : level.bots) {
            out << level.level << ',' << csvField(level.name) << ',' << level.stage << ',' << csvField(level.difficulty)
                << ',' << bot.bot << ',' << bot.plays << ',' << bot.wins << ',' << fixed(bot.winRate(), 4) << ','
                << fixed(bot.scoreP10, 0) << ',' << fixed(bot.scoreMedian, 0) << ',' << fixed(bot.scoreP90, 0);
            // Fills the columns stars_0 to stars_3, so the array's order and length are part of
            // the CSV format.
            for (int stars : bot.stars) out << ',' << stars;
            out << ',' << fixed(bot.movesLeftMean, 2) << ',' << fixed(bot.secondsLeftMean, 2) << ','
                << fixed(bot.movesMadeMean, 2) << ',' << bot.unfinished << ',' << bot.illegalMoves << ','
                << fixed(bot.leftOnWinShare, 3) << "\n";
        }
    }
}

nlohmann::json toJson(const SimulationReport& report) {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& level : report.levels) {
        // Keyed by bot name, so a name listed twice would keep only its last outcome. The run's
        // own order of bots is kept in the top-level "bots" array.
        nlohmann::json bots = nlohmann::json::object();
        for (const auto& bot : level.bots) {
            bots[bot.bot] = {{"plays", bot.plays},
                             {"wins", bot.wins},
                             {"winRate", bot.winRate()},
                             {"score", {{"p10", bot.scoreP10}, {"median", bot.scoreMedian}, {"p90", bot.scoreP90}}},
                             {"stars", {bot.stars[0], bot.stars[1], bot.stars[2], bot.stars[3]}},
                             {"movesLeftMean", bot.movesLeftMean},
                             {"secondsLeftMean", bot.secondsLeftMean},
                             {"movesMadeMean", bot.movesMadeMean},
                             {"unfinished", bot.unfinished},
                             {"illegalMoves", bot.illegalMoves},
                             {"leftOnWinShare", bot.leftOnWinShare}};
        }
        levels.push_back({{"level", level.level},
                          {"name", level.name},
                          {"stage", level.stage},
                          {"difficulty", level.difficulty},
                          {"limit", level.timed ? "time" : "moves"},
                          {"bots", bots}});
    }
    // Here "plays" is the total of the run and "playsPerLevelAndBot" the setting: 50 plays over 60
    // levels and 2 bots total 6000.
    return {{"catalogue", report.catalogue},
            {"playsPerLevelAndBot", report.settings.plays},
            {"bots", report.settings.bots},
            {"seed", report.settings.seed},
            {"jobs", report.settings.jobs},
            {"plays", report.totalPlays},
            {"wallSeconds", report.wallSeconds},
            {"levels", levels}};
}

}  // namespace glimmerly::levels
