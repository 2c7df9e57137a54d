// A level from its start to its decision, played through the real binary and the driver:
// the edges of the play scene that only show when everything runs together.

#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.h"

namespace {

using nlohmann::json;
using scenario::DriverSession;

json level(json members) {
    json entry = {{"name", "Scenario"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}};
    entry.update(members);
    return entry;
}

// Cells 1, 2, 3 blue: a plain chain of three.
const json kBlueRow = {{"1", 1}, {"2", 1}, {"3", 1}};
// Cells 1, 2, 7, 8 blue: the smallest loop.
const json kBlueSquare = {{"1", 1}, {"2", 1}, {"7", 1}, {"8", 1}};
const std::vector<int> kSquareLoop = {1, 2, 8, 7, 1};

// The rim of the 6 by 6 board, back to its start: a loop of 20 dots.
const std::vector<int> kRimLoop = {1, 2, 3, 4, 5, 6, 12, 18, 24, 30, 36, 35, 34, 33, 32, 31, 25, 19, 13, 7, 1};

// A two-colour board with a blue rim round a green middle. A loop takes every dot of
// its colour and the refill brings only the other one, so each loop leaves the whole
// board in one colour and the rim can be looped again and again.
json rimLevel(json members) {
    json board;
    for (int cell = 1; cell <= 36; ++cell) board[std::to_string(cell)] = 2;
    for (int cell : kRimLoop) board[std::to_string(cell)] = 1;
    members.update({{"colors", {1, 2}}, {"starting_board", board}, {"powerups", json::array()}});
    return level(members);
}

// One loop round the rim, then time for the board to settle before the next.
void loopTheRim(DriverSession& game) {
    game.drag(kRimLoop);
    game.step(500);
}

bool onMap(const json& s) { return s["scene"] == "scene_map"; }
bool decided(const json& s) { return !s["play"].is_null() && !s["play"]["result"].is_null(); }
int lives(const json& s) { return s["progress"]["lives"]; }

// After a result action: the level whose start popup the map opened on arrival, or null
// when it opened none. Leaves the game on the map.
json levelOpenedFromMap(DriverSession& game) {
    game.step(1500);
    auto s = game.state();
    EXPECT_TRUE(onMap(s));
    if (s["popups"].empty()) return nullptr;
    EXPECT_EQ(s["popups"][0]["module"], "popup_ready");
    // A first meeting with a powerup opens its news over the start popup; its OK comes
    // once the news is told.
    if (s["popups"].back()["module"] != "popup_ready") {
        game.stepUntil(
            [](const json& s) {
                for (const auto& control : s["controls"])
                    if (control["id"] == "ok_button") return true;
                return false;
            },
            10000, 250);
        game.tap("ok_button");
        game.step(500);
    }
    game.tap("start_button");
    s = game.stepUntil([](const json& s) { return !s["play"].is_null(); }, 3000, 50);
    EXPECT_TRUE(s["play"]["result"].is_null()) << "a fresh play of the level";
    game.tap("back_button");
    game.stepUntil(onMap);
    return s["play"]["level"]["index"];
}

TEST(PlayScenario, ResultTargetsOfRetryAndNext) {
    // Level 1 cannot be won; every other one is won by its single move. Level 46 is in
    // the fourth stage, which a new player has not opened.
    std::vector<json> levels{level({{"moves_limit", 1},
                                    {"starting_board", kBlueRow},
                                    {"objectives", {{{"type", 1}, {"targetValue", 100}}}}})};
    levels.resize(46, level({{"moves_limit", 1}, {"starting_board", kBlueRow}, {"star_thresholds", {3, 5, 7}}}));
    DriverSession game;
    game.loadCatalogue(levels);

    struct Case {
        int index;
        bool won;
        const char* press;
        json shown;
    };
    for (const Case& c : {Case{1, false, "retry_button", 1}, Case{2, true, "next_button", 3},
                          Case{45, true, "retry_button", 45}, Case{45, true, "next_button", nullptr},
                          Case{46, true, "next_button", nullptr}}) {
        SCOPED_TRACE(c.index);
        game.startAndPlay(c.index);
        game.drag({1, 2, 3});
        game.step(20);
        auto s = game.state();
        EXPECT_EQ(s["play"]["gauges"]["moves"], 0) << "the last move";
        EXPECT_EQ(s["play"]["inPlay"], false) << "the end check ran 1 ms after the event";
        s = game.stepUntil(decided);
        EXPECT_EQ(s["play"]["result"]["won"], c.won);
        EXPECT_EQ(s["play"]["result"]["score"], 3);
        EXPECT_EQ(s["play"]["result"]["movesLeft"], 0) << "no frenzy without moves left";
        EXPECT_TRUE(game.timesOf("dingding").empty()) << "no objectives met, no all-done banner";
        ASSERT_EQ(s["popups"].size(), 1u);
        EXPECT_EQ(s["popups"][0]["module"], "popup_result_quarn");
        game.tap(c.press);
        EXPECT_EQ(levelOpenedFromMap(game), c.shown);
    }
}

TEST(PlayScenario, LoopsGiveMovesBackOnlyWithAMovesBonus) {
    DriverSession game;
    game.loadCatalogue({level({{"moves_limit", 10}, {"starting_board", kBlueSquare}}),
                        level({{"moves_limit", 10}, {"starting_board", kBlueSquare}, {"max_moves_bonus", 10}})});
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        game.startAndPlay(index);
        game.drag(kSquareLoop);
        game.step(20);
        auto s = game.state();
        auto chains = game.chainEvents();
        ASSERT_EQ(chains.size(), static_cast<std::size_t>(index));
        EXPECT_EQ(chains.back()["loops"], 1);
        EXPECT_EQ(chains.back()["chainLength"], 4);
        EXPECT_EQ(chains.back()["moves"], index == 1 ? -1 : 1) << "floor(4/4) + 1 moves back, less the move";
        EXPECT_EQ(s["play"]["gauges"]["moves"], index == 1 ? 9 : 11);
        game.tap("back_button");
        game.stepUntil(onMap);
    }
}

