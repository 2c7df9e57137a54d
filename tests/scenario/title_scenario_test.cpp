// The title as players meet it: the Facebook invitation once per run, the reward
// notice while the server turns it on, the version, the switches and the game network's
// buttons of each platform, and the way a new player goes straight into level 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "screens_support.h"

namespace {

using nlohmann::json;
using scenario::DriverSession;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;

// The invitation's button; its text is wrapped over several lines.
const char* const kInvitation = "Connect!";

// Stops at the first title snapshot, looked at every 50 ms for up to 5 s, and leaves any popup
// open. Tests about the popups use this; scenario::reachTitle would already have tapped the
// invitation away.
json titleState(DriverSession& game) {
    return game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_title"); }, 5000, 50);
}

// Keeps the snapshot's order, which placeOf turns into positions that can be compared.
std::vector<std::string> shownTexts(const json& s) {
    std::vector<std::string> texts;
    for (const auto& t : s["texts"]) texts.push_back(t["text"]);
    return texts;
}

// The place of the first text beginning with `start` among those shown, or -1.
int placeOf(const json& s, const std::string& start) {
    // Matching by beginning finds a text that is wrapped or continues: "NEW: Glimmerly" matches
    // whatever follows it. With several matches the lowest position wins.
    auto texts = shownTexts(s);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].starts_with(start)) return static_cast<int>(i);
    return -1;
}

bool shows(const json& s, const std::string& start) { return placeOf(s, start) >= 0; }

// Order is kept and callers compare the whole list, so an extra, missing or moved control fails
// them.
std::vector<std::string> controlIds(const json& s) {
    std::vector<std::string> ids;
    for (const auto& control : s["controls"]) ids.push_back(control["id"]);
    return ids;
}

TEST(TitleScenario, TheFacebookInvitationOpensOncePerRun) {
    // One finished level matters here: a new player's map opens with the start popup over it, and
    // this test has to walk to the map and back.
    DriverSession game(scenario::launchWith(nullptr, scenario::progressRecord(1)));
    auto title = titleState(game);
    ASSERT_EQ(title["popups"].size(), 1u);
    EXPECT_TRUE(shows(title, kInvitation));
    // The title's own buttons are missing from the list because the open popup takes them out of
    // reach.
    EXPECT_EQ(controlIds(title), (std::vector<std::string>{"ok_button", "cancel_button"}));

    game.tap("cancel_button");  // "Later"
    game.step(100);
    EXPECT_TRUE(game.state()["popups"].empty());
    scenario::playToMap(game);
    game.tap("back_button");
    title = titleState(game);
    // Half a second more gives a late invitation time to appear before the popups are found empty.
    game.step(500);
    EXPECT_TRUE(game.state()["popups"].empty());

    // A relaunch counts as a new run, so the invitation is due again although it was answered
    // before.
    game.send({{"cmd", "relaunch"}});
    title = game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_title") && !s["popups"].empty(); },
                           5000, 50);
    EXPECT_TRUE(shows(title, kInvitation));
}

TEST(TitleScenario, TheRewardNoticeOpensUnderTheInvitationWhileTheServerTurnsItOn) {
    LoopbackServer server;
    // The answer is set before the game is launched, so it is ready for a request made at
    // start-up. The server is also declared first and therefore destroyed after the game.
    server.on("/es/s/Ctrl", [](const testing_support::RecordedRequest&) {
        return ScriptedAnswer{.body = R"({"kiip_turned_on": true})", .contentType = "application/json"};
    });
    DriverSession game(scenario::launchWith(&server));
    auto title = titleState(game);
    ASSERT_EQ(title["popups"].size(), 2u);
    EXPECT_TRUE(shows(title, "NEW: Glimmerly"));
    // The later popup is on top.
    EXPECT_LT(placeOf(title, "Earn Rewards"), placeOf(title, kInvitation));
    // Two popups are open, yet the list is the same pair as with the invitation alone: only the
    // top popup's buttons are in reach.
    EXPECT_EQ(controlIds(title), (std::vector<std::string>{"ok_button", "cancel_button"}));
}

TEST(TitleScenario, TheVersionStandsInTheTopLeftCorner) {
    DriverSession game(scenario::launchWith(nullptr));
    scenario::reachTitle(game);
    auto title = game.state();
    // Points into `title`, which must stay alive and unchanged while it is used; null means that
    // no text matched.
    const json* version = nullptr;
    for (const auto& t : title["texts"])
        if (t["text"] == "v1.47") version = &t;
    ASSERT_NE(version, nullptr);
    EXPECT_EQ((*version)["size"], 8);
    EXPECT_LT((*version)["x"].get<double>(), 20);
    EXPECT_LT((*version)["y"].get<double>(), 10);
    // The f suffix is needed: 0.03f widened to double is about 0.0299999993, which does not equal
    // the double 0.03.
    EXPECT_EQ(title["music"], json({{"playing", true}, {"volume", 0.03f}}));
}

TEST(TitleScenario, TheSoundSwitchIsRememberedAcrossLaunches) {
    DriverSession game(scenario::launchWith(nullptr));
    scenario::reachTitle(game);
    game.tap("sound_switch");
    game.step(100);
    std::ifstream saved(game.documents() / "sound.txt");
    // The last argument turns parse exceptions off, so unreadable text gives a discarded value
    // instead of a parse error.
    EXPECT_EQ(json::parse(saved, nullptr, false)["soundOn"], false);
    game.send({{"cmd", "relaunch"}});
    scenario::reachTitle(game);
    // The snapshot is dropped on purpose, so that sounds from before the press are not taken for
    // the press's own.
    game.state();
    game.tap("play_button");  // a press that would click with sound on
    EXPECT_TRUE(game.state()["sounds"].empty());
}

