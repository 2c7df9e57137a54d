// The game against its real companion server on 127.0.0.1: the settings exchange at
// start-up and the translation table come from the server's files.

#include <fstream>

#include "driver_session.h"
#include "server_process.h"

namespace scenario {

namespace {

using nlohmann::json;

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

}  // namespace

TEST(CompanionServerScenario, StartUpTakesTheServersSettingsAndShowsItsDialog) {
    testing_support::ServerProcess server;
    ASSERT_TRUE(server.running());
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
    EXPECT_NE(log.find(R"("command":"Games_GetSettings2","method":"GET","ms")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("path":"/quarn/language.jsp","status":200)"), std::string::npos) << log;
}

}  // namespace scenario
