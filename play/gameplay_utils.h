#pragma once

// What every board module shares: cell numbering and positions, the empty cells of the
// level, the board backdrop, the dot colours and the powerup ids. The
// cell tests against what stands on the board, and the weighted random colour, are the
// board's rules (play/board_state).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/powerups.h"
#include "engine/display.h"
#include "engine/geometry.h"

namespace glimmerly {

struct PlayContext;
struct LevelSpec;

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class GameplayUtils {
public:
    static constexpr int kPowerupTypeReshuffler = kPowerupReshuffler;
    static constexpr int kPowerupTypePopper = kPowerupPopper;
    static constexpr int kPowerupTypeYinyang = kPowerupYinYang;

    explicit GameplayUtils(PlayContext& app);

    // Cells of the current level -------------------------------------------------
    int getMatrixIndex(int column, int row) const;
    Cell getMatrixColumnRow(int index) const;
    int columns() const;
    int rows() const;
    float dotSize() const;
    // Centre of a cell in board coordinates.
    engine::Point cellCentre(int column, int row) const;

    bool isOnBoard(int column, int row) const;
    bool isIndexAnEmpty(int index) const;
    bool isIndexAnEmptyOrOutsideByColRow(int column, int row) const;

    // The backdrop of the current level: tiles, inner and outer edge lines.
    void drawBoard(engine::Group& group) const;

    // Colours ----------------------------------------------------------------------
    static engine::Color getDotColor(int id);
    static engine::Color getBgDefaultColorForPlaySetup();


    static float distance(float x1, float y1, float x2, float y2);
    // Whether the current level allows that powerup.
    bool isPowerupAllowed(int type) const;

private:
    const LevelSpec& level() const;
    PlayContext& app_;
};

}  // namespace glimmerly
