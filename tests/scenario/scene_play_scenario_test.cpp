// A level from its start to the next, played through the real binary and the driver:
// what only shows when the game runs as a program, the driver's commands and the JSON of
// its snapshot. The rules of play are tested in-process (tests/play).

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
bool onMap(const json& s) { return s["scene"] == "scene_map"; }
bool decided(const json& s) { return !s["play"].is_null() && !s["play"]["result"].is_null(); }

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

TEST(PlayScenario, ALevelIsPlayedDecidedAndLeftForTheNextThroughTheDriver) {
    // Level 1 cannot be won; level 2 is won by its single move.
    DriverSession game;
    game.loadCatalogue({level({{"moves_limit", 1},
                               {"starting_board", kBlueRow},
                               {"objectives", {{{"type", 1}, {"targetValue", 100}}}}}),
                        level({{"moves_limit", 1}, {"starting_board", kBlueRow}, {"star_thresholds", {3, 5, 7}}}),
                        level({{"moves_limit", 1}})});

    struct Case {
        int index;
        bool won;
        const char* press;
        json shown;
    };
    for (const Case& c : {Case{1, false, "retry_button", 1}, Case{2, true, "next_button", 3}}) {
        SCOPED_TRACE(c.index);
        game.events = json::array();
        game.startAndPlay(c.index);
        game.drag({1, 2, 3});
        game.step(20);
        auto s = game.state();
        const auto chains = game.chainEvents();
        ASSERT_EQ(chains.size(), 1u);
        EXPECT_EQ(chains[0], json::parse(R"({"name": "gameEvent", "color": 1, "chainLength": 3, "points": 3,
            "moves": -1, "time": 0, "bonustime": 0, "chains": 1, "dots": 3, "bubbles": 0, "chainWidth": 3,
            "chainHeight": 1, "drops": []})")) << "the event as the game names its fields";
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

}  // namespace
