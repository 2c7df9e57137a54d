/*
 * Checks the player's progress record: lives and their regrowth, stages, tickets, level results,
 * and what is reported to the game network. The app runs on a simulated clock, so hours away or a
 * broken clock take no real time. Many cases write a record through the saver, relaunch, and read
 * back both the progress object and the file, because what counts is what survives a restart. The
 * report cases run on the "ios" platform with a signed-in player and compare the reports that have
 * arrived since the last look.
 */
#include "meta/progress.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/saver.h"
#include "meta/gamenetwork_utils.h"
#include "meta/settings.h"
#include "support/asked_reports.h"
#include "support/test_app.h"

using glimmerly::GamenetworkUtils;
using glimmerly::Progress;
using testing_support::TestApp;

namespace {

// Wall time in seconds at which every test app starts; expected timestamps are derived from it.
constexpr double kWall = 1'700'000'000;

class ProgressTest : public ::testing::Test {
protected:
    // The platform has to be known before the app is built, so it comes in through the constructor
    // and not through SetUp(). A derived fixture passes its own.
    explicit ProgressTest(std::string platform = "desktop") : t(options(std::move(platform)), kWall) {}

    // Static because it runs while t is being initialised, before the fixture is complete.
    static glimmerly::AppOptions options(std::string platform) {
        glimmerly::AppOptions o;
        o.platform = std::move(platform);
        return o;
    }
    void SetUp() override { launch(); }
    // Start-up with no network: the settings exchange fails at once.
    void launch() {
        t.app->start();
        t.step(10);
    }
    // Moves the wall clock and relaunches with no step in between, so the time away is first seen
    // by the new run and not by a tick of the old one.
    void relaunchAfter(double secondsAway) {
        t.runtime->advanceWall(secondsAway);
        t.relaunch();
        t.step(10);
    }
    // Looked up through t.app on each call, so that after a relaunch it reaches the progress of
    // the current run.
    Progress& progress() { return *t.app->progress; }
    // Reads the file again each time and gives a JSON null if there is none to load.
    nlohmann::json saved() { return t.app->saver->load("scores.txt").value_or(nullptr); }
    double wall() { return t.runtime->wallTime(); }

