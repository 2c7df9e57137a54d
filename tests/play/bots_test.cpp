// The bots and the simulator: the chain rules a bot is held to, every bot playing only
// chains the finger could draw, and what a simulated play reports.

#include "core/bots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "board_text.h"
#include "core/score_bound.h"
#include "core/simulator.h"
#include "engine/util.h"
#include "meta/level.h"
#include "sanitized.h"
#include "test_app.h"

namespace {

using glimmerly::BoardState;
using glimmerly::ChainCells;

// Chains are lists of cell indexes, here 1 to 9 row by row. A cell may come up again, as when 1,
// 2, 5, 4, 1 closes a square, but a connector between two cells may not: adding 2 would redraw the
// one from 1 to 2. Going straight back breaks the same rule.
TEST(ChainRules, WhatTheFingerCanDraw) {
    const auto level = glimmerly::buildLevelSpec(testing_support::levelEntry("B B B / B B R / G B x"), {});
    std::mt19937 random(1);
    BoardState board(*level, random);
    testing_support::layOut(board, "B B B / B B R / G B x");
    struct Case {
        ChainCells chain;
        bool legal;
        const char* what;
    };
    const Case cases[] = {
        {{1, 2}, true, "two neighbours"},
        {{1, 2, 5, 4, 1}, true, "a loop round a square"},
        {{1, 2, 5, 4, 1, 2}, false, "a connector drawn twice"},
        {{1, 2, 5, 8}, true, "a bend"},
        {{1}, false, "one dot"},
        {{1, 5}, false, "a diagonal"},
        {{1, 3}, false, "a gap"},
        {{5, 6}, false, "another colour"},
        {{8, 9}, false, "an empty cell"},
        {{1, 2, 1}, false, "straight back"},
        {{2, 5, 2}, false, "straight back"},
    };
    for (const auto& c : cases) EXPECT_EQ(board.isLegalChain(c.chain), c.legal) << c.what;
}

// Every level of the packaged catalogue.
std::vector<glimmerly::LevelSpecPtr> packagedLevels() {
    // Reads the levels from the packaged data, parsed as JSON whatever the file's extension. If
    // parsing gives nothing the list is empty, so a caller must check for that or its loops pass
    // without testing a level.
    std::ifstream file(testing_support::resourcesDir() / "data" / "master.jsp");
    std::stringstream text;
    text << file.rdbuf();
    auto document = engine::parseJson(text.str());
    return document ? glimmerly::buildLevelList((*document)["levels"]) : std::vector<glimmerly::LevelSpecPtr>{};
}

TEST(Bots, EveryBotPlaysOnlyChainsTheFingerCanDrawAndEveryPlayEnds) {
    const auto levels = packagedLevels();
    ASSERT_FALSE(levels.empty());
    for (const auto& name : glimmerly::botNames()) {
        for (const auto& level : levels) {
            for (std::uint32_t seed = 1; seed <= (name == "lookahead" || testing_support::kSanitized ? 1u : 3u); ++seed) {
                auto bot = glimmerly::makeBot(name, seed);
                ASSERT_TRUE(bot);
                std::mt19937 random(seed);
                int checked = 0;
                const auto play = glimmerly::Simulator(*level, {}).play(random, [&](const glimmerly::PlayView& view) {
                    auto chain = bot->choose(view);
                    EXPECT_TRUE(view.board.isLegalChain(chain)) << name << " on level " << level->index;
                    ++checked;
                    return chain;
                });
                EXPECT_FALSE(play.illegalMove);
                EXPECT_TRUE(play.finished) << name << " on level " << level->index;
                EXPECT_EQ(play.movesMade, checked);
                if (const auto bound = glimmerly::scoreBound(*level)) {
                    EXPECT_LE(play.score, *bound) << level->index;
                }
            }
        }
    }
    EXPECT_EQ(glimmerly::makeBot("clever", 1), nullptr);
}

TEST(ScoreBound, FromTheLimitsAndTheBoard) {
    const nlohmann::json board = {{"columns", 3}, {"rows", 3}, {"star_thresholds", {1, 2, 3}}};
    const auto bound = [&](nlohmann::json limits) {
        limits.update(board);
        return glimmerly::scoreBound(*glimmerly::buildLevelSpec(limits, {}));
    };
    // Each move clears the 9 cells with the bonus of a chain of 9 (33); the frenzy pays 10
    // a move left; 1000 pops.
    EXPECT_EQ(bound({{"moves_limit", 5}}), 5 * 42 + 5 * 10 + 1000);
    // Loops give back at most the cap and one last grant of 3.
    EXPECT_EQ(bound({{"moves_limit", 5}, {"max_moves_bonus", 2}}), 10 * 42 + 10 * 10 + 1000);
    // 30 s, a cap of 10 and a last grant of 7: 47 s at ten moves a second.
    EXPECT_EQ(bound({{"time_limit", 30}, {"max_time_bonus", 10}}), 470 * 42 + 47 * 10 + 1000);
    EXPECT_EQ(bound({{"time_limit", 30}}), std::nullopt) << "loops may add seconds for ever";
    EXPECT_EQ(bound({}), std::nullopt);
}

TEST(Bots, TheGreedyBotTakesTheMostPointsOnOffer) {
    // The red square as a loop takes every red dot: 8 and a bonus of 2, more than any chain.
    const std::string text = "R B B B G / G R R G R / G R R G R / R Y P P P";
    const auto level = glimmerly::buildLevelSpec(testing_support::levelEntry(text), {});
    std::mt19937 random(1);
    BoardState board(*level, random);
    testing_support::layOut(board, text);
    const glimmerly::Round round(*level);
    auto chain = glimmerly::makeBot("greedy", 1)->choose({board, round, {}});
    EXPECT_TRUE(glimmerly::isCompleteCircuit(chain));
    EXPECT_EQ(board.dotAt(chain.front()), 4);
    EXPECT_EQ(glimmerly::pointsOf(board, chain, true), 10);
}

TEST(Simulator, APlayIsDecidedAsTheSceneDecidesIt) {
    // Three blue dots in a row on a board of blue: the first move meets the objective, and
    // the four moves left pop as a frenzy of 10 points each.
    const auto level = glimmerly::buildLevelSpec(
        {{"name", "All blue"}, {"columns", 3}, {"rows", 3}, {"colors", {1}}, {"moves_limit", 5},
         {"objectives", {{{"type", 2}, {"targetValue", 1}}}}, {"star_thresholds", {10, 40, 60}}},
        {});
    // With one colour in the level the chain 1, 2, 3 is legal on whatever is dealt, so the seed
    // does not affect the result.
    std::mt19937 random(7);
    auto play = glimmerly::Simulator(*level, {}).play(random, [](const glimmerly::PlayView&) {
        return ChainCells{1, 2, 3};
    });
    EXPECT_TRUE(play.finished);
    EXPECT_TRUE(play.won);
    EXPECT_EQ(play.movesMade, 1);
    EXPECT_EQ(play.movesLeft, 4);
    EXPECT_EQ(play.result.movesLeft, 4) << "the frenzy ran on the moves";
    // The chain gives 3 points and the frenzy 4 * 10, together 43. That passes the thresholds 10
    // and 40 but not 60, hence two stars.
    EXPECT_EQ(play.score, 3 + 4 * 10);
    EXPECT_EQ(play.stars, 2);

    // Cells 1 and 5 touch at a corner, so the chain is refused: the play is marked illegal and not
    // won.
    random.seed(7);
    play = glimmerly::Simulator(*level, {}).play(random, [](const glimmerly::PlayView&) { return ChainCells{1, 5}; });
    EXPECT_TRUE(play.illegalMove);
    EXPECT_FALSE(play.won);
}

TEST(Simulator, ABoardThatCanNeverHoldAMoveEndsThePlayUnfinished) {
    // Every playable cell cut off from the others by empty cells: no deal gives a move.
    const auto level = glimmerly::buildLevelSpec(
        {{"name", "Checker"}, {"columns", 3}, {"rows", 3}, {"colors", {1, 2}}, {"empties", {2, 4, 6, 8}},
         {"moves_limit", 5}, {"objectives", {{{"type", 1}, {"targetValue", 5}}}}, {"star_thresholds", {1, 2, 3}}},
        {});
    std::mt19937 random(1);
    // Set if the simulator asks for a move. It must give up by itself on a board where no deal
    // helps, without calling the function and without looping for ever.
    bool asked = false;
    auto play = glimmerly::Simulator(*level, {}).play(random, [&](const glimmerly::PlayView&) {
        asked = true;
        return ChainCells{};
    });
    EXPECT_FALSE(play.finished);
    EXPECT_FALSE(play.won);
    EXPECT_FALSE(asked) << "no board to choose a move on";
}

TEST(Simulator, TheClockRunsAtThePlayersPace) {
    const auto level = glimmerly::buildLevelSpec(
        {{"name", "Ten seconds"}, {"columns", 4}, {"rows", 4}, {"colors", {1}}, {"time_limit", 10},
         {"star_thresholds", {1, 2, 3}}},
        {});
    // Moves are lifted half a second after each pace; the tenth tick ends the level.
    for (auto [pace, moves] : {std::pair{1, 9}, std::pair{2, 4}, std::pair{3, 3}}) {
        // At a pace of 1 the moves land at 1.5, 2.5 and so on to 9.5 seconds, nine in all. At 2
        // they land at 2.5, 4.5, 6.5 and 8.5, and the next at 10.5 would be too late. At 3 they
        // land at 3.5, 6.5 and 9.5.
        std::mt19937 random(3);
        glimmerly::SimulatorOptions options;
        options.secondsPerMove = pace;
        auto play = glimmerly::Simulator(*level, options).play(random, [](const glimmerly::PlayView&) {
            return ChainCells{1, 2};
        });
        EXPECT_EQ(play.movesMade, moves) << "a move every " << pace << " s";
        // The level lists no objectives, and running out of time ends it as won.
        EXPECT_TRUE(play.won);
    }
}

}  // namespace
