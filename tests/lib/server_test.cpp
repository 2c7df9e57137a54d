/*
 * Starts whole apps on a settable wall clock and checks what they remember between launches and
 * what they send to the server. The launch record bsi.txt is read at start, corrected field by
 * field and saved again, and its values reappear as parameters in the text that
 * getParametersForServer builds. That text closes the body of a post. Tests that need a prior
 * record save it before start, and those that need real traffic run a loopback server and step the
 * runtime until the answer is in.
 */
#include "lib/server.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "lib/bsi.h"
#include "lib/saver.h"
#include "lib/string_extensions.h"
#include "support/loopback_server.h"
#include "meta/settings.h"
#include "support/test_app.h"

using glimmerly::urlEncode;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;
using testing_support::TestApp;
using testing_support::waitUntil;

namespace {

// A fixed start time, so times in the record and in the parameters can be compared exactly.
constexpr double kWall = 1'700'000'000;

// With std::nullopt the app has no host, so the test needs no network.
glimmerly::AppOptions withServer(std::optional<std::string> server, std::string platform = "desktop") {
    glimmerly::AppOptions o;
    o.server = std::move(server);
    o.platform = std::move(platform);
    return o;
}

TEST(BsiTest, FirstLaunchAndTheNext) {
    TestApp t{withServer(std::nullopt), kWall};
    t.app->start();
    const auto& bsi = *t.app->bsi;
    EXPECT_EQ(bsi.getFirstTimeUse(), kWall);
    // No earlier use counts as time 0, which makes the whole clock value the time since then.
    EXPECT_EQ(bsi.getTimeSinceLastUse(), kWall);
    EXPECT_EQ(bsi.getSessionNumber(), 1);
    EXPECT_EQ(bsi.getVersionWhenInstalled(), 147);
    EXPECT_EQ(bsi.getVersionLastRun(), 0);
    // The record is already on disk once start returns, with this launch's version as
    // versionLastRun, while the getter above still gives 0 for the run before.
    EXPECT_EQ(*t.app->saver->load("bsi.txt"),
              nlohmann::json({{"firstTimeUse", kWall}, {"sessionNumber", 1}, {"versionWhenInstalled", 147},
                              {"timeOfLastUse", kWall}, {"versionLastRun", 147}}));

    // The clock moves before the relaunch, so the second launch finds the first one's
    // timeOfLastUse exactly 100 seconds back.
    t.runtime->advanceWall(100);
    t.relaunch();
    const auto& again = *t.app->bsi;
    EXPECT_EQ(again.getFirstTimeUse(), kWall);
    EXPECT_EQ(again.getSessionNumber(), 2);
    EXPECT_EQ(again.getTimeSinceLastUse(), 100);
    EXPECT_EQ(again.getVersionLastRun(), 147);
    EXPECT_EQ(again.getTimeOfThisSessionStartup(), kWall + 100);
}

TEST(BsiTest, DamagedRecordStartsAgain) {
    TestApp t{withServer(std::nullopt), kWall};
    // Written with the app's own Saver, the record carries a matching digest and loads. Only its
    // values are bad, and each is judged alone: the text time and the huge version are replaced,
    // while session 4 is kept and counts on to 5.
    glimmerly::Saver(*t.app).save({{"firstTimeUse", "yesterday"}, {"sessionNumber", 4}, {"versionWhenInstalled", 1e300}},
                                  "bsi.txt");
    t.app->start();
    EXPECT_EQ(t.app->bsi->getFirstTimeUse(), kWall);
    EXPECT_EQ(t.app->bsi->getSessionNumber(), 5);
    EXPECT_EQ(t.app->bsi->getVersionWhenInstalled(), 147);
}

// Times and counts beyond any real one read as missing: the time since last use and
// the session count once overflowed on them.
TEST(BsiTest, TimesAndCountsBeyondTheirRangeReadAsMissing) {
    TestApp t{withServer(std::nullopt), kWall};
    glimmerly::Saver(*t.app).save({{"firstTimeUse", 1e18},
                                   {"sessionNumber", 9'223'372'036'854'775'807},
                                   {"timeOfLastUse", -9'000'000'000'000'000'000},
                                   {"versionLastRun", 1e15}},
                                  "bsi.txt");
    // The session number is the largest 64-bit integer, so adding one to it would overflow; read
    // as missing, it starts again at 1. The last use likewise falls back to 0, which gives kWall
    // as the time since.
    t.app->start();
    const auto& bsi = *t.app->bsi;
    EXPECT_EQ(bsi.getFirstTimeUse(), kWall);
    EXPECT_EQ(bsi.getSessionNumber(), 1);
    EXPECT_EQ(bsi.getTimeSinceLastUse(), kWall);
    EXPECT_EQ(bsi.getVersionLastRun(), 0);
}

// With the wall clock at no real time, nothing is recorded from it and the time of
// last use stays as it was.
TEST(BsiTest, AWallClockFarFromAnyRealTimeRecordsNoTime) {
    TestApp t{withServer(std::nullopt), kWall};
    glimmerly::Saver(*t.app).save({{"firstTimeUse", kWall - 100}, {"sessionNumber", 3}, {"timeOfLastUse", kWall - 50}},
                                  "bsi.txt");
    // The sum is still a finite double, so a test for infinity alone would let it through.
    t.runtime->advanceWall(1e308);
    t.app->start();
    const auto& bsi = *t.app->bsi;
    EXPECT_EQ(bsi.getFirstTimeUse(), kWall - 100);
    // The session is counted all the same, 3 to 4, since the count does not depend on the clock.
    EXPECT_EQ(bsi.getSessionNumber(), 4);
    EXPECT_EQ(bsi.getTimeSinceLastUse(), 0);
    EXPECT_EQ(bsi.getTimeOfThisSessionStartup(), 0);
    EXPECT_EQ((*t.app->saver->load("bsi.txt"))["timeOfLastUse"], kWall - 50);
}

TEST(ServerTest, CommonParametersOnAFirstLaunchWithAModelNameWithSpaces) {
    TestApp t{withServer(std::nullopt, "android"), kWall};
    t.app->device.model = "Galaxy Tab A 8.0";
    t.app->start();
    t.step(10);
    const auto& d = t.app->device;
    // Values from the device are encoded here with the same urlEncode, so the text holds on
    // whatever machine runs the test. The model is spelled out to pin the encoding itself: a space
    // becomes + and the dot %2E.
    const std::string expected = "av=147&platform=" + urlEncode(d.platform.name) +
                                 "&model=Galaxy+Tab+A+8%2E0&platformVersion=" + urlEncode(d.platform.version) +
                                 "&ctry=" + urlEncode(d.country) + "&lang=" + urlEncode(d.language) +
                                 "&ftu=1700000000&avwi=147&tslu=1700000000&nsc=1&ltsd=0&nds=0&kindle=false&nook=false"
                                 "&ifa=" + urlEncode(d.ifa) + "&ifate=" + d.ifate + "&ifv=" + urlEncode(d.ifv) +
                                 "&fps=60&did=" + urlEncode(d.uuid) + "&realAppLovinPlugin=true&realChartboostPlugin=true";
    EXPECT_EQ(t.app->server->getParametersForServer(), expected);
    EXPECT_EQ(d.platform.name, "android");
}

TEST(ServerTest, WithoutAHostEveryRequestFailsAtOnceAsANetworkError) {
    TestApp t{withServer(std::nullopt)};
    t.app->start();
    t.step(10);
    // Drops the requests made during start, so that the last check sees only what this post would
    // send.
    t.runtime->http().takeSent();
    std::optional<engine::HttpResponse> answer;
    t.app->server->post("Games_ReportLevelStats", {}, [&](const engine::HttpResponse& r) { answer = r; });
    // The failure arrives in a later step, not inside post, so a caller can finish its own work
    // before its callback runs.
    EXPECT_FALSE(answer);
    t.step(1);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isError);
    EXPECT_TRUE(t.runtime->http().takeSent().empty());
}

