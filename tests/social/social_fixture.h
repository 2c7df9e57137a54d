#pragma once

// A started game on a headless runtime against the real companion server (its demo
// social graph) on 127.0.0.1, logged in, when a test asks, as one user of the graph.
// Other players act through the server's Graph API, as their own games would. And a game
// of a player who connected before, against a scripted peer for answers the server never gives.

#include <gtest/gtest.h>

#include <httplib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "lib/controls.h"
#include "lib/popups.h"
#include "lib/saver.h"
#include "lib/screen_texts.h"
#include "meta/catalogue_loader.h"
#include "meta/level.h"
#include "engine/runtime.h"
#include "loopback_server.h"
#include "server_process.h"
#include "social/fb_utils.h"
#include "test_app.h"

namespace social_test {

inline constexpr const char* kRobin = "100001";  // friends with Kit, Sam, Jo and Alex
inline constexpr const char* kKit = "100002";
inline constexpr const char* kSam = "100003";
inline constexpr const char* kAppId = "481516234200917";

// The text on screen that begins with `prefix`, and the size it is drawn at.
inline std::optional<std::pair<std::string, float>> shownStartingWith(glimmerly::App& app, const std::string& prefix) {
    for (const auto& shown : glimmerly::textsSnapshot(app)) {
        const std::string text = shown["text"];
        if (text.starts_with(prefix)) return std::pair{text, shown["size"].get<float>()};
    }
    return std::nullopt;
}

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        start(kRobin);
    }

    void start(const std::string& user) {
        glimmerly::AppOptions options;
        options.server = server.baseUrl();
        options.socialUser = user;
        t = std::make_unique<testing_support::TestApp>(options);
        app = t->app.get();
        app->start();
        ASSERT_TRUE(t->stepUntil([&] { return t->runtime->scenes().currentName() == "scene_title"; }));
    }

    void relaunch() {
        collect();
        t->relaunch();
        app = t->app.get();
    }

    // Steps (the network answering in real time) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, double maxMs = 8000) {
        return testing_support::waitUntil(
            *t->runtime,
            [&] {
                collect();
                return condition();
            },
            maxMs);
    }

    void collect() {
        for (auto& request : t->runtime->http().takeSent()) sent.push_back(std::move(request));
    }

    // The commands and Graph paths sent so far, in order: "Games_NewUser", "GET /graph/me", ...
    std::vector<std::string> exchanges() {
        collect();
        std::vector<std::string> list;
        for (const auto& r : sent) {
            auto command = r.body.find("Command=");
            if (command == 0) {
                list.push_back(r.body.substr(8, r.body.find('&') - 8));
                continue;
            }
            auto path = r.url.find("/graph/");
            if (path == std::string::npos) continue;
            auto end = r.url.find('?', path);
            list.push_back(r.method + " " + r.url.substr(path, end == std::string::npos ? end : end - path));
        }
        return list;
    }

    int count(const std::string& exchange) {
        auto list = exchanges();
        return static_cast<int>(std::count(list.begin(), list.end(), exchange));
    }

    const engine::SentRequest* lastCommand(const std::string& name) {
        collect();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->body.starts_with("Command=" + name + "&")) return &*it;
        }
        return nullptr;
    }

    const std::vector<engine::Alert>& alerts() { return t->runtime->native().alerts(); }
    bool alertOpen(const std::string& title) {
        return !alerts().empty() && alerts().back().title == title;
    }
    void press(int button) { ASSERT_TRUE(t->runtime->native().pressAlertButton(button)); }

    // The first connection: the login alert, confirmed, and the answer about the player.
    void logIn() {
        app->fbUtils->loginOnly();
        ASSERT_TRUE(waitFor([&] { return alertOpen("Log in with Facebook"); }));
        press(2);
        ASSERT_TRUE(waitFor([&] {
            return app->fbUtils->isLoggedIn() && app->fbUtils->getFbSavedData().value("fbUploadedToServer", false);
        }));
    }

    // A catalogue of n small levels (stage s holds levels 15(s-1)+1 to 15s).
    void catalogueOf(int n) {
        nlohmann::json levels = nlohmann::json::array();
        for (int i = 0; i < n; ++i) {
            levels.push_back({{"name", "Meadow " + std::to_string(i + 1)}, {"columns", 6}, {"rows", 6},
                              {"star_thresholds", {100, 200, 300}}, {"description", {"Clear the dots."}}});
        }
        app->catalogueLoader->buildGiven(levels);
    }

    // Taps the control with this id as the driver does, then lets as long again pass.
    bool tap(const std::string& id) {
        if (!testing_support::tapControl(*t, id)) return false;
        t->step(50);
        return true;
    }
    bool reachable(const std::string& id) { return glimmerly::findControl(*app, id).has_value(); }

    std::vector<std::string> popupModules() const {
        std::vector<std::string> modules;
        for (const auto& popup : app->popups->stack()) modules.push_back(popup->module);
        return modules;
    }
    bool topPopupIs(const std::string& module) {
        auto modules = popupModules();
        return !modules.empty() && modules.back() == module;
    }
    bool shows(const std::string& text) {
        for (const auto& shown : glimmerly::textsSnapshot(*app))
            if (shown["text"] == text) return true;
        return false;
    }

    // A token of another player, from the server's provider.
    std::string tokenOf(const std::string& user) {
        if (auto known = tokens.find(user); known != tokens.end()) return known->second;
        httplib::Client client(server.baseUrl());
        auto reply = client.Post("/graph/oauth/access_token",
                                 "client_id=" + std::string(kAppId) + "&user_id=" + user + "&scope=public_profile",
                                 "application/x-www-form-urlencoded");
        EXPECT_TRUE(reply && reply->status == 200);
        if (!reply) return "";
        return tokens[user] = nlohmann::json::parse(reply->body).value("access_token", "");
    }

    // Another player's game sends an app request through the Graph API.
    void sendRequest(const std::string& from, const std::string& to, const std::string& data) {
        httplib::Client client(server.baseUrl());
        httplib::Headers headers = {{"Authorization", "Bearer " + tokenOf(from)}};
        auto reply = client.Post("/graph/me/apprequests", headers,
                                 "to=" + to + "&message=Here&title=Gift&data=" + data,
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no answer");
    }

    // The requests addressed to a player, as the server holds them.
    nlohmann::json openRequests(const std::string& user) {
        httplib::Client client(server.baseUrl());
        auto reply = client.Get("/graph/me/apprequests", {{"Authorization", "Bearer " + tokenOf(user)}});
        return reply ? nlohmann::json::parse(reply->body)["data"] : nlohmann::json();
    }

    // A kept-alive connection holds a server worker while it is open; the game keeps a few
    // (pictures, commands, the Graph) and the test's own requests need workers of their own.
    testing_support::ServerProcess server{{"--demo", "--threads", "16"}};
    std::unique_ptr<testing_support::TestApp> t;
    glimmerly::App* app = nullptr;
    std::vector<engine::SentRequest> sent;
    std::map<std::string, std::string> tokens;
};

