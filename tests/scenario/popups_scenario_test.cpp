// The loop around a level through the real binary and the driver: what the result popup
// records, the lives that a loss takes and the clock gives back, the out-of-lives popup's
// countdown across a relaunch, and the level statistics sent after the configured plays.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.h"
#include "support/loopback_server.h"

namespace {

using nlohmann::json;
using scenario::DriverSession;

// Cells 1 to n blue in the first row: a plain chain of n scores n plus its length bonus.
json blueRow(int n) {
    json board;
    for (int cell = 1; cell <= n; ++cell) board[std::to_string(cell)] = 1;
    return board;
}

std::vector<int> firstCells(int n) {
    std::vector<int> cells;
    for (int cell = 1; cell <= n; ++cell) cells.push_back(cell);
    return cells;
}

// One move, won on its first chain of `chain` dots (3, 6, 9 and 13 points for chains of
// 3 to 6) when the thresholds allow it.
json oneMoveLevel(int chain, json thresholds, json members = json::object()) {
    json entry = {{"name", "One Move"},           {"columns", 6},   {"rows", 6},
                  {"moves_limit", 1},             {"powerups", json::array()},
                  {"starting_board", blueRow(chain)}, {"star_thresholds", thresholds}};
    entry.update(members);
    return entry;
}

// A level that cannot be won: its one objective needs far more dots than one move clears.
json losingLevel() { return oneMoveLevel(3, {1, 2, 3}, {{"objectives", {{{"type", 1}, {"targetValue", 500}}}}}); }

bool resultShown(const json& s) {
    return !s["popups"].empty() && s["popups"].back()["module"] == "popup_result_quarn";
}
bool onMap(const json& s) { return s["scene"] == "scene_map"; }

json levelRecord(const json& s, int level) { return s["progress"]["levels"].value(std::to_string(level), json()); }

bool showsText(const json& s, const std::string& text) {
    for (const auto& shown : s["texts"])
        if (shown["text"] == text) return true;
    return false;
}

// Plays the level's one move through `chain` cells and waits for the result popup.
json playOneMove(DriverSession& game, int index, int chain) {
    game.startAndPlay(index);
    game.drag(firstCells(chain));
    return game.stepUntil(resultShown, 5000, 50);
}

void closeResult(DriverSession& game) {
    game.step(500);
    game.tap("close_button");
    game.stepUntil(onMap);
}

TEST(PopupsScenario, TheResultRecordsFirstWinsOnceKeepsBestsAndReplacesBothForMoreStars) {
    DriverSession game;
    game.loadCatalogue({oneMoveLevel(5, {3, 100, 200})});

    // A first win of 9 points with one star.
    auto s = playOneMove(game, 1, 5);
    EXPECT_EQ(levelRecord(s, 1)["best"], 9);
    EXPECT_EQ(levelRecord(s, 1)["stars"], 1);
    EXPECT_EQ(s["progress"]["numLevelsFinished"], 1);
    EXPECT_TRUE(showsText(s, "Score: 9"));
    closeResult(game);

    // A replay with fewer points and the same star stores nothing and counts nothing.
    game.loadCatalogue({oneMoveLevel(3, {3, 100, 200})});
    s = playOneMove(game, 1, 3);
    EXPECT_EQ(levelRecord(s, 1)["best"], 9);
    EXPECT_EQ(s["progress"]["numLevelsFinished"], 1) << "first success counted once";
    closeResult(game);

    // Thresholds brought down: 6 points now earn three stars, so both best and stars are replaced.
    game.loadCatalogue({oneMoveLevel(4, {3, 4, 5})});
    s = playOneMove(game, 1, 4);
    EXPECT_EQ(levelRecord(s, 1)["best"], 6);
    EXPECT_EQ(levelRecord(s, 1)["stars"], 3);
    EXPECT_EQ(s["progress"]["numLevelsFinished"], 1);
    closeResult(game);
}

TEST(PopupsScenario, ALossTakesExactlyOneLifeAndOffersOnlyRetry) {
    DriverSession game;
    game.loadCatalogue({losingLevel()});
    auto s = playOneMove(game, 1, 3);
    EXPECT_EQ(s["progress"]["lives"], 7);
    std::vector<std::string> ids;
    for (const auto& control : s["controls"]) ids.push_back(control["id"]);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "retry_button"), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "next_button"), ids.end());
    EXPECT_EQ(levelRecord(s, 1), json()) << "nothing stored for a loss";
    game.step(2000);
    EXPECT_EQ(game.state()["progress"]["lives"], 7) << "one life, not one a frame";
}

// Seconds to the next life by the record and the wall clock.
long long secondsToNextLife(const json& s) {
    const double anchor = s["progress"]["livesTimerAnchor"];
    return static_cast<long long>(1200 - (std::floor(s["wall"].get<double>()) - anchor));
}

// Whether the screen shows that countdown as mm:ss (or a second more: the display
// refreshes once a second).
bool showsCountdown(const json& s, long long seconds) {
    for (long long shown : {seconds, seconds + 1}) {
        char text[48];
        std::snprintf(text, sizeof text, "%02lld:%02lld", shown / 60, shown % 60);
        if (showsText(s, text)) return true;
    }
    return false;
}