TEST(ServerTest, AddressesAndTheExactPost) {
    LoopbackServer server;
    // Registered before start, because the app asks for its settings while starting.
    server.on("/es/s/Ctrl", [](const auto&) { return ScriptedAnswer{.body = R"({"useSSL": true})"}; });
    TestApp t{withServer(server.baseUrl())};
    t.app->start();
    // Host and port without the scheme, to compare the address both before and after the switch to
    // https.
    const auto host = server.baseUrl().substr(std::string("http://").size());
    EXPECT_EQ(t.app->server->getURL("GET"), "http://" + host + "/es/s/Ctrl");
    EXPECT_EQ(t.app->server->getURL("POST"), "http://" + host + "/es/s/CP");
    EXPECT_EQ(t.app->server->getURL("PUT"), "http://" + host + "/es/s/");

    bool done = false;
    // Taken with no step before the post, as the body must end in exactly this text.
    const auto common = t.app->server->getParametersForServer();
    t.app->server->post("Games_Test", glimmerly::Server::Fields().add("name", "Ann & Bo").add("n", -3),
                        [&](const engine::HttpResponse& r) { done = !r.isError; });
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return done; }));
    std::vector<testing_support::RecordedRequest> posts;
    // The app's own GET for its settings reaches the same server, so only the POSTs are counted.
    for (const auto& r : server.requests()) if (r.method == "POST") posts.push_back(r);
    ASSERT_EQ(posts.size(), 1u);
    const auto& post = posts[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/es/s/CP");
    EXPECT_EQ(post.header("Accept-Language"), "en-US");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.body, "Command=Games_Test&name=Ann+%26+Bo&n=-3&" + common);

    // Waited for last, since once useSSL is set the addresses turn to https, which the loopback
    // address used above is not.
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return t.app->settings->getBool("useSSL"); }));
    EXPECT_EQ(t.app->server->getURL("POST"), "https://" + host + "/es/s/CP");
}

}  // namespace
