#pragma once

// Animals to capture on screen: each sits still on a cell, pulsing, until a loop closes
// around it. Which animal comes where, and when, is the board's rules (play/board_state).

#include <memory>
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

    // The animal of spec.type on the cell spec.index.
    CaptureObjPtr create(engine::Group& boardGroup, const PieceEntry& spec);
    std::vector<CaptureObjPtr> captureObjsInIndexOrder() const { return capture_objs.inIndexOrder(); }
    void remove_all(double time);

private:
    friend class CaptureObj;
    App& app_;
};

}  // namespace glimmerly
