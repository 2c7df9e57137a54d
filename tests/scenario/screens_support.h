#pragma once

// What the title and map scenarios share: catalogues of plain levels served by a level
// server on 127.0.0.1, a player's progress written before the game starts, and the way
// from the title to the map.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.h"
#include "lib/config.h"
#include "lib/saver.h"
#include "loopback_server.h"

namespace scenario {

constexpr const char* kCataloguePath = "/glimmerly/master.jsp";
// The wall clock every scenario starts at, so that ticket times can be written in advance.
constexpr double kWallStart = 1'700'000'000;

inline nlohmann::json plainLevel(int n) {
    return {{"name", "Level " + std::to_string(n)},
            {"columns", 6},
            {"rows", 6},
            {"moves_limit", 20},
            {"star_thresholds", {10, 20, 30}}};
}

inline nlohmann::json catalogue(int count) {
    nlohmann::json levels = nlohmann::json::array();
    for (int n = 1; n <= count; ++n) levels.push_back(plainLevel(n));
    return {{"levels", levels}};
}

// A level server answering the catalogue with `count` levels.
inline void serveCatalogue(testing_support::LoopbackServer& server, int count) {
    const std::string body = catalogue(count).dump();
    server.on(kCataloguePath, [body](const testing_support::RecordedRequest&) {
        return testing_support::ScriptedAnswer{.body = body, .contentType = "application/json"};
    });
}

// The progress record of a player who has won the first `finished` levels with one star
// each; `more` is merged in (stages, say).
inline nlohmann::json progressRecord(int finished, const nlohmann::json& more = nlohmann::json::object()) {
    nlohmann::json levels = nlohmann::json::object();
    for (int n = 1; n <= finished; ++n) levels[std::to_string(n)] = {{"best", 100}, {"stars", 1}, {"when", 1}, {"avwr", 147}};
    nlohmann::json record = {{"numLevelsFinished", finished}, {"levels", levels}};
    record.update(more);
    return record;
}

inline void writeProgress(const std::filesystem::path& documents, const nlohmann::json& record) {
    const glimmerly::Config config;
    glimmerly::Saver(documents, config.saveDigestPrefix, config.saveDigestSuffix).save(record, "scores.txt");
}

// The game at the wall clock of kWallStart, with this progress, pointed at a server (none
// when the address is empty).
inline DriverSession::Launch launchAt(const std::string& serverUrl, nlohmann::json progress = nullptr) {
    DriverSession::Launch launch;
    launch.args = {"--wall", std::to_string(static_cast<long long>(kWallStart))};
    if (!serverUrl.empty()) launch.args.insert(launch.args.end(), {"--server", serverUrl});
    if (!progress.is_null()) {
        launch.prepare = [progress](const std::filesystem::path& documents) { writeProgress(documents, progress); };
    }
    return launch;
}

inline DriverSession::Launch launchWith(const testing_support::LoopbackServer* server, nlohmann::json progress = nullptr) {
    return launchAt(server ? server->baseUrl() : "", std::move(progress));
}

inline bool onScene(const nlohmann::json& s, const char* scene) { return s["scene"] == scene; }

// From start-up to the title, with the Facebook invitation answered "Later".
inline void reachTitle(DriverSession& game) {
    game.stepUntil([](const nlohmann::json& s) { return onScene(s, "scene_title") && !s["popups"].empty(); }, 5000, 50);
    game.tap("cancel_button");
    game.step(100);
}

// Presses play and steps until the map is on screen and settled.
inline nlohmann::json playToMap(DriverSession& game, double limitMs = 6000) {
    game.tap("play_button");
    game.stepUntil([](const nlohmann::json& s) { return onScene(s, "scene_map"); }, limitMs, 50);
    game.step(1300);
    return game.state();
}

inline std::vector<nlohmann::json> requestsTo(const testing_support::LoopbackServer& server, const std::string& path) {
    std::vector<nlohmann::json> found;
    for (const auto& request : server.requests())
        if (request.path == path) found.push_back({{"query", request.query}, {"language", request.header("Accept-Language")}});
    return found;
}

}  // namespace scenario