TEST(TitleScenario, EachPlatformHasItsGameNetworkButtons) {
    const struct {
        const char* platform;
        std::vector<std::string> buttons;
    } cases[] = {
        {"desktop", {"leaderboards_button", "achievements_button"}},
        {"ios", {"gamecenter_button"}},
        {"android", {"leaderboards_button", "achievements_button"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        auto launch = scenario::launchWith(nullptr);
        launch.args.insert(launch.args.end(), {"--platform", c.platform});
        DriverSession game(launch);
        scenario::reachTitle(game);
        // These five come first on each platform and the network's buttons follow, so ios lists
        // six controls and the other two seven.
        std::vector<std::string> expected = {"lives_display", "play_button", "sound_switch", "music_switch",
                                             "options_button"};
        expected.insert(expected.end(), c.buttons.begin(), c.buttons.end());
        EXPECT_EQ(controlIds(game.state()), expected);
    }
}

TEST(TitleScenario, ANewPlayerGoesFromPlayStraightToLevelOnesStart) {
    DriverSession game(scenario::launchWith(nullptr));
    scenario::reachTitle(game);
    game.tap("play_button");
    // Waits for the popup as well as the map, since the scene alone does not show that level 1 was
    // offered.
    auto s = game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_map") && !s["popups"].empty(); },
                            2000, 50);
    EXPECT_EQ(s["popups"].back()["module"], "popup_ready");
    game.tap("start_button");
    s = game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_play"); }, 2000, 50);
    EXPECT_EQ(s["play"]["level"]["index"], 1);
    EXPECT_TRUE(s["popups"].empty());
}

}  // namespace

namespace {

TEST(TitleScenario, AnOpenAlertTakesEveryTouchAsInTheWindow) {
    DriverSession game(scenario::launchWith(nullptr, scenario::progressRecord(1)));
    scenario::reachTitle(game);
    // The button's record is copied while it is still in reach: once the alert is up the controls
    // are empty, and its x and y are needed for the touches below. It stays null, and fails the
    // check, if the button is not found.
    json play;
    const json title = game.state();
    for (const auto& control : title["controls"])
        if (control["id"] == "play_button") play = control;
    ASSERT_TRUE(play.is_object());

    game.send({{"cmd", "key"}, {"key", "back"}});
    auto s = game.state();
    ASSERT_EQ(s["alerts"].size(), 1u);
    EXPECT_TRUE(s["controls"].empty()) << "nothing behind the alert is in reach";
    // trySend hands back the refusal as a reply to inspect, which is the expected outcome here.
    EXPECT_EQ(game.trySend({{"cmd", "tap"}, {"id", "play_button"}})["ok"], false);
    // Touching by coordinates needs no control id, so this tap and the drag after it test the
    // touch handling itself and not just the lookup by id.
    game.send({{"cmd", "tap"}, {"x", play["x"]}, {"y", play["y"]}});
    game.send({{"cmd", "drag"}, {"points", {{play["x"], play["y"]}, {10, 10}}}});
    game.step(1500);
    s = game.state();
    EXPECT_EQ(s["scene"], "scene_title") << "the tap on the play button's place did not reach it";
    EXPECT_EQ(s["alerts"].size(), 1u) << "and the alert stays";

    // The back key closes the alert, and the title's buttons answer again.
    game.send({{"cmd", "key"}, {"key", "back"}});
    s = game.state();
    EXPECT_TRUE(s["alerts"].empty());
    // Back with the alert open only dismisses it and is not taken as a wish to quit.
    EXPECT_EQ(s["exitRequested"], false);
    EXPECT_FALSE(s["controls"].empty());
}

}  // namespace

namespace {

TEST(TitleScenario, TheAddressesTheGameOpensAreInTheSnapshotOnce) {
    LoopbackServer server;
    server.on("/es/s/Ctrl", [](const testing_support::RecordedRequest&) {
        return ScriptedAnswer{.body = R"({"dialog": 1, "positiveButton": "Go", "positiveURL": "http://example.org/x"})",
                              .contentType = "application/json"};
    });
    DriverSession game(scenario::launchWith(&server));
    // The server's dialog answer arrives some time after the launch, so the alert is waited for.
    auto s = game.stepUntil([](const json& s) { return !s["alerts"].empty(); }, 5000, 50);
    EXPECT_TRUE(s["opened"].empty());
    const double pressed = game.send({{"cmd", "alert"}, {"button", 1}}).value("time", 0.0);
    // One snapshot serves all the checks that follow, because reading it empties the list of
    // opened addresses.
    s = game.state();
    ASSERT_EQ(s["opened"].size(), 1u);
    EXPECT_EQ(s["opened"][0]["kind"], "url");
    EXPECT_EQ(s["opened"][0]["address"], "http://example.org/x");
    // No step lies between the press and the snapshot, so the address carries the snapshot's own
    // time.
    EXPECT_EQ(s["opened"][0]["time"], s["time"]);
    EXPECT_GE(s["opened"][0]["time"], pressed);
    EXPECT_TRUE(game.state()["opened"].empty()) << "each address once";
}

}  // namespace
