// The board's rules without a display: clearing, falling, refilling, deadlock, the
// deals, the Popper and the frenzy, the chain's geometry, the cell tests, and the
// animals and cupcakes brought on from a level's lists.

#include "core/board_state.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>

#include "board_text.h"
#include "meta/level.h"

namespace {

using glimmerly::BoardState;
using glimmerly::ChainCells;
using testing_support::dump;

class BoardStateTest : public ::testing::Test {
protected:
    // The board of the text; `extra` adds or overrides level keys.
    BoardState& build(const std::string& text, nlohmann::json extra = nlohmann::json::object()) {
        // The obstacles come from the level, so the level is built first, the board is made from
        // it, and only then does layOut() place the obstacles and the remaining pieces.
        level = glimmerly::buildLevelSpec(testing_support::levelEntry(text, extra), {});
        board = std::make_unique<BoardState>(*level, random);
        testing_support::layOut(*board, text);
        return *board;
    }
    // Cells named as {column, row}.
    ChainCells cells(const std::vector<std::pair<int, int>>& at) const {
        // Order and repeats are kept, since a loop is written by naming its first cell again at
        // the end.
        ChainCells chain;
        for (auto [c, r] : at) chain.push_back(board->getMatrixIndex(c, r));
        return chain;
    }
    // The qualified name is needed because this member hides the free function of the same name.
    std::string dump(bool thickness = false) const { return testing_support::dump(*board, thickness); }

    // GoogleTest makes a new fixture for each test, so each starts from the same seed whatever ran
    // before it. The board is declared last and is therefore destroyed before the level and the
    // generator it was made from.
    std::mt19937 random{2024};
    glimmerly::LevelSpecPtr level;
    std::unique_ptr<BoardState> board;
};

TEST_F(BoardStateTest, FallDistances) {
    struct Case {
        const char* before;
        std::vector<std::pair<int, int>> cleared;
        const char* after;
    };
    // Dots fall past empties and animals but not past blocks. In the second case rows 5 and 6 are
    // cleared: B falls to 6, G passes the empty cell to 5, and R stops at 3. In the third the
    // block holds R and G up, while Y below it falls to 5 and leaves a hole at 4.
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
        // Removing only makes the holes; nothing moves until dropToFillInGaps() is called.
        board->removeAllInSequence(cells(c.cleared), 0);
        board->dropToFillInGaps();
        EXPECT_EQ(dump(), c.after) << c.before;
    }
}

TEST_F(BoardStateTest, CupcakesOnTheBottomRowAreCollected) {
    struct Case {
        const char* before;
        std::vector<std::pair<int, int>> cleared;
        glimmerly::PieceRefs collected;
        const char* after;
    };
    // A collected piece is given as the cell it reached and its type. In the second case the
    // cupcake is collected at row 2, because the cell below is an empty and row 2 is the lowest
    // usable one. In the last, nothing is cleared: the cupcake already stands at the bottom, and R
    // and G fall into the cell it leaves.
    const Case cases[] = {
        {"c2 / G", {{1, 2}}, {{2, 2}}, ". / ."},
        {"c2 / G / x", {{1, 2}}, {{2, 2}}, ". / . / x"},
        {"c2 / G / G", {{1, 3}}, {}, ". / c2 / G"},
        {"R / G / c3", {}, {{3, 3}}, ". / R / G"},
    };
    for (const auto& c : cases) {
        build(c.before);
        board->removeAllInSequence(cells(c.cleared), 0);
        EXPECT_EQ(board->dropToFillInGaps(), c.collected) << c.before;
        EXPECT_EQ(dump(), c.after) << c.before;
        // Each board starts with one cupcake, so the count left is 1 or 0.
        EXPECT_EQ(board->cupcakesOnBoard(), 1 - static_cast<int>(c.collected.size()));
    }
}

TEST_F(BoardStateTest, ACupcakeAboveABlockWaitsForIt) {
    build("c1 / B / ## / B");
    // Clearing row 2 takes one of the block's two layers, and the cupcake falls onto what remains.
    // Clearing row 4 later takes the second layer, which opens the way to the bottom row.
    board->removeAllInSequence(cells({{1, 2}}), 0);
    EXPECT_TRUE(board->dropToFillInGaps().empty());
    EXPECT_EQ(dump(), ". / c1 / # / B") << "held up by what is left of the block";
    board->removeAllInSequence(cells({{1, 4}}), 0);
    EXPECT_EQ(board->dropToFillInGaps(), (glimmerly::PieceRefs{{4, 1}}));
}