    TestApp t;
};

// A new player has eight lives, no running lives clock (anchor 0) and a record for level 0 only. A
// level without a record reads as {0, 0, -1, -1}: no points, no stars, and -1 for the two values
// that are unknown.
TEST_F(ProgressTest, FirstLaunchRecord) {
    const auto record = saved();
    EXPECT_EQ(record["lives"], 8);
    EXPECT_EQ(record["livesTimerAnchor"], 0);
    for (const char* key : {"powerupReshuffleCount", "powerupPopCount", "powerupYinyangCount", "numGamesPlayed",
                            "numLevelsFinished"}) {
        EXPECT_EQ(record[key], 0) << key;
    }
    EXPECT_EQ(record["levels"], nlohmann::json({{"0", {{"best", 0}, {"stars", 0}, {"when", kWall}, {"avwr", 147}}}}));
    EXPECT_EQ(record["stages"], nlohmann::json::object());
    EXPECT_EQ(record["powerupUnlockedCongratsShown"], nlohmann::json({false, false, false}));
    EXPECT_EQ(progress().snapshot(), record);
    EXPECT_TRUE(progress().hasMadeNoProgressInGame());
    EXPECT_EQ(progress().getLevelProgress(7), (Progress::LevelProgress{0, 0, -1, -1}));
}

// A life takes 1200 seconds. The first tick after the loss sets the anchor, the start of the
// period.
TEST_F(ProgressTest, OneLifeSpentRegrowsAtTheFirstTickAfterThePeriod) {
    progress().subtractLife();
    t.step(1000);
    const auto anchor = progress().getLivesTimerAnchor();
    EXPECT_NEAR(anchor, wall(), 1);
    EXPECT_EQ(saved()["livesTimerAnchor"], anchor);

    // Tick by tick up to the end of the period: the life comes at the first tick past it.
    t.runtime->advanceWall(anchor + 1195 - wall());
    // Starts 5 seconds before the end and moves about a second per step. The bound of 10 ticks
    // ends the loop if the life never comes, and 1202 leaves room for the tick that first passes
    // 1200.
    for (int ticks = 0; progress().getLives() < 8 && ticks < 10; ++ticks) {
        EXPECT_LE(wall() - anchor, 1202);
        t.step(1000);
    }
    EXPECT_EQ(progress().getLives(), 8);
    EXPECT_GT(wall() - anchor, 1200);
    // The next tick finds the lives full and stops the clock by setting the anchor to 0.
    t.step(1000);
    EXPECT_EQ(progress().getLivesTimerAnchor(), 0);
}

// 3000 seconds hold two whole periods of 1200, so two lives are added to the two. The remaining
// 600 seconds are not credited: the new period starts at the present time.
TEST_F(ProgressTest, FiftyMinutesAwayFromTwoLivesGrantsTwoAndRestartsThePeriod) {
    progress().setLives(2);
    // The tick sets the anchor from which the time away is measured.
    t.step(1000);
    relaunchAfter(50 * 60);
    t.step(1000);
    EXPECT_EQ(progress().getLives(), 4);
    EXPECT_NEAR(progress().getLivesTimerAnchor(), wall(), 1);
}

// 36000 seconds would be worth 30 lives, but regrowth stops at 8.
TEST_F(ProgressTest, TenHoursAwayFromNoLivesFillsUpToTheMaximum) {
    progress().setLives(0);
    t.step(1000);
    relaunchAfter(10 * 3600);
    t.step(1000);
    EXPECT_EQ(progress().getLives(), 8);
    EXPECT_EQ(saved()["lives"], 8);
}

// addLives() stops at 8, while setLives() may go above it. Lives above the maximum are left alone
// by the ticks and keep the clock off.
TEST_F(ProgressTest, LivesBounds) {
    progress().addLives(5);
    EXPECT_EQ(progress().getLives(), 8);
    progress().setLives(12);
    t.step(2000);
    EXPECT_EQ(progress().getLives(), 12);
    EXPECT_EQ(progress().getLivesTimerAnchor(), 0);
}

// Stage 3 is open from the start and stage 4 is the first that needs unlocking. The unlock is in
// the file without any step in between, so quitting right afterwards does not lose it.
TEST_F(ProgressTest, StagesUnlockWithTicketsBeyondTheFreeOnes) {
    EXPECT_TRUE(progress().isStageUnlocked(3));
    EXPECT_FALSE(progress().isStageUnlocked(4));
    EXPECT_EQ(progress().lowestStageStillLocked(), 4);
    progress().unlockStage(4);
    EXPECT_TRUE(progress().isStageUnlocked(4));
    EXPECT_EQ(progress().lowestStageStillLocked(), 5);
    EXPECT_EQ(saved()["stages"]["4"]["unlocked"], true);
}

// Ids are text and time tickets are numbers, which is why the argument types are spelled out. The
// repeated id is kept once, leaving three tickets, and the two negative ones are those counted as
// fake. The file keeps them in the order in which they were added.
TEST_F(ProgressTest, TicketsAreKeptOncePerIdAndTimeTicketsAreNegative) {
    ASSERT_FALSE(progress().isStageUnlocked(5));
    progress().addTicketsToStage(5, std::string("100004567"));
    progress().addTicketsToStage(5, std::string("100004567"));
    progress().addTicketsToStage(5, std::int64_t{-1});
    progress().addTicketsToStage(5, std::int64_t{-2});
    EXPECT_EQ(progress().getTicketsForStage(5).size(), 3u);
    EXPECT_EQ(progress().getNumberOfFakeTickets(5), 2);
    EXPECT_EQ(saved()["stages"]["5"]["tickets"], nlohmann::json({"100004567", -1, -2}));

    progress().setNumTicketsRequested(5, 4);
    progress().setTicketsTimerAnchor(5, kWall - 60);
    t.relaunch();
    t.step(10);
    EXPECT_EQ(progress().getNumTicketsRequested(5), 4);
    EXPECT_EQ(progress().getTicketsTimerAnchor(5), kWall - 60);
    EXPECT_EQ(progress().getNumberOfFakeTickets(5), 2);
}

// Sets one value of each kind and leaves its neighbour alone, so a mixed-up key would show:
// powerup 2 is marked but 1 is not, and one of the two hints is seen but not the other. The pop
// count is set after the free powerups are awarded, so 5 replaces whatever the award gave.
TEST_F(ProgressTest, LevelsPowerupsAndFlagsSurviveARelaunch) {
    progress().recordLevelProgress(1, 850, 2);
    progress().recordLevelProgress(2, 400, 1);
    progress().incrementNumLevelsFinished();
    progress().awardFreePowerups();
    progress().setPowerupPopCount(5);
    progress().setSeenDykLonger(true);
    progress().setAlreadyShowedPowerupUnlockedCongrats(2, true);
    progress().markAsEarnedPowerupsForFbLogin();
    t.relaunch();
    t.step(10);
    EXPECT_EQ(progress().getLevelProgress(1), (Progress::LevelProgress{850, 2, static_cast<std::int64_t>(kWall), 147}));
    EXPECT_EQ(progress().getTotalStars(), 3);
    EXPECT_EQ(progress().getNumLevelsFinished(), 1);
    EXPECT_EQ(progress().getPowerupReshuffleCount(), 1);
    EXPECT_EQ(progress().getPowerupPopCount(), 5);
    EXPECT_TRUE(progress().getSeenDykLonger());
    EXPECT_FALSE(progress().getSeenDykPowerups());
    EXPECT_TRUE(progress().alreadyShowedPowerupUnlockedCongrats(2));
    EXPECT_FALSE(progress().alreadyShowedPowerupUnlockedCongrats(1));
    EXPECT_TRUE(progress().alreadyEarnedPowerupsForFbLogin());
}

// The first two records have no usable shape at all; the third is an object with bad values in it.
// Saving through the saver gives each a valid digest, so it is the content that is judged.
TEST_F(ProgressTest, BadRecordsGiveDefaultsWithoutCrashing) {
    const std::vector<nlohmann::json> records = {
        nlohmann::json::array({1, 2}),
        "text",
        {{"lives", "many"}, {"levels", {{"1", {{"best", "lots"}, {"stars", 2}}}, {"2", 7}}}, {"stages", {{"4", {{"tickets", 5}}}}},
         {"powerupUnlockedCongratsShown", {1, 2}}, {"fromANewerVersion", {{"x", 1}}}},
    };
    for (const auto& record : records) {
        t.app->saver->save(record, "scores.txt");
        t.relaunch();
        t.step(10);
        EXPECT_EQ(progress().getLives(), 8) << record;
        EXPECT_FALSE(progress().alreadyShowedPowerupUnlockedCongrats(1));
        EXPECT_FALSE(progress().isStageUnlocked(4));
        EXPECT_TRUE(progress().getTicketsForStage(4).empty());
    }
    // The run started from the third record is still going here. Its level 1 loses only the
    // unusable "best" and keeps its 2 stars, level 2, a bare number, counts for nothing, and the
    // unknown member is still in the file.
    EXPECT_EQ(progress().getLevelProgress(1), (Progress::LevelProgress{0, 2, -1, -1}));
    EXPECT_EQ(progress().getTotalStars(), 2);
    EXPECT_EQ(saved()["fromANewerVersion"], nlohmann::json({{"x", 1}}));
}

// Every save file read at start, signed with a valid digest and holding a value
// nested far deeper than any record: once this crashed every launch before the title.
TEST_F(ProgressTest, DeeplyNestedSignedSaveFilesGiveDefaultsAtEveryStart) {
    // An object whose one member is 200,000 arrays deep; the brackets match, so it is well-formed
    // JSON.
    const std::string deep = R"({"other":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    const auto& config = t.app->config;
    // The digest file is named after the save file with "__" in front and holds the MD5 of prefix,
    // content and suffix. It has to match, or the file could be turned down for its digest before
    // its nesting matters.
    for (const char* name : {"scores.txt", "settings.txt", "bsi.txt", "language.txt", "sound.txt"}) {
        std::ofstream(t.documents.path() / name) << deep;
        std::ofstream(t.documents.path() / ("__" + std::string(name)))
            << engine::md5Hex(config.saveDigestPrefix + deep + config.saveDigestSuffix);
    }
    // The second launch starts from whatever the first one left on disk.
    for (int launch = 0; launch < 2; ++launch) {
        t.relaunch();
        t.step(10);
        EXPECT_EQ(progress().getLives(), 8);
        // One level record, level 0, just as on a first launch.
        EXPECT_EQ(saved()["levels"].size(), 1u);
    }
}

// "wall advance 1e308" once stored INT64_MIN as the anchor, and lives never regrew.
TEST_F(ProgressTest, AWallClockFarFromAnyRealTimeLeavesTheLivesClockAlone) {
    // Five lives leave room for regrowth, so a clock jump that was believed would show up as extra
    // lives.
    progress().setLives(5);
    t.step(1000);
    const auto anchor = progress().getLivesTimerAnchor();
    ASSERT_NEAR(anchor, kWall, 2);
    for (double away : {1e308, -1e308}) {
        t.runtime->advanceWall(away);
        // Three seconds let several ticks run on the broken clock; none of them may move the
        // anchor or grant a life.
        t.step(3000);
        EXPECT_EQ(progress().getLivesTimerAnchor(), anchor) << away;
        EXPECT_EQ(saved()["livesTimerAnchor"], anchor) << away;
        EXPECT_EQ(progress().getLives(), 5) << away;
        progress().recordLevelProgress(1, 100, 1);
        EXPECT_EQ(progress().getLevelProgress(1).when, 0) << "unknown, not a time from the broken clock";
    }
}

// What a record holds beyond any real time or count reads as unknown or missing,
// never as a value the clock and the counts then overflow on.
TEST_F(ProgressTest, TimesAndCountsBeyondTheirRangeReadAsUnknownOrMissing) {
    const auto now = static_cast<std::int64_t>(kWall);
    // "lives", "best" and "stars" are usable and must be kept; the times and counts around them
    // are not. The games count is the largest 64-bit integer, so adding one to it would overflow.
    t.app->saver->save({{"lives", 2},
                        {"livesTimerAnchor", -9'000'000'000'000'000'000},
                        {"numGamesPlayed", 9'223'372'036'854'775'807},
                        {"numLevelsFinished", 1e9},
                        {"powerupPopCount", 1e15},
                        {"levels", {{"1", {{"best", 500}, {"stars", 2}, {"when", 1234}}}}},
                        {"stages", {{"4", {{"numTicketsRequested", -1e12}, {"ticketsTimerAnchor", 1e15}}}}}},
                       "scores.txt");
    t.relaunch();
    t.step(10);
    EXPECT_EQ(progress().getLivesTimerAnchor(), 0);
    EXPECT_EQ(progress().getNumGamesPlayed(), 0);
    EXPECT_EQ(progress().getNumLevelsFinished(), 0);
    EXPECT_EQ(progress().getPowerupPopCount(), 0);
    // The time 1234 lies far too early to be real and reads as -1, unknown, while the points and
    // stars beside it stay.
    EXPECT_EQ(progress().getLevelProgress(1), (Progress::LevelProgress{500, 2, -1, -1}));
    EXPECT_EQ(progress().getNumTicketsRequested(4), 0);
    EXPECT_EQ(progress().getTicketsTimerAnchor(4), 0);
    // Counting goes on from the 0 that replaced the unusable value.
    progress().incrementNumGamesPlayed();
    EXPECT_EQ(progress().getNumGamesPlayed(), 1);
    // The lives clock starts a new period from now and regrows as usual.
    t.step(1000);
    EXPECT_NEAR(progress().getLivesTimerAnchor(), now, 2);
    // One second more than the 1200 of a period, so exactly one life is added to the two.
    t.runtime->advanceWall(1201);
    t.step(1000);
    EXPECT_EQ(progress().getLives(), 3);
}

// A clock that ran ahead and came back would leave the anchor in the future and hold
// every life back until the clock reached it again.
TEST_F(ProgressTest, AnAnchorAheadOfTheClockStartsTheRegrowthPeriodAgain) {
    // The anchor is a year of 365 days ahead, a time that is valid in itself and wrong only in
    // relation to the clock.
    t.app->saver->save({{"lives", 2}, {"livesTimerAnchor", kWall + 365 * 86400}}, "scores.txt");
    t.relaunch();
    t.step(1000);
    // The first tick moves the anchor back to the present time, so the next life is due one period
    // from now.
    EXPECT_NEAR(progress().getLivesTimerAnchor(), wall(), 2);
    t.runtime->advanceWall(1201);
    t.step(1000);
    EXPECT_EQ(progress().getLives(), 3);
}

// "moves", "replay", "note", "keys" and "theme" are not read by the game but must be carried along
// when the file is rewritten.
TEST_F(ProgressTest, FieldsOfAnotherVersionSurviveInsideLevelAndStageRecords) {
    const nlohmann::json level = {{"best", 700}, {"stars", 3}, {"when", kWall}, {"avwr", 150},
                                  {"moves", 12}, {"replay", {{"seed", 9}}}, {"note", "fast"}};
    const nlohmann::json stage = {{"unlocked", true}, {"numTicketsRequested", 2}, {"ticketsTimerAnchor", 0},
                                  {"tickets", nlohmann::json::array()}, {"keys", {1, 2}}, {"theme", "ice"}};
    t.app->saver->save({{"levels", {{"1", level}}}, {"stages", {{"4", stage}}}}, "scores.txt");
    t.relaunch();
    t.step(10);
    // Both changes cause a rewrite. Level 1 is not touched and must come out identical; stage 4 is
    // changed itself and may differ only in its tickets.
    progress().recordLevelProgress(2, 100, 1);
    progress().addTicketsToStage(4, std::string("100004567"));
    auto record = saved();
    EXPECT_EQ(record["levels"]["1"], level);
    auto withTicket = stage;
    withTicket["tickets"] = {"100004567"};
    EXPECT_EQ(record["stages"]["4"], withTicket);
}

// Records that pass their digest but have the wrong shape, or values their owner
// cannot use, were replaced by defaults with no copy at all.
TEST_F(ProgressTest, ARecordReplacedByDefaultsIsKeptFirst) {
    // The first two records have the wrong shape as a whole, the others hold values of the wrong
    // type under known names. They belong to different parts of the app, so all are saved first
    // and a single relaunch reads them.
    const std::vector<std::pair<std::string, nlohmann::json>> records = {
        {"scores.txt", {1, 2}},
        {"settings.txt", "text"},
        {"bsi.txt", {{"sessionNumber", "many"}}},
        {"language.txt", {{"lastLanguage", 7}}},
        {"sound.txt", {{"soundOn", "yes"}}},
        {"fb.txt", {{"fbCurrentDialogMethod", 7}, {"fbUploadedToServer", "yes"}}},
    };
    for (const auto& [name, record] : records) t.app->saver->save(record, name);
    t.relaunch();
    t.step(10);
    for (const auto& [name, record] : records) {
        // The copy is plain JSON under the name that damagedName() gives for number 1, and must
        // equal the record that was replaced.
        std::ifstream copy(t.documents.path() / glimmerly::Saver::damagedName(name, 1));
        ASSERT_TRUE(copy) << name;
        EXPECT_EQ(nlohmann::json::parse(copy), record) << name;
    }
    // Values left out of a record that is kept are kept aside as well.
    t.app->saver->save({{"lives", 2}, {"numGamesPlayed", "lots"}}, "scores.txt");
    // This copy gets number 2, so the one kept earlier is not overwritten. The record itself stays
    // in use: its 2 lives count, and only the bad number is left out.
    t.relaunch();
    t.step(10);
    std::ifstream copy(t.documents.path() / glimmerly::Saver::damagedName("scores.txt", 2));
    ASSERT_TRUE(copy);
    EXPECT_EQ(nlohmann::json::parse(copy)["numGamesPlayed"], "lots");
    EXPECT_EQ(progress().getLives(), 2);
}

// A record with a "highScore" and no levels hands that score to level 0 as its best. The other
// missing fields are filled in and written back.
TEST_F(ProgressTest, RecordWithoutLevelsSeedsLevelZeroFromTheHighScore) {
    t.app->saver->save({{"highScore", 4321}, {"lives", 3}}, "scores.txt");
    t.relaunch();
    t.step(10);
    EXPECT_EQ(progress().getLevelProgress(0).best, 4321);
    EXPECT_EQ(progress().getLives(), 3);
    EXPECT_EQ(saved()["numLevelsFinished"], 0);
}

class ProgressReportTest : public ProgressTest {
protected:
    ProgressReportTest() : ProgressTest("ios") {}
    void SetUp() override {
        // The base SetUp() starts the app, which must be running before the player can sign in.
        ProgressTest::SetUp();
        t.signInToGameNetwork();
    }
    using Report = GamenetworkUtils::Report;
    static Report achievement(std::string id, std::int64_t percent) {
        return {Report::Kind::achievement, std::move(id), percent};
    }
    // reports() gives the whole list so far, and seen_ marks how much of it was returned before,
    // so each call yields only what is new. After a relaunch the list starts again and seen_ must
    // go back to 0, or begin() + seen_ could point past the end.
    std::vector<Report> takeReports() {
        auto reports = t.app->gamenetworkUtils->reports();
        std::vector<Report> fresh(reports.begin() + static_cast<long>(seen_), reports.end());
        seen_ = reports.size();
        return fresh;
    }
    void finishLevels(int n) {
        for (int i = 0; i < n; ++i) progress().incrementNumLevelsFinished();
    }
    std::size_t seen_ = 0;
};

// A stage has 15 levels and the newest stage is reported first. With 16 finished, stage 2 stands
// at 1 of 15, 6 percent after rounding down. With 30 it is complete, and stage 1, already reported
// at 100, is not sent again.
TEST_F(ProgressReportTest, StageAchievements) {
    finishLevels(16);
    progress().reportCompletedStagesToGameNetwork();
    EXPECT_EQ(takeReports(), (std::vector<Report>{achievement("ach_glimmerly_stage_2", 6),
                                                  achievement("ach_glimmerly_stage_1", 100)}));
    finishLevels(14);
    progress().reportCompletedStagesToGameNetwork();
    EXPECT_EQ(takeReports(), (std::vector<Report>{achievement("ach_glimmerly_stage_2", 100)}));
}

TEST_F(ProgressReportTest, NoStageBeforeTheFirstLevelAndNoIdBeyondTheTable) {
    progress().reportCompletedStagesToGameNetwork();
    EXPECT_TRUE(takeReports().empty());
    // 318 levels: 21 full stages and three levels of stage 22.
    finishLevels(15 * 21 + 3);
    progress().reportCompletedStagesToGameNetwork();
    // Stages 22 and 21 have no identifier, so only the table's twenty reach the network.
    auto reports = takeReports();
    ASSERT_EQ(reports.size(), 20u);
    EXPECT_EQ(reports.front(), achievement("ach_glimmerly_stage_20", 100));
    EXPECT_EQ(reports.back(), achievement("ach_glimmerly_stage_1", 100));
}

// Twenty levels with 3 stars make 60. The percentage is 60 * 100 / threshold, rounded down and
// capped at 100: 900 gives 6, 400 gives 15, and 50 would give 120. Reports go from the highest
// threshold to the lowest.
TEST_F(ProgressReportTest, StarAchievementsAndTheTotalStars) {
    for (int level = 1; level <= 20; ++level) progress().recordLevelProgress(level, 1000, 3);
    progress().reportEarnedStarsToGameNetwork();
    std::vector<Report> expected;
    for (auto [threshold, percent] : std::vector<std::pair<int, int>>{
             {900, 6}, {800, 7}, {700, 8}, {600, 10}, {500, 12}, {400, 15}, {300, 20}, {200, 30}, {150, 40},
             {100, 60}, {50, 100}, {25, 100}}) {
        expected.push_back(achievement("ach_glimmerly_stars_" + std::to_string(threshold), percent));
    }
    EXPECT_EQ(takeReports(), expected);

    // The same stars again bring the network nothing new.
    progress().reportEarnedStarsToGameNetwork();
    EXPECT_TRUE(takeReports().empty());

    // No total-stars leaderboard is configured by default; once one is, the total goes out.
    progress().reportTotalStarsToGameNetwork();
    EXPECT_TRUE(takeReports().empty());
    t.app->saver->save({{"t", {{"gc_ios_leaderboard_id", "glimmerly_total_stars"}}}}, "settings.txt");
    relaunchAfter(0);
    // The relaunched app has a new list of reports, so reading starts from its beginning.
    seen_ = 0;
    // Signing in on the new launch told the network all the player holds, the total first.
    const auto atSignIn = takeReports();
    ASSERT_FALSE(atSignIn.empty());
    EXPECT_EQ(atSignIn.front(), (Report{Report::Kind::highScore, "glimmerly_total_stars", 60}));
    EXPECT_EQ(atSignIn.back(), achievement("ach_glimmerly_stars_25", 100));
    progress().reportTotalStarsToGameNetwork();
    EXPECT_TRUE(takeReports().empty()) << "nothing higher";
}

TEST_F(ProgressReportTest, ALaterStarReportCompletesWhatTheRunHadNotReportedComplete) {
    auto starsReport = [](std::vector<std::pair<int, int>> percents) {
        std::vector<Report> reports;
        for (auto [threshold, percent] : percents)
            reports.push_back(achievement("ach_glimmerly_stars_" + std::to_string(threshold), percent));
        return reports;
    };
    // Spreads the total over levels at 3 stars each, so it must be a multiple of 3. Levels
    // recorded by an earlier call are recorded again with the same result and add nothing to the
    // sum.
    auto reachStars = [&](int total) {
        for (int level = 1; level <= total / 3; ++level) progress().recordLevelProgress(level, 1000, 3);
        progress().reportEarnedStarsToGameNetwork();
    };
    // Records each report that is asked for, including those that bring nothing new and so never
    // show up in takeReports(). Installing it comes before signing in again.
    auto& network = testing_support::AskedReports::installIn(*t.app);
    t.signInToGameNetwork();
    reachStars(21);
    // 21 of 25 stars are 84 percent, so no threshold is complete yet.
    ASSERT_EQ(takeReports().back(), achievement("ach_glimmerly_stars_25", 84));

    // 60 stars pass the 50 entry, which this run never reported complete: both it and
    // the 25 entry below it get their 100.
    reachStars(60);
    EXPECT_EQ(takeReports(), starsReport({{900, 6}, {800, 7}, {700, 8}, {600, 10}, {500, 12}, {400, 15}, {300, 20},
                                          {200, 30}, {150, 40}, {100, 60}, {50, 100}, {25, 100}}));

    // 105 stars: the 100 entry is newly complete; the 50 entry went out complete before,
    // so the report stops there.
    reachStars(105);
    EXPECT_EQ(takeReports(), starsReport({{900, 11}, {800, 13}, {700, 15}, {600, 17}, {500, 21}, {400, 26},
                                          {300, 35}, {200, 52}, {150, 70}, {100, 100}}));
    // The third call asks for 11 reports: ten from 900 down to 100, then 50, which it finds
    // complete already and where it stops. That last one is a repeat, so takeReports() above shows
    // only ten.
    EXPECT_EQ(network.asked.size(), 12u + 12u + 11u);
    EXPECT_EQ(network.asked.back(), achievement("ach_glimmerly_stars_50", 100));
}

}  // namespace
