// The outcome step and the result popup that shows it: stars landing with their chimes,
// what is recorded and reported for each kind of result, and which action each way of
// closing runs.

#include "screens/popup_result_quarn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/accessibility.h"
#include "lib/record_values.h"
#include "lib/saver.h"
#include "meta/gamenetwork_utils.h"
#include "meta/level_stats.h"
#include "meta/progress.h"
#include "meta/level.h"
#include "play/level_outcome_step.h"
#include "popup_test_app.h"
#include "screens/heart_display.h"

namespace {

using glimmerly::PopupResultQuarn;
using nlohmann::json;

// A win is worth one star whatever the first threshold says: a score of 0 earns as much as 100.
// The other two thresholds are inclusive, so 199 gives one star, 200 two and 300 three.
TEST(PopupResultStars, OneStarForAWinThenTheSecondAndThirdThresholds) {
    glimmerly::LevelSpec level;
    level.starThresholds = {100, 200, 300};
    struct Case {
        std::int64_t score;
        int stars;
    };
    for (const Case& c : {Case{0, 1}, Case{100, 1}, Case{199, 1}, Case{200, 2}, Case{299, 2}, Case{300, 3},
                          Case{5000, 3}}) {
        EXPECT_EQ(glimmerly::starsEarned(level, c.score), c.stars) << c.score;
    }
    level.starThresholds = {100};
    EXPECT_EQ(glimmerly::starsEarned(level, 5000), 1) << "missing thresholds are never reached";
}

class PopupResultTest : public testing_support::PopupTest {
protected:
    void SetUp() override {
        // A total-stars leaderboard among the saved settings, and a player signed in to
        // the game network, so what the popup reports reaches it.
        glimmerly::Saver(t.documents.path(), app.config.saveDigestPrefix, app.config.saveDigestSuffix)
            .save({{"t", {{"gc_ios_leaderboard_id", "glimmerly_total_stars"}}}}, "settings.txt");
        // The settings are written before this call, so they are already on disk when the base
        // fixture sets up. The sign-in and the catalogue come after it, as they work on what it
        // prepares.
        PopupTest::SetUp();
        t.signInToGameNetwork();
        catalogue({level({})});
    }

    // The decided play recorded by the outcome step.
    glimmerly::LevelOutcome outcome(bool success, double score, double timeLeft = 0, double movesLeft = 0) {
        // Settles the play first and then records it, so lives, stars and reports have changed
        // before a popup exists. Each call records once more: calling it twice for a failure costs
        // two lives.
        glimmerly::LevelOutcomeStep step(app);
        auto decided = step.settle(*app.currentLevel, {success, score, timeLeft, movesLeft});
        step.record(*app.currentLevel, decided);
        return decided;
    }

    // Records the play, shows it and lets 2 s pass, enough for three stars, the last of which
    // lands at 1450 ms. The callbacks only count, so a test can tell which action ran.
    glimmerly::PopupPtr result(bool success, double score, double timeLeft = 0, double movesLeft = 0) {
        auto popup = app.popupResultQuarn->showResult(
            sceneView(), outcome(success, score, timeLeft, movesLeft), [this] { ++retried; }, [this] { ++nexted; },
            [this] { ++closed; });
        t.step(2000);
        return popup;
    }

    std::int64_t finished() const { return app.progress->getNumLevelsFinished(); }

