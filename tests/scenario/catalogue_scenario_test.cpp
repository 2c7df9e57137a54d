// Where the catalogue comes from when the player presses play: the level server within
// its five seconds, else the cache of the last good fetch, else the package; and the cache
// alone within two hours of this run's last fetch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "screens_support.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using scenario::DriverSession;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;

// The levels of the package's own catalogue.
std::size_t packagedLevels() {
    // Counted from the resource file itself, so the expectations follow the package when levels
    // are added or removed. An object without "levels" counts as 0.
    std::ifstream file(testing_support::resourcesDir() / "data" / "master.jsp");
    return json::parse(file, nullptr, false).value("levels", json::array()).size();
}

// Asks the game for a new snapshot each time, so it must be called after the step whose effect is
// wanted.
json catalogueOf(DriverSession& game) { return game.state()["catalogue"]; }

// Pressing play again needs the title scene, so this waits up to 2000 ms of game time for it.
void backToTitle(DriverSession& game) {
    game.tap("back_button");
    game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_title"); }, 2000, 50);
}

TEST(CatalogueScenario, WithoutANetworkTheFirstLaunchPlaysThePackagedCatalogue) {
    DriverSession game(scenario::launchWith(nullptr, scenario::progressRecord(1)));
    scenario::reachTitle(game);
    // Reaching the title loads no catalogue; it stays null until play is pressed.
    EXPECT_TRUE(game.state()["catalogue"].is_null());
    auto map = scenario::playToMap(game, 200);
    EXPECT_EQ(map["catalogue"], json({{"count", packagedLevels()}, {"source", "package"}}));
    // Only a good fetch may write the cache. If the package were copied there, it would later pass
    // for the server's last answer.
    EXPECT_FALSE(std::filesystem::exists(game.documents() / "levels.txt"));
}

TEST(CatalogueScenario, TheCompanionServersCatalogueIsPlayed) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.running());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts and can ask for it.
    std::ofstream(server.dataDir() / "master.jsp") << scenario::catalogue(20).dump();
    DriverSession game(scenario::launchAt(server.baseUrl(), scenario::progressRecord(1)));
    scenario::reachTitle(game);
    auto map = scenario::playToMap(game);
    EXPECT_EQ(map["catalogue"], json({{"count", 20}, {"source", "server"}}));
    EXPECT_EQ(map["map"]["pages"], 3);
    EXPECT_TRUE(std::filesystem::exists(game.documents() / "levels.txt"));
}

TEST(CatalogueScenario, AGoodAnswerIsCachedAndServesAgainForTwoHours) {
    LoopbackServer server;
    scenario::serveCatalogue(server, 45);
    DriverSession game(scenario::launchWith(&server, scenario::progressRecord(1)));
    scenario::reachTitle(game);

    game.tap("play_button");
    // The map hides the loading message as it comes: it fades out.
    auto map = game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_map"); }, 5000, 40);
    EXPECT_EQ(map["toast"]["text"], "Loading map...");
    EXPECT_EQ(map["catalogue"], json({{"count", 45}, {"source", "server"}}));
    game.step(250);
    EXPECT_TRUE(game.state()["toast"].is_null());
    EXPECT_TRUE(std::filesystem::exists(game.documents() / "levels.txt"));
    EXPECT_TRUE(std::filesystem::exists(game.documents() / "__levels.txt"));
    // The server's record covers the whole test, so the later counts are totals: still 1 after the
    // cached press, 2 after the new fetch.
    auto fetches = scenario::requestsTo(server, scenario::kCataloguePath);
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0]["language"], "en-US");
    EXPECT_NE(fetches[0]["query"].get<std::string>().find("av=147&platform="), std::string::npos);

    // Within two hours: no request, no toast, the cache.
    game.step(1000);
    backToTitle(game);
    // The wall clock moves in seconds: 7000 of the 7200 in two hours, so the cache still serves.
    game.send({{"cmd", "wall"}, {"advance", 7000}});
    game.tap("play_button");
    // One short step rather than stepUntil: with no request to wait for, the map has to be there
    // after 40 ms.
    game.step(40);
    auto cached = game.state();
    EXPECT_EQ(cached["scene"], "scene_map");
    EXPECT_TRUE(cached["toast"].is_null());
    EXPECT_EQ(cached["catalogue"], json({{"count", 45}, {"source", "cache"}}));
    EXPECT_EQ(scenario::requestsTo(server, scenario::kCataloguePath).size(), 1u);

    // Two hours after the fetch, the next press asks the server again.
    backToTitle(game);
    // 7000 + 200 = 7200 seconds since the fetch. The press in between read the cache, and this
    // shows that such a read does not start the two hours again.
    game.send({{"cmd", "wall"}, {"advance", 200}});
    scenario::playToMap(game);
    EXPECT_EQ(scenario::requestsTo(server, scenario::kCataloguePath).size(), 2u);
    EXPECT_EQ(catalogueOf(game)["source"], "server");
}