TEST_F(BoardStateTest, RefillFillsHolesDownToTheFirstBlock) {
    build("R / G / # / . / .");
    board->newDotsToFillInGaps(std::nullopt, false);
    EXPECT_EQ(dump(), "R / G / # / . / .");
    board->removeAllInSequence(cells({{1, 1}}), 0);
    board->dropToFillInGaps();
    board->newDotsToFillInGaps(std::nullopt, true);
    EXPECT_NE(board->dotAt(1, 1), 0);
    EXPECT_EQ(board->dotAt(1, 4), 0) << "holes under a block stay empty";

    EXPECT_TRUE(board->decrementBlock(3));
    // The two dots above the broken block fall to rows 4 and 5 first; the refill then deals rows 1
    // to 3, which makes five.
    board->dropToFillInGaps();
    board->newDotsToFillInGaps(std::nullopt, true);
    EXPECT_EQ(board->countDots(), 5) << "once the block breaks its column fills";
}

TEST_F(BoardStateTest, RefillSkipsEmptiesAnimalsAndCupcakes) {
    // With purple as the only colour the deal is certain, so the whole board can be compared. No
    // fall is run, so the cupcake stays in row 3 while the holes around it are filled.
    build(". . / x @2 / . c1 / . .", {{"colors", {3}}});
    board->newDotsToFillInGaps(std::nullopt, false);
    EXPECT_EQ(dump(), "P P / x @2 / P c1 / P P");
}

TEST_F(BoardStateTest, RefillAfterALoopNeverDealsItsColour) {
    for (int round = 0; round < 20; ++round) {
        // The weights give blue five chances in seven, so over eight new dots a round, and twenty
        // rounds, an exclusion that was not applied would hardly go unnoticed.
        build("B B B / B B B / G B B", {{"colors", {1, 2, 3}}, {"color_weighting", {5, 1, 1}}});
        board->removeAllOfColor(1, {}, 0);
        board->dropToFillInGaps();
        board->newDotsToFillInGaps(1, true);
        for (int cell = 1; cell <= 9; ++cell) ASSERT_NE(board->dotAt(cell), 1) << dump();
        EXPECT_EQ(board->countDots(), 9);
    }
}

TEST_F(BoardStateTest, Deadlock) {
    struct Case {
        const char* board;
        bool deadlocked;
    };
    // A pair must touch along a row or column: equal colours that are diagonal, or have an empty
    // or a block between them, give no move. A single dot does not count as deadlocked, while a
    // board without dots does. Naming Case in the first entry lets the compiler deduce the type of
    // the list.
    for (auto [text, deadlocked] : {Case{"B", false}, {"B G / G B", true}, {"B B", false}, {". .", true},
                                    {"B x B", true}, {"B G B / G B G", true}, {"B G / G G", false},
                                    {"B # B", true}, {"B / G / B", true}, {"G / G", false}}) {
        build(text);
        EXPECT_EQ(board->isBoardDeadLocked(), deadlocked) << text;
    }
}

TEST_F(BoardStateTest, ReshuffleDealsAfreshAndKeepsObstacles) {
    build("B B x / B # @1 / B c1 B", {{"colors", {2}}});
    // Only dots are dealt again: the empty, block, animal and cupcake keep their cells, and
    // nothing falls.
    board->reshuffleBoard(false);
    EXPECT_EQ(dump(), "G G x / G # @1 / G c1 G");
}

TEST_F(BoardStateTest, ADealFillsTheCellsUnderBlocksToo) {
    build("B / # / . / .", {{"colors", {3}}});
    board->newDotsToFillInGaps(std::nullopt, false);
    EXPECT_EQ(dump(), "B / # / . / .") << "a refill stops at the block";
    // Unlike a refill, a deal does not work down from the top, so the two holes under the block
    // get dots and the blue one is replaced. Four cells less the block leave the three dots
    // counted after the yin-yang deal.
    board->reshuffleBoard(true);
    EXPECT_EQ(dump(), "P / # / P / P");
    board->yinYangBoard();
    EXPECT_EQ(board->countDots(), 3);
}

