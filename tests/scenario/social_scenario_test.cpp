// Two friends on one machine: the companion server with its demo graph, and two games
// as Robin (100001) and Kit (100002). Robin, out of lives, asks Kit for a life; Kit's
// title shows the ask and Kit sends one; Robin's inbox shows the gift and Robin has a
// life again. Then the same for a ticket, the third one, which opens stage 4. The story runs
// twice: over http, and over https with the server's settings turning useSSL on and the games
// checking its certificate against a CA made for the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/settings_defaults.h"
#include "screens_support.h"
#include "server_process.h"
#include "test_ca.h"

namespace {

using nlohmann::json;
using scenario::DriverSession;

constexpr const char* kRobin = "100001";
constexpr const char* kKit = "100002";

bool topPopupIs(const json& s, const std::string& module) {
    return !s["popups"].empty() && s["popups"].back()["module"] == module;
}

bool alertTitled(const json& s, const std::string& title) {
    return !s["alerts"].empty() && s["alerts"].back()["title"] == title;
}

bool shows(const json& s, const std::string& text) {
    for (const auto& t : s["texts"])
        if (t["text"] == text) return true;
    return false;
}

// The control whose id begins so, the first in the snapshot; empty when none.
std::string controlStartingWith(const json& s, const std::string& prefix) {
    for (const auto& c : s["controls"])
        if (c["id"].get<std::string>().starts_with(prefix)) return c["id"];
    return "";
}

class Player {
public:
    Player(const std::string& serverUrl, const std::string& user, json progress = nullptr)
        : game(launch(serverUrl, user, std::move(progress))) {}

    // Steps until done; every request the game sent on the way is kept in `sent`.
    json waitFor(const std::function<bool(const json&)>& done, double limitMs = 15000) {
        return game.stepUntil(
            [&](const json& s) {
                for (const auto& r : s["http"]) sent.push_back(r);
                return done(s);
            },
            limitMs, 50);
    }
    void pressAlert(int button) { game.send({{"cmd", "alert"}, {"button", button}}); }
    // Steps until the popup is on top and has grown in.
    json waitForPopup(const std::string& module) {
        auto last = waitFor([&](const json& s) { return topPopupIs(s, module); });
        EXPECT_TRUE(topPopupIs(last, module)) << module << " is not on top: " << last["popups"].dump();
        game.step(400);
        return game.state();
    }
    // Confirms the simulated Facebook's alert with this title.
    json confirm(const std::string& title) {
        auto s = waitFor([&](const json& s) { return alertTitled(s, title); });
        pressAlert(static_cast<int>(s["alerts"].back()["buttons"].size()));
        return s;
    }
    // In the friend chooser, leaves only the friend in row 1 ticked and asks.
    void askTheFirstFriendOnly() {
        auto s = waitForPopup("fb_askfriends_popup");
        for (int row = 2; !controlStartingWith(s, "checkbox_" + std::to_string(row)).empty(); ++row)
            game.tap("checkbox_" + std::to_string(row));
        game.tap("ask_button");
    }
    // Closes the popup on top (its close picture) and lets it go.
    void closeTop() {
        game.tap("close_button");
        game.step(300);
    }
    void relaunchToTitle() {
        game.send({{"cmd", "relaunch"}});
        waitFor([](const json& s) { return scenario::onScene(s, "scene_title"); });
    }
    json progress() { return game.state()["progress"]; }

    DriverSession game;
    std::vector<json> sent;

private:
    static DriverSession::Launch launch(const std::string& serverUrl, const std::string& user, json progress) {
        auto launch = scenario::launchAt(serverUrl, std::move(progress));
        launch.args.insert(launch.args.end(), {"--social-user", user});
        return launch;
    }
};

// A data directory whose catalogue has four stages, so stage 4 can open.
std::filesystem::path serverDataWithFourStages(const std::filesystem::path& dir, bool useSSL) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "master.jsp") << scenario::catalogue(60).dump();
    auto settings = glimmerly::settingsDefaults();
    settings["useSSL"] = useSSL;
    std::ofstream(dir / "settings.json") << settings.dump();
    return dir;
}

