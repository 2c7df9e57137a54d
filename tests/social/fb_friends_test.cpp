/*
 * Checks how the friends list and the friends' progress are fetched, kept and refreshed, with time
 * moved by advancing the app's wall clock. The first tests log in to the fixture's game server and
 * count the commands it received, which shows whether a call used the saved data or went out. The
 * later ones put a scripted peer in the server's place, to give answers that are empty, malformed
 * or marked as failed. Throughout, a refresh that brings nothing usable must still end in a
 * callback and must leave the data already held untouched.
 */
#include <gtest/gtest.h>

#include "lib/toast.h"
#include "meta/friends_progress.h"
#include "screens/friends_gifts.h"
#include "social/fb_friends.h"
#include "social/fb_utils.h"
#include "social_fixture.h"

namespace social_test {

namespace {

using nlohmann::json;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;

// In seconds, the unit advanceWall takes.
constexpr double kHour = 3600;

TEST_F(SocialTest, TheFriendsListIsFetchedAtARunsFirstLoginAndAgainOnlyAfterTwelveHours) {
    logIn();
    EXPECT_EQ(count("Games_GetFriends"), 0) << "the first connection learns the user id only after it";
    // The user id is saved by now, so this run's login can fetch the list.
    relaunch();
    ASSERT_TRUE(waitFor([&] { return app->fbFriends->getNumFriends() == 4; }));
    EXPECT_EQ(app->fbFriends->snapshot(), json::parse(R"([
        {"id":"100002","name":"Kit Alder","installed":true},
        {"id":"100003","name":"Sam Fenwick","installed":true},
        {"id":"100005","name":"Alex Tarn","installed":false},
        {"id":"100004","name":"Jo Brackley","installed":false}])"))
        << "those who play, then those who can be invited";
    const auto* body = lastCommand("Games_GetFriends");
    ASSERT_TRUE(body);
    // Compared as one prefix, so the order of these fields is checked along with their values.
    EXPECT_TRUE(body->body.starts_with(std::string("Command=Games_GetFriends&game=quarn&faid=") + kAppId + "&fid=" +
                                       kRobin));
    EXPECT_NE(body->body.find("&getTopFriends=false&forceFBV2=true&av="), std::string::npos);

    int done = 0;
    // Eleven hours is inside the twelve-hour limit, so the callback runs before the call returns
    // and no command is sent.
    t->runtime->advanceWall(11 * kHour);
    app->fbFriends->possiblyFetchAndSaveFriends([&] { ++done; });
    EXPECT_EQ(done, 1) << "fresh enough: at once";
    EXPECT_EQ(count("Games_GetFriends"), 1);

    // Together with the eleven hours above this makes thirteen, past the limit of twelve.
    t->runtime->advanceWall(2 * kHour);
    app->fbFriends->possiblyFetchAndSaveFriends([&] { ++done; });
    // Still 1 straight after the call: with a stale list the callback waits for the server's
    // answer.
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(waitFor([&] { return done == 2; }));
    EXPECT_EQ(count("Games_GetFriends"), 2);
}

TEST_F(SocialTest, FriendsProgressTellsWhoStandsAtALevelAndKeepsForAnHour) {
    logIn();
    EXPECT_TRUE(app->friendsProgress->isDataStale());
    EXPECT_TRUE(app->friendsProgress->getFriendsAtLevel(1).empty()) << "no data yet";
    bool ok = false;
    app->friendsProgress->getFriendsProgress([&] { ok = true; }, [] { FAIL(); });
    ASSERT_TRUE(waitFor([&] { return ok; }));
    EXPECT_FALSE(app->friendsProgress->isDataStale());
    // Kit has completed 4 levels, Sam 2 (the demo's scores).
    ASSERT_EQ(app->friendsProgress->getFriendsAtLevel(5).size(), 1u);
    EXPECT_EQ(app->friendsProgress->getFriendsAtLevel(5)[0].name, "Kit Alder");
    ASSERT_EQ(app->friendsProgress->getFriendsAtLevel(3).size(), 1u);
    EXPECT_EQ(app->friendsProgress->getFriendsAtLevel(3)[0].id, kSam);
    // Level 1 is where a friend with no completed level would stand, and the demo's scores hold
    // none.
    EXPECT_TRUE(app->friendsProgress->getFriendsAtLevel(1).empty());
    // One second past the hour is enough to make the data stale.
    t->runtime->advanceWall(kHour + 1);
    EXPECT_TRUE(app->friendsProgress->isDataStale());
}

// A clock far out of range (the driver's wall advance, a broken device) is no time: the
// social modules neither convert it unchecked nor store it, and go on fetching.
TEST_F(SocialTest, AWallClockWithNoRealTimeIsNoTimeForTheSocialModules) {
    logIn();
    // A finite double, but far beyond what any integer type holds; converting it to one would be
    // undefined behaviour.
    t->runtime->advanceWall(1e308);
    int done = 0;
    app->fbFriends->possiblyFetchAndSaveFriends([&] { ++done; });
    // Success and failure both count, because the point is that the call ends. One callback from
    // the friends list and one from here make the 2 awaited below.
    app->friendsProgress->getFriendsProgress([&] { ++done; }, [&] { ++done; });
    ASSERT_TRUE(glimmerly::fetchFriendsGifts(*app, nullptr, true));
    app->fbUtils->deleteRequest("1_100001");
    ASSERT_TRUE(waitFor([&] { return done == 2 && count("Games_GetAppRequests") == 1; }));
    EXPECT_EQ(app->fbUtils->getFbSavedData()["fbLastCommandSetTime"], 0) << "not set";
}

// Answers the game's server does not give, from a stand-in on 127.0.0.1.
class SocialAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        glimmerly::AppOptions options;
        options.server = peer.baseUrl();
        t = std::make_unique<testing_support::TestApp>(options);
        app = t->app.get();
        app->start();
        t->step(100);
    }
    // A later call replaces the answer given before, which lets a test change it between fetches.
    // The body is captured by value because the handler outlives this call.
    void answerCommands(std::string body, int status = 200) {
        peer.on("/es/s/CP", [body, status](const testing_support::RecordedRequest&) {
            return ScriptedAnswer{status, body, "application/json"};
        });
    }
    // Declared before the app and so destroyed after it: the server is still there while the app
    // shuts down.
    LoopbackServer peer;
    std::unique_ptr<testing_support::TestApp> t;
    // Borrowed from t, which owns the app.
    glimmerly::App* app = nullptr;
};

