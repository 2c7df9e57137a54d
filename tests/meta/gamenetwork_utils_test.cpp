// The game network as the game sees it: which reports the filters let through to the
// network, the sign-in at start and by hand with its re-checks, and the network's own
// screens; and the desktop's local network keeping what reached it.

#include "meta/gamenetwork_utils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/popups.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "meta/progress.h"
#include "social/local_game_network.h"
#include "test_app.h"

namespace {

using glimmerly::GamenetworkUtils;
using Report = GamenetworkUtils::Report;
using testing_support::TestApp;

Report achievement(std::string id, std::int64_t percent) { return {Report::Kind::achievement, std::move(id), percent}; }
Report score(std::string id, std::int64_t value) { return {Report::Kind::highScore, std::move(id), value}; }

glimmerly::AppOptions on(const std::string& platform) {
    glimmerly::AppOptions options;
    options.platform = platform;
    return options;
}

class GameNetworkTest : public ::testing::Test {
protected:
    // A test may launch several times, once per platform; each launch puts a new TestApp in t. The
    // 10 ms let the delayed callbacks of the start arrive before a test looks.
    void launch(const std::string& platform) {
        t = std::make_unique<TestApp>(on(platform));
        t->app->start();
        t->step(10);
    }
    // Looked up on each call, because relaunch() and the tests that swap app members leave earlier
    // references behind. local() throws std::bad_cast when another kind of network is in place.
    GamenetworkUtils& gn() { return *t->app->gamenetworkUtils; }
    glimmerly::LocalGameNetwork& local() { return dynamic_cast<glimmerly::LocalGameNetwork&>(*t->app->gameNetwork); }
    engine::Native& native() { return t->runtime->native(); }
    std::optional<std::string> topPopup() { return t->app->popups->getTypeOfTopPopup(); }

