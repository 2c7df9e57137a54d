/*
 * Checks the geometry shared by the pieces of the board: cell indices against columns and rows,
 * which cells count as empty or outside, and the tiles and edge lines that drawBoard adds to a
 * group. The drawing tests use cells of 10 units, so the expected coordinates can be worked out by
 * hand. Colours and powerup names are checked at the end.
 */
#include "play/gameplay_utils.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using glimmerly::Cell;
using testing_support::BoardTest;

class GameplayUtilsTest : public BoardTest {};

// Indices start at 1 and run along the rows: index = (row - 1) * columns + column. With nine
// columns, 19 is 2 * 9 + 1, so column 1 of row 3.
TEST_F(GameplayUtilsTest, IndicesAndCells) {
    struct Case {
        int columns, index;
        Cell cell;
    };
    for (auto [columns, index, cell] : {Case{6, 1, {1, 1}}, {6, 6, {6, 1}}, {6, 7, {1, 2}}, {6, 36, {6, 6}},
                                        {9, 18, {9, 2}}, {9, 19, {1, 3}}}) {
        // The board has 4 rows, yet index 36 of six columns is expected to give row 6: the
        // conversion uses the columns and does not check the rows.
        build(columns == 6 ? "B B B B B B" : "B B B B B B B B B", {{"rows", 4}});
        EXPECT_EQ(app.gameplayUtils->getMatrixColumnRow(index), cell) << index;
        EXPECT_EQ(app.gameplayUtils->getMatrixIndex(cell.column, cell.row), index);
    }
}

TEST_F(GameplayUtilsTest, EmptyCellsAndTheEdgeOfTheBoard) {
    build("B # G / x B @1 / B c2 R");
    auto& utils = *app.gameplayUtils;
    // Index 4 is the x at column 1, row 2. The block at index 2 fills its cell and is no empty
    // one.
    EXPECT_TRUE(utils.isIndexAnEmpty(4));
    EXPECT_FALSE(utils.isIndexAnEmpty(2));
    EXPECT_TRUE(utils.isIndexAnEmptyOrOutsideByColRow(0, 1));
    EXPECT_TRUE(utils.isIndexAnEmptyOrOutsideByColRow(1, 2));
    EXPECT_FALSE(utils.isIndexAnEmptyOrOutsideByColRow(2, 2));
}

// Lines drawn by drawBoard, as "width@x1,y1-x2,y2".
std::vector<std::string> edgeLines(const engine::Group& group) {
    std::vector<std::string> out;
    for (const auto& child : group.children()) {
        auto line = std::dynamic_pointer_cast<engine::Line>(child);
        // Tiles are children of the same group but no lines, so they are skipped; the lines keep
        // their drawing order.
        if (!line) continue;
        char text[96];
        std::snprintf(text, sizeof text, "%g@%g,%g-%g,%g", line->strokeWidth, line->points[0].x, line->points[0].y,
                      line->points[1].x, line->points[1].y);
        out.push_back(text);
    }
    return out;
}

TEST_F(GameplayUtilsTest, OneCellBoardIsFramedOnAllSides) {
    build(".", {{"dot_size", 10}});
    auto group = engine::Group::create(&t.runtime->stage());
    app.gameplayUtils->drawBoard(*group);
    auto lines = edgeLines(*group);
    // Outer rims first: each went to the back as it was drawn.
    EXPECT_EQ(lines, (std::vector<std::string>{"3@12,-1.5-12,11.5", "3@-2,-1.5--2,11.5", "3@-1.5,12-11.5,12",
                                               "3@-1.5,-2-11.5,-2", "1@-0.5,0-10.5,0", "1@-0.5,10-10.5,10",
                                               "1@0,-0.5-0,10.5", "1@10,-0.5-10,10.5"}));
    // The four rims lie at 0 to 3, then comes the tile, then the four thin lines: 9 children. With
    // x at 5 and a width of 10, the tile is placed by its centre and spans 0 to 10.
    auto tile = std::dynamic_pointer_cast<engine::Rect>(group->child(4));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->x, 5);
    EXPECT_EQ(tile->w, 10);
    EXPECT_EQ(group->numChildren(), 9u);
}

TEST_F(GameplayUtilsTest, InteriorSidesGetNoLinesAndHolesAreFramed) {
    build(". . . / . x . / . . .", {{"dot_size", 10}});
    auto group = engine::Group::create(&t.runtime->stage());
    app.gameplayUtils->drawBoard(*group);
    // 8 tiles; 12 outside sides and 4 around the hole, each with two lines.
    EXPECT_EQ(group->numChildren(), 8u + 16u * 2u);
}

TEST_F(GameplayUtilsTest, ColoursAndPowerupNames) {
    EXPECT_EQ(glimmerly::GameplayUtils::getDotColor(4), (engine::Color{239 / 255.0f, 93 / 255.0f, 66 / 255.0f, 1}));
    EXPECT_EQ(glimmerly::GameplayUtils::getDotColor(9), glimmerly::GameplayUtils::getDotColor(5));
    EXPECT_EQ(glimmerly::powerupName(2), "popper");
    EXPECT_EQ(glimmerly::powerupType("yinyang"), 3);
}

}  // namespace
