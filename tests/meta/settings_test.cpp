/*
 * Runs the app against a loopback HTTP server with scripted answers and checks how one settings
 * exchange per launch affects the values read, the saved record, the title scene and the alerts. A
 * test scripts its answer before the launch that will request it, then pumps the runtime until the
 * answer, the title or an alert shows up. What a launch accepts goes into "settings.txt", and
 * tests that launch again check that the next run picks it up from there. Held answers keep an
 * exchange open, so a test can look at the state before any answer and then release the server.
 */
#include "meta/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/saver.h"
#include "lib/server.h"
#include "meta/progress.h"
#include "screens/heart_display.h"
#include "support/loopback_server.h"
#include "support/test_app.h"

using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;
using testing_support::TestApp;
using testing_support::waitUntil;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    static glimmerly::AppOptions options(const std::string& server) {
        glimmerly::AppOptions o;
        o.server = server;
        return o;
    }
    // Must be called before the launch or relaunch that is to receive it. The handler keeps its
    // own copy of the answer, so a temporary can be passed in.
    void answer(ScriptedAnswer a) { server.on("/es/s/Ctrl", [a](const auto&) { return a; }); }
    glimmerly::Settings& settings() { return *t.app->settings; }
    // Empty as long as no exchange has left a record, which is how tests tell a failed exchange
    // from an answered one.
    std::optional<nlohmann::json> saved() { return t.app->saver->load("settings.txt"); }
    bool onTitle() { return t.runtime->scenes().currentName() == "scene_title"; }
    // Called once per test at most; later runs go through t.relaunch(), which keeps the saved
    // documents.
    void launch() {
        t.app->start();
        t.step(10);
    }
    // The exchange of this launch has completed with an answer.
    bool answered() { return settings().getInternetLatency() != glimmerly::Settings::kNoLatency; }

    // Declared before the app because members are initialized in this order and the app's options
    // need the server's address. Destruction runs in reverse, so the app goes first.
    LoopbackServer server;
    TestApp t{options(server.baseUrl())};
};

TEST_F(SettingsTest, DefaultsBeforeAnyAnswer) {
    answer({.body = "", .hold = true});
    launch();
    EXPECT_EQ(settings().getInt("lives_max_basic"), 8);
    EXPECT_EQ(settings().getInt("lives_rengeration_timer"), 20);
    EXPECT_EQ(settings().getInt("num_stages_free"), 3);
    EXPECT_FALSE(settings().getBool("useSSL"));
    EXPECT_EQ(settings().getInt("ask_for_rating_freq_mod"), 12);
    EXPECT_EQ(settings().getString("gc_ios_leaderboard_id"), "");
    EXPECT_EQ(settings().getInt("chartboost_exit_share"), 0);
    EXPECT_EQ(settings().snapshot(), settings().t());
    server.release();
}

TEST_F(SettingsTest, AnswerIsAppliedSavedAndWinsOverDefaultsAtTheNextLaunch) {
    answer({.body = R"({"lives_max_basic": 5, "notASetting": 1, "num_stages_free": 4})"});
    launch();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return onTitle(); }));
    EXPECT_EQ(settings().getInt("lives_max_basic"), 5);
    EXPECT_FALSE(settings().t().contains("notASetting"));
    auto record = saved();
    ASSERT_TRUE(record);
    // Only the two known keys the server sent are stored: defaults are not written out with them,
    // and the unknown key is gone.
    EXPECT_EQ((*record)["t"], nlohmann::json({{"lives_max_basic", 5}, {"num_stages_free", 4}}));
    EXPECT_EQ((*record)["numServerCalls"], 1);
    EXPECT_EQ((*record)["numServerResponses"], 1);
    EXPECT_EQ((*record)["noDialogStreak"], 1);
    EXPECT_NE(settings().getInternetLatency(), glimmerly::Settings::kNoLatency);

    // With this launch's answer held back, 5 and 4 can come only from the saved record.
    answer({.body = "", .hold = true});
    t.relaunch();
    t.step(10);
    EXPECT_EQ(settings().getInt("lives_max_basic"), 5);
    EXPECT_EQ(settings().getInt("num_stages_free"), 4);
    server.release();
}

