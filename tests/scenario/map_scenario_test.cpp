// The map as players meet it: its pages for the catalogue, the page it opens on, the
// swipe between pages, and the padlock's tickets granted by time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "screens_support.h"

namespace {

using nlohmann::json;
using scenario::DriverSession;
using testing_support::LoopbackServer;

constexpr double kHours = 3600;

// Levels count from 1 while the array counts from 0, so level 46 is entry 45. The result refers
// into `map`, which must outlive it, and the level must have a circle: nothing here checks the
// index.
const json& circle(const json& map, int level) { return map["map"]["circles"][level - 1]; }

// The levels come out in the snapshot's own order, so comparing the result with range() checks the
// order of the circles as well as the flag.
std::vector<int> levelsWhere(const json& map, const char* flag) {
    std::vector<int> levels;
    for (const auto& c : map["map"]["circles"])
        if (c[flag] == true) levels.push_back(c["level"]);
    return levels;
}

// Both ends are included: range(1, 2) gives 1 and 2, and a `first` above `last` gives an empty
// list.
std::vector<int> range(int first, int last) {
    std::vector<int> levels;
    for (int n = first; n <= last; ++n) levels.push_back(n);
    return levels;
}

// Only a whole text counts: "46" is not found inside a longer caption.
bool showsText(const json& s, const std::string& text) {
    for (const auto& t : s["texts"])
        if (t["text"] == text) return true;
    return false;
}

// The game on the map with a catalogue of `levels` served and this progress.
struct MapGame {
    // The answers are set on the server before the game is stepped on to the title and the map.
    MapGame(int levels, const json& progress) : game(scenario::launchWith(&server, progress)) {
        scenario::serveCatalogue(server, levels);
        scenario::reachTitle(game);
        map = scenario::playToMap(game);
    }
    void drag(std::vector<std::vector<float>> points) {
        game.send({{"cmd", "drag"}, {"points", points}});
        // The page is given 600 ms to come to rest, so that a snapshot or another drag after this
        // meets a settled map.
        game.step(600);
    }
    // Declared before `game`, which is launched with its address: members are built in this order
    // and destroyed in reverse, so the server outlives the game.
    LoopbackServer server;
    DriverSession game;
    // The snapshot from the arrival on the map. It does not follow later drags or taps; tests ask
    // game.state() again for those.
    json map;
};

TEST(MapScenario, FortyFiveLevelsMakeFourPagesTheLastComingSoon) {
    MapGame g(45, scenario::progressRecord(1));
    const json& m = g.map["map"];
    EXPECT_EQ(m["pages"], 4);
    ASSERT_EQ(m["circles"].size(), 60u);
    // Pages hold 15 circles, so 45 levels fill three and the fourth shows 46 to 60, which have no
    // level behind them and stay locked.
    for (int level = 46; level <= 60; ++level) {
        EXPECT_EQ(circle(g.map, level)["page"], 4);
        EXPECT_EQ(circle(g.map, level)["unlocked"], false) << level;
    }
    EXPECT_EQ(levelsWhere(g.map, "unlocked"), range(1, 2));
    EXPECT_EQ(levelsWhere(g.map, "pulsing"), std::vector<int>{2});
    EXPECT_EQ(m["padlock"], json({{"stage", 4}, {"active", false}}));  // level 45 is not won
    EXPECT_FALSE(showsText(g.map, "More coming soon"));

    // Each drag runs 60 points to the left and turns one page, so three of them lead from page 1
    // to page 4.
    for (int page = 2; page <= 4; ++page) g.drag({{250, 300}, {220, 300}, {190, 300}});
    auto last = g.game.state();
    EXPECT_EQ(last["map"]["currentPage"], 4);
    EXPECT_TRUE(showsText(last, "More coming soon"));
    EXPECT_TRUE(showsText(last, "46"));
    EXPECT_TRUE(showsText(last, "60"));
}

TEST(MapScenario, AReturningPlayerLandsOnTheNextLevelsPage) {
    MapGame g(45, scenario::progressRecord(20));
    // With 20 levels won the next is 21, on page (21 - 1) / 15 + 1 = 2, which rests one page width
    // of 320 to the right.
    EXPECT_EQ(g.map["map"]["currentPage"], 2);
    EXPECT_EQ(g.map["map"]["restingOffset"], 320);
    EXPECT_EQ(levelsWhere(g.map, "unlocked"), range(1, 21));
    EXPECT_EQ(levelsWhere(g.map, "pulsing"), std::vector<int>{21});
    EXPECT_EQ(circle(g.map, 20)["stars"], 1);
    EXPECT_TRUE(g.map["popups"].empty());
}

TEST(MapScenario, ALockedNextStageKeepsTheMapOnTheLastOpenPageWithAnActivePadlock) {
    MapGame g(60, scenario::progressRecord(45));
    // Level 46 would be next, on page 4, but its stage is locked, so the map stays with level 45
    // on page 3.
    EXPECT_EQ(g.map["map"]["currentPage"], 3);
    EXPECT_EQ(g.map["map"]["lockPage"], 3);
    EXPECT_EQ(g.map["map"]["padlock"], json({{"stage", 4}, {"active", true}}));
    EXPECT_EQ(circle(g.map, 46)["unlocked"], false);
    EXPECT_EQ(circle(g.map, 45)["unlocked"], true);
    bool padlockReachable = false;
    std::vector<int> circlesReachable;
    for (const auto& control : g.map["controls"]) {
        padlockReachable |= control["id"] == "padlock";
        const std::string id = control["id"];
        if (id.starts_with("level_")) circlesReachable.push_back(std::stoi(id.substr(6)));
        EXPECT_TRUE(control["x"] >= 0 && control["x"] <= 320) << control.dump();
    }
    EXPECT_TRUE(padlockReachable);
    EXPECT_EQ(circlesReachable, range(31, 45)) << "the pages either side are off the screen";
    // trySend is used because the refusal is the expected answer: level_1 lies on page 1, off the
    // screen.
    EXPECT_EQ(g.game.trySend({{"cmd", "tap"}, {"id", "level_1"}})["ok"], false);
}

TEST(MapScenario, ASwipeTurnsOnePageAfterTwentyFourPointsWithThatPagesBeep) {
    MapGame g(60, scenario::progressRecord(1));
    g.game.state();  // forget the sounds so far

    g.drag({{200, 300}, {190, 300}, {180, 300}});  // 20 points: back to rest
    auto s = g.game.state();
    EXPECT_EQ(s["map"]["offset"], 0);
    EXPECT_EQ(s["map"]["currentPage"], 1);

    g.drag({{200, 300}, {185, 300}, {170, 300}});  // 30 points to the left: the next page
    s = g.game.state();
    EXPECT_EQ(s["map"]["currentPage"], 2);
    json beeps = json::array();
    for (const auto& sound : s["sounds"])
        if (sound["key"] == "dotBeeps") beeps.push_back({sound["entry"], sound["volume"]});
    // One beep only, its entry being the number of the page turned to.
    EXPECT_EQ(beeps, json({{2, 3}}));

    g.drag({{310, 300}, {160, 300}, {10, 300}});  // far, but one page only
    EXPECT_EQ(g.game.state()["map"]["currentPage"], 3);
    g.drag({{100, 300}, {150, 300}, {200, 300}});  // pulled right: the page before
    EXPECT_EQ(g.game.state()["map"]["currentPage"], 2);
}

TEST(MapScenario, FromPageThirteenOnTheBeepIsTheTwelfth) {
    // 200 levels won: the first page is 13 (stage 14, holding level 201, is locked).
    MapGame g(15 * 14, scenario::progressRecord(200));
    EXPECT_EQ(g.map["map"]["currentPage"], 13);
    g.game.state();
    g.drag({{200, 300}, {185, 300}, {170, 300}});
    auto s = g.game.state();
    // A locked stage does not stop the swipe: its page can still be looked at.
    EXPECT_EQ(s["map"]["currentPage"], 14);
    std::vector<int> entries;
    for (const auto& sound : s["sounds"])
        if (sound["key"] == "dotBeeps") entries.push_back(sound["entry"]);
    EXPECT_EQ(entries, std::vector<int>{12});
}

TEST(MapScenario, ASlideAwayFromACircleChoosesNothingAndATapOpensItsLevelsStart) {
    MapGame g(45, scenario::progressRecord(3));
    json level2;
    for (const auto& control : g.map["controls"])
        if (control["id"] == "level_2") level2 = control;
    ASSERT_FALSE(level2.is_null());
    // The drag starts at the circle's reported centre, so that the press lands on the circle and
    // not on the bare map.
    const float x = level2["x"], y = level2["y"];
    // 13 points sideways: the circle lets go, and the map's drag starts at the next move.
    g.drag({{x, y}, {x - 13, y}, {x - 30, y}, {x - 60, y}});
    auto s = g.game.state();
    EXPECT_EQ(s["scene"], "scene_map");
    // After the circle lets go at 13 points, at least 30 of the 60 points remain for the map, more
    // than the 24 that turn a page.
    EXPECT_EQ(s["map"]["currentPage"], 2);

    // Back to page 1, since level_2 can be tapped only while its page shows.
    g.drag({{100, 300}, {130, 300}, {160, 300}});
    g.game.tap("level_2");
    g.game.step(500);
    s = g.game.state();
    ASSERT_EQ(s["popups"].size(), 1u);
    EXPECT_EQ(s["popups"][0]["module"], "popup_ready");
    g.game.tap("start_button");
    s = g.game.stepUntil([](const json& s) { return scenario::onScene(s, "scene_play"); }, 2000, 50);
    EXPECT_EQ(s["play"]["level"]["index"], 2);
}

// The padlock of stage 4 after stage 3's last level was won, with three friends asked
// for tickets at `asked` seconds before the game starts and `tickets` held already.
json padlockProgress(double askedAgo, const json& tickets = json::array()) {
    // A larger `askedAgo` puts the request further in the past; the anchor is cut to whole
    // seconds.
    return scenario::progressRecord(
        45, {{"stages",
              {{"4",
                {{"unlocked", false},
                 {"numTicketsRequested", 3},
                 {"ticketsTimerAnchor", static_cast<long long>(scenario::kWallStart - askedAgo)},
                 {"tickets", tickets}}}}}});
}

json ticketsAfterTouchingThePadlock(MapGame& g) {
    g.game.tap("padlock");
    g.game.step(100);
    return g.game.state()["progress"]["stages"]["4"]["tickets"];
}

TEST(MapScenario, ThePadlockGrantsOneTicketForEachFullEightHours) {
    {
        MapGame g(60, padlockProgress(0));
        // 28801 seconds go by, one full period of 28800 and a second over, which makes one ticket.
        g.game.send({{"cmd", "wall"}, {"advance", 8 * kHours + 1}});
        EXPECT_EQ(ticketsAfterTouchingThePadlock(g), json({-1}));
        auto s = g.game.state();
        ASSERT_EQ(s["popups"].size(), 1u);
        EXPECT_EQ(s["popups"][0]["module"], "popup_tickets");
    }
    {
        // The game starts 24 hours after the request less the seconds it takes to get
        // to the map, and the padlock is touched exactly at 24 hours.
        MapGame g(60, padlockProgress(0));
        const double since = g.game.state()["wall"].get<double>() - scenario::kWallStart;
        // `since` has already passed on the clock, so this leaves it 0.05 s short of 24 hours
        // after the start. Two tickets are expected there, not three.
        g.game.send({{"cmd", "wall"}, {"advance", 24 * kHours - since - 0.05}});
        EXPECT_EQ(ticketsAfterTouchingThePadlock(g), json({-1, -2}));
    }
}

TEST(MapScenario, TheThirdTicketOpensTheStageAndTheMapIsBuiltAgain) {
    // The request is already one full period old at launch, so the clock needs no advance. Two
    // tickets held and one granted make the three requested.
    MapGame g(60, padlockProgress(8 * kHours + 1, json({"1001", "1002"})));
    EXPECT_EQ(ticketsAfterTouchingThePadlock(g), json({"1001", "1002", -1}));
    auto s = g.game.state();
    ASSERT_EQ(s["popups"].size(), 1u);
    EXPECT_EQ(s["popups"][0]["module"], "popup_congrats_all_tickets");
    EXPECT_EQ(s["progress"]["stages"]["4"]["unlocked"], true);

    g.game.step(400);
    g.game.tap("continue_button");
    g.game.step(1500);
    s = g.game.state();
    EXPECT_EQ(s["scene"], "scene_map");
    // Read from the new snapshot: g.map dates from before the stage opened.
    EXPECT_EQ(circle(s, 46)["unlocked"], true);
    EXPECT_EQ(s["map"]["currentPage"], 4);
    // The padlock has moved on to stage 5, inactive because level 60, the last of stage 4, is not
    // won.
    EXPECT_EQ(s["map"]["padlock"], json({{"stage", 5}, {"active", false}}));
}

}  // namespace
