#pragma once

// Cupcakes to bring down: each stands on a cell like a dot, falls with the dots and
// is collected on the bottom row of its column.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/transition.h"
#include "play/board_piece.h"
#include "play/cell_registry.h"
#include "play/level.h"

namespace glimmerly {

class App;
class DropObjModule;

class DropObj : public BoardPiece {
public:
    static constexpr float kRaise = 3;  // drawn this far above the cell's centre

    int type = 0;
    int oldIndex = 0, oldColumn = 0, oldRow = 0;
    float oldX = 0, oldY = 0;

    void setXandY(int column, int row);
    void moveFrom(double delay, double time, float fromX, float fromY);
    void remove(double time);

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    explicit DropObj(DropObjModule& module) : module_(module) {}
    DropObjModule& module_;
    engine::TransitionHandle fall_;
};

using DropObjPtr = std::shared_ptr<DropObj>;

class DropObjModule {
public:
    static constexpr int TYPE_BEE = 1;
    static constexpr int TYPE_FISH = 2;
    static constexpr int TYPE_STRAWBERRY = 3;
    static constexpr int TYPE_LOLLIPOP = 4;
    static const std::vector<std::string>& imageSets();

    explicit DropObjModule(App& app);

    CellRegistry<DropObj> drop_objs;
    int numberOnScreen = 0;
    int numberCreated = 0;

    // The next cupcake of the level's list; null when the list is used up, the named
    // cell already holds a cupcake or a "0" entry finds no cell (the entry then waits).
    DropObjPtr createNewFromLevelSpec(engine::Group& boardGroup);
    DropObjPtr create(engine::Group& boardGroup, const PieceEntry& spec);
    DropObjPtr getDropObj(int column, int row) const;
    std::vector<DropObjPtr> dropObjsInIndexOrder() const { return drop_objs.inIndexOrder(); }
    void remove_all(double time);

private:
    friend class DropObj;
    std::optional<int> chooseCell() const;
    App& app_;
};

}  // namespace glimmerly