TEST_F(SettingsTest, TimeLimitOpensTheTitleAndALateAnswerStillApplies) {
    answer({.body = R"({"lives_max_basic": 6})", .hold = true});
    // Nothing can answer before release(), so virtual time need not wait for real time.
    t.runtime->paceNetwork = false;
    launch();
    // launch() has already stepped 10 ms, so the title is checked 3410 ms and then 3610 ms after
    // the start, and the limit has to fall between the two.
    t.step(3400);
    EXPECT_FALSE(onTitle());
    t.step(200);
    EXPECT_TRUE(onTitle());
    EXPECT_FALSE(saved());
    EXPECT_EQ(settings().getInt("lives_max_basic"), 8);

    // From here a real answer is awaited, so virtual time has to keep pace with the network again.
    t.runtime->paceNetwork = true;
    server.release();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return answered(); }));
    EXPECT_EQ(settings().getInt("lives_max_basic"), 6);
    EXPECT_EQ((*saved())["t"]["lives_max_basic"], 6);
    // The late answer updates the values and the record but leaves the player on the title.
    EXPECT_TRUE(onTitle());
}

TEST(SettingsOfflineTest, NetworkErrorGoesOnAtOnceAndSavesNothing) {
    glimmerly::AppOptions options;
    options.server = LoopbackServer::refusingUrl();
    TestApp offline{options};
    offline.app->start();
    ASSERT_TRUE(waitUntil(*offline.runtime, [&] { return offline.runtime->scenes().currentName() == "scene_title"; }, 3000));
    EXPECT_LT(offline.runtime->now(), 3500);
    EXPECT_FALSE(offline.app->saver->load("settings.txt"));
    EXPECT_EQ(offline.app->settings->getInt("lives_max_basic"), 8);
}

// What an earlier run's answer left in "settings.txt" holds from the moment the module
// loads: for the first exchange of the launch and, with no server at all, for the title
// that opens at once.
TEST(SettingsAtStartTest, SavedValuesApplyBeforeAnythingReadsThem) {
    // The file is written with the app's own digest prefix and suffix, so that the app's saver
    // accepts it, and before start(), which is when the saved values are first needed.
    auto launchWithSaved = [](TestApp& t) {
        glimmerly::Saver(t.documents.path(), t.app->config.saveDigestPrefix, t.app->config.saveDigestSuffix)
            .save({{"t", {{"useSSL", true}, {"ask_for_rating_freq_mod", 1}, {"lives_max_basic", 5}}}}, "settings.txt");
        t.app->start();
    };

    LoopbackServer server;
    server.on("/es/s/Ctrl", [](const auto&) { return ScriptedAnswer{.body = "{}", .hold = true}; });
    glimmerly::AppOptions withServer;
    withServer.server = server.baseUrl();
    TestApp served{withServer};
    launchWithSaved(served);
    // Taken straight after start() with no step between, so the address was built before any
    // answer could arrive.
    const auto sent = served.runtime->http().takeSent();
    auto exchange = std::find_if(sent.begin(), sent.end(),
                                 [](const auto& r) { return r.url.find("Command=Games_GetSettings2") != std::string::npos; });
    // Stops the test if the request was not found, since the next line dereferences the iterator.
    ASSERT_NE(exchange, sent.end());
    EXPECT_TRUE(exchange->url.starts_with("https://")) << exchange->url;
    server.release();

    TestApp offline;
    launchWithSaved(offline);
    ASSERT_TRUE(offline.stepUntil([&] { return offline.runtime->scenes().currentName() == "scene_title"; }));
    // Every check asks at a frequency of 1, the title's first among them.
    ASSERT_FALSE(offline.runtime->native().alerts().empty());
    EXPECT_EQ(offline.runtime->native().alerts().back().title, "Are you enjoying Glimmerly?");
    offline.step(10);
    // 5 is the saved maximum; the default would have given 8 lives.
    EXPECT_EQ(offline.app->progress->getLives(), 5);
}