    int retried = 0, nexted = 0, closed = 0;
};

TEST_F(PopupResultTest, AFirstOneStarWinLandsOneStarWithOneChimeAndIsRecorded) {
    // Shown without the helper, whose 2 s step would run past the moment of the first chime. Empty
    // callbacks are accepted.
    app.popupResultQuarn->showResult(sceneView(), outcome(true, 150), {}, {}, {});
    t.step(440);
    EXPECT_TRUE(soundsOf("successSounds").empty());
    // The chime is due at 450 ms. It is missing at 440 and there at 460, which pins it to within
    // 20 ms.
    t.step(20);
    ASSERT_EQ(soundsOf("successSounds").size(), 1u) << "at 500 - 50 ms";
    EXPECT_EQ(soundsOf("successSounds")[0]["entry"], 1);
    EXPECT_EQ(soundsOf("successSounds")[0]["volume"], 3);
    t.step(2000);
    // A second and third star would have chimed at 950 and 1450 ms, so the count after 2460 ms
    // proves that only one landed.
    EXPECT_EQ(soundsOf("successSounds").size(), 1u);
    EXPECT_EQ(soundsOf("reveal").size(), 1u);
    EXPECT_TRUE(shows("Score: 150"));
    EXPECT_TRUE(shows("Level 1"));
    EXPECT_TRUE(shows("Meadow"));
    EXPECT_EQ(app.progress->getLevelProgress(1).best, 150);
    EXPECT_EQ(app.progress->getLevelProgress(1).stars, 1);
    EXPECT_EQ(finished(), 1);
    ASSERT_EQ(leaderboards->reports.size(), 1u);
    EXPECT_EQ(leaderboards->reports[0].levelId, "L_1");
    EXPECT_EQ(leaderboards->reports[0].points, 150);
    EXPECT_EQ(leaderboards->reports[0].time, 0);
    EXPECT_EQ(leaderboards->reports[0].stars, 0);
    EXPECT_TRUE(leaderboards->shown.empty()) << "the strip waits for the report's answer";
    // Plays the leaderboard's answer to the report. The strip must then fetch anew, so that it can
    // include the score just sent.
    leaderboards->answer();
    ASSERT_EQ(leaderboards->shown.size(), 1u);
    EXPECT_TRUE(leaderboards->shown[0].forceFetch);
}

TEST_F(PopupResultTest, TheStarsOfAThreeStarWinComeOneByOneWithRisingChimes) {
    app.popupResultQuarn->showResult(sceneView(), outcome(true, 300), {}, {}, {});
    t.step(2000);
    std::vector<std::pair<int, double>> chimes;
    for (const auto& sound : soundsOf("successSounds")) chimes.emplace_back(sound["entry"], sound["time"]);
    // The opening is reckoned back from the first chime, so the loop below checks the 500 ms
    // between the stars; the first delay itself is pinned by the one-star win. The empty case is
    // handled here because the size is asserted only afterwards.
    const double opened = chimes.empty() ? 0 : chimes[0].second - 450;
    ASSERT_EQ(chimes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chimes[i].first, i + 1);
        EXPECT_NEAR(chimes[i].second - opened, 500 * (i + 1) - 50, 1);
    }
}

TEST_F(PopupResultTest, ALowerScoreWithTheSameStarsStoresAndReportsNothing) {
    app.progress->recordLevelProgress(1, 180, 1);
    // Sets up an earlier win in full, both the record and the count of finished levels, so that
    // winning again must leave the count at 1.
    app.progress->incrementNumLevelsFinished();
    const auto before = app.progress->getLevelProgress(1);
    // Reports may have been sent before this point, so only the growth of the list is compared.
    const auto networkReports = app.gamenetworkUtils->reports().size();
    result(true, 120);
    EXPECT_EQ(app.progress->getLevelProgress(1), before);
    EXPECT_TRUE(leaderboards->reports.empty());
    EXPECT_EQ(app.gamenetworkUtils->reports().size(), networkReports);
    // Nothing was reported, so there is no answer to wait for and the strip comes without one.
    ASSERT_EQ(leaderboards->shown.size(), 1u) << "the strip shows at once";
    EXPECT_TRUE(leaderboards->shown[0].forceFetch);
    EXPECT_EQ(finished(), 1) << "counted once";
}