TEST(PopupsScenario, AtNoLivesTheOutOfLivesPopupCountsDownAcrossARelaunch) {
    DriverSession game;
    game.loadCatalogue({losingLevel()});
    for (int life = 8; life > 0; --life) {
        playOneMove(game, 1, 3);
        closeResult(game);
    }
    game.send({{"cmd", "startLevel"}, {"index", 1}});
    game.step(1000);
    auto s = game.state();
    EXPECT_EQ(s["scene"], "scene_map") << "no play without a life";
    ASSERT_EQ(s["popups"].size(), 1u);
    EXPECT_EQ(s["popups"][0]["module"], "popup_ool");
    EXPECT_TRUE(showsText(s, "Out of lives"));
    EXPECT_TRUE(showsCountdown(s, secondsToNextLife(s))) << secondsToNextLife(s) << " s: " << s["texts"];
    const double anchor = s["progress"]["livesTimerAnchor"];

    // Closed for five minutes: the same period goes on counting down.
    game.send({{"cmd", "relaunch"}});
    game.send({{"cmd", "wall"}, {"advance", 300}});
    game.loadCatalogue({losingLevel()});
    s = game.state();
    EXPECT_EQ(s["scene"], "scene_title");
    EXPECT_TRUE(showsCountdown(s, secondsToNextLife(s))) << "the title's lives display: " << s["texts"];
    game.send({{"cmd", "startLevel"}, {"index", 1}});
    game.step(1000);
    s = game.state();
    EXPECT_EQ(s["progress"]["livesTimerAnchor"], anchor);
    EXPECT_LT(secondsToNextLife(s), 900);
    EXPECT_TRUE(showsCountdown(s, secondsToNextLife(s))) << secondsToNextLife(s) << " s: " << s["texts"];

    // Once the period is over the life is back, and the level starts.
    game.send({{"cmd", "wall"}, {"advance", 1200}});
    game.step(1500);
    s = game.state();
    EXPECT_EQ(s["progress"]["lives"], 1);
    game.key("back");
    game.startAndPlay(1);
    EXPECT_EQ(game.state()["scene"], "scene_play");
}

std::vector<std::string> popupModules(const json& s) {
    std::vector<std::string> modules;
    for (const auto& popup : s["popups"]) modules.push_back(popup["module"]);
    return modules;
}

TEST(PopupsScenario, TheFirstPopperLevelGivesItsStockOnce) {
    DriverSession game;
    game.step(3000);
    if (!game.state()["popups"].empty()) game.tap("cancel_button");  // the invitation to connect
    game.step(100);
    game.tap("play_button");
    game.stepUntil([](const json& s) { return onMap(s) && !s["popups"].empty(); });
    game.key("back");  // a new player's first briefing
    game.step(100);

    // Winning level 1 leads on to level 2, the first that allows the Popper.
    game.loadCatalogue({oneMoveLevel(3, {1, 2, 3}), oneMoveLevel(3, {1, 2, 3}, {{"powerups", {"popper"}}})});
    playOneMove(game, 1, 3);
    game.step(500);
    game.tap("next_button");
    auto s = game.stepUntil([](const json& s) { return onMap(s) && !s["popups"].empty(); });
    EXPECT_EQ(popupModules(s), (std::vector<std::string>{"popup_ready", "popup_powerup_unlocked"}));
    EXPECT_EQ(s["progress"]["powerupPopCount"], 3);
    game.step(6000);
    EXPECT_TRUE(showsText(game.state(), "The Popper"));
    game.tap("ok_button");
    game.step(100);
    game.tap("close_button");
    game.step(100);

    // Met again: nothing more is given and nothing congratulates.
    game.tap("level_2");
    s = game.stepUntil([](const json& s) { return !s["popups"].empty(); });
    game.step(500);
    s = game.state();
    EXPECT_EQ(popupModules(s), std::vector<std::string>{"popup_ready"});
    EXPECT_EQ(s["progress"]["powerupPopCount"], 3);
}

TEST(PopupsScenario, LevelStatisticsGoOutOnceTheConfiguredNumberOfPlaysGathered) {
    testing_support::LoopbackServer server;
    server.on("/es/s/Ctrl", [](const testing_support::RecordedRequest&) {
        return testing_support::ScriptedAnswer{.body = R"({"how_often_to_report_level_stats": 2})"};
    });
    DriverSession game(1, {"--server", server.baseUrl()});
    game.loadCatalogue({losingLevel(), oneMoveLevel(4, {3, 4, 100})});
    auto statsPosts = [&] {
        std::vector<std::string> bodies;
        for (const auto& request : server.requests())
            if (request.body.starts_with("Command=Games_ReportLevelStats")) bodies.push_back(request.body);
        return bodies;
    };
    playOneMove(game, 1, 3);
    closeResult(game);
    EXPECT_TRUE(statsPosts().empty()) << "one play gathered of two";
    playOneMove(game, 2, 4);
    game.stepUntil([&](const json&) { return !statsPosts().empty(); }, 5000, 50);
    const auto bodies = statsPosts();
    ASSERT_EQ(bodies.size(), 1u);
    const std::string& body = bodies[0];
    EXPECT_NE(body.find("&level=L_1&numPlayed=1&numSuccess=0&totalScore=3&totalScoreOnSuccess=0"
                        "&totalMovesLeftOnSuccess=0&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("&level=L_2&numPlayed=1&numSuccess=1&totalScore=6&totalScoreOnSuccess=6"
                        "&totalMovesLeftOnSuccess=0&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=1&total3Stars=0"),
              std::string::npos)
        << body;
}

}  // namespace
