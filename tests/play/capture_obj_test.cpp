/*
 * Checks that an animal pulses by growing, and that bringing animals on replaces the dot in the
 * chosen cell on screen.
 */
#include "play/capture_obj.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using testing_support::BoardTest;

class CaptureObjTest : public BoardTest {};

TEST_F(CaptureObjTest, AnimalsPulseAtThreeQuartersOfACell) {
    build("B @3 B");
    auto animal = app.board->pieces<glimmerly::CaptureObjModule>().pieces.get(2);
    ASSERT_EQ(animal->numChildren(), 1u);
    EXPECT_FLOAT_EQ(animal->child(0)->width(), 36);
    t.step(150);
    EXPECT_GT(animal->xScale, 1.0f);
}

TEST_F(CaptureObjTest, AnAnimalBroughtOnTakesThePlaceOfTheDotOnScreen) {
    // Cell 5 of a three-column board is column 2, row 2: one full row of 3, then 2.
    build("B B B / B B B / B B B", {{"captures", {{{"5", 2}}}}});
    auto dot = dotAt(2, 2);
    rules().bringOnAnimals();
    EXPECT_TRUE(dot->removed());
    EXPECT_EQ(dump(), "B B B / B @2 B / B B B");
    rules().removeAnimal(5, 0);
    EXPECT_TRUE(app.board->pieces<glimmerly::CaptureObjModule>().pieces.empty());
}

}  // namespace
