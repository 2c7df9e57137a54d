/*
 * Converts between cell numbers, column and row pairs and board coordinates, and draws the
 * backdrop with them. Cells count from 1, left to right and then down, so a number has meaning
 * only for one board width. Sizes and empties are read through level() at each call, so a change
 * of level needs no refresh here.
 */
#include "play/gameplay_utils.h"

#include <cmath>

#include "lib/utils.h"
#include "meta/level.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr engine::Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

constexpr engine::Color kTileColor = rgb(211, 204, 175);
constexpr engine::Color kInnerEdgeColor = rgb(105, 102, 87);
constexpr engine::Color kOuterEdgeColor = rgb(183, 176, 145);
constexpr float kInnerEdgeWidth = 1;
constexpr float kOuterEdgeWidth = 3;
constexpr float kOuterEdgeGap = 2;

}  // namespace

GameplayUtils::GameplayUtils(PlayContext& app) : app_(app) {}

// Falls back to a default LevelSpec while no level is set, so callers need no null check.
const LevelSpec& GameplayUtils::level() const {
    static const LevelSpec none;
    return app_.currentLevel ? *app_.currentLevel : none;
}

int GameplayUtils::columns() const { return level().columns; }
int GameplayUtils::rows() const { return level().rows; }
float GameplayUtils::dotSize() const { return level().dotSize; }

// With 7 columns, column 3 of row 2 is (2 - 1) * 7 + 3 = 10. The pair is not checked against the
// board.
int GameplayUtils::getMatrixIndex(int column, int row) const { return (row - 1) * columns() + column; }

Cell GameplayUtils::getMatrixColumnRow(int index) const {
    int width = columns();
    // Avoids a remainder by zero; the 0, 0 returned is never on the board.
    if (width <= 0) return {};
    int column = index % width;
    // The last column leaves no remainder and is put back here: with 7 columns, index 14 gives
    // column 7 and row (14 + 6) / 7 = 2.
    return {column == 0 ? width : column, (index + width - 1) / width};
}

engine::Point GameplayUtils::cellCentre(int column, int row) const {
    float s = dotSize();
    return {(column - 1) * s + s / 2, (row - 1) * s + s / 2};
}

bool GameplayUtils::isIndexAnEmpty(int index) const {
    const auto& empties = level().empties;
    return std::find(empties.begin(), empties.end(), index) != empties.end();
}

bool GameplayUtils::isOnBoard(int column, int row) const {
    return column >= 1 && row >= 1 && column <= columns() && row <= rows();
}

bool GameplayUtils::isIndexAnEmptyOrOutsideByColRow(int column, int row) const {
    // The bounds come first because an outside pair can share a real cell's number: with 7
    // columns, column 0 of row 2 gives 7, the last cell of row 1.
    return !isOnBoard(column, row) || isIndexAnEmpty(getMatrixIndex(column, row));
}

void GameplayUtils::drawBoard(engine::Group& group) const {
    const float s = dotSize();
    // Each open side of a cell: its two ends and the outward direction.
    struct Side {
        int dc, dr;
    };
    constexpr Side sides[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int c = 1; c <= columns(); ++c) {
        for (int r = 1; r <= rows(); ++r) {
            if (isIndexAnEmpty(getMatrixIndex(c, r))) continue;
            const float left = (c - 1) * s, top = (r - 1) * s;
            auto tile = engine::Rect::create(&group, left + s / 2, top + s / 2, s, s);
            tile->setFillColor(kTileColor);
            for (const Side& side : sides) {
                if (!isIndexAnEmptyOrOutsideByColRow(c + side.dc, r + side.dr)) continue;
                // The side runs from a to b; horizontal sides run along x.
                const bool horizontal = side.dc == 0;
                const float along0 = horizontal ? left : top;
                const float across = horizontal ? (side.dr < 0 ? top : top + s) : (side.dc < 0 ? left : left + s);
                const float outward = horizontal ? static_cast<float>(side.dr) : static_cast<float>(side.dc);
                auto edge = [&](float offset, float overhang) {
                    // An overhang of half the line's width fills the corner where two sides meet.
                    // On a top side outward is -1, so an offset of 2 draws at top - 2.
                    float a = along0 - overhang, b = along0 + s + overhang, at = across + offset * outward;
                    return horizontal ? std::vector<engine::Point>{{a, at}, {b, at}}
                                      : std::vector<engine::Point>{{at, a}, {at, b}};
                };
                engine::Line::create(&group, edge(0, kInnerEdgeWidth / 2), kInnerEdgeWidth, kInnerEdgeColor);
                // Centred 2 out and 3 wide, this band covers 0.5 to 3.5 beyond the tile, starting
                // where the inner line ends.
                auto outer = engine::Line::create(&group, edge(kOuterEdgeGap, kOuterEdgeWidth / 2), kOuterEdgeWidth,
                                                  kOuterEdgeColor);
                // At an inward corner the overhang reaches into a neighbouring tile; behind the
                // tiles that part is hidden.
                outer->toBack();
            }
        }
    }
}

engine::Color GameplayUtils::getDotColor(int id) {
    switch (id) {
        case 1: return rgb(140, 186, 255);
        case 2: return rgb(132, 235, 148);
        case 3: return rgb(148, 93, 181);
        case 4: return rgb(239, 93, 66);
        // Any id outside 1 to 4, 0 included, gets this yellow.
        default: return rgb(231, 219, 33);
    }
}

engine::Color GameplayUtils::getBgDefaultColorForPlaySetup() { return rgb(235, 235, 255); }

float GameplayUtils::distance(float x1, float y1, float x2, float y2) { return Utils::distance(x1, y1, x2, y2); }

bool GameplayUtils::isPowerupAllowed(int type) const { return level().isPowerupAllowed(type); }

}  // namespace glimmerly