TEST_F(BoardStateTest, StartingBoardAppliesOnlyToTheFirstDeal) {
    // The starting board fixes cell 2 as red, colour 4, and cell 1 is dealt from the only colour,
    // blue. The second deal ignores the fixed cell and gives blue in both.
    build(". .", {{"colors", {1}}, {"starting_board", {{"2", 4}}}});
    board->setUp();
    EXPECT_EQ(dump(), "B R");
    board->reshuffleBoard(false);
    EXPECT_EQ(dump(), "B B");
}

TEST_F(BoardStateTest, SetUpJudgesTheFirstDealBeforeItsPiecesComeOn) {
    build(". . . / . . . / . . .",
          {{"colors", {1, 2}}, {"starting_board", {{"1", 1}, {"2", 2}, {"3", 1}, {"4", 2}, {"5", 1}, {"6", 2},
                                                   {"7", 1}, {"8", 2}, {"9", 1}}},
           {"captures", {{{"5", 3}}}}});
    // The result true means that the deal is deadlocked. Cell 5 was dealt blue and its animal then
    // took that dot's place, which is why the board compared below has @3 in the middle.
    EXPECT_TRUE(board->setUp()) << "a chequered deal has no move";
    EXPECT_EQ(dump(), "B G B / G @3 G / B G B");
}

TEST_F(BoardStateTest, YinYangDealsTwoColoursWhateverTheWeights) {
    // Under these weights an ordinary deal gives only colour 1, which the reshuffle at the end
    // relies on to show that the two-colour deal has left nothing behind.
    build("B B B B / B B B B / B B B B / B B B B", {{"colors", {1, 2, 3}}, {"color_weighting", {1, 0, 0}}});
    for (int round = 0; round < 10; ++round) {
        board->yinYangBoard();
        std::set<int> colours;
        for (int cell = 1; cell <= 16; ++cell) colours.insert(board->dotAt(cell));
        EXPECT_LE(colours.size(), 2u);
    }
    board->reshuffleBoard(false);
    for (int cell = 1; cell <= 16; ++cell) EXPECT_EQ(board->dotAt(cell), 1) << "ordinary colours once it is over";
}

TEST_F(BoardStateTest, RandomColourFollowsWeightsAndExclusion) {
    build(". .", {{"colors", {1, 2}}, {"color_weighting", {3, 1}}});
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[board->getRandomColor()];
    // Weights 3 and 1 give colour 1 a share of 3/4. Over 4000 draws the standard deviation is
    // about 0.007, so the margin of 0.03 is more than four of them.
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(board->getRandomColor(1), 2);
    build(". .", {{"colors", {3, 4}}, {"color_weighting", {1, 0}}});
    // Colour 4 has weight 0, so excluding 3 leaves nothing to draw from, and the excluded colour
    // is returned rather than none.
    EXPECT_EQ(board->getRandomColor(3), 3) << "excluding the only colour still answers";
}

// Clearing -----------------------------------------------------------------------------

TEST_F(BoardStateTest, LoopRemovesTheWholeColour) {
    build("B B B B / B B B B / B B B B / B R R R");
    // The loop itself covers four dots; the other nine blue ones go because they share its colour.
    // The count is twelve in the top rows and one at the bottom left.
    auto count = board->removeAllOfColor(1, cells({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}), 100);
    EXPECT_EQ(count.dots, 13);
    EXPECT_EQ(dump(), ". . . . / . . . . / . . . . / . R R R");
}

TEST_F(BoardStateTest, ChainRemovalCountsEachDotOnce) {
    build("B B R / B B R");
    // The chain has five entries, but the last repeats the first, so four dots are counted.
    EXPECT_EQ(board->removeAllInSequence(cells({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}), 100).dots, 4);
    EXPECT_EQ(dump(), ". . R / . . R");
}