TEST_F(SocialAnswersTest, AFriendsAnswerThatIsEmptyOrNotAsDescribedKeepsTheSavedList) {
    // Bo has no "installed" field and counts as not playing, so two friends are saved and one of
    // them has the game.
    app->fbFriends->saveAllFriends(json::parse(R"([{"id":"7","name":"Ada","installed":true},{"id":"8","name":"Bo"}])"));
    // In turn: an empty list, no list, a failed status beside a usable entry, text that is not
    // JSON, entries without a usable id, and an array where an object belongs.
    for (const char* answer : {R"({"status":0,"friends":[]})", R"({"status":0})", R"({"status":1,"friends":[{"id":"9"}]})",
                               "not json", R"({"status":0,"friends":[{"id":"x/../y"},{"name":"no id"}]})",
                               R"([1,2])"}) {
        answerCommands(answer);
        // Thirteen hours in each round make the saved list stale again, so each answer is really
        // fetched.
        t->runtime->advanceWall(13 * kHour);
        bool done = false;
        testing::internal::CaptureStderr();
        app->fbFriends->possiblyFetchAndSaveFriends([&] { done = true; });
        // The result is kept and asserted only after the capture has ended. A failing ASSERT
        // returns at once and would leave stderr captured.
        const bool answered = testing_support::waitUntil(*t->runtime, [&] { return done; });
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answered) << answer;
        EXPECT_NE(said.find("Games_GetFriends: the answer lists no friend the game can use"), std::string::npos) << answer;
        EXPECT_EQ(app->fbFriends->getNumFriends(), 2) << answer;
        EXPECT_EQ(app->fbFriends->getFriendsWhoHaveInstalled().size(), 1u);
    }
}