TEST_F(SettingsTest, BadAnswersChangeNothingTheyShouldNot) {
    // Text that is not JSON, JSON that is not an object, and 10,000 nested arrays, which are well
    // formed but would strain a recursive parser.
    const std::vector<std::string> bodies = {
        "not json", "[1,2,3]", "42", std::string(10000, '[') + std::string(10000, ']'),
    };
    int launches = 0;
    for (const auto& body : bodies) {
        answer({.body = body});
        // Only the first body starts the app; the others relaunch it, so the record carries over
        // and its counts add up across all four.
        if (launches++ == 0) launch();
        else t.relaunch();
        ASSERT_TRUE(waitUntil(*t.runtime, [&] { return answered(); }));
        auto record = *saved();
        // A bad answer still completes the exchange, so the launch adds to the streak (1, 2, 3,
        // 4), but it is not counted as a response.
        EXPECT_EQ(record["numServerResponses"], 0) << body.substr(0, 20);
        EXPECT_EQ(record["noDialogStreak"], launches);
        EXPECT_EQ(record["t"], nlohmann::json::object());
        EXPECT_EQ(settings().getInt("lives_max_basic"), 8);
    }
}

// Longer than any document may be: the transfer is cut off, as a network error.
TEST_F(SettingsTest, AnAnswerPastTheTransferLimitIsAFailedExchange) {
    // Leading spaces are legal JSON, so only the length can make this fail. Chunked sending
    // announces no total size, so the limit has to be caught while the body arrives.
    answer({.body = std::string(glimmerly::kMaxJsonBytes, ' ') + "{\"lives_max_basic\": 5}", .chunked = true});
    launch();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return onTitle(); }));
    // Finishing under the time limit shows that the failure itself opened the title, not the
    // timeout.
    EXPECT_LT(t.runtime->now(), glimmerly::Settings::kTimeLimitMs);
    EXPECT_FALSE(saved());
    EXPECT_EQ(settings().getInt("lives_max_basic"), 8);
}

// get() returns the stored value as it came, while the typed getters fall back to the default when
// the type does not match: "many" reads as 8, and the number 1 is not taken as a true useSSL.
TEST_F(SettingsTest, WrongTypesAreKeptButReadAsTheDefault) {
    answer({.body = R"({"lives_max_basic": "many", "useSSL": 1, "gc_ios_leaderboard_id": 7, "offers": {"a": 1}})"});
    launch();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return answered(); }));
    EXPECT_EQ(settings().get("lives_max_basic"), "many");
    EXPECT_EQ(settings().getInt("lives_max_basic"), 8);
    // Read twice because the fallback has to give the same result each time.
    EXPECT_EQ(settings().getInt("lives_max_basic"), 8);
    EXPECT_FALSE(settings().getBool("useSSL"));
    EXPECT_EQ(settings().getString("gc_ios_leaderboard_id"), "");
    EXPECT_EQ(settings().get("offers"), nlohmann::json({{"a", 1}}));
}

TEST_F(SettingsTest, DialogOpensOnlyWebAddresses) {
    answer({.body = R"({"dialog": true, "title": "News", "description": "A new stage", "positiveButton": "Go",
                        "negativeButton": "Later", "positiveURL": "https://example.org/new",
                        "negativeURL": "file:///etc/passwd"})"});
    launch();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return !t.runtime->native().alerts().empty(); }));
    const auto& alert = t.runtime->native().alerts().back();
    EXPECT_EQ(alert.title, "News");
    EXPECT_EQ(alert.message, "A new stage");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Go", "Later"}));
    EXPECT_NEAR((*saved())["lastTimeShowedDialog"].get<double>(), t.runtime->wallTime(), 2);
    // A launch that shows a dialog does not add to the streak, so it is still 0 here, where a
    // plain answer would have made it 1.
    EXPECT_EQ((*saved())["noDialogStreak"], 0);

    // Buttons count from 1, so 2 is "Later". The press is accepted, but its file address is not
    // opened.
    ASSERT_TRUE(t.runtime->native().pressAlertButton(2));
    EXPECT_TRUE(t.runtime->native().opened().empty());
}