// The games' requests to the server once its settings arrived: all https when it said so.
void expectSchemeOfCommands(const std::vector<json>& sent, const std::string& scheme) {
    int commands = 0;
    for (const auto& r : sent) {
        const std::string url = r["url"];
        if (url.find("/es/s/CP") == std::string::npos && url.find("/graph/") == std::string::npos) continue;
        ++commands;
        EXPECT_TRUE(url.starts_with(scheme)) << url;
    }
    EXPECT_GT(commands, 3);
}

class SocialScenario : public ::testing::TestWithParam<bool> {};

TEST_P(SocialScenario, FriendsAskForAndSendEachOtherALifeAndATicketThatOpensAStage) {
    const bool tls = GetParam();
    testing_support::TempDir dir;
    testing_support::TestCa ca(dir.path() / "ca");
    ASSERT_TRUE(ca.made);
    std::vector<std::string> args = {"--demo"};
    if (tls) args.insert(args.end(), {"--tls-certificate", ca.certificate.string(), "--tls-key", ca.key.string()});
    testing_support::ServerProcess server(args, serverDataWithFourStages(dir.path() / "data", tls));
    ASSERT_TRUE(server.running());
    const std::string url = tls ? server.secureUrl() : server.baseUrl();
    // The games check the server's certificate against the test's CA only.
    ::setenv("GLIMMERLY_CA_BUNDLE", ca.caCertificate.c_str(), 1);

    // Robin has won all of stage 3, has no life left and holds two friends' tickets for stage 4.
    Player robin(url, kRobin,
                 scenario::progressRecord(45, {{"lives", 0},
                                               {"livesTimerAnchor", static_cast<long long>(scenario::kWallStart)},
                                               {"stages", {{"4", {{"unlocked", false}, {"tickets", {"100003", "100004"}}}}}}}));
    scenario::reachTitle(robin.game);

    // Out of lives, Robin asks: the ask logs in first (the first connection), then the chooser.
    robin.game.tap("lives_display");
    robin.waitForPopup("popup_ool");
    robin.game.tap("ask_friends_button");
    robin.confirm("Log in with Facebook");
    robin.askTheFirstFriendOnly();
    auto s = robin.confirm("Request a free life");
    EXPECT_NE(s["alerts"].back()["message"].get<std::string>().find("To: Kit Alder"), std::string::npos);
    s = robin.waitFor([](const json& s) { return s["social"]["numRequestsSent"] == 1; });
    EXPECT_EQ(s["social"]["userId"], kRobin);
    // The token went to the server and the Graph, and the snapshot shows only that it did.
    bool identified = false;
    for (const auto& r : robin.sent) {
        const std::string body = r["body"], url = r["url"];
        identified |= body.find("&ftok=[hidden]") != std::string::npos;
        EXPECT_EQ(body.find("ftok=") == std::string::npos || body.find("ftok=[hidden]") != std::string::npos, true);
        EXPECT_EQ(url.find("access_token=") == std::string::npos || url.find("access_token=[hidden]") != std::string::npos,
                  true);
        if (r["headers"].contains("Authorization")) {
            EXPECT_EQ(r["headers"]["Authorization"], "Bearer [hidden]");
        }
    }
    EXPECT_TRUE(identified);

    // Kit connects from the title's invitation; at the next start the title shows the ask.
    Player kit(url, kKit);
    kit.waitFor([](const json& s) { return scenario::onScene(s, "scene_title") && !s["popups"].empty(); });
    kit.game.tap("ok_button");
    kit.confirm("Log in with Facebook");
    kit.waitFor([](const json& s) { return s["social"]["loggedIn"] == true; });
    kit.relaunchToTitle();
    s = kit.waitForPopup("fb_apprequests_popup");
    EXPECT_TRUE(shows(s, "Robin Marsh"));
    EXPECT_TRUE(shows(s, "needs you to send"));
    kit.game.tap("send_1");
    s = kit.confirm("Send a free life!");
    EXPECT_NE(s["alerts"].back()["message"].get<std::string>().find("To: Robin Marsh"), std::string::npos);
    kit.waitFor([](const json& s) { return s["social"]["numRequestsSent"] == 1; });

    // Robin opens the lives again: with none left the inbox comes at once, with Kit's gift.
    robin.closeTop();
    robin.game.tap("lives_display");
    s = robin.waitForPopup("fb_apprequests_popup");
    EXPECT_TRUE(shows(s, "just sent you"));
    const std::string accept = controlStartingWith(s, "accept_");
    ASSERT_FALSE(accept.empty());
    EXPECT_EQ(robin.progress()["lives"], 0);
    robin.game.tap(accept);
    robin.game.step(100);
    EXPECT_EQ(robin.progress()["lives"], 1);

    // The ticket: Robin asks from the padlock's popups on the map.
    robin.closeTop();  // the inbox
    robin.closeTop();  // the out-of-lives popup
    EXPECT_TRUE(robin.game.state()["popups"].empty());
    s = scenario::playToMap(robin.game);
    ASSERT_EQ(s["map"]["padlock"], json({{"stage", 4}, {"active", true}}));
    robin.game.tap("padlock");
    robin.waitForPopup("popup_tickets");
    robin.game.step(1000);
    EXPECT_TRUE(topPopupIs(robin.game.state(), "popup_tickets")) << "what friends sent waits until it is read";
    robin.game.tap("ask_friends_button");
    robin.waitForPopup("popup_ask_friends_tickets");
    robin.game.tap("ask_friends_button");
    robin.askTheFirstFriendOnly();
    robin.confirm("Request a ticket");
    s = robin.waitFor([](const json& s) { return s["progress"]["stages"]["4"].value("numTicketsRequested", 0) == 1; });
    EXPECT_EQ(s["progress"]["stages"]["4"]["ticketsTimerAnchor"], static_cast<long long>(s["wall"].get<double>()));

    kit.relaunchToTitle();
    s = kit.waitForPopup("fb_apprequests_popup");
    EXPECT_TRUE(shows(s, "a free ticket!"));
    kit.game.tap("send_1");
    kit.confirm("Send a free ticket!");
    kit.waitFor([](const json& s) { return s["social"]["numRequestsSent"] == 2; });

    // Robin closes the tickets popup: the inbox it fetched then lists Kit's ticket.
    robin.closeTop();  // the ask-friends popup
    robin.closeTop();  // the tickets popup
    s = robin.waitForPopup("fb_apprequests_popup");
    std::string ticket;
    for (const auto& c : s["controls"]) {
        if (c["id"].get<std::string>().starts_with("accept_")) ticket = c["id"];
    }
    ASSERT_FALSE(ticket.empty());
    robin.game.tap(ticket);
    robin.game.step(100);
    EXPECT_EQ(robin.progress()["stages"]["4"]["tickets"], json({"100003", "100004", kKit}));
    robin.closeTop();  // the inbox
    s = robin.game.state();
    EXPECT_TRUE(s["popups"].empty());
    EXPECT_EQ(s["progress"]["stages"]["4"]["unlocked"], false) << "accepting does not open the stage by itself";

    robin.game.tap("padlock");
    s = robin.waitForPopup("popup_congrats_all_tickets");
    EXPECT_EQ(s["progress"]["stages"]["4"]["unlocked"], true);
    robin.game.tap("continue_button");
    s = robin.waitFor([](const json& s) {
        return scenario::onScene(s, "scene_map") && s["map"]["circles"].size() >= 46 &&
               s["map"]["circles"][45]["unlocked"] == true;
    });
    EXPECT_EQ(s["map"]["padlock"], json({{"stage", 5}, {"active", false}}));
    expectSchemeOfCommands(robin.sent, tls ? "https://" : "http://");
    expectSchemeOfCommands(kit.sent, tls ? "https://" : "http://");
    ::unsetenv("GLIMMERLY_CA_BUNDLE");
}

INSTANTIATE_TEST_SUITE_P(Transports, SocialScenario, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

}  // namespace
