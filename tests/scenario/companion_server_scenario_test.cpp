// The game against its real companion server on 127.0.0.1: the settings exchange at
// start-up and the translation table come from the server's files, and finished plays end
// up in its level statistics. (The catalogue's scenario is with the catalogue's.)

#include <fstream>

#include "driver_session.h"
#include "server/store.h"
#include "server_process.h"

namespace scenario {

namespace {

using nlohmann::json;

// Parses with exceptions on, so a missing or malformed file ends the test here instead of giving
// an empty value.
json readJson(const std::filesystem::path& path) {
    std::ifstream file(path);
    return json::parse(file);
}

bool hasAnswered(const json& requests, const std::string& part) {
    for (const auto& r : requests) {
        if (r["url"].get<std::string>().find(part) != std::string::npos) return true;
    }
    return false;
}

// A level that one drag finishes: a single move and three cells of value 1. That drag scores 3,
// which reaches the last of the thresholds 1, 2, 3. The given members replace whole top-level
// entries and are not merged into them.
json level(json members) {
    json entry = {{"name", "Scenario"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}, {"moves_limit", 1},
                  {"starting_board", {{"1", 1}, {"2", 1}, {"3", 1}}}};
    entry.update(members);
    return entry;
}

// Searches on from one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CompanionServerScenario, StartUpTakesTheServersSettingsAndShowsItsDialog) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.running());
    // Starts from the server's own file so that the settings not named here keep their values. It
    // is written back before the game starts, since the exchange happens at start-up.
    auto settings = readJson(server.dataDir() / "settings.json");
    settings["lives_max_basic"] = 5;
    settings["dialog"] = true;
    settings["title"] = "Welcome back";
    settings["description"] = "New levels are out!";
    settings["positiveButton"] = "Show me";
    settings["negativeButton"] = "Later";
    std::ofstream(server.dataDir() / "settings.json") << settings.dump();

    DriverSession game(1, {"--server", server.baseUrl()});
    json requests = json::array();
    auto s = game.stepUntil(
        [&](const json& snapshot) {
            // stepUntil returns only its last snapshot, so requests are gathered from each one on
            // the way. It also calls this once more on the final snapshot, which adds those
            // requests twice; that does not matter to a search.
            for (const auto& r : snapshot["http"]) requests.push_back(r);
            return snapshot["scene"] == "scene_title" && !snapshot["alerts"].empty();
        },
        10000, 50);
    EXPECT_EQ(s["settings"]["lives_max_basic"], 5);
    ASSERT_FALSE(s["alerts"].empty());
    EXPECT_EQ(s["alerts"][0]["title"], "Welcome back");
    EXPECT_EQ(s["alerts"][0]["message"], "New levels are out!");
    EXPECT_TRUE(hasAnswered(requests, "/es/s/Ctrl?Command=Games_GetSettings2&game=quarn&"));

    // The server answered that exchange and the translation table's fetch.
    const auto log = server.log();
    // The pattern stops at the "ms" key because the time taken differs from run to run.
    EXPECT_NE(log.find(R"("command":"Games_GetSettings2","method":"GET","ms")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("path":"/quarn/language.jsp","status":200)"), std::string::npos) << log;
}

TEST(CompanionServerScenario, FinishedPlaysReachTheServersLevelStatistics) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.running());
    {
        DriverSession game(1, {"--server", server.baseUrl()});
        // Level 1 cannot be won; level 2 is won with 3 stars by its single move.
        game.loadCatalogue({level({{"objectives", {{{"type", 1}, {"targetValue", 100}}}}}), level(json::object())});
        for (int index : {1, 2}) {
            game.startAndPlay(index);
            game.drag({1, 2, 3});
            game.stepUntil([](const json& s) { return !s["play"].is_null() && !s["play"]["result"].is_null(); });
            // The first report waits for the install id it names: two exchanges on a busy machine.
            game.stepUntil([&](const json&) { return count(server.log(), R"("command":"Games_ReportLevelStats")") == static_cast<std::size_t>(index); },
                           15000, 50);
            game.tap("close_button");
            game.step(1500);
        }
    }  // the game ends first: a connection it keeps open would hold the server's stop back
    EXPECT_EQ(count(server.log(), R"("command":"Games_ReportLevelStats","method":"POST","ms")"), 2u);
    EXPECT_NE(server.log().find(R"("path":"/es/s/CP","status":200)"), std::string::npos);
    ASSERT_EQ(server.stop(), 0);

    auto db = glimmerly::server::Database::open((server.dataDir() / "glimmerly.db").string(), 1);
    glimmerly::server::Store store(*db);
    auto lost = store.levelStats(1), won = store.levelStats(2);
    ASSERT_TRUE(lost && won);
    EXPECT_EQ(lost->numPlayed, 1);
    EXPECT_EQ(lost->numSuccess, 0);
    EXPECT_EQ(lost->totalScore, 3);
    EXPECT_EQ(won->numPlayed, 1);
    EXPECT_EQ(won->numSuccess, 1);
    EXPECT_EQ(won->totalScoreOnSuccess, 3);
    EXPECT_EQ(won->total3Stars, 1);
}

}  // namespace scenario
