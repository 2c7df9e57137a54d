// The board work of the dot module: clearing, falling, refilling, deadlock, the
// board powers and the chain's geometry.

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "play/dot.h"

namespace {

using testing_support::BoardTest;

class BoardOpsTest : public BoardTest {
protected:
    // Makes these cells the chain, in order.
    void chainOf(const std::vector<std::pair<int, int>>& cells) {
        app.chain->dots.clear();
        for (auto [c, r] : cells) app.chain->dots.push_back(dotAt(c, r));
    }
    bool contains(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};

TEST_F(BoardOpsTest, FallDistances) {
    struct Case {
        const char* before;
        std::vector<std::pair<int, int>> cleared;
        const char* after;
    };
    const Case cases[] = {
        {"R / G / B", {{1, 3}}, ". / R / G"},
        {"R / G / B / x / Y / Y", {{1, 5}, {1, 6}}, ". / . / R / x / G / B"},
        {"R / G / # / Y / B", {{1, 5}}, "R / G / # / . / Y"},
        {"R / @1 / G / G", {{1, 3}, {1, 4}}, ". / @1 / . / R"},
        {"c1 / R / G / G", {{1, 3}, {1, 4}}, ". / . / c1 / R"},
        {"R B / G x / B G", {{1, 3}, {2, 3}}, ". . / R x / G B"},
        {"R / x / x / G", {{1, 4}}, ". / x / x / R"},
    };
    for (const auto& c : cases) {
        build(c.before);
        chainOf(c.cleared);
        app.dot->remove_all_in_sequence(0);
        app.dot->dropToFillInGaps();
        EXPECT_EQ(dump(), c.after) << c.before;
    }
}

TEST_F(BoardOpsTest, FallingDotsAnimateDownAfterADelay) {
    build("R / G / B");
    chainOf({{1, 3}});
    app.dot->remove_all_in_sequence(0);
    app.dot->dropToFillInGaps();
    auto dot = dotAt(1, 3);
    float rest = app.gameplayUtils->cellCentre(1, 3).y;
    EXPECT_EQ(dot->oldRow, 2);
    EXPECT_EQ(dot->y, dot->oldY) << "shown at its old place during the delay";
    t.step(30);
    EXPECT_EQ(dot->y, dot->oldY);
    t.step(3 + 300 + 16);
    EXPECT_FLOAT_EQ(dot->y, rest);
}

TEST_F(BoardOpsTest, CupcakesOnTheBottomRowAreCollected) {
    struct Case {
        const char* before;
        std::vector<std::pair<int, int>> cleared;
        int collected;
        const char* after;
    };
    const Case cases[] = {
        {"c2 / G", {{1, 2}}, 1, ". / ."},
        {"c2 / G / x", {{1, 2}}, 1, ". / . / x"},
        {"c2 / G / G", {{1, 3}}, 0, ". / c2 / G"},
        {"R / G / c3", {}, 1, ". / R / G"},
    };
    for (const auto& c : cases) {
        build(c.before);
        chainOf(c.cleared);
        app.dot->remove_all_in_sequence(0);
        auto collected = app.dot->dropToFillInGaps();
        EXPECT_EQ(static_cast<int>(collected.size()), c.collected) << c.before;
        EXPECT_EQ(dump(), c.after) << c.before;
        EXPECT_EQ(app.dropObj->numberOnScreen, 1 - c.collected);
    }
}

TEST_F(BoardOpsTest, RefillFillsHolesDownToTheFirstBlock) {
    build("R / G / # / . / .");
    app.dot->newDotsToFillInGaps(*board, std::nullopt, false);
    EXPECT_EQ(dump(), "R / G / # / . / .");
    chainOf({{1, 1}});
    app.dot->remove_all_in_sequence(0);
    app.dot->dropToFillInGaps();
    app.dot->newDotsToFillInGaps(*board, std::nullopt, true);
    EXPECT_NE(dotAt(1, 1), nullptr);
    EXPECT_EQ(dotAt(1, 4), nullptr) << "holes under a block stay empty";

    app.block->getBlock(1, 3)->decrementThickness();
    app.dot->dropToFillInGaps();
    app.dot->newDotsToFillInGaps(*board, std::nullopt, true);
    EXPECT_EQ(app.dot->countDots(), 5) << "once the block breaks its column fills";
}

TEST_F(BoardOpsTest, RefillSkipsEmptiesAnimalsAndCupcakes) {
    build(". . / x @2 / . c1 / . .", {{"colors", {3}}});
    app.dot->newDotsToFillInGaps(*board, std::nullopt, false);
    EXPECT_EQ(dump(), "P P / x @2 / P c1 / P P");
}

TEST_F(BoardOpsTest, RefillAfterALoopNeverDealsItsColour) {
    for (int round = 0; round < 20; ++round) {
        build("B B B / B B B / G B B", {{"colors", {1, 2, 3}}, {"color_weighting", {5, 1, 1}}});
        app.dot->remove_all_of_color(1, 0);
        app.dot->dropToFillInGaps();
        app.dot->newDotsToFillInGaps(*board, 1, true);
        for (const auto& dot : app.dot->dotsInIndexOrder()) ASSERT_NE(dot->color, 1) << dump();
        EXPECT_EQ(app.dot->countDots(), 9);
    }
}

TEST_F(BoardOpsTest, Deadlock) {
    struct Case {
        const char* board;
        bool deadlocked;
    };
    for (auto [text, deadlocked] : {Case{"B", false}, {"B G / G B", true}, {"B B", false}, {". .", true},
                                    {"B x B", true}, {"B G B / G B G", true}, {"B G / G G", false},
                                    {"B # B", true}, {"B / G / B", true}, {"G / G", false}}) {
        build(text);
        EXPECT_EQ(app.dot->isBoardDeadLocked(), deadlocked) << text;
    }
}

TEST_F(BoardOpsTest, DeadlockedRefillReshufflesUntilAMoveExists) {
    build("B G / G B", {{"colors", {1, 2}}});
    auto before = dotAt(1, 1);
    soundsPlayed();
    EXPECT_TRUE(app.dot->newDotsToFillInGaps(*board, std::nullopt, true));
    EXPECT_EQ(app.toast->snapshot()["text"], "No moves - auto reshuffle");
    t.step(590);
    EXPECT_EQ(dotAt(1, 1), before) << "not yet";
    t.step(20);
    EXPECT_NE(dotAt(1, 1), before) << "dealt again 600 ms later";
    EXPECT_TRUE(contains(soundsPlayed(), "reshuffle"));
    EXPECT_TRUE(t.stepUntil([&] { return !app.dot->isBoardDeadLocked(); }, 60000));
    EXPECT_EQ(app.dot->countDots(), 4);
}

TEST_F(BoardOpsTest, TheAutomaticReshuffleEndsAChainBegunOnTheOldBoard) {
    build("B G / G B", {{"colors", {1, 2}}});
    EXPECT_TRUE(app.dot->newDotsToFillInGaps(*board, std::nullopt, true));
    chainOf({{1, 1}});
    t.step(610);
    EXPECT_TRUE(app.chain->dots.empty());
}

TEST_F(BoardOpsTest, NoReshuffleOutsidePlay) {
    build("B G / G B");
    app.inPlay = false;
    EXPECT_FALSE(app.dot->newDotsToFillInGaps(*board, std::nullopt, true));
    auto before = dotAt(1, 1);
    t.step(700);
    EXPECT_EQ(dotAt(1, 1), before);
}

TEST_F(BoardOpsTest, ReshuffleDealsAfreshAndKeepsObstacles) {
    build("B B x / B # @1 / B c1 B", {{"colors", {2}}});
    app.dot->reshuffleBoard(*board, false);
    EXPECT_EQ(dump(), "G G x / G # @1 / G c1 G");
}

TEST_F(BoardOpsTest, ADealFillsTheCellsUnderBlocksToo) {
    build("B / # / . / .", {{"colors", {3}}});
    app.dot->newDotsToFillInGaps(*board, std::nullopt, false);
    EXPECT_EQ(dump(), "B / # / . / .") << "a refill stops at the block";
    app.dot->reshuffleBoard(*board, true);
    EXPECT_EQ(dump(), "P / # / P / P");
    app.dot->yinYangBoard(*board);
    EXPECT_EQ(app.dot->countDots(), 3);
}

TEST_F(BoardOpsTest, StartingBoardAppliesOnlyToTheFirstDeal) {
    build(". .", {{"colors", {1}}, {"starting_board", {{"2", 4}}}});
    app.firstTimeCallingNewDots = true;
    app.dot->reshuffleBoard(*board, false);
    EXPECT_EQ(dump(), "B R");
    app.firstTimeCallingNewDots = false;
    app.dot->reshuffleBoard(*board, false);
    EXPECT_EQ(dump(), "B B");
}

TEST_F(BoardOpsTest, YinYangDealsTwoColoursWhateverTheWeights) {
    build("B B B B / B B B B / B B B B / B B B B", {{"colors", {1, 2, 3}}, {"color_weighting", {1, 0, 0}}});
    for (int round = 0; round < 10; ++round) {
        app.dot->yinYangBoard(*board);
        std::set<int> colours;
        for (const auto& dot : app.dot->dotsInIndexOrder()) colours.insert(dot->color);
        EXPECT_LE(colours.size(), 2u);
        EXPECT_FALSE(app.dot->yinyang_colors);
    }
}

TEST_F(BoardOpsTest, LoopRemovesTheWholeColour) {
    build("B B B B / B B B B / B B B B / B R R R");
    chainOf({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    soundsPlayed();
    auto count = app.dot->remove_all_of_color(1, 100);
    EXPECT_EQ(count.dots, 13);
    EXPECT_EQ(app.dot->countDots(), 3);
    auto sounds = soundsPlayed();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pop"), 1);
}

TEST_F(BoardOpsTest, ChainRemovalCountsEachDotOnce) {
    build("B B R / B B R");
    chainOf({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    EXPECT_EQ(app.dot->remove_all_in_sequence(100).dots, 4);
    EXPECT_EQ(dump(), ". . R / . . R");
}

TEST_F(BoardOpsTest, RemoveAllSpinsTheDotsAway) {
    build("B G / R Y");
    auto odd = dotAt(1, 1), even = dotAt(2, 1);
    app.dot->remove_all(500);
    EXPECT_EQ(app.dot->countDots(), 0);
    EXPECT_EQ(app.dot->lastBeepIndex, -1);
    t.step(250);
    EXPECT_GT(odd->rotation, 0);
    EXPECT_LT(even->rotation, 0);
    t.step(300);
    EXPECT_TRUE(odd->removed());
}

TEST_F(BoardOpsTest, PopperModeDimsTheDots) {
    build("B G");
    EXPECT_TRUE(app.dot->enterPopperMode());
    EXPECT_TRUE(app.inPopperMode);
    EXPECT_EQ(dotAt(2, 1)->alpha, 0.5f);
    EXPECT_TRUE(app.dot->exitPopperMode());
    EXPECT_FALSE(app.inPopperMode);
    EXPECT_EQ(dotAt(2, 1)->alpha, 1.0f);
}

TEST_F(BoardOpsTest, BoundingBox) {
    build("B B B B / B B B B");
    chainOf({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    auto box = app.dot->getDimensionsOfCurrentSequence();
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 1);
    chainOf({{2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}});
    box = app.dot->getDimensionsOfCurrentSequence();
    EXPECT_EQ(box.width, 2);
    EXPECT_EQ(box.height, 2);
    EXPECT_EQ(box.minColumn, 2);
    EXPECT_EQ(box.maxRow, 2);
}

TEST_F(BoardOpsTest, InsideOfALoop) {
    build("B B B B / B R R B / B R B B / B B B .");
    // A ring round the 2 by 2 middle, and a 3 by 3 ring round cell (2, 2)... (3, 3).
    chainOf({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {3, 4}, {2, 4}, {1, 4}, {1, 3}, {1, 2}, {1, 1}});
    auto& utils = *app.gameplayUtils;
    EXPECT_TRUE(app.dot->isIndexInsideOfLoop(utils.getMatrixIndex(2, 2)));
    EXPECT_TRUE(app.dot->isIndexInsideOfLoop(utils.getMatrixIndex(3, 2)));
    EXPECT_TRUE(app.dot->isIndexInsideOfLoop(utils.getMatrixIndex(2, 3)));
    EXPECT_FALSE(app.dot->isIndexInsideOfLoop(utils.getMatrixIndex(1, 1))) << "on the loop";
    EXPECT_FALSE(app.dot->isIndexInsideOfLoop(utils.getMatrixIndex(4, 4))) << "on the box's edge";

    build("B B B / B R B / B B B");
    chainOf({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}});
    EXPECT_TRUE(app.dot->isIndexInsideOfLoop(5));
    EXPECT_FALSE(app.dot->isIndexInsideOfLoop(2));

    build("B R B / B R B / B B B");  // a U open at the top
    chainOf({{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}});
    EXPECT_FALSE(app.dot->isIndexInsideOfLoop(5)) << "nothing of the chain above it";
}

// Obstacles under clearing -----------------------------------------------------------

TEST_F(BoardOpsTest, BlocksLoseALayerPerClearedNeighbour) {
    struct Case {
        const char* before;
        std::vector<std::pair<int, int>> cleared;
        const char* after;
    };
    const Case cases[] = {
        {"B ## B", {{1, 1}, {3, 1}}, ". . ."},
        {"B ### B", {{1, 1}, {3, 1}}, ". # ."},
        {"B ### B / B B B", {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}}, ". . . / . . ."},
        {"B ### R / B B R", {{1, 1}, {1, 2}, {2, 2}}, ". # R / . . R"},
        {"B # / ## B", {{1, 1}}, ". . / # B"},
    };
    for (const auto& c : cases) {
        build(c.before);
        chainOf(c.cleared);
        app.dot->remove_all_in_sequence(0);
        EXPECT_EQ(dump(true), c.after) << c.before;
    }
}

TEST_F(BoardOpsTest, LoopsWearDownBlocksNextToAnyDotOfTheColour) {
    build("B B R # B / B B R R R");
    chainOf({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    app.dot->remove_all_of_color(1, 0);
    EXPECT_EQ(dump(true), ". . R . . / . . R R R");
}

TEST_F(BoardOpsTest, BubblesPopLayerByLayer) {
    build("B** B* G");
    chainOf({{1, 1}, {2, 1}});
    auto count = app.dot->remove_all_in_sequence(0);
    EXPECT_EQ(count.bubbles, 1) << "only the thin bubble went";
    ASSERT_TRUE(app.bubble->bubbles.get(1));
    EXPECT_EQ(app.bubble->bubbles.get(1)->thickness, 1);
    EXPECT_FALSE(app.bubble->bubbles.get(2));
    placeDot(1, 1, 1);
    chainOf({{1, 1}});
    EXPECT_EQ(app.dot->remove_all_in_sequence(0).bubbles, 1);
    EXPECT_TRUE(app.bubble->bubbles.empty());
}

TEST_F(BoardOpsTest, PopperSparesBlocksButPopsBubbles) {
    build("R* ## / G B", {{"colors", {5}}});
    std::vector<glimmerly::GameEvent> events;
    auto listening = app.gameEvents->listen([&](const glimmerly::GameEvent& e) { events.push_back(e); });
    dotAt(1, 1)->pop(100);
    EXPECT_EQ(app.block->getBlock(2, 1)->thickness, 2);
    EXPECT_TRUE(app.bubble->bubbles.empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bubbles, 1);
    EXPECT_EQ(events[0].points, 1);
    EXPECT_EQ(events[0].drops, glimmerly::PieceRefs{});
    EXPECT_EQ(dump(), "Y # / G B") << "the pop refills from the top";
}

}  // namespace
