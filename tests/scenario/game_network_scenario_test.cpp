// The game network through the driver, against the companion server on 127.0.0.1: the
// desktop's local network signed into from the title, and the Facebook achievements of a
// first login reaching it, as the snapshot's gameNetwork member reports them.

#include "screens_support.h"
#include "server_process.h"

namespace scenario {

namespace {

using nlohmann::json;

// What reached the game network in the next ms of the game.
json reportsWithin(DriverSession& game, double ms) {
    json reached = json::array();
    for (double waited = 0; waited < ms; waited += 100) {
        game.step(100);
        const json s = game.state();
        for (const auto& report : s["gameNetwork"]) reached.push_back(report);
    }
    return reached;
}

}  // namespace

TEST(GameNetworkScenario, TheTitleSignsInAndAFirstLoginsAchievementsReachTheNetwork) {
    testing_support::ServerProcess server({"--demo"});
    ASSERT_TRUE(server.running());
    DriverSession game(launchAt(server.baseUrl()));
    game.stepUntil([](const json& s) { return onScene(s, "scene_title") && !s["popups"].empty(); }, 5000, 50);

    // "Connect!" on the invitation asks Facebook to log in.
    game.tap("ok_button");
    auto s = game.stepUntil([](const json& s) { return !s["alerts"].empty(); }, 3000, 20);
    ASSERT_EQ(s["alerts"].back()["title"], "Log in with Facebook");

    // The alert takes every touch: the title's buttons behind it are out of reach.
    EXPECT_TRUE(s["controls"].empty());
    EXPECT_EQ(game.trySend({{"cmd", "tap"}, {"id", "achievements_button"}})["ok"], false);

    // Logged in, the achievements button signs in to the game network, which hears at once
    // what the player already holds (the Facebook login, 100 %), then shows its screen;
    // three seconds after the login come two friends who play of the three asked for,
    // rounded up to 67 %.
    game.send({{"cmd", "alert"}, {"button", 2}});
    game.stepUntil([](const json& s) { return s["alerts"].empty(); }, 2000, 20);
    game.tap("achievements_button");
    s = game.stepUntil([](const json& s) { return !s["alerts"].empty(); }, 2000, 20);
    ASSERT_EQ(s["alerts"].back()["title"], "Game network");
    EXPECT_EQ(s["alerts"].back()["buttons"], json({"Cancel", "Sign in"}));
    game.send({{"cmd", "alert"}, {"button", 2}});
    const json reached = reportsWithin(game, 10000);
    EXPECT_EQ(game.state()["popups"].back(), json({{"module", "local_game_network"}, {"type", "achievements"}}));
    EXPECT_EQ(reached, json({{{"kind", "achievement"}, {"id", "FB_LOGIN"}, {"value", 100}},
                             {{"kind", "achievement"}, {"id", "FB_FRIENDS"}, {"value", 67}}}));

    // The next launch signs its player in at start, with nothing asked, and the first
    // reports of the new run go out again.
    game.send({{"cmd", "relaunch"}});
    EXPECT_EQ(reportsWithin(game, 10000), reached);
    EXPECT_TRUE(game.state()["alerts"].empty());
}

}  // namespace scenario
