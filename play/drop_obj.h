#pragma once

// Cupcakes to bring down on screen: each stands on a cell like a dot, falls with the
// dots and slides away when collected on the bottom row of its column. Which cupcake
// comes where, and when, is the board's rules (play/board_state).

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/transition.h"
#include "meta/level.h"
#include "play/piece_module.h"

namespace glimmerly {


class DropObj : public PieceOf<DropObj> {
public:
    static constexpr float kRaise = 3;  // drawn this far above the cell's centre

    int type = 0;
    int oldIndex = 0, oldColumn = 0, oldRow = 0;
    float oldX = 0, oldY = 0;

    // Moves the cupcake to another cell (the last one is kept for its fall).
    void setXandY(int cell);
    void moveFrom(double delay, double time, float fromX, float fromY);
    void remove(double time);

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    explicit DropObj(PieceModule<DropObj>& module) : PieceOf(module) {}
    engine::TransitionHandle fall_;
};

using DropObjPtr = std::shared_ptr<DropObj>;

class DropObjModule : public PieceModule<DropObj> {
public:
    static constexpr int kTypeBee = 1;
    static constexpr int kTypeFish = 2;
    static constexpr int kTypeStrawberry = 3;
    static constexpr int kTypeLollipop = 4;
    static const std::vector<std::string>& imageSets();

    static constexpr PieceKind kKind = PieceKind::cupcake;
    static constexpr double kCollectTime = 300;
    using PieceModule::PieceModule;

    // The cupcake of spec.type on the cell spec.index.
    DropObjPtr create(engine::Group& boardGroup, const PieceEntry& spec);

    PieceKind kind() const override { return kKind; }
    AtTheEnd atTheEnd() const override { return AtTheEnd::atOnce; }
    void placed(engine::Group& board, int cell, int type) override { create(board, {cell, type}); }
    // Falls with the dots, and slides away when collected.
    void fell(int from, int to) override;
    void collected(int cell) override;
    const char* snapshotName() const override { return "cupcakes"; }
    nlohmann::json snapshot() const override { return toJson(pieceRefs(inIndexOrder())); }
};

}  // namespace glimmerly
