/*
 * Logs each report and each screen asked for and keeps them in memory in the order they came,
 * sending nothing to a network. Both kinds of report go through record and both screens through
 * showScreen; snapshot gives the reports, but not the screens, as JSON.
 */
#include "social/gamenetwork_utils.h"

#include "engine/util.h"

namespace glimmerly {

namespace {

const char* kindName(GamenetworkUtils::Report::Kind kind) {
    return kind == GamenetworkUtils::Report::Kind::achievement ? "achievement" : "highScore";
}

}  // namespace

GamenetworkUtils::GamenetworkUtils(App&) {}

void GamenetworkUtils::sendAchievementProgress(const std::optional<std::string>& achievementId,
                                               std::int64_t percent) {
    record({Report::Kind::achievement, achievementId, percent});
}

void GamenetworkUtils::sendHighScore(const std::optional<std::string>& leaderboardId, std::int64_t value) {
    record({Report::Kind::highScore, leaderboardId, value});
}

void GamenetworkUtils::showLeaderboards() { showScreen("leaderboards"); }

void GamenetworkUtils::showAchievements() { showScreen("achievements"); }

void GamenetworkUtils::showScreen(std::string screen) {
    // Logged before the push, which moves the string away.
    engine::consoleLog("gamenetwork: no game network to show the " + screen + " of");
    screensShown_.push_back(std::move(screen));
}

void GamenetworkUtils::record(Report report) {
    // The line is built while report is still whole, as the push below moves it. An achievement
    // without an id at 50 percent logs "gamenetwork: achievement (no id) 50".
    engine::consoleLog(std::string("gamenetwork: ") + kindName(report.kind) + " " + report.id.value_or("(no id)") +
                       " " + std::to_string(report.value));
    reports_.push_back(std::move(report));
}

nlohmann::json GamenetworkUtils::snapshot() const {
    auto list = nlohmann::json::array();
    for (const auto& report : reports_) {
        list.push_back({{"kind", kindName(report.kind)},
                        {"id", report.id ? nlohmann::json(*report.id) : nlohmann::json()},
                        {"value", report.value}});
    }
    return list;
}

}  // namespace glimmerly