TEST(PlayScenario, LoopTimeBonusIsHalvedThenQuarteredAndCapped) {
    DriverSession game;
    game.loadCatalogue({rimLevel({{"time_limit", 300}}),
                        rimLevel({{"time_limit", 300}, {"time_bonus_nerf", 2}, {"max_time_bonus", 20}})});

    // n = 20: 18 seconds a loop while at most 240 were earned, then 9, past 480 then 5.
    game.startAndPlay(1);
    for (int loop = 0; loop < 41; ++loop) loopTheRim(game);
    game.state();
    std::vector<double> bonuses;
    for (const auto& event : game.chainEvents()) bonuses.push_back(event["bonustime"]);
    std::vector<double> expected(14, 18);
    expected.resize(40, 9);
    expected.push_back(5);
    EXPECT_EQ(bonuses, expected);
    game.tap("back_button");
    game.stepUntil(onMap);

    // ceil(18 / 2) = 9 a loop; 18 earned is still below the cap of 20, then nothing.
    game.events = json::array();
    game.startAndPlay(2);
    for (int loop = 0; loop < 4; ++loop) loopTheRim(game);
    game.state();
    bonuses.clear();
    for (const auto& event : game.chainEvents()) {
        bonuses.push_back(event["bonustime"]);
        EXPECT_EQ(event["time"], event["bonustime"]);
    }
    EXPECT_EQ(bonuses, (std::vector<double>{9, 9, 9, 0}));
}

