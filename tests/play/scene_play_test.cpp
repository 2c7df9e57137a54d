/*
 * Plays whole levels through touches and checks scoring, bonuses, powerups, endings and what gets
 * recorded. A typical test fills a small catalogue, starts a level, waits until it is in play,
 * draws chains with drag(), and then reads the collected events, the snapshot, the sounds or the
 * saved progress. The tests step the clock themselves, so the delays added up here are
 * milliseconds of the runtime's time, and where a test steps matters as much as where it touches.
 * A chain's event is there once drag() returns, while the level's result comes only after the end
 * sequence delay.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "asked_reports.h"
#include "lib/analytics.h"
#include "lib/log.h"
#include "lib/popups.h"
#include "lib/sounds.h"
#include "meta/gamenetwork_utils.h"
#include "meta/powerup_button.h"
#include "meta/progress.h"
#include "play/dot.h"
#include "play/gauge.h"
#include "play_test_app.h"
#include "screens/popup_test_app.h"

namespace {

using glimmerly::LevelEnd;
using glimmerly::ScenePlay;
using nlohmann::json;
using testing_support::PlayTest;

// Cells 1, 2, 3 (the top row's left end) blue: a plain chain of three.
const json kBlueRow = {{"1", 1}, {"2", 1}, {"3", 1}};
// Cells 1, 2, 7, 8 blue: a 2 by 2 square, the smallest loop.
const json kBlueSquare = {{"1", 1}, {"2", 1}, {"7", 1}, {"8", 1}};

// The rim of the 6 by 6 board, back to its start: a loop of 20 dots.
const std::vector<int> kRimLoop = {1, 2, 3, 4, 5, 6, 12, 18, 24, 30, 36, 35, 34, 33, 32, 31, 25, 19, 13, 7, 1};

// A two-colour board with a blue rim round a green middle. A loop takes every dot of its
// colour and the refill brings only the other one, so each loop leaves the whole board in
// one colour and the rim can be looped again and again.
json rimLevel(json members) {
    json board;
    // Green goes down first and the rim is written over it, so the two loops cannot be swapped.
    // Cell 1 both opens and closes the path and is simply set twice.
    for (int cell = 1; cell <= 36; ++cell) board[std::to_string(cell)] = 2;
    for (int cell : kRimLoop) board[std::to_string(cell)] = 1;
    // Applied last, so these three members replace any of the same name that the caller passed in.
    members.update({{"colors", {1, 2}}, {"starting_board", board}, {"powerups", json::array()}});
    return members;
}

std::vector<json> soundsNamed(const json& sounds, const std::string& key) {
    // Matches keep the order of the list, which the frenzy test needs when it measures the gaps
    // between pops.
    std::vector<json> found;
    for (const auto& sound : sounds)
        if (sound["key"] == key) found.push_back(sound);
    return found;
}

TEST_F(PlayTest, MovesLevelEndsOnItsLastMoveAndIsLostWithObjectivesUnmet) {
    // The chain's 3 points pass all the default star thresholds of 1, 2 and 3, so the loss can
    // come only from the objective.
    playOnly({{"moves_limit", 1}, {"starting_board", kBlueRow}, {"objectives", {{{"type", 1}, {"targetValue", 100}}}}});
    drag({1, 2, 3});

    auto chains = chainEvents();
    ASSERT_EQ(chains.size(), 1u);
    const auto& event = chains[0];
    EXPECT_EQ(event["color"], 1);
    EXPECT_EQ(event["chainLength"], 3);
    EXPECT_EQ(event["points"], 3);
    EXPECT_EQ(event["moves"], -1);
    EXPECT_EQ(event["time"], 0);
    EXPECT_EQ(event["dots"], 3);
    EXPECT_EQ(event["chainWidth"], 3);
    EXPECT_EQ(event["chainHeight"], 1);
    // A plain chain leaves the member out instead of sending 0, so readers have to test for it.
    EXPECT_FALSE(event.contains("loops"));

    EXPECT_EQ(snapshot()["gauges"]["moves"], 0);
    EXPECT_FALSE(app.inPlay) << "the end check runs 1 ms after the event";
    EXPECT_TRUE(snapshot()["result"].is_null());
    // The end check already ran within drag()'s last step, and the delay counts from there; the 20
    // ms are slack.
    t.step(LevelEnd::kEndSequenceDelay + 20);
    auto result = snapshot()["result"];
    ASSERT_FALSE(result.is_null());
    EXPECT_FALSE(result["won"]);
    EXPECT_EQ(result["score"], 3);
    EXPECT_EQ(result["movesLeft"], 0);
    EXPECT_TRUE(soundsNamed(app.sounds->soundsSince(), "dingding").empty()) << "no all-done banner on a loss";
}

TEST_F(PlayTest, LoopGivesMovesBackOnlyWithAMovesBonus) {
    for (int maxMovesBonus : {0, 10}) {
        SCOPED_TRACE(maxMovesBonus);
        playOnly({{"moves_limit", 10}, {"max_moves_bonus", maxMovesBonus}, {"starting_board", kBlueSquare}});
        // The level fixes just four cells, so the number of blue dots differs from board to board
        // and has to be read before the loop takes them.
        const int blues = dotsOfColour(1);
        drag({1, 2, 8, 7, 1});
        auto chains = chainEvents();
        ASSERT_EQ(chains.size(), 1u);
        EXPECT_EQ(chains[0]["loops"], 1);
        EXPECT_EQ(chains[0]["chainLength"], 4);
        EXPECT_EQ(chains[0]["chainWidth"], 2);
        EXPECT_EQ(chains[0]["chainHeight"], 2);
        // Points follow the dots taken, not the cells drawn: with 9 blue dots on the board the
        // loop is still 4 long but scores 11.
        EXPECT_EQ(chains[0]["points"], blues + 2) << "every blue dot plus the length bonus of 4";
        // With a bonus allowed, the loop of 4 costs one move and gives two back, hence +1 and a
        // gauge of 11; without it the move is just spent.
        EXPECT_EQ(chains[0]["moves"], maxMovesBonus == 0 ? -1 : 1);
        EXPECT_EQ(dotsOfColour(1), 0) << "the refill after a loop brings none of its colour";
        EXPECT_EQ(snapshot()["gauges"]["moves"], maxMovesBonus == 0 ? 9 : 11);
        tapControl("back_button");
        // Wait until the map is up, because the next pass clears the catalogue this level came
        // from.
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_map"; }));
    }
}

TEST_F(PlayTest, LoopTimeBonusIsHalvedThenQuarteredAndCapped) {
    auto bonusesOfLoops = [&](int loops) {
        std::vector<double> bonuses;
        for (int loop = 0; loop < loops; ++loop) {
            drag(kRimLoop);
            // Gives the refill time to come down before the same rim is drawn again.
            t.step(500);
            bonuses.push_back(chainEvents().back()["bonustime"]);
            // In a timed level the chain itself costs no seconds, so the time change is the bonus
            // alone.
            EXPECT_EQ(chainEvents().back()["time"], bonuses.back());
        }
        return bonuses;
    };
    // n = 20: 18 seconds a loop while at most 240 were earned, then 9, past 480 then 5.
    catalogue({level(rimLevel({{"time_limit", 300}, {"max_time_bonus", 3600}})),
               level(rimLevel({{"time_limit", 300}, {"time_bonus_nerf", 2}, {"max_time_bonus", 20}})),
               level(rimLevel({{"time_limit", 300}}))});
    startAndPlay(1);
    // What was earned before a loop decides its rate. After 13 loops that is 234, so the 14th
    // still pays 18 and makes 252. Then 26 loops pay 9, the last of them starting from 477, and
    // bring the total to 486. The 41st is past 480 and pays 18 / 4 = 4.5, rounded up to 5.
    std::vector<double> expected(14, 18);
    expected.resize(40, 9);
    expected.push_back(5);
    EXPECT_EQ(bonusesOfLoops(41), expected);
    leaveForTheMap();

    // ceil(18 / 2) = 9 a loop; 18 earned is still below the cap of 20, then nothing.
    startAndPlay(2);
    // The cap is tested before a loop pays and does not trim the payment: the third loop starts
    // from 18, pays its full 9 and takes the total to 27, beyond the cap of 20.
    EXPECT_EQ(bonusesOfLoops(4), (std::vector<double>{9, 9, 9, 0}));
    leaveForTheMap();

    // A level naming no cap has the setting's, 45 seconds: 36 earned is below it, 54 not.
    startAndPlay(3);
    EXPECT_EQ(bonusesOfLoops(4), (std::vector<double>{18, 18, 18, 0}));
}

TEST_F(PlayTest, TimedLevelTicksAndLoopEarnsNerfedSeconds) {
    playOnly({{"time_limit", 30}, {"time_bonus_nerf", 2}, {"starting_board", kBlueSquare}});
    t.step(1000);
    // startAndPlay() emptied the list when play began, so the single event here is the first tick
    // of the clock.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["time"], -1);
    EXPECT_EQ(snapshot()["gauges"]["time"], 29);
    drag({1, 2, 8, 7, 1});
    auto chains = chainEvents();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]["time"], 1) << "ceil((4 - 2) / 2)";
    EXPECT_EQ(chains[0]["bonustime"], 1);
    // 29 plus the one second earned. The drag takes 4 × 16 + 16 + 12 = 92 ms, too short for
    // another tick to come in between.
    EXPECT_EQ(snapshot()["gauges"]["time"], 30);
}

TEST_F(PlayTest, ASecondFingerCannotThrowAwayTheChainBeingDrawn) {
    // Cells 1, 2, 3 blue and 31, 32 green: finger 0 draws the blue row while finger 1
    // comes down on the green dots, on the board's background or on a powerup button.
    catalogue({level({{"moves_limit", 5}, {"starting_board", {{"1", 1}, {"2", 1}, {"3", 1}, {"31", 2}, {"32", 2}}}})});
    // With some stock in hand, a stray press on the reshuffler would show as a count of 2; with
    // none, the count could not fall.
    app.progress->setPowerupReshuffleCount(3);
    enum Palm { onDots, onBackground, onPowerup };
    for (Palm palm : {onDots, onBackground, onPowerup}) {
        SCOPED_TRACE(palm);
        startAndPlay();
        // Fetched anew in each pass, since each start makes a new scene with buttons of its own.
        auto* reshuffler = scene().powerupButton(1);
        const std::vector<engine::Point> path = palm == onDots         ? std::vector{centre(31), centre(32)}
                                                : palm == onBackground ? std::vector{besideTheBoard()}
                                                                       : std::vector{engine::Point{reshuffler->x, reshuffler->y}};
        // The finger stays down on cell 2, so a chain of two is open while the other finger comes
        // and goes.
        drag({1, 2}, false);
        touch(engine::TouchPhase::began, path.front(), 1);
        for (const auto& at : path) {
            t.step(16);
            touch(engine::TouchPhase::moved, at, 1);
        }
        t.step(16);
        touch(engine::TouchPhase::ended, path.back(), 1);
        // Longer than the 10 ms between a lift and its judging, so a chain closed by the wrong
        // finger would have sent its event by now.
        t.step(20);
        EXPECT_EQ(snapshot()["chain"], json({1, 2})) << "the other finger's touch is ignored";
        EXPECT_EQ(app.progress->getPowerupReshuffleCount(), 3);
        EXPECT_TRUE(chainEvents().empty());
        // Finger 0 goes on where it stopped: cell 3 joins the two held dots, and the lift must
        // give one chain of 3, not a new chain of 1.
        touch(engine::TouchPhase::moved, centre(3), 0);
        t.step(16);
        liftAt(3);
        auto chains = chainEvents();
        ASSERT_EQ(chains.size(), 1u);
        EXPECT_EQ(chains[0]["chainLength"], 3);
        EXPECT_EQ(chains[0]["color"], 1);
        leaveForTheMap();
    }
}

TEST_F(PlayTest, TheBoardJudgesAChainWhenItsFingerBeginsAgainOrANewTouchMixesIn) {
    catalogue({level({{"moves_limit", 5}, {"starting_board", kBlueRow}})});
    // The end of this touch never came: the finger's next touch closes it.
    startAndPlay();
    drag({1, 2, 3}, false);
    // The finger begins again without having ended. The point lies beside the board, so the new
    // touch adds no dot and the chain judged is just the old one.
    touch(engine::TouchPhase::began, besideTheBoard(), 0);
    // There is no step before this check: the chain is judged inside the touch call itself,
    // without the 10 ms that a normal lift waits.
    ASSERT_EQ(chainEvents().size(), 1u);
    EXPECT_EQ(chainEvents()[0]["chainLength"], 3);
    // Ends the second touch as well, so that no finger is still down when the back button is
    // tapped.
    touch(engine::TouchPhase::ended, besideTheBoard(), 0);
    leaveForTheMap();

    // A new touch that begins in the 10 ms before a lifted chain is judged runs into it;
    // the mixed chain counts nothing.
    startAndPlay();
    drag({1, 2, 3}, false);
    // A bare touch() instead of liftAt(), whose 12 ms step would let the chain be judged before
    // the new touch can run into it.
    touch(engine::TouchPhase::ended, centre(3), 0);
    t.step(2);
    touch(engine::TouchPhase::began, centre(1), 0);
    // With the 2 ms before it, this takes the clock past the 10 ms, so the judging has had its
    // turn and no event can still be on its way.
    t.step(20);
    EXPECT_TRUE(chainEvents().empty());
}

TEST_F(PlayTest, TimeRunningOutMidChainDropsTheChain) {
    playOnly({{"time_limit", 2}, {"starting_board", kBlueRow}, {"objectives", {{{"type", 1}, {"targetValue", 50}}}}});
    drag({1, 2}, false);
    // The clock ends play here while the finger is still down with two dots chained.
    ASSERT_TRUE(t.stepUntil([&] { return !app.inPlay; }, 3000));
    // The finger moves on to a third blue dot and lifts as if play went on; neither may bring an
    // event or points.
    t.runtime->dispatchTouch(engine::TouchPhase::moved, centre(3).x, centre(3).y);
    liftAt(3);
    EXPECT_TRUE(chainEvents().empty());
    EXPECT_EQ(snapshot()["gauges"]["score"], 0);
}

TEST_F(PlayTest, FrenzyTurnsWhatIsLeftIntoPointsAndDecidesAfterIt) {
    const json oneChain = {{{"type", 2}, {"targetValue", 1}}};
    struct Case {
        json level;
        // Moves or seconds still on the gauge when the objective is met; each becomes one pop of
        // the frenzy.
        int left;
        // Milliseconds from pop to pop and points for each. The interval is 8000 divided by what
        // is left, rounded up and held between 250 and 500: 7 gives 1143 and so 500, 40 gives 200
        // and so 250.
        double interval, bonus;
        const char* leftMember;
    };
    // 7 moves: ceil(8000 / 7) is held to 500 ms; 40 seconds: 200 is raised to 250.
    const Case cases[] = {
        {level({{"moves_limit", 8}, {"bonusPointsForExtraMoves", 10}, {"star_thresholds", {50, 100, 150}}}), 7, 500,
         10, "movesLeft"},
        {level({{"time_limit", 40}, {"bonusPointsForExtraTime", 1}, {"star_thresholds", {10, 60, 70}}}), 40, 250, 1,
         "timeLeft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftMember);
        auto entry = c.level;
        entry.update({{"starting_board", kBlueRow}, {"objectives", oneChain}});
        catalogue({entry});
        startAndPlay();
        // Drops the sounds of starting the level, so that the banner sound counted below belongs
        // to this chain.
        app.sounds->soundsSince();
        drag({1, 2, 3});
        ASSERT_EQ(chainEvents().size(), 1u);
        const double eventAt = chainEvents()[0]["at"];
        EXPECT_EQ(soundsNamed(app.sounds->soundsSince(), "dingding").size(), 1u) << "all objectives met";

        const double frenzyStart = eventAt + LevelEnd::kEndCheckDelay + LevelEnd::kEndSequenceDelay;
        // The decision comes 500 ms after the last pop, so from the start of the frenzy it takes 7
        // × 500 + 500 = 4000 ms with moves left and 40 × 250 + 500 = 10500 ms with seconds left.
        const double decision = frenzyStart + c.left * c.interval + 500;
        // Stops 5 ms short of the decision, where the points are complete but the result is not
        // there yet. The 10 ms step further down crosses it, which pins the moment from both
        // sides.
        t.step(decision - t.runtime->now() - 5);
        EXPECT_TRUE(snapshot()["result"].is_null());
        // That is 73 points for the moves and 43 for the seconds. The chain's own 3 lie below both
        // first thresholds, 50 and 10, so the win shows that the score is judged after the frenzy.
        EXPECT_EQ(snapshot()["gauges"]["score"], 3 + c.left * c.bonus);
        t.step(10);
        auto result = snapshot()["result"];
        ASSERT_FALSE(result.is_null());
        EXPECT_TRUE(result["won"]) << "the frenzy's points pass the first threshold";
        EXPECT_EQ(result["score"], 3 + c.left * c.bonus);
        // The result reports what was left when play ended; the frenzy turns it into points
        // without bringing this number down.
        EXPECT_EQ(result[c.leftMember], c.left);

        std::vector<double> frenzyPops;
        // The chain's own dots may pop with the same sound, so pops from before the frenzy are
        // left out by their time.
        for (const auto& pop : soundsNamed(app.sounds->soundsSince(), "pop"))
            if (pop["time"].get<double>() > frenzyStart) frenzyPops.push_back(pop["time"]);
        ASSERT_EQ(frenzyPops.size(), static_cast<std::size_t>(c.left));
        // The first pop comes a full interval after the start, which is why the last one falls at
        // left × interval.
        EXPECT_NEAR(frenzyPops[0], frenzyStart + c.interval, 1);
        for (std::size_t i = 1; i < frenzyPops.size(); ++i) EXPECT_NEAR(frenzyPops[i] - frenzyPops[i - 1], c.interval, 1);
        app.popups->popOffAll();
        scene().levelEnd().close();
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_map"; }));
    }
}

TEST_F(PlayTest, LevelWithoutObjectivesIsWonOnScoreWithoutFrenzy) {
    // The three dots score exactly the first threshold: reaching it is enough for a win.
    playOnly({{"moves_limit", 1}, {"starting_board", kBlueRow}, {"star_thresholds", {3, 10, 20}}});
    drag({1, 2, 3});
    // A single delay is enough here, as no frenzy stands between the end check and the decision.
    t.step(LevelEnd::kEndSequenceDelay + 20);
    auto result = snapshot()["result"];
    ASSERT_FALSE(result.is_null());
    EXPECT_TRUE(result["won"]);
    EXPECT_EQ(result["movesLeft"], 0);
    EXPECT_EQ(app.progress->getNumGamesPlayed(), 1);
}

TEST_F(PlayTest, ADecidedLevelIsVouchedForWhereDecidedAndRecordedOnce) {
    auto recording = std::make_unique<testing_support::RecordingLeaderboards>();
    // The reference stays good after the move below: moving the unique_ptr hands the object to the
    // app without relocating it.
    auto& boards = *recording;
    app.leaderboards = std::move(recording);
    struct Case {
        int firstThreshold;  // the one move's three blue dots score 3
        bool won;
    };
    // The move scores 3 both times, so the two cases sit on either side of the line: a threshold
    // of 3 is met, one of 4 is missed by a point.
    for (const Case& c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        // The same recorder serves both cases, so the win's entries have to go before the loss can
        // be checked for having none.
        boards.vouched.clear();
        boards.reports.clear();
        app.progress->recordLevelProgress(1, 0, 0);
        // Both totals carry over from one case to the next, so the checks below compare with these
        // and not with fixed numbers.
        const auto lives = app.progress->getLives(), played = app.progress->getNumGamesPlayed();
        playOnly({{"moves_limit", 1}, {"starting_board", kBlueRow}, {"star_thresholds", {c.firstThreshold, 30, 40}}});
        drag({1, 2, 3});
        ASSERT_TRUE(t.stepUntil([&] { return !snapshot()["result"].is_null(); }));
        // Goes on well past the decision, so that a second recording or a second lost life would
        // have time to show.
        t.step(2000);
        EXPECT_EQ(snapshot()["result"]["won"], c.won);
        EXPECT_EQ(app.progress->getNumGamesPlayed(), played + 1) << "recorded once";
        if (c.won) {
            ASSERT_EQ(boards.vouched.size(), 1u) << "the decision vouches for its score";
            EXPECT_EQ(boards.vouched[0].levelId, "L_1");
            EXPECT_EQ(boards.vouched[0].points, 3);
            ASSERT_EQ(boards.reports.size(), 1u) << "the outcome step reports it";
            EXPECT_EQ(boards.reports[0].points, 3);
            EXPECT_EQ(app.progress->getLevelProgress(1).best, 3);
            EXPECT_EQ(app.progress->getLives(), lives);
        } else {
            EXPECT_TRUE(boards.vouched.empty());
            EXPECT_TRUE(boards.reports.empty());
            EXPECT_EQ(app.progress->getLives(), lives - 1) << "one life, once";
        }
        app.popups->popOffAll();
    }
}

TEST_F(PlayTest, BackButtonBeforePlayIsFreeAndDuringPlayCostsALife) {
    catalogue({level({{"moves_limit", 20}})});
    const auto lives = app.progress->getLives();
    ASSERT_TRUE(ScenePlay::startLevel(app, 1));
    // Long enough to have the scene up, but too short for the gauge to count up to 20 and put the
    // level in play.
    t.step(100);
    ASSERT_FALSE(app.inPlay) << "the moves gauge is still counting up";
    ASSERT_TRUE(tapControl("back_button"));
    ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_map"; }));
    EXPECT_EQ(app.progress->getLives(), lives);
    EXPECT_FALSE(app.levelToAutoShow.has_value());

    startAndPlay(1);
    ASSERT_TRUE(tapControl("back_button"));
    t.step(50);
    EXPECT_FALSE(app.inPlay);
    // Once in play, leaving stops the level soon after the tap, but the map comes only after the
    // end sequence; the earlier exit has no such delay to step through.
    t.step(LevelEnd::kEndSequenceDelay + 20);
    EXPECT_EQ(t.runtime->scenes().currentName(), "scene_map");
    EXPECT_EQ(app.progress->getLives(), lives - 1);
    const auto& logged = app.analytics->logged();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Game aborted"), logged.end());
}

TEST_F(PlayTest, NextAndRetryTargets) {
    std::vector<json> entries(46, level({{"moves_limit", 5}}));
    catalogue(entries);
    struct Case {
        int from;
        bool retry;
        std::optional<int> shown;
    };
    // From 46 there is no further entry to go to. From 45 there is one, yet no start popup is
    // expected either, so the missing popup does not come from a missing level.
    const std::vector<Case> cases{{5, true, 5}, {2, false, 3}, {45, false, std::nullopt}, {46, false, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(ScenePlay::startLevel(app, c.from));
        // Waits for the scene and not for play: retry() and next() are called here without a move
        // having been made.
        ASSERT_TRUE(t.stepUntil([&] { return ScenePlay::onScreen(app) != nullptr; }));
        if (c.retry) {
            scene().levelEnd().retry();
        } else {
            scene().levelEnd().next();
        }
        // The map takes the level on arrival and opens its start popup.
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_map"; }));
        EXPECT_FALSE(app.levelToAutoShow.has_value());
        EXPECT_EQ(app.popups->getTopPopup() ? app.popups->getTopPopup()->module : "", c.shown ? "popup_ready" : "");
        if (c.shown) {
            EXPECT_EQ(app.currentLevel->index, *c.shown);
        }
        app.popups->popOffAll();
    }
}

TEST_F(PlayTest, PowerupBarFollowsTheLevelAndStocks) {
    playOnly({{"moves_limit", 10}, {"powerups", {"popper"}}});
    auto* reshuffler = scene().powerupButton(1);
    auto* popper = scene().powerupButton(2);
    ASSERT_TRUE(reshuffler && popper);
    EXPECT_FLOAT_EQ(reshuffler->alpha, 0.3f);
    EXPECT_FLOAT_EQ(scene().powerupButton(3)->alpha, 0.3f);
    EXPECT_FLOAT_EQ(popper->alpha, 1);
    // Keyed by id, so the comparison does not depend on the order in which the controls are
    // reported.
    std::map<std::string, bool> enabled;
    for (const auto& control : glimmerly::controlsSnapshot(app)) enabled[control["id"]] = control["enabled"];
    EXPECT_EQ(enabled, (std::map<std::string, bool>{
                           {"back_button", true}, {"powerup_1", false}, {"powerup_2", true}, {"powerup_3", false}}))
        << "the driver sees which powerups the level allows";

    // With stock in hand, a tap that does nothing must be down to the level's list and not to an
    // empty stock.
    app.progress->setPowerupReshuffleCount(2);
    auto dotsBefore = colours();
    app.sounds->soundsSince();
    tap({reshuffler->contentBounds().xMin + 5, reshuffler->y});
    EXPECT_EQ(app.progress->getPowerupReshuffleCount(), 2) << "a powerup the level forbids does nothing";
    EXPECT_EQ(colours(), dotsBefore);

    app.progress->setPowerupPopCount(2);
    auto popperAt = engine::Point{popper->x, popper->y};
    // The first tap switches popper mode on and the second switches it off. No dot is popped in
    // between, so the stock has to stay at 2.
    tap(popperAt);
    EXPECT_TRUE(app.inPopperMode);
    tap(popperAt);
    EXPECT_FALSE(app.inPopperMode);
    EXPECT_EQ(app.progress->getPowerupPopCount(), 2);
}

TEST_F(PlayTest, EmptyStockClangsShakesAndLeavesTheBoard) {
    playOnly({{"moves_limit", 10}});
    app.progress->setPowerupReshuffleCount(0);
    auto* button = scene().powerupButton(1);
    // Read before the press, because the shake moves the button itself.
    const float restX = button->x;
    auto dotsBefore = colours();
    app.sounds->soundsSince();
    t.runtime->dispatchTouch(engine::TouchPhase::began, button->x, button->y);
    t.step(16);
    t.runtime->dispatchTouch(engine::TouchPhase::ended, 160, 300);
    t.step(20);
    EXPECT_NE(button->x, restX) << "shaking";
    auto clangs = soundsNamed(app.sounds->soundsSince(), "clang");
    ASSERT_EQ(clangs.size(), 1u) << "a press that ends elsewhere still acts";
    EXPECT_EQ(clangs[0]["volume"], 3);
    t.step(200);
    // An exact comparison of floats: the shake has to put the button back at its old place, since
    // even a small leftover shift would fail here.
    EXPECT_EQ(button->x, restX);
    EXPECT_EQ(colours(), dotsBefore);
}

TEST_F(PlayTest, NoPowerupBarWhenTheLevelHasNone) {
    playOnly({{"moves_limit", 10}, {"powerups", json::array()}});
    // A level that allows some powerups shows the others dimmed and disabled. With an empty list
    // there are no buttons at all, so powerupButton() gives null and has to be checked.
    EXPECT_EQ(scene().powerupButton(1), nullptr);
    EXPECT_FALSE(glimmerly::findControl(app, "powerup_1").has_value());
}

TEST_F(PlayTest, LoopAroundAnAnimalCapturesItAndACupcakeComesDown) {
    // A ring of eight blue cells around cell 8, where the sheep stands; a blue row
    // under the cupcake in cell 25.
    const json board = {{"1", 1}, {"2", 1}, {"3", 1}, {"9", 1}, {"15", 1}, {"14", 1}, {"13", 1}, {"7", 1},
                        {"31", 2}, {"32", 2}, {"33", 2}};
    playOnly({{"moves_limit", 10},
              {"starting_board", board},
              {"captures", {{{"8", 4}}}},
              {"drops", {{{"25", 1}}}},
              {"objectives", {{{"type", 6}, {"capture_obj", 4}, {"targetValue", 1}},
                              {{"type", 8}, {"drop_obj", 1}, {"targetValue", 1}}}}});
    ASSERT_EQ(snapshot()["animals"], json::parse(R"([{"index": 8, "type": 4}])"));
    ASSERT_EQ(snapshot()["cupcakes"], json::parse(R"([{"index": 25, "type": 1}])"));

    drag({1, 2, 3, 9, 15, 14, 13, 7, 1});
    auto chains = chainEvents();
    ASSERT_EQ(chains.size(), 1u);
    // The path names nine cells, but the closing cell 1 is the first one again and is counted
    // once.
    EXPECT_EQ(chains[0]["chainLength"], 8);
    EXPECT_EQ(chains[0]["captured"], json::parse(R"([{"index": 8, "type": 4}])"));
    EXPECT_EQ(snapshot()["animals"], json::array());
    EXPECT_EQ(snapshot()["objectives"][0]["currentValue"], 1);

    t.step(500);
    // The loop took blue dots, so the green row is still in place under the cupcake. Clearing cell
    // 31 lets the cupcake come down from cell 25 into the bottom row, which counts as its drop.
    drag({31, 32, 33});
    chains = chainEvents();
    ASSERT_EQ(chains.size(), 2u);
    ASSERT_EQ(chains[1]["drops"].size(), 1u);
    EXPECT_EQ(chains[1]["drops"][0]["type"], 1);
    EXPECT_FALSE(chains[1].contains("captured")) << "no animal is left on the board";
    // Just two of the ten moves are used, so it is the objectives that end the level.
    EXPECT_FALSE(app.inPlay) << "both objectives met";
}

TEST_F(PlayTest, BoardSetUpLayersObstaclesAndCentresTheBoard) {
    // Thickness is the number of times a cell is listed: cell 8 twice makes a bubble of 2, cell 9
    // once a bubble of 1. Cell 20 is listed one time too many for a block.
    playOnly({{"moves_limit", 10}, {"empties", {1, 36}}, {"bubbles", {8, 8, 9}}, {"blocks", {20, 20, 20, 20}}});
    auto state = snapshot();
    EXPECT_EQ(state["empties"], json::parse("[1, 36]"));
    EXPECT_EQ(state["bubbles"], json::parse(R"([{"index": 8, "thickness": 2}, {"index": 9, "thickness": 1}])"));
    EXPECT_EQ(state["blocks"], json::parse(R"([{"index": 20, "thickness": 3}])"));
    const auto logged = app.log->snapshot();
    // The fourth layer leaves a single line in the log; the level is still played, with the block
    // at 3.
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const json& line) { return line["text"] == "Error: block 20 is too thick"; }),
              1);
    for (const auto& dot : state["dots"]) {
        EXPECT_NE(dot["index"], 1);
        EXPECT_NE(dot["index"], 36);
        EXPECT_NE(dot["index"], 20) << "no dot in an empty or a block";
    }
    // The board's cells are centred across the screen and 28 units below its middle.
    auto topLeft = centre(1), bottomRight = centre(36);
    EXPECT_NEAR((topLeft.x + bottomRight.x) / 2, 160, 0.01);
    EXPECT_NEAR((topLeft.y + bottomRight.y) / 2, 240 + 28, 0.01);
}

TEST_F(PlayTest, TutorialPointerGoesAtTheFirstTouch) {
    playOnly({{"moves_limit", 10}, {"starting_board", kBlueRow}, {"tutorialPointerPath", {1, 2, 3}}});
    // The pointer waits for this delay after the start, so it has to pass before the touch that
    // removes it.
    t.step(ScenePlay::kPointerDelay + 20);
    EXPECT_TRUE(snapshot()["pointer"]);
    drag({1, 2, 3});
    EXPECT_FALSE(snapshot()["pointer"]);
}

// Counts what was reported as a completed achievement: a report with this id but a value other
// than 100 does not count.
int reportsOf(const glimmerly::App& app, const std::string& id) {
    const auto& reports = app.gamenetworkUtils->reports();
    return static_cast<int>(std::count_if(reports.begin(), reports.end(), [&](const auto& r) {
        return r.kind == glimmerly::GamenetworkUtils::Report::Kind::achievement && r.id == id && r.value == 100;
    }));
}

TEST_F(PlayTest, PlayAchievementsAreSentOnceWhenTheirCountIsReached) {
    // Installed before signing in and playing, so that it hears each request. It counts what play
    // asks for, which is compared at the end with the reports that came through.
    auto& network = testing_support::AskedReports::installIn(app);
    t.signInToGameNetwork();
    // The level names no limit of moves or time, so the objective alone ends it. The target of 81
    // keeps it going one loop past the 80th, where a repeated report would show.
    playOnly(rimLevel({{"objectives", {{{"type", 3}, {"targetValue", 81}}}}}));
    const auto& g = app.globals;
    int loops = 0, dots = 0;
    auto loopTheRim = [&] {
        drag(kRimLoop);
        t.step(500);
        ++loops;
        dots = chainEvents().back()["dots"].get<int>() + dots;
    };
    while (dots + 36 < 1000) loopTheRim();
    // The first loop takes the 20 blue dots of the rim and each later one the full board of 36, so
    // 28 loops make 20 + 27 × 36 = 992, and the 29th goes to 1028.
    EXPECT_EQ(reportsOf(app, g.achIdDots1000), 0);
    loopTheRim();
    EXPECT_EQ(reportsOf(app, g.achIdDots1000), 1) << "the move that reaches 1000 dots";
    while (loops < 79) loopTheRim();
    EXPECT_EQ(reportsOf(app, g.achIdLoops80), 0);
    loopTheRim();
    EXPECT_EQ(reportsOf(app, g.achIdLoops80), 1) << "the 80th loop";
    EXPECT_EQ(reportsOf(app, g.achIdPoints2000), 0) << "points are judged at the decision";
    loopTheRim();
    ASSERT_EQ(static_cast<int>(chainEvents().size()), 81);
    EXPECT_EQ(reportsOf(app, g.achIdLoops80), 1) << "not again for the 81st";
    EXPECT_EQ(reportsOf(app, g.achIdDots1000), 1);
    ASSERT_TRUE(t.stepUntil([&] { return !snapshot()["result"].is_null(); }));
    // The dots alone give 20 + 80 × 36 = 2900 points, so the mark of 2000 was passed long before
    // the end and was still not reported until the decision.
    EXPECT_GE(snapshot()["result"]["score"].get<double>(), 2000);
    EXPECT_EQ(reportsOf(app, g.achIdPoints2000), 1);
    // Play itself asked once each: the network's filters had nothing to drop.
    for (const auto& id : {g.achIdLoops80, g.achIdDots1000, g.achIdPoints2000})
        EXPECT_EQ(network.timesAsked(id), 1) << id;
}

TEST_F(PlayTest, ALevelWithBothLimitsIsStartedOnceByItsTwoCountUps) {
    auto& network = testing_support::AskedReports::installIn(app);
    t.signInToGameNetwork();
    // The moves count up in about 0.6 s and start the level; the 3000 seconds take 30 s,
    // by which time 29 loops have used every move and scored over 2000. An objective out
    // of reach leaves no popping frenzy before the result.
    playOnly(rimLevel({{"moves_limit", 29}, {"time_limit", 3000}, {"objectives", {{{"type", 1}, {"targetValue", 100000}}}}}));
    // A rim loop takes 20 × 16 + 16 + 12 ms to draw and 500 to settle, 848 in all, so 29 of them
    // take about 24.6 seconds and finish before the time's count-up does.
    for (int loop = 0; loop < 29; ++loop) {
        drag(kRimLoop);
        t.step(500);
    }
    ASSERT_TRUE(t.stepUntil([&] { return !snapshot()["result"].is_null(); }));
    ASSERT_LT(t.runtime->now(), 30000) << "the level must end before the time has counted up";
    // Runs on past the 30 seconds at which the second count-up ends, the moment when a second
    // start would happen.
    t.step(35000 - t.runtime->now());
    EXPECT_FALSE(app.inPlay) << "the time's count-up must not start the level again";
    // A level started and decided again would be recorded a second time and would ask for the
    // points achievement again, so both counts are checked.
    EXPECT_EQ(app.progress->getNumGamesPlayed(), 1);
    EXPECT_EQ(network.timesAsked(app.globals.achIdPoints2000), 1);
}

TEST_F(PlayTest, ResultPopupGoesWithTheSceneThatShowedIt) {
    // Without objectives there is no frenzy, so the result popup is up after a single end delay.
    playOnly({{"moves_limit", 1}, {"starting_board", kBlueRow}});
    drag({1, 2, 3});
    t.step(LevelEnd::kEndSequenceDelay + 20);
    ASSERT_TRUE(app.popups->getTopPopup());
    ASSERT_EQ(app.popups->getTopPopup()->module, "popup_result_quarn");

    // A new play scene replaces this one while its result is still up.
    ASSERT_TRUE(ScenePlay::startLevel(app, 1));
    ASSERT_TRUE(t.stepUntil([&] { return app.inPlay; }));
    EXPECT_EQ(app.popups->numPopupsShowing(), 0) << "its buttons would call into the scene that is gone";
    // Nothing is expected after these keys: the test passes if a press of back and its release run
    // through without reaching the popup or scene that is gone.
    t.runtime->dispatchKey({"back", true});
    t.runtime->dispatchKey({"back", false});
    t.step(100);
}

}  // namespace
