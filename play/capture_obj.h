#pragma once

// Animals to capture: each sits still on a cell until a loop closes around it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "play/board_piece.h"
#include "play/cell_registry.h"
#include "play/level.h"

namespace glimmerly {

class App;
class CaptureObjModule;

class CaptureObj : public BoardPiece {
public:
    int type = 0;
    void remove(double time);

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    explicit CaptureObj(CaptureObjModule& module) : module_(module) {}
    CaptureObjModule& module_;
};

using CaptureObjPtr = std::shared_ptr<CaptureObj>;

class CaptureObjModule {
public:
    static constexpr int TYPE_MONKEY = 1;
    static constexpr int TYPE_PANDA = 2;
    static constexpr int TYPE_PIG = 3;
    static constexpr int TYPE_SHEEP = 4;
    // One picture per type, in type order.
    static const std::vector<std::string>& imageSets();

    explicit CaptureObjModule(App& app);

    CellRegistry<CaptureObj> capture_objs;
    int numberOnScreen = 0;
    int numberCreated = 0;

    // The next animal of the level's list; null when the list is used up or a "0"
    // entry finds no acceptable cell (the entry then waits).
    CaptureObjPtr createNewFromLevelSpec(engine::Group& boardGroup);
    // spec.index 0 chooses a cell; null when none is acceptable.
    CaptureObjPtr create(engine::Group& boardGroup, const PieceEntry& spec);
    // Animals inside the chain being finished, in cell-index order.
    std::vector<CaptureObjPtr> getAllInsideCurrentLoop() const;
    const CellRegistry<CaptureObj>& getCaptureObjs() const { return capture_objs; }
    std::vector<CaptureObjPtr> captureObjsInIndexOrder() const { return capture_objs.inIndexOrder(); }
    void remove_all(double time);

private:
    friend class CaptureObj;
    std::optional<int> chooseCell() const;
    App& app_;
};

}  // namespace glimmerly
