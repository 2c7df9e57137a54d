#include "play/capture_obj.h"

#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"

namespace {

using testing_support::BoardTest;

class CaptureObjTest : public BoardTest {};

TEST_F(CaptureObjTest, RandomCellsAreSurroundedByDotsAndOffTheBorder) {
    struct Case {
        const char* board;
        std::set<int> acceptable;  // empty: no animal this time
    };
    const Case cases[] = {
        {"B G B / G B G / B G B", {5}},
        {"B G B G / G B G B / B G B G", {6, 7}},
        {"B G B / G B . / B G B", {}},   // a hole next to it
        {"B G B / x B G / B G B", {}},   // an empty cell next to it
        {"B # B / G B G / B G B", {}},   // a block next to it
        {"B G B / G @1 G / B G B", {}},  // an animal there already
    };
    for (const auto& c : cases) {
        build(c.board, {{"captures", {{{"0", 2}}, {{"0", 2}}}}});
        int created = app.captureObj->numberCreated;
        auto animal = app.captureObj->createNewFromLevelSpec(*board);
        if (c.acceptable.empty()) {
            EXPECT_FALSE(animal) << c.board;
            EXPECT_EQ(app.captureObj->numberCreated, created) << "the entry waits";
            continue;
        }
        ASSERT_TRUE(animal) << c.board;
        EXPECT_TRUE(c.acceptable.count(animal->index)) << c.board << ": " << animal->index;
        EXPECT_EQ(animal->type, 2);
        EXPECT_EQ(app.dot->dots.get(animal->index), nullptr) << "the dot in its cell went";
    }
}

TEST_F(CaptureObjTest, TheListIsUsedUpInOrderAndCountersFollow) {
    build("B B B / B B B / B B B",
          {{"captures", {{{"1", 1}}, {{"3", 3}}, {{"9", 4}}}}, {"capturesOnScreenAtOnce", 2}});
    while (app.captureObj->numberOnScreen < app.currentLevel->capturesOnScreenAtOnce &&
           app.captureObj->createNewFromLevelSpec(*board)) {
    }
    EXPECT_EQ(dump(), "@1 B @3 / B B B / B B B");
    app.captureObj->capture_objs.get(1)->remove(0);
    EXPECT_EQ(app.captureObj->numberOnScreen, 1);
    EXPECT_EQ(app.captureObj->createNewFromLevelSpec(*board)->index, 9);
    EXPECT_EQ(app.captureObj->createNewFromLevelSpec(*board), nullptr) << "the list is used up";
    EXPECT_EQ(app.captureObj->numberCreated, 3);
    app.captureObj->remove_all(500);
    EXPECT_EQ(app.captureObj->numberOnScreen, 0);
    EXPECT_EQ(app.captureObj->numberCreated, 0);
}

TEST_F(CaptureObjTest, ALoopCapturesTheAnimalsInsideIt) {
    build("B B B B / B @4 @2 B / B B B B / B @1 B B");
    auto ring = std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3},
                                                 {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}};
    for (auto [c, r] : ring) app.chain->dots.push_back(dotAt(c, r));
    auto inside = app.captureObj->getAllInsideCurrentLoop();
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0]->type, 4);
    EXPECT_EQ(inside[1]->type, 2);
}

TEST_F(CaptureObjTest, AnimalsPulseAtThreeQuartersOfACell) {
    build("B @3 B");
    auto animal = app.captureObj->capture_objs.get(2);
    ASSERT_EQ(animal->numChildren(), 1u);
    EXPECT_FLOAT_EQ(animal->child(0)->width(), 36);
    t.step(150);
    EXPECT_GT(animal->xScale, 1.0f);
}

}  // namespace