// Here the flag is the number 1 instead of true, the title and the negative button are left out,
// and a plain http address is opened as well.
TEST_F(SettingsTest, DialogPositiveButtonOpensItsAddress) {
    answer({.body = R"({"dialog": 1, "positiveButton": "Go", "positiveURL": "http://example.org/x"})"});
    launch();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return !t.runtime->native().alerts().empty(); }));
    ASSERT_TRUE(t.runtime->native().pressAlertButton(1));
    ASSERT_EQ(t.runtime->native().opened().size(), 1u);
    EXPECT_EQ(t.runtime->native().opened()[0].address, "http://example.org/x");
}

TEST_F(SettingsTest, TheRequest) {
    // Held so that the parameters can be read below before an answer changes any of the app's
    // counts.
    answer({.body = "{}", .hold = true});
    launch();
    const auto common = t.app->server->getParametersForServer();  // as it stood when sent
    server.release();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return answered(); }));
    std::vector<testing_support::RecordedRequest> commands;
    // Other requests may reach the server too; only those under /es/ are commands, and a launch
    // sends exactly one.
    for (const auto& r : server.requests()) if (r.path.starts_with("/es/")) commands.push_back(r);
    ASSERT_EQ(commands.size(), 1u);
    const auto request = commands[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/es/s/Ctrl");
    EXPECT_EQ(request.header("Accept-Language"), "en-US");
    EXPECT_EQ(request.query, "Command=Games_GetSettings2&game=quarn&" + common);
    // The closing & makes the last value match whole, so nds=0 cannot pass as the start of a
    // longer value.
    EXPECT_NE(request.query.find("&nsc=1&ltsd=0&nds=0&"), std::string::npos);
}

TEST_F(SettingsTest, NoDialogStreakCountsLaunchesAndIsNeverReset) {
    answer({.body = "{}"});
    launch();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) t.relaunch();
        // Waiting for the answer as well as the title lets each launch's count be recorded before
        // the next relaunch.
        ASSERT_TRUE(waitUntil(*t.runtime, [&] { return onTitle() && answered(); }));
    }
    answer({.body = R"({"dialog": true, "title": "Hi"})"});
    t.relaunch();
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return !t.runtime->native().alerts().empty(); }));
    // Four launches without a dialog give 4. The fifth shows one and leaves the streak at 4, while
    // the calls go on to 5.
    EXPECT_EQ((*saved())["noDialogStreak"], 4);
    EXPECT_EQ((*saved())["numServerCalls"], 5);
}

}  // namespace

namespace {

// A time setting past any sensible value is held at a year: the lives display's countdown
// and the clocks behind it stay whole numbers.
TEST_F(SettingsTest, TimeSettingsAreHeldWithinAYear) {
    // 1e308 is close to the largest double, so multiplying it by 60 to get seconds would already
    // overflow to infinity.
    answer({.body = R"({"lives_rengeration_timer": 1e308, "fake_ticket_timer": 1e300, "nerf_time_threshold1": -1e308,
                        "nerf_time_threshold2": 1e200})"});
    launch();
    ASSERT_TRUE(testing_support::waitUntil(*t.runtime, [&] { return answered(); }));
    // 365 days of 1440 minutes are 525600 minutes, or 31536000 seconds. The lower bound is 0,
    // which is what the negative threshold becomes.
    EXPECT_EQ(settings().getMinutes("lives_rengeration_timer"), 525600);
    EXPECT_EQ(settings().getMinutes("fake_ticket_timer"), 525600);
    EXPECT_EQ(settings().getSeconds("nerf_time_threshold1"), 0);
    EXPECT_EQ(settings().getSeconds("nerf_time_threshold2"), 31536000);

    // A life has to be missing for the display to have a countdown to show.
    t.app->progress->subtractLife();
    auto shown = t.app->heartDisplay->create(nullptr);
    t.step(1000);
    // Both readings are accepted because the first second may or may not have ticked off after
    // 1000 ms.
    EXPECT_TRUE(shown->time == "525600:00" || shown->time == "525599:59") << shown->time;
    shown->destroy();
}

}  // namespace
