/*
 * Checks how level results are gathered, put into one form-encoded report and sent to a loopback
 * server, and when they leave memory. A test scripts the server, launches the app, records wins
 * and losses, and waits until the expected posts have arrived. The setting for how often to report
 * comes from the /es/s/Ctrl answer, so that answer has to be scripted before launch(). Where whole
 * bodies are compared, the changing report id is cut out first.
 */
#include "meta/level_stats.h"

#include <gtest/gtest.h>

#include <regex>

#include <atomic>

#include "engine/runtime.h"
#include "lib/server.h"
#include "support/loopback_server.h"
#include "meta/settings.h"
#include "support/test_app.h"

using glimmerly::LevelStats;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;
using testing_support::TestApp;
using testing_support::waitUntil;

namespace {

class LevelStatsTest : public ::testing::Test {
protected:
    static glimmerly::AppOptions options(const std::string& server) {
        glimmerly::AppOptions o;
        o.server = server;
        return o;
    }
    void launch() {
        // Install requests and level reports share this path and are told apart by the Command at
        // the start of the body.
        server.on("/es/s/CP", [](const testing_support::RecordedRequest& request) {
            return ScriptedAnswer{.body = asksInstall(request) ? kInstall : R"({"status":0,"currenttime":1})"};
        });
        t.app->start();
        // The wait for a known latency holds a test back until the settings exchange has run, so
        // that the reporting setting is in place before a result is recorded.
        ASSERT_TRUE(waitUntil(*t.runtime, [&] {
            return t.app->settings->getInternetLatency() != glimmerly::Settings::kNoLatency;
        }));
    }
    // Copies of the reports so far, in the order the server lists them, with installs and other
    // paths left out.
    std::vector<testing_support::RecordedRequest> posts() {
        std::vector<testing_support::RecordedRequest> list;
        for (auto& r : server.requests()) {
            if (r.path == "/es/s/CP" && r.body.starts_with("Command=Games_ReportLevelStats&")) list.push_back(r);
        }
        return list;
    }
    static bool asksInstall(const testing_support::RecordedRequest& request) {
        return request.body.starts_with("Command=Games_NewInstall&");
    }
    static constexpr const char* kInstall = R"({"status":0,"installId":"abc.def"})";
    // The body with its report id taken out, once it was there: a new one in every report.
    static std::string withoutReportId(const std::string& body) {
        // The match takes in both ampersands and one is put back, so a found id shortens the body
        // by "&rid=" and 32 digits, 5 + 32 = 37. A body without the id keeps its length and fails
        // the check.
        static const std::regex reportId("&rid=[0-9a-f]{32}&");
        std::string out = std::regex_replace(body, reportId, "&", std::regex_constants::format_first_only);
        EXPECT_EQ(out.size() + 37, body.size()) << body;
        return out;
    }
    // A win counts its score twice, in the total and in the total on success; a loss leaves the
    // success fields at their defaults.
    static LevelStats::Result win(std::int64_t score, std::int64_t movesLeft, int stars) {
        return {.numPlayed = 1, .numSuccess = 1, .totalScore = score, .totalScoreOnSuccess = score,
                .totalMovesLeftOnSuccess = movesLeft, .stars = stars};
    }
    static LevelStats::Result loss(std::int64_t score) {
        LevelStats::Result result;
        result.numPlayed = 1;
        result.totalScore = score;
        return result;
    }
    std::string common() { return t.app->server->getParametersForServer(); }

    LoopbackServer server;
    TestApp t{options(server.baseUrl())};
};

TEST_F(LevelStatsTest, EveryPlayIsSentAtOnceByDefault) {
    // An empty object leaves the setting out, which brings the default of one report per play.
    server.on("/es/s/Ctrl", [](const auto&) { return ScriptedAnswer{.body = "{}"}; });
    launch();
    t.app->levelStats->recordAndPossiblyUpload("L_12", win(850, 3, 2));
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return posts().size() == 1; }));
    const auto post = posts()[0];
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("Accept-Language"), "en-US");
    EXPECT_EQ(withoutReportId(post.body),
              "Command=Games_ReportLevelStats&game=quarn&level=L_12&numPlayed=1&numSuccess=1&totalScore=850"
              "&totalScoreOnSuccess=850&totalMovesLeftOnSuccess=3&totalTimeLeftOnSuccess=0&total1Stars=0"
              "&total2Stars=1&total3Stars=0&faid=" + t.app->globals.fbApiKey + "&iid=abc.def&" + common());
    // The post is listed before its answer is handled, and the buffer empties only on the answer,
    // so the request has to end first.
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return t.runtime->http().inFlight() == 0; }));
    EXPECT_EQ(t.app->levelStats->numEntriesBuffered(), 0);
}