    std::unique_ptr<TestApp> t;
};

TEST_F(GameNetworkTest, OnlyRealProgressReachesTheNetwork) {
    for (const char* platform : {"ios", "android", "desktop"}) {
        SCOPED_TRACE(platform);
        launch(platform);
        const bool android = std::string(platform) == "android";
        // Reports made while signed out are dropped, not queued: DOTS_1000 is missing from the
        // list below after the sign-in, and the 40 sent here does not stop the 40 sent later.
        gn().sendAchievementProgress("DOTS_1000", 100);
        gn().sendHighScore("total_stars", 40);
        EXPECT_TRUE(gn().reports().empty()) << "signed out";

        t->signInToGameNetwork();
        ASSERT_TRUE(gn().loggedIntoGN());
        // Capped to 100 on the way, which is why the plain 100 after it counts as no progress.
        gn().sendAchievementProgress("FB_FRIENDS", 167);  // five friends who play, of three asked for
        gn().sendAchievementProgress("FB_FRIENDS", 100);  // no higher than this run's
        gn().sendAchievementProgress(std::nullopt, 100);
        gn().sendAchievementProgress("", 100);
        gn().sendAchievementProgress("CgkIxxxxxQ", 100);  // an identifier never issued
        gn().sendAchievementProgress("STAGE_2", 6);        // Play Games knows only unlocks
        gn().sendAchievementProgress("STAGE_2", 13);
        gn().sendAchievementProgress("STAGE_2", 13);
        gn().sendHighScore("", 40);
        gn().sendHighScore(std::nullopt, 40);
        gn().sendHighScore("total_stars_xxxxx", 40);
        // A score passes only above the best sent so far: 40 goes through, the second 40 and the
        // 39 do not, 41 does.
        gn().sendHighScore("total_stars", 40);
        gn().sendHighScore("total_stars", 40);
        gn().sendHighScore("total_stars", 39);
        gn().sendHighScore("total_stars", 41);

        // Reports are compared in order. Android keeps three of them, as 6 and 13 percent unlock
        // nothing; iOS and the desktop keep five.
        std::vector<Report> expected = {achievement("FB_FRIENDS", 100)};
        if (!android) expected.insert(expected.end(), {achievement("STAGE_2", 6), achievement("STAGE_2", 13)});
        expected.insert(expected.end(), {score("total_stars", 40), score("total_stars", 41)});
        EXPECT_EQ(gn().reports(), expected);
        // What the filters held back never reached the network.
        EXPECT_EQ(local().achievementPercent("FB_FRIENDS"), 100);
        EXPECT_FALSE(local().achievementPercent("CgkIxxxxxQ"));
        // The network holds no STAGE_2 on Android; elsewhere it holds the higher of the two
        // percentages.
        EXPECT_EQ(local().achievementPercent("STAGE_2"), android ? std::nullopt : std::optional<double>(13));
        EXPECT_EQ(local().highScore("total_stars"), 41);
        EXPECT_FALSE(local().highScore("total_stars_xxxxx"));
    }
}

// A player who won levels before signing in finds them on the desktop's network: the
// total-stars board and the stage and star achievements have identifiers there, and the
// sign-in reports all that the player holds.
TEST_F(GameNetworkTest, SigningInOnTheDesktopReportsWhatThePlayerAlreadyHolds) {
    launch("desktop");
    auto& progress = *t->app->progress;
    // Thirty levels at three stars make 90 stars. Against a threshold of 50 that is 180 percent,
    // capped to 100; against 100 it is 90.
    for (int level = 1; level <= 30; ++level) {
        progress.recordLevelProgress(level, 500, 3);
        progress.incrementNumLevelsFinished();
    }
    EXPECT_TRUE(gn().reports().empty());
    t->signInToGameNetwork();
    const auto& reports = gn().reports();
    // Exactly once, at any place in the list; other reports are allowed.
    auto reported = [&](const Report& report) { return std::count(reports.begin(), reports.end(), report) == 1; };
    EXPECT_TRUE(reported(score(glimmerly::Progress::kDesktopTotalStarsLeaderboard, 90)));
    EXPECT_TRUE(reported(achievement("STAGE_1", 100)));
    EXPECT_TRUE(reported(achievement("STAGE_2", 100)));
    EXPECT_TRUE(reported(achievement("STARS_50", 100)));
    EXPECT_TRUE(reported(achievement("STARS_100", 90)));
    EXPECT_EQ(local().highScore(glimmerly::Progress::kDesktopTotalStarsLeaderboard), 90);
    EXPECT_EQ(local().achievementPercent("STAGE_2"), 100);
}

TEST_F(GameNetworkTest, ThirtySevenStarsOnIosAndOnAndroid) {
    for (const char* platform : {"ios", "android"}) {
        SCOPED_TRACE(platform);
        launch(platform);
        t->signInToGameNetwork();
        auto& progress = *t->app->progress;
        // 12 * 3 + 1 = 37 stars. Signing in first leaves nothing for the sign-in to report, so the
        // list holds only what the explicit call below sends.
        for (int level = 1; level <= 12; ++level) progress.recordLevelProgress(level, 100, 3);
        progress.recordLevelProgress(13, 100, 1);
        progress.reportEarnedStarsToGameNetwork();
        const auto& stars = t->app->globals.achIdForStars;
        std::vector<Report> expected;
        if (std::string(platform) == "ios") {
            // The highest threshold is reported first. Integer division rounds down: 3700 / 900
            // gives 4 and 3700 / 50 gives 74; thresholds below 37 would go past 100 and are
            // capped.
            for (auto entry = stars.rbegin(); entry != stars.rend(); ++entry) {
                expected.push_back(achievement(entry->ios, std::min(37 * 100 / entry->threshold, 100)));
            }
            EXPECT_EQ(expected.front(), achievement("ach_glimmerly_stars_900", 4));
            EXPECT_EQ(expected[10], achievement("ach_glimmerly_stars_50", 74));
        } else {
            // Android hears only of unlocks, and 37 stars reach just the first threshold.
            expected.push_back(achievement(stars.front().android, 100));
        }
        EXPECT_EQ(gn().reports(), expected);
    }
}

TEST_F(GameNetworkTest, AndroidSignsInAtStartOnlyAfterTheFirstSignInByHand) {
    launch("android");
    EXPECT_TRUE(native().alerts().empty()) << "no sign-in on the first run";
    EXPECT_FALSE(gn().loggedIntoGN());
    // The first run writes its record at once.
    EXPECT_EQ(t->app->saver->load(GamenetworkUtils::kSaveFile), nlohmann::json::object());

    // The saved record outlives the relaunch. It is still empty, so the start must not ask the
    // player to sign in.
    t->relaunch();
    t->step(10);
    EXPECT_TRUE(native().alerts().empty()) << "still never signed in";

    gn().loginGPGS();
    t->step(5);
    ASSERT_EQ(native().alerts().size(), 1u);
    native().pressAlertButton(1);  // "Cancel"
    t->step(5);
    EXPECT_FALSE(gn().loggedIntoGN());
    t->signInToGameNetwork();
    EXPECT_TRUE(gn().loggedIntoGN());
    EXPECT_EQ(t->app->saver->load(GamenetworkUtils::kSaveFile), nlohmann::json({{"loggedInBefore", true}}));

    t->relaunch();
    t->step(10);
    EXPECT_TRUE(native().alerts().empty()) << "the network remembers its player";
    EXPECT_TRUE(gn().loggedIntoGN()) << "signed in at start";
}

TEST_F(GameNetworkTest, IosAndTheDesktopHearWhoIsSignedInAtInit) {
    for (const char* platform : {"ios", "desktop"}) {
        SCOPED_TRACE(platform);
        launch(platform);
        EXPECT_FALSE(gn().loggedIntoGN());
        // With false no sign-in may be started for the screen; the 2000 ms give a popup or an
        // alert time to appear if one were wrongly opened.
        gn().showAchievements(false);
        t->step(2000);
        EXPECT_FALSE(topPopup()) << "not signed in, and no sign-in asked for";
        EXPECT_TRUE(native().alerts().empty());
        t->signInToGameNetwork();
        t->relaunch();
        // No login call is made here: the network's init alone has to tell who is signed in.
        t->step(10);
        EXPECT_TRUE(gn().loggedIntoGN());
        EXPECT_TRUE(gn().loggedInBefore());
    }
}

// A network whose sign-in completes some time after it answered the login.
class LateNetwork final : public engine::GameNetwork {
public:
    void init(const std::string&, engine::GameNetworkListener) override {}
    // Counts how often the sign-in is looked at, hence the mutable counter, and goes by the
    // runtime's clock, which step() moves.
    bool isConnected() const override {
        ++checks;
        return engine::Runtime::current().now() >= connectsAt;
    }
    // The login event comes 1 ms later whether or not the player is connected, so the code under
    // test has to ask isConnected() before it believes it. It is sent through a timer rather than
    // inside login().
    void login(bool, engine::GameNetworkListener listener) override {
        engine::timer::performWithDelay(1, [listener](int) { listener({engine::GameNetworkEvent::Type::login}); });
    }
    void setHighScore(const std::string&, std::int64_t, engine::GameNetworkListener) override {}
    void unlockAchievement(const std::string&, double, bool) override {}
    void show(const std::string& screen) override { shown.push_back(screen); }