TEST_F(PopupResultTest, MoreStarsReplaceBothEvenBelowTheBestScore) {
    app.progress->recordLevelProgress(1, 250, 1);
    // The lowered thresholds let a score of 40 earn three stars. It beats the stored one-star 250
    // on stars alone, and the record takes the score that belongs to them, so the best falls from
    // 250 to 40.
    app.level->levels[0]->starThresholds = {10, 20, 30};
    result(true, 40);
    EXPECT_EQ(app.progress->getLevelProgress(1).best, 40);
    EXPECT_EQ(app.progress->getLevelProgress(1).stars, 3);
    EXPECT_EQ(leaderboards->reports.size(), 1u);
    // Total stars to the leaderboard, then the star achievements.
    const auto& reports = app.gamenetworkUtils->reports();
    ASSERT_FALSE(reports.empty());
    // The value is the total over all levels, which is 3 here because the catalogue holds a single
    // level. The achievements are reported too, so the entry is searched for and not expected at a
    // fixed place.
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const auto& r) {
        return r.kind == glimmerly::GamenetworkUtils::Report::Kind::highScore && r.value == 3;
    }));
}

TEST_F(PopupResultTest, AFailureTakesOneLifeAndShowsNoStarsScoreOrNext) {
    const auto lives = app.progress->getLives();
    result(false, 80);
    EXPECT_EQ(app.progress->getLives(), lives - 1);
    EXPECT_EQ(soundsOf("fail").size(), 1u);
    EXPECT_TRUE(soundsOf("successSounds").empty());
    EXPECT_FALSE(shows("Score: 80"));
    EXPECT_FALSE(glimmerly::findControl(app, "next_button"));
    EXPECT_TRUE(glimmerly::findControl(app, "retry_button"));
    EXPECT_EQ(app.progress->getLevelProgress(1).stars, 0);
    EXPECT_EQ(finished(), 0);
    ASSERT_EQ(leaderboards->shown.size(), 1u);
    // A failure reports no score, so the strip may show what it already has.
    EXPECT_FALSE(leaderboards->shown[0].forceFetch);
}

// A lost level says on its panel what it lacked.
TEST_F(PopupResultTest, AFailureSaysWhatWasMissing) {
    auto lost = outcome(false, 80);
    // The text is set by hand after the play was recorded, so only the popup's showing of it is
    // tested, not how the outcome step words it.
    lost.missing = "8 of 12 long chains";
    app.popupResultQuarn->showResult(sceneView(), lost, {}, {}, {});
    t.step(500);
    EXPECT_TRUE(shows("8 of 12 long chains"));
}

// Counts the confetti pieces in the whole tree below an object, itself included, however deeply
// they are grouped.
int confettiIn(const engine::DisplayObject& object) {
    int n = 0;
    if (auto* image = dynamic_cast<const engine::Image*>(&object); image && image->file() == "images/confetti.png") ++n;
    if (object.isGroup())
        for (const auto& child : static_cast<const engine::Group&>(object).children()) n += confettiIn(*child);
    return n;
}

TEST_F(PopupResultTest, AWinRainsConfettiBehindThePanelThatCalmMotionLeavesOut) {
    auto popup = app.popupResultQuarn->showResult(sceneView(), outcome(true, 150), {}, {}, {});
    // Counted before any time passes: the pieces are all part of the popup as soon as it is shown.
    // After 4 s the count of 0 means they have been taken out of the tree, not just moved out of
    // sight.
    EXPECT_GT(confettiIn(*popup), 30);
    t.step(4000);
    EXPECT_EQ(confettiIn(*popup), 0) << "it has all fallen";
    app.popups->popOffAll();
    app.accessibility->setReducedMotion(true);
    popup = app.popupResultQuarn->showResult(sceneView(), outcome(true, 150), {}, {}, {});
    // Calm motion is checked at the same moment, straight after showing, so the pieces were never
    // made and have not merely fallen.
    EXPECT_EQ(confettiIn(*popup), 0);
}

TEST_F(PopupResultTest, TheLevelNumberReadsOnBothPanels) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "success" : "failure");
        result(success, 150);
        EXPECT_GE(contrastBeside("Level 1"), 3);
        // Both panels carry the text "Level 1", so the first must be closed before the contrast on
        // the second is measured.
        app.popups->popOffAll();
        t.step(500);
    }
}