TEST_F(BoardStateTest, BlocksLoseALayerPerClearedNeighbour) {
    struct Case {
        const char* before;
        std::vector<std::pair<int, int>> cleared;
        const char* after;
    };
    // A block loses one layer for each cleared dot beside, above or below it; diagonals do not
    // count. In the third case the dots to the left, to the right and below take all three layers,
    // though five were cleared. In the last, one dot wears down two blocks: the single layer
    // breaks and the double one keeps one.
    const Case cases[] = {
        {"B ## B", {{1, 1}, {3, 1}}, ". . ."},
        {"B ### B", {{1, 1}, {3, 1}}, ". # ."},
        {"B ### B / B B B", {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}}, ". . . / . . ."},
        {"B ### R / B B R", {{1, 1}, {1, 2}, {2, 2}}, ". # R / . . R"},
        {"B # / ## B", {{1, 1}}, ". . / # B"},
    };
    for (const auto& c : cases) {
        build(c.before);
        board->removeAllInSequence(cells(c.cleared), 0);
        EXPECT_EQ(dump(true), c.after) << c.before;
    }
}

TEST_F(BoardStateTest, ThicknessIsCappedAtTheLimits) {
    build("B**** ####");
    EXPECT_EQ(board->bubbleAt(1), 2);
    EXPECT_EQ(board->blockAt(2), 3);
    // The block already has its three layers, so another is refused and the result is false.
    EXPECT_FALSE(board->addBlockLayer(2));
}

TEST_F(BoardStateTest, LoopsWearDownBlocksNextToAnyDotOfTheColour) {
    // The block is not next to the loop on the left. It breaks because the blue dot in column 5,
    // outside the loop but of its colour, is cleared beside it.
    build("B B R # B / B B R R R");
    board->removeAllOfColor(1, cells({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}), 0);
    EXPECT_EQ(dump(true), ". . R . . / . . R R R");
}

TEST_F(BoardStateTest, BubblesPopLayerByLayer) {
    build("B** B* G");
    auto count = board->removeAllInSequence(cells({{1, 1}, {2, 1}}), 0);
    // The count is of bubbles that are gone, not of layers lost: cell 1 goes from 2 to 1 and is
    // left out, cell 2 goes from 1 to 0 and counts.
    EXPECT_EQ(count.bubbles, 1) << "only the thin bubble went";
    EXPECT_EQ(board->bubbleAt(1), 1);
    EXPECT_EQ(board->bubbleAt(2), 0);
    // The bubble lost its layer when its dot was cleared, so the cell needs a new dot before the
    // second layer can go the same way.
    board->placeDot(1, 1);
    EXPECT_EQ(board->removeAllInSequence(cells({{1, 1}}), 0).bubbles, 1);
    EXPECT_EQ(board->bubbleAt(1), 0);
}

TEST_F(BoardStateTest, PopperSparesBlocksButPopsBubbles) {
    build("R* ## / G B", {{"colors", {5}}});
    auto outcome = board->pop(1, 100);
    // The outcome names the colour of the popped dot, red, not that of the yellow one dealt in its
    // place.
    EXPECT_EQ(outcome.color, 4);
    EXPECT_TRUE(outcome.bubbleBurst);
    EXPECT_TRUE(outcome.drops.empty());
    EXPECT_EQ(dump(true), "Y ## / G B") << "the pop refills from the top";
}

TEST_F(BoardStateTest, FrenzyBurstsRandomDotsAndRefills) {
    build("B B B / B B B / B B B", {{"colors", {2}}});
    // New dots can only be green here, so the number of green cells afterwards is the number of
    // dots burst, and a dot picked twice would make it fall short of four.
    board->frenzyBurst(4, 200);
    int green = 0;
    for (int cell = 1; cell <= 9; ++cell) green += board->dotAt(cell) == 2;
    EXPECT_EQ(green, 4);
    EXPECT_EQ(board->countDots(), 9);
    EXPECT_EQ(board->getRandomDots(20).size(), 9u) << "no more than the board holds";
}

// Chain geometry --------------------------------------------------------------------------