    double connectsAt = 0;
    mutable int checks = 0;
    std::vector<std::string> shown;
};

TEST_F(GameNetworkTest, AFailedSignInIsCheckedAgainEveryTenSecondsThreeTimes) {
    launch("android");
    auto owned = std::make_unique<LateNetwork>();
    auto& late = *owned;
    // The utils are rebuilt after the network is swapped, so that they begin with no sign-in state
    // and use the new one. The reference late stays valid because the app now owns the object.
    t->app->gameNetwork = std::move(owned);
    t->app->gamenetworkUtils = std::make_unique<GamenetworkUtils>(*t->app);

    // The login is checked at about 1 ms, then at 10 and 20 seconds. The player connects at 15, so
    // the check at 10 fails and the one at 20 succeeds.
    late.connectsAt = t->runtime->now() + 15000;
    gn().showLeaderboards(true);
    t->step(5);
    EXPECT_EQ(late.checks, 1);
    t->step(10000);
    EXPECT_EQ(late.checks, 2);
    EXPECT_FALSE(gn().loggedIntoGN());
    t->step(10000);
    EXPECT_EQ(late.checks, 3);
    EXPECT_TRUE(gn().loggedIntoGN()) << "the second re-check finds the player";
    t->step(30000);
    EXPECT_EQ(late.checks, 3) << "no more re-checks";
    EXPECT_TRUE(late.shown.empty()) << "a re-check shows no screen";

    // Never connected: three re-checks, then nothing.
    t->app->gamenetworkUtils = std::make_unique<GamenetworkUtils>(*t->app);
    // A moment the clock does not reach here. The login's own check and three re-checks make four,
    // the last near 30 seconds; the rest of the 60 shows that no fifth follows.
    late.connectsAt = 1e12;
    late.checks = 0;
    gn().loginGPGS();
    t->step(60000);
    EXPECT_EQ(late.checks, 4);
    EXPECT_FALSE(gn().loggedIntoGN());
}

TEST_F(GameNetworkTest, TheLocalNetworkKeepsTheBestOfEachAcrossLaunchesAndShowsThem) {
    launch("desktop");
    t->signInToGameNetwork();
    auto& network = local();
    network.unlockAchievement("LOOPS_80", 40, true);
    network.unlockAchievement("LOOPS_80", 30, true);  // a network never lowers
    network.unlockAchievement("DOTS_1000", 100, true);
    network.setHighScore("total_stars", 12, nullptr);
    network.setHighScore("total_stars", 9, nullptr);

    t->relaunch();
    t->step(10);
    EXPECT_EQ(local().achievementPercent("LOOPS_80"), 40);
    EXPECT_EQ(local().achievementPercent("DOTS_1000"), 100);
    EXPECT_EQ(local().highScore("total_stars"), 12);

    gn().showAchievements(true);
    t->step(400);
    ASSERT_EQ(topPopup(), "achievements");
    EXPECT_EQ(t->app->popups->getTopPopup()->module, "local_game_network");
    // The first screen is taken off, so that what is on top next comes from the second call.
    t->app->popups->pop();
    gn().showLeaderboards(true);
    t->step(400);
    EXPECT_EQ(topPopup(), "leaderboards");
}

TEST_F(GameNetworkTest, ADamagedLocalRecordKeepsWhatIsSound) {
    launch("desktop");
    // A bad entry costs only itself: an empty id, a percent that is text, huge or negative, and an
    // entry that is no object are skipped. Scores that are no list count as none, and signedIn
    // still holds.
    t->app->saver->save({{"signedIn", true},
                         {"achievements",
                          {{{"id", "DOTS_1000"}, {"percent", 100}},
                           {{"id", ""}, {"percent", 5}},
                           {{"id", "LOOPS_80"}, {"percent", "lots"}},
                           {{"id", "FB_LOGIN"}, {"percent", 1e300}},
                           {{"id", "BUBBLES_15"}, {"percent", -3}},
                           {{"id", "STAGE_1"}, {"percent", 30}},
                           {{"id", "DOTS_1000"}, {"percent", 40}},
                           {{"id", "STAGE_1"}, {"percent", 60}},
                           "junk"}},
                         {"scores", 7}},
                        glimmerly::LocalGameNetwork::kSaveFile);
    t->relaunch();
    t->step(10);
    EXPECT_TRUE(local().isConnected());
    // The better value wins in either order: 100 before 40 for DOTS_1000, 30 before 60 for
    // STAGE_1.
    EXPECT_EQ(local().achievementPercent("DOTS_1000"), 100) << "an id saved twice keeps its best";
    EXPECT_EQ(local().achievementPercent("STAGE_1"), 60);
    EXPECT_FALSE(local().achievementPercent("LOOPS_80"));
    EXPECT_FALSE(local().achievementPercent("FB_LOGIN"));
    EXPECT_FALSE(local().achievementPercent("BUBBLES_15"));
    EXPECT_FALSE(local().highScore("total_stars"));
    // A file under the damaged name, number 1, shows that the bad record was set aside and not
    // just overwritten.
    EXPECT_TRUE(std::filesystem::exists(t->documents.path() /
                                        glimmerly::Saver::damagedName(glimmerly::LocalGameNetwork::kSaveFile, 1)));

    // A score no whole number holds, saved or reported, is kept as one that reads back.
    t->app->saver->save({{"signedIn", true}, {"scores", {{{"id", "total_stars"}, {"value", 1e300}}}}},
                        glimmerly::LocalGameNetwork::kSaveFile);
    t->relaunch();
    t->step(10);
    EXPECT_FALSE(local().highScore("total_stars"));
    // The largest 64-bit value is capped to kMaxCount, which has to come through saving and
    // loading; the 1e300 read from a file is dropped instead.
    local().setHighScore("all_time", std::numeric_limits<std::int64_t>::max(), nullptr);
    t->relaunch();
    t->step(10);
    EXPECT_EQ(local().highScore("all_time"), glimmerly::records::kMaxCount);
    gn().showLeaderboards(true);
    t->step(400);
    EXPECT_EQ(topPopup(), "leaderboards");
}

}  // namespace