TEST_F(PopupResultTest, EachWayOfClosingRunsItsOwnAction) {
    struct Case {
        bool success;
        const char* control;  // null: the back key
        int retried, nexted, closed;
    };
    for (const Case& c : {Case{true, "retry_button", 1, 0, 0}, Case{true, "next_button", 0, 1, 0},
                          Case{true, "close_button", 0, 0, 1}, Case{true, nullptr, 0, 0, 1},
                          Case{false, "retry_button", 1, 0, 0}, Case{false, nullptr, 0, 0, 1}}) {
        SCOPED_TRACE(c.control ? c.control : "back key");
        // The counters belong to the fixture and live through the whole loop, so each case has to
        // start them from 0.
        retried = nexted = closed = 0;
        result(c.success, 150);
        // Taken before the popup closes, to see that closing it closes the strip. It is null in
        // the first case: that win sends a report nobody has answered, so no strip has come yet.
        // The later wins repeat the same score, report nothing and show theirs at once.
        const auto strip = leaderboards->shown.empty() ? nullptr : leaderboards->shown.back().strip;
        if (c.control) {
            ASSERT_TRUE(tap(c.control));
        } else {
            pressBack();
        }
        EXPECT_EQ(app.popups->numPopupsShowing(), 0);
        // All three counters are compared together, so an action that ran in addition to the right
        // one fails as well.
        EXPECT_EQ(std::tuple(retried, nexted, closed), std::tuple(c.retried, c.nexted, c.closed));
        if (strip) {
            EXPECT_TRUE(strip->closed);
        }
    }
}

TEST_F(PopupResultTest, ALostLifeShowsOnTheLivesDisplayItIsHanded) {
    auto display = app.heartDisplay->create(sceneView());
    glimmerly::PopupResultQuarn popup(app);
    popup.show(sceneView(), outcome(false, 10), {}, {}, {}, display.get());
    // No time is stepped after show(), so the display's own refresh cannot have brought the 8 down
    // to 7; the popup must have told it.
    EXPECT_EQ(display->getLivesAmountDisplayed(), 7) << "at once, not at the next refresh";
}

TEST_F(PopupResultTest, ALevelWithoutLeaderboardNeverShowsTheStrip) {
    app.level->levels[0]->enableLeaderboard = false;
    result(true, 150);
    // The answer exists only if a report was sent, and calling an empty std::function would throw.
    // The win and the failure reach the strip by different ways, so both are tried.
    if (leaderboards->answer) leaderboards->answer();
    result(false, 10);
    EXPECT_TRUE(leaderboards->shown.empty());
}

TEST_F(PopupResultTest, AReportAnsweredAfterThePopupClosedShowsNoStrip) {
    result(true, 150);
    ASSERT_TRUE(tap("close_button"));
    // The answer arrives when its popup is already gone. It must neither touch the closed popup
    // nor put a strip into a scene that has no result showing.
    leaderboards->answer();
    EXPECT_TRUE(leaderboards->shown.empty());
}

TEST_F(PopupResultTest, AbsurdScoresAreHeldToWholeNumbersInRange) {
    struct Case {
        double score;
        std::int64_t stored;
    };
    for (const Case& c : {Case{std::nan(""), 0}, Case{-50, 0}, Case{1e300, glimmerly::records::kMaxCount},
                          Case{std::numeric_limits<double>::infinity(), glimmerly::records::kMaxCount},
                          Case{123.7, 123}}) {
        // Puts the record back to nothing before each case. Otherwise the huge score with its
        // three stars would stay, and the 123 after it, worth one star, would not be stored.
        app.progress->recordLevelProgress(1, 0, 0);
        result(true, c.score);
        // Not-a-number and negative scores become 0, scores too large or infinite become the
        // highest count, and fractions are cut off, not rounded: 123.7 is stored as 123. The text
        // on the panel must show the same number.
        EXPECT_EQ(app.progress->getLevelProgress(1).best, c.stored) << c.score;
        EXPECT_TRUE(shows("Score: " + std::to_string(c.stored)));
        app.popups->popOffAll();
    }
}

}  // namespace