TEST_F(BoardStateTest, BoundingBoxAndLoops) {
    build("B B B B / B B B B");
    auto box = board->getDimensionsOfCurrentSequence(cells({{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 1);
    // The box spans columns 2 to 3 and rows 1 to 2; the repeated first cell does not enlarge it.
    const auto square = cells({{2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}});
    box = board->getDimensionsOfCurrentSequence(square);
    EXPECT_EQ(box.width, 2);
    EXPECT_EQ(box.height, 2);
    EXPECT_EQ(box.minColumn, 2);
    EXPECT_EQ(box.maxRow, 2);
    EXPECT_TRUE(glimmerly::isCompleteCircuit(square));
    // This chain ends beside its start without naming it again, so it is not a circuit.
    EXPECT_FALSE(glimmerly::isCompleteCircuit(cells({{1, 1}, {2, 1}, {2, 2}, {1, 2}})));
}

TEST_F(BoardStateTest, InsideOfALoop) {
    build("B B B B / B R R B / B R B B / B B B .");
    // The chain turns in at column 3, row 3, so the corner at column 4, row 4 is within its
    // bounding box yet outside the loop. The three red cells are the inside.
    const auto ring = cells({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {3, 4}, {2, 4}, {1, 4}, {1, 3},
                             {1, 2}, {1, 1}});
    EXPECT_TRUE(board->isIndexInsideOfLoop(ring, board->getMatrixIndex(2, 2)));
    EXPECT_TRUE(board->isIndexInsideOfLoop(ring, board->getMatrixIndex(3, 2)));
    EXPECT_TRUE(board->isIndexInsideOfLoop(ring, board->getMatrixIndex(2, 3)));
    EXPECT_FALSE(board->isIndexInsideOfLoop(ring, board->getMatrixIndex(1, 1))) << "on the loop";
    EXPECT_FALSE(board->isIndexInsideOfLoop(ring, board->getMatrixIndex(4, 4))) << "on the box's edge";

    build("B B B / B R B / B B B");
    const auto around = cells({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}});
    // Index 5 is the centre of the three by three board, and index 2 is on the ring itself.
    EXPECT_TRUE(board->isIndexInsideOfLoop(around, 5));
    EXPECT_FALSE(board->isIndexInsideOfLoop(around, 2));

    build("B R B / B R B / B B B");  // a U open at the top
    // The centre has the chain to its left, to its right and below; the missing side alone is
    // enough to put it outside.
    EXPECT_FALSE(board->isIndexInsideOfLoop(cells({{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}}), 5))
        << "nothing of the chain above it";
}

// Cell tests -------------------------------------------------------------------------------

TEST_F(BoardStateTest, CellTestsFollowWhatStandsOnTheBoard) {
    // Counted row by row, the block is cell 2, the empty 4, the animal 6 and the cupcake 8. Being
    // fillable is not the same as being free: the cupcake's cell passes, though a refill deals no
    // dot over it.
    build("B # G / x B @1 / B c2 R");
    EXPECT_TRUE(board->isIndexAnEmpty(4));
    EXPECT_TRUE(board->isIndexNotFillable(4));
    EXPECT_TRUE(board->isBlockAt(2));
    EXPECT_TRUE(board->isIndexNotFillable(2));
    EXPECT_TRUE(board->isIndexNotFillable(6)) << "an animal's cell";
    EXPECT_FALSE(board->isIndexNotFillable(8)) << "a cupcake's cell";
    board->decrementBlock(2);
    EXPECT_FALSE(board->isBlockAt(2));
    EXPECT_FALSE(board->isIndexNotFillable(2)) << "a broken block frees its cell";
}

TEST_F(BoardStateTest, BottomRowSkipsEmptyCells) {
    build("B B / B x / x x");
    EXPECT_EQ(board->getBottomRowOfColumn(1), 2);
    EXPECT_EQ(board->getBottomRowOfColumn(2), 1);
    build("x B / x B");
    // A column made only of empties has no bottom row, so callers get nullopt rather than a row
    // number and must allow for it.
    EXPECT_EQ(board->getBottomRowOfColumn(1), std::nullopt);
    EXPECT_EQ(board->getBottomRowOfColumn(2), 2);
}

// Animals and cupcakes from the level's lists -------------------------------------------------

TEST_F(BoardStateTest, RandomAnimalCellsAreSurroundedByDotsAndOffTheBorder) {
    struct Case {
        const char* board;
        std::set<int> acceptable;  // empty: no animal this time
    };
    // A border cell never qualifies, so a board of three by three offers only cell 5 and one of
    // four by three only 6 and 7. One unsuitable neighbour is enough to rule a cell out.
    const Case cases[] = {
        {"B G B / G B G / B G B", {5}},
        {"B G B G / G B G B / B G B G", {6, 7}},
        {"B G B / G B . / B G B", {}},   // a hole next to it
        {"B G B / x B G / B G B", {}},   // an empty cell next to it
        {"B # B / G B G / B G B", {}},   // a block next to it
        {"B G B / G @1 G / B G B", {}},  // an animal there already
    };
    for (const auto& c : cases) {
        // The key 0 leaves the choice of cell to the board; the value 2 is the animal's type,
        // which the search below looks for.
        build(c.board, {{"captures", {{{"0", 2}}, {{"0", 2}}}}});
        const bool created = board->createAnimalFromLevelSpec();
        if (c.acceptable.empty()) {
            EXPECT_FALSE(created) << c.board;
            EXPECT_EQ(board->animalsCreated(), 0) << "the entry waits";
            // A refused entry has placed nothing, so the checks on the placed cell are skipped.
            continue;
        }
        ASSERT_TRUE(created) << c.board;
        int placed = 0;
        for (int cell = 1; cell <= board->cellCount(); ++cell)
            if (board->animalAt(cell) == 2) placed = cell;
        EXPECT_TRUE(c.acceptable.count(placed)) << c.board << ": " << placed;
        EXPECT_EQ(board->dotAt(placed), 0) << "the dot in its cell went";
    }
}

TEST_F(BoardStateTest, TheAnimalListIsUsedUpInOrderAndCountersFollow) {
    build("B B B / B B B / B B B",
          {{"captures", {{{"1", 1}}, {{"3", 3}}, {{"9", 4}}}}, {"capturesOnScreenAtOnce", 2}});
    // At most two animals may be on screen, so cells 1 and 3 are served and the entry for cell 9
    // waits until one has been removed.
    board->bringOnAnimals();
    EXPECT_EQ(dump(), "@1 B @3 / B B B / B B B");
    board->removeAnimal(1, 0);
    EXPECT_EQ(board->animalsOnBoard(), 1);
    board->bringOnAnimals();
    EXPECT_EQ(board->animalAt(9), 4);
    EXPECT_FALSE(board->createAnimalFromLevelSpec()) << "the list is used up";
    // This counter runs over the whole list and does not go down when an animal leaves, unlike
    // animalsOnBoard(); clear() resets both.
    EXPECT_EQ(board->animalsCreated(), 3);
    board->clear();
    EXPECT_EQ(board->animalsOnBoard(), 0);
    EXPECT_EQ(board->animalsCreated(), 0);
}

TEST_F(BoardStateTest, ALoopCapturesTheAnimalsInsideIt) {
    build("B B B B / B @4 @2 B / B B B B / B @1 B B");
    const auto ring = cells({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}});
    // The answer holds cell numbers, not types: the animals of types 4 and 2 stand in cells 6 and
    // 7. The one in cell 14 is below the ring and is left out.
    EXPECT_EQ(board->animalsInsideLoop(ring), (std::vector<int>{6, 7}));
}

TEST_F(BoardStateTest, ANamedCupcakeCellThatHoldsACupcakeWaits) {
    build("c1 B / B B", {{"drops", {{{"1", 2}}, {{"2", 3}}}}});
    EXPECT_FALSE(board->createCupcakeFromLevelSpec());
    EXPECT_EQ(board->cupcakesCreated(), 0) << "the entry waits";
    board->dropToFillInGaps();  // not on the bottom row: it stays
    // Clearing the dot under the cupcake lets it fall to the bottom row, where it is collected.
    // That frees cell 1, and the waiting entry can be placed there.
    board->removeAllInSequence(cells({{1, 2}}), 0);
    board->dropToFillInGaps();
    EXPECT_TRUE(board->createCupcakeFromLevelSpec());
    EXPECT_EQ(dump(), "c2 B / . B");
}

TEST_F(BoardStateTest, RandomCupcakesTakeTheTopFreeCellOfAColumn) {
    // Exactly three cells can take a cupcake: rows 2 and 3 of the first column and row 3 of the
    // second. Whatever order the columns are drawn in, the final board is the same. The limit of
    // 50 calls ends the loop even if a cupcake is never placed.
    build("x # / B @1 / B B", {{"drops", {{{"0", 4}}, {{"0", 4}}, {{"0", 4}}}}});
    // A column without a free cell makes the entry wait for a later call.
    for (int call = 0; call < 50 && board->cupcakesCreated() < 3; ++call) board->createCupcakeFromLevelSpec();
    EXPECT_EQ(board->cupcakesOnBoard(), 3);
    EXPECT_EQ(dump(), "x # / c4 @1 / c4 c4");
}

}  // namespace