TEST_F(LevelStatsTest, ResultsGatherUntilTheSetting) {
    server.on("/es/s/Ctrl", [](const auto&) { return ScriptedAnswer{.body = R"({"how_often_to_report_level_stats": 3})"}; });
    launch();
    auto& stats = *t.app->levelStats;
    // The setting counts plays, not levels: two plays of L_4 stay in memory, and the third play,
    // on L_5, sends all three.
    stats.recordAndPossiblyUpload("L_4", loss(120));
    stats.recordAndPossiblyUpload("L_4", win(700, 2, 3));
    t.step(200);
    EXPECT_TRUE(posts().empty());
    stats.recordAndPossiblyUpload("L_5", win(300, 0, 1));
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return posts().size() == 1; }));
    // The two plays of L_4 are merged: 120 + 700 = 820 in total, 700 on success, one success of
    // two.
    EXPECT_EQ(withoutReportId(posts()[0].body),
              "Command=Games_ReportLevelStats&game=quarn"
              "&level=L_4&numPlayed=2&numSuccess=1&totalScore=820&totalScoreOnSuccess=700"
              "&totalMovesLeftOnSuccess=2&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=1"
              "&level=L_5&numPlayed=1&numSuccess=1&totalScore=300&totalScoreOnSuccess=300"
              "&totalMovesLeftOnSuccess=0&totalTimeLeftOnSuccess=0&total1Stars=1&total2Stars=0&total3Stars=0"
              "&faid=" + t.app->globals.fbApiKey + "&iid=abc.def&" + common());
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return t.runtime->http().inFlight() == 0; }));
    EXPECT_EQ(stats.numEntriesBuffered(), 0);
}

// The results leave memory only once the server says it stored them: a refused report and
// a lost one go again with the next, and one report travels at a time.
TEST_F(LevelStatsTest, ARefusedOrLostReportGoesAgainWithTheNext) {
    server.on("/es/s/Ctrl", [](const auto&) { return ScriptedAnswer{.body = "{}"}; });
    launch();
    std::atomic<int> reports = 0;
    server.on("/es/s/CP", [&](const testing_support::RecordedRequest& request) {
        if (asksInstall(request)) return ScriptedAnswer{.body = kInstall};
        // Installs return before the counter, so the first report is refused, the second lost and
        // later ones stored.
        switch (++reports) {
            case 1: return ScriptedAnswer{.status = 400, .body = R"({"status":1,"error":"no"})"};
            case 2: return ScriptedAnswer{.status = 500, .body = "<html>"};
            default: return ScriptedAnswer{.body = R"({"status":0,"currenttime":1})"};
        }
    });
    auto& stats = *t.app->levelStats;
    auto handled = [&](std::size_t sent, int buffered) {
        return waitUntil(*t.runtime, [&] {
            return posts().size() == sent && t.runtime->http().inFlight() == 0 && stats.numEntriesBuffered() == buffered;
        });
    };
    stats.recordAndPossiblyUpload("L_1", win(100, 1, 1));
    ASSERT_TRUE(handled(1, 1)) << "refused: kept";
    stats.recordAndPossiblyUpload("L_2", loss(50));
    ASSERT_TRUE(handled(2, 2)) << "lost: kept";
    // L_1 travels again beside L_2, each under its own level.
    EXPECT_NE(posts()[1].body.find("&level=L_1&numPlayed=1&numSuccess=1&totalScore=100&"), std::string::npos);
    EXPECT_NE(posts()[1].body.find("&level=L_2&numPlayed=1&numSuccess=0&totalScore=50&"), std::string::npos);
    stats.recordAndPossiblyUpload("L_1", loss(10));
    ASSERT_TRUE(handled(3, 0)) << "stored: gone";
    // The kept win and the new loss are one entry by now: two plays, 100 + 10 = 110.
    EXPECT_NE(posts()[2].body.find("&level=L_1&numPlayed=2&numSuccess=1&totalScore=110&"), std::string::npos);
    stats.recordAndPossiblyUpload("L_3", loss(5));
    ASSERT_TRUE(handled(4, 0));
    EXPECT_EQ(posts()[3].body.find("L_1"), std::string::npos) << "nothing stored is sent twice";
}

}  // namespace
