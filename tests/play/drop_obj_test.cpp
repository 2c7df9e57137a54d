/*
 * Checks how cupcakes enter a board, fall and leave it. The level's drops list is worked through
 * in order, with numberCreated as the position in it, and an entry that can't be placed is kept
 * for a later call. Falling is done by the dot module, whose dropToFillInGaps hands back the
 * cupcakes that were collected.
 */
#include "play/drop_obj.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using testing_support::BoardTest;

class DropObjTest : public BoardTest {};

TEST_F(DropObjTest, ANamedCellThatHoldsACupcakeWaits) {
    build("c1 B / B B", {{"drops", {{{"1", 2}}, {{"2", 3}}}}});
    // Points back at the first entry, type 2 for cell 1, where c1 still stands.
    app.dropObj->numberCreated = 0;
    EXPECT_EQ(app.dropObj->createNewFromLevelSpec(*board), nullptr);
    EXPECT_EQ(app.dropObj->numberCreated, 0) << "the entry waits";
    app.dropObj->getDropObj(1, 1)->remove(0);
    auto cupcake = app.dropObj->createNewFromLevelSpec(*board);
    ASSERT_TRUE(cupcake);
    EXPECT_EQ(cupcake->type, 2);
    EXPECT_EQ(dump(), "c2 B / B B");
}

TEST_F(DropObjTest, RandomEntriesTakeTheTopFreeCellOfAColumn) {
    // Key 0 names no cell. Column 1 has two free cells and column 2 has one below the animal, so
    // three cupcakes fill them all.
    build("x # / B @1 / B B", {{"drops", {{{"0", 4}}, {{"0", 4}}, {{"0", 4}}}}});
    // A column without a free cell makes the entry wait for a later call.
    for (int call = 0; call < 50 && app.dropObj->numberCreated < 3; ++call) app.dropObj->createNewFromLevelSpec(*board);
    EXPECT_EQ(app.dropObj->numberOnScreen, 3);
    EXPECT_EQ(dump(), "x # / c4 @1 / c4 c4");
}

TEST_F(DropObjTest, ACupcakeAboveABlockWaitsForIt) {
    // Each removal next to the two-layer block takes one layer off.
    build("c1 / B / ## / B");
    app.chain->dots = {dotAt(1, 2)};
    app.dot->remove_all_in_sequence(0);
    EXPECT_EQ(app.dot->dropToFillInGaps().size(), 0u);
    EXPECT_EQ(dump(), ". / c1 / # / B") << "held up by what is left of the block";
    app.chain->dots = {dotAt(1, 4)};
    app.dot->remove_all_in_sequence(0);
    auto collected = app.dot->dropToFillInGaps();
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0]->type, 1);
}

TEST_F(DropObjTest, CollectedCupcakesSlideDownAndFade) {
    // The cupcake is already in the bottom row, so the first drop collects it.
    build("B / c3");
    auto cupcake = app.dropObj->getDropObj(1, 2);
    float y = cupcake->y;
    app.dot->dropToFillInGaps();
    t.step(150);
    EXPECT_GT(cupcake->y, y);
    EXPECT_LT(cupcake->alpha, 1.0f);
    t.step(200);
    EXPECT_TRUE(cupcake->removed());
    EXPECT_EQ(dump(), ". / B");
}

}  // namespace
