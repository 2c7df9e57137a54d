#pragma once

// What every board module shares: cell numbering and positions, the empty cells of the
// level, the board backdrop, the dot colours, the star images and the powerup ids. The
// cell tests against what stands on the board, and the weighted random colour, are the
// board's rules (play/board_state).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/powerups.h"
#include "engine/display.h"
#include "engine/geometry.h"
#include "play/cell_registry.h"

namespace glimmerly {

class App;
struct LevelSpec;

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class GameplayUtils {
public:
    static constexpr int POWERUP_TYPE_RESHUFFLER = kPowerupReshuffler;
    static constexpr int POWERUP_TYPE_POPPER = kPowerupPopper;
    static constexpr int POWERUP_TYPE_YINYANG = kPowerupYinYang;

    explicit GameplayUtils(App& app);

    // Cells of the current level -------------------------------------------------
    int getMatrixIndex(int column, int row) const;
    Cell getMatrixColumnRow(int index) const;
    int columns() const;
    int rows() const;
    float dotSize() const;
    // Centre of a cell in board coordinates.
    engine::Point cellCentre(int column, int row) const;

    bool isOnBoard(int column, int row) const;
    // The piece of a board registry on that cell; null also for a cell outside the board.
    template <class T>
    std::shared_ptr<T> pieceAt(const CellRegistry<T>& registry, int column, int row) const {
        return isOnBoard(column, row) ? registry.get(getMatrixIndex(column, row)) : nullptr;
    }
    bool isIndexAnEmpty(int index) const;
    bool isIndexAnEmptyOrOutsideByColRow(int column, int row) const;

    // The backdrop of the current level: tiles, inner and outer edge lines.
    void drawBoard(engine::Group& group) const;

    // Colours ----------------------------------------------------------------------
    static engine::Color getDotColor(int id);
    static engine::Color getBgDefaultColorForPlaySetup();
    static engine::Color getTextColorForLockedLevelNumber();
    static engine::Color getTextColorForUnlockedLevelNumber();
    // "images/dot_blue.png" and so on; any id other than 1 to 4 is yellow.
    static std::string dotImageFile(int id);

    // Star banner with n of three stars (0 to 3), shown at the given size (0: 1x size).
    std::shared_ptr<engine::Image> getStarsImage(engine::Group* parent, int n, float width = 0,
                                                 float height = 0) const;
    // The map's star strip for n from 1 to 3 (58 by 21); null for any other n.
    std::shared_ptr<engine::Image> getStarsImageForMap(engine::Group* parent, int n) const;
    static std::string starsImageFile(int n);
    static std::string starsImageForMapFile(int n);

    static float distance(float x1, float y1, float x2, float y2);
    // Whether the current level allows that powerup.
    bool isPowerupAllowed(int type) const;

private:
    const LevelSpec& level() const;
    App& app_;
};

}  // namespace glimmerly