TEST(CatalogueScenario, AnHtmlErrorPageSaysSoForThreeSecondsAndUsesTheCache) {
    LoopbackServer server;
    scenario::serveCatalogue(server, 30);
    DriverSession game(scenario::launchWith(&server, scenario::progressRecord(1)));
    scenario::reachTitle(game);
    scenario::playToMap(game);
    backToTitle(game);

    // Replaces the good answer only after the first visit to the map has filled the cache with 30
    // levels, which is what the fallback has to find.
    server.on(scenario::kCataloguePath, [](const testing_support::RecordedRequest&) {
        return ScriptedAnswer{.status = 503, .body = "<html><body>Service Unavailable</body></html>", .contentType = "text/html"};
    });
    // 7300 seconds is past the two hours. Without this the press would use the cache without
    // asking, and the error page would never be met.
    game.send({{"cmd", "wall"}, {"advance", 7300}});
    auto map = scenario::playToMap(game);
    EXPECT_EQ(map["catalogue"], json({{"count", 30}, {"source", "cache"}}));
    ASSERT_FALSE(map["toast"].is_null());
    EXPECT_EQ(map["toast"]["text"], "File error for ");
    EXPECT_EQ(map["toast"]["color"], json({255, 96, 96}));
    game.step(2000);
    EXPECT_TRUE(game.state()["toast"].is_null());
}

TEST(CatalogueScenario, ALateAnswerIsIgnoredAfterFiveSecondsOfLoading) {
    LoopbackServer server;
    server.on(scenario::kCataloguePath, [](const testing_support::RecordedRequest&) {
        // The answer itself is a good catalogue of 20 levels, held until release(). Only its
        // lateness can be the reason for not using it.
        return ScriptedAnswer{.body = scenario::catalogue(20).dump(), .hold = true};
    });
    DriverSession game(scenario::launchWith(&server, scenario::progressRecord(1)));
    scenario::reachTitle(game);
    game.tap("play_button");
    // An ordinary step would wait in real time for the held request. 4900 ms stays just inside the
    // five seconds, and the next 200 make 5100, just past them.
    game.stepPastHeldAnswers(4900);
    EXPECT_EQ(game.state()["scene"], "scene_title");
    game.stepPastHeldAnswers(200);
    auto map = game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_map"); }, 500, 50);
    EXPECT_EQ(map["catalogue"], json({{"count", packagedLevels()}, {"source", "package"}}));

    // Now the 20 levels may arrive while the map is open. They must neither replace the packaged
    // catalogue nor be written to the cache.
    server.release();
    game.step(1000);
    EXPECT_EQ(catalogueOf(game), json({{"count", packagedLevels()}, {"source", "package"}}));
    EXPECT_FALSE(std::filesystem::exists(game.documents() / "levels.txt"));
}

// Answers that are no playable catalogue fall back as a failed fetch would, the map
// always opens, and the cache is left as it was.
TEST(CatalogueScenario, BadAnswersFallBackToThePackage) {
    // Only the second of three levels lacks its thresholds, yet the whole answer has to be
    // refused: the expected count is the package's, not 2.
    json broken = scenario::catalogue(3);
    broken["levels"][1].erase("star_thresholds");
    // One string entry of 50 * 1024 * 1024 characters. The text is well-formed JSON, so this case
    // differs from "not JSON" above.
    const std::string huge = "{\"levels\": [\"" + std::string(50 * 1024 * 1024, 'x') + "\"]}";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"not JSON", "levels: 1, 2, 3"},
        {"no levels", R"({"stages": []})"},
        {"levels not a list", R"({"levels": {"1": {}}})"},
        {"a broken entry", broken.dump()},
        {"50 MB", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own server and its own game with new documents, so no cache from an
        // earlier case can stand in for the package.
        LoopbackServer server;
        const std::string body = c.body;
        server.on(scenario::kCataloguePath,
                  [body](const testing_support::RecordedRequest&) { return ScriptedAnswer{.body = body}; });
        DriverSession game(scenario::launchWith(&server, scenario::progressRecord(1)));
        scenario::reachTitle(game);
        auto map = scenario::playToMap(game, 5200);
        EXPECT_EQ(map["catalogue"], json({{"count", packagedLevels()}, {"source", "package"}}));
        EXPECT_FALSE(std::filesystem::exists(game.documents() / "levels.txt"));
    }
}

TEST(CatalogueScenario, AnEmptyCatalogueGivesOnePageAndIsFetchedAgainNextTime) {
    LoopbackServer server;
    server.on(scenario::kCataloguePath,
              [](const testing_support::RecordedRequest&) { return ScriptedAnswer{.body = R"({"levels": []})"}; });
    DriverSession game(scenario::launchWith(&server, scenario::progressRecord(1)));
    scenario::reachTitle(game);
    auto map = scenario::playToMap(game);
    // An empty list is still a valid answer: the source is the server, with no fallback to the
    // package, and the map keeps one page rather than none.
    EXPECT_EQ(map["catalogue"], json({{"count", 0}, {"source", "server"}}));
    EXPECT_EQ(map["map"]["pages"], 1);
    // A drag of 200 to the left, which would turn towards a next page. With a single page the map
    // must be back at offset 0 once it has settled.
    game.send({{"cmd", "drag"}, {"points", {{250, 300}, {150, 300}, {50, 300}}}});
    game.step(500);
    EXPECT_EQ(game.state()["map"]["offset"], 0);

    // The cached empty list counts as absent: the next press asks again, and when the
    // server fails the package serves.
    backToTitle(game);
    server.on(scenario::kCataloguePath,
              [](const testing_support::RecordedRequest&) { return ScriptedAnswer{.status = 500, .body = "oops"}; });
    // The wall clock has not been advanced here, so a second request within the two hours can only
    // come from the empty list not counting as a cache.
    scenario::playToMap(game);
    EXPECT_EQ(scenario::requestsTo(server, scenario::kCataloguePath).size(), 2u);
    EXPECT_EQ(catalogueOf(game)["source"], "package");
}

}  // namespace