// A player who connected before, against a scripted peer on 127.0.0.1 that gives the
// answers the real server does not.
class ScriptedPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        glimmerly::AppOptions options;
        options.server = peer.baseUrl();
        t = std::make_unique<testing_support::TestApp>(options);
        // The session record and the token as kept.
        t->runtime->credentials().store(glimmerly::FbUtils::kTokenKey, "TOKEN");
        t->app->start();
        t->app->saver->save({{"fb_id", kRobin}, {"fbNumLogin", 1}}, glimmerly::FbUtils::kSaveFile);
        t->relaunch();
        app = t->app.get();
        // The start-up's own exchanges (the title's fetch among them) are over before a
        // test gives its answers.
        ASSERT_TRUE(testing_support::waitUntil(*t->runtime, [&] {
            return t->runtime->scenes().currentName() == "scene_title" && t->runtime->http().inFlight() == 0;
        }));
        ASSERT_TRUE(app->fbUtils->isLoggedIn());
    }
    // What every command is answered from now on.
    void answer(std::string body, int status = 200) {
        peer.on("/es/s/CP", [body, status](const testing_support::RecordedRequest&) {
            return testing_support::ScriptedAnswer{status, body, "application/json"};
        });
    }

    testing_support::LoopbackServer peer;
    std::unique_ptr<testing_support::TestApp> t;
    glimmerly::App* app = nullptr;
};

}  // namespace social_test