TEST(PlayScenario, FrenzyTurnsWhatIsLeftIntoPointsBeforeTheDecision) {
    const json oneChain = {{{"type", 2}, {"targetValue", 1}}};
    DriverSession game;
    game.loadCatalogue({level({{"moves_limit", 8},
                               {"starting_board", kBlueRow},
                               {"objectives", oneChain},
                               {"star_thresholds", {50, 60, 70}}}),
                        level({{"time_limit", 40},
                               {"starting_board", kBlueRow},
                               {"objectives", oneChain},
                               {"bonusPointsForExtraTime", 1},
                               {"star_thresholds", {10, 60, 70}}})});
    struct Case {
        int index;
        int left;
        double interval;
        double bonus;
        const char* leftMember;
        const char* press;
        int shown;
    };
    // 7 moves: ceil(8000 / 7) is held to 500 ms; 40 seconds: 200 is raised to 250.
    for (const Case& c : {Case{1, 7, 500, 10, "movesLeft", "next_button", 2},
                          Case{2, 40, 250, 1, "timeLeft", "retry_button", 2}}) {
        SCOPED_TRACE(c.index);
        game.startAndPlay(c.index);
        game.sounds = json::array();
        game.drag({1, 2, 3});
        game.step(20);
        const double endedAt = game.state()["time"];
        game.step(700 + c.left * c.interval + 400);
        auto s = game.stepUntil(decided);
        EXPECT_EQ(game.timesOf("dingding").size(), 1u) << "all objectives met";
        auto pops = game.timesOf("pop");
        std::erase_if(pops, [&](double at) { return at <= endedAt; });  // the chain's own
        ASSERT_EQ(pops.size(), static_cast<std::size_t>(c.left));
        for (std::size_t i = 1; i < pops.size(); ++i) EXPECT_NEAR(pops[i] - pops[i - 1], c.interval, 1e-6);
        const double frenzyStart = pops.front() - c.interval;
        EXPECT_NEAR(frenzyStart - endedAt, 700, 20) << "the end sequence runs 700 ms after the end";
        EXPECT_NEAR(s["time"].get<double>() - frenzyStart, c.left * c.interval + 500, 10);
        EXPECT_EQ(s["play"]["result"]["won"], true) << "the first threshold is passed only through the frenzy";
        EXPECT_EQ(s["play"]["result"]["score"], 3 + c.left * c.bonus);
        EXPECT_EQ(s["play"]["result"][c.leftMember], c.left);
        game.tap(c.press);
        EXPECT_EQ(levelOpenedFromMap(game), c.shown);
    }
}

TEST(PlayScenario, AnotherFingersTouchLeavesTheChainBeingDrawnAlone) {
    DriverSession game;
    game.loadCatalogue({level({{"moves_limit", 5}, {"starting_board", kBlueRow}})});
    const auto play = game.startAndPlay(1)["play"];
    // The board sits centred across the screen, 28 units below its middle.
    auto centre = [&](int cell) {
        const int columns = play["columns"], rows = play["rows"];
        const double size = play["dotSize"];
        const int c = (cell - 1) % columns + 1, r = (cell - 1) / columns + 1;
        return std::pair{160 + (c - (columns + 1) / 2.0) * size, 268 + (r - (rows + 1) / 2.0) * size};
    };
    auto touch = [&](const char* phase, int cell, int finger) {
        auto [x, y] = centre(cell);
        game.send({{"cmd", "touch"}, {"phase", phase}, {"x", x}, {"y", y}, {"finger", finger}});
        game.step(16);
    };
    touch("began", 1, 0);
    touch("moved", 2, 0);
    touch("began", 20, 1);
    touch("moved", 21, 1);
    touch("ended", 21, 1);
    EXPECT_EQ(game.state()["play"]["chain"], json({1, 2}));
    touch("moved", 3, 0);
    touch("ended", 3, 0);
    game.state();
    auto chains = game.chainEvents();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]["chainLength"], 3);
}

TEST(PlayScenario, BackButtonIsFreeBeforePlayAndCostsALifeDuringIt) {
    DriverSession game;
    game.loadCatalogue({level({{"moves_limit", 30}})});
    const int before = lives(game.state());

    // The count-up of 30 moves takes 600 ms; the level is not yet in play.
    game.send({{"cmd", "startLevel"}, {"index", 1}});
    auto s = game.stepUntil([](const json& s) { return s["scene"] == "scene_play" && !s["controls"].empty(); });
    EXPECT_EQ(s["play"]["inPlay"], false);
    game.tap("back_button");
    s = game.stepUntil(onMap);
    EXPECT_EQ(lives(s), before);

    game.startAndPlay(1);
    game.tap("back_button");
    s = game.stepUntil(onMap);
    EXPECT_EQ(lives(s), before - 1);
}

}  // namespace