TEST_F(SocialAnswersTest, FriendsProgressCountsFromTheLevelAfterTheHighestCompleted) {
    // Ada with 0 completed stands at level 1, Bo and Cy with 4 at level 5. Di's -3 and the entry
    // with the unusable id are dropped; the latter would otherwise stand at level 3.
    answerCommands(R"({"status":0,"friendsProgress":[{"id":"7","name":"Ada","highestLevelCompleted":0},
        {"id":"8","name":"Bo","highestLevelCompleted":4},{"id":"9","name":"Cy","highestLevelCompleted":4},
        {"id":"10","name":"Di","highestLevelCompleted":-3},{"id":"not a user","highestLevelCompleted":2}]})");
    bool ok = false;
    app->friendsProgress->getFriendsProgress([&] { ok = true; }, nullptr);
    ASSERT_TRUE(testing_support::waitUntil(*t->runtime, [&] { return ok; }));
    auto atFive = app->friendsProgress->getFriendsAtLevel(5);
    ASSERT_EQ(atFive.size(), 2u);
    EXPECT_EQ(atFive[0].name, "Bo");
    EXPECT_EQ(atFive[1].name, "Cy");
    ASSERT_EQ(app->friendsProgress->getFriendsAtLevel(1).size(), 1u);
    EXPECT_EQ(app->friendsProgress->getFriendsAtLevel(1)[0].name, "Ada");
    EXPECT_TRUE(app->friendsProgress->getFriendsAtLevel(3).empty()) << "entries out of range are left out";
}

TEST_F(SocialAnswersTest, AFailedProgressFetchKeepsWhatWasHeldAndSaysSoUnlessTheNetworkFailed) {
    // Gives the module something to lose: Bo at level 5, who must still be there after each failed
    // fetch.
    answerCommands(R"({"status":0,"friendsProgress":[{"id":"8","name":"Bo","highestLevelCompleted":4}]})");
    bool ok = false;
    app->friendsProgress->getFriendsProgress([&] { ok = true; }, nullptr);
    ASSERT_TRUE(testing_support::waitUntil(*t->runtime, [&] { return ok; }));

    // A failed status, text that is not JSON, and a list of the wrong type all take the failure
    // path and show the same toast.
    for (const char* answer : {R"({"status":3})", "not json", R"({"status":0,"friendsProgress":"none"})"}) {
        answerCommands(answer);
        bool failed = false;
        app->friendsProgress->getFriendsProgress([] { FAIL(); }, [&] { failed = true; });
        ASSERT_TRUE(testing_support::waitUntil(*t->runtime, [&] { return failed; })) << answer;
        EXPECT_EQ(app->toast->snapshot()["text"], "Could not get friends' progress");
        EXPECT_EQ(app->friendsProgress->getFriendsAtLevel(5).size(), 1u) << answer;
        // Cleared so that the next round's check cannot be met by this round's toast.
        app->toast->hide();
        t->step(300);
    }

    glimmerly::AppOptions offline;
    // Connections to this address are refused, so the fetch fails without any answer to judge.
    offline.server = LoopbackServer::refusingUrl();
    testing_support::TestApp away(offline);
    away.app->start();
    bool failed = false;
    away.app->friendsProgress->getFriendsProgress([] { FAIL(); }, [&] { failed = true; });
    ASSERT_TRUE(testing_support::waitUntil(*away.runtime, [&] { return failed; }));
    // No toast or a different one will do; only the message about progress is ruled out here.
    EXPECT_TRUE(away.app->toast->snapshot().is_null() ||
                away.app->toast->snapshot()["text"] != "Could not get friends' progress");
}

}  // namespace

}  // namespace social_test
