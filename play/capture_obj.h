#pragma once

// Animals to capture on screen: each sits still on a cell, pulsing, until a loop closes
// around it. Which animal comes where, and when, is the board's rules (play/board_state).

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "meta/level.h"
#include "play/piece_module.h"

namespace glimmerly {


class CaptureObj : public PieceOf<CaptureObj> {
public:
    int type = 0;
    void remove(double time);

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    explicit CaptureObj(PieceModule<CaptureObj>& module) : PieceOf(module) {}
};

using CaptureObjPtr = std::shared_ptr<CaptureObj>;

class CaptureObjModule : public PieceModule<CaptureObj> {
public:
    static constexpr int kTypeMonkey = 1;
    static constexpr int kTypePanda = 2;
    static constexpr int kTypePig = 3;
    static constexpr int kTypeSheep = 4;
    // One picture per type, in type order.
    static const std::vector<std::string>& imageSets();

    static constexpr PieceKind kKind = PieceKind::animal;
    using PieceModule::PieceModule;

    // The animal of spec.type on the cell spec.index.
    CaptureObjPtr create(engine::Group& boardGroup, const PieceEntry& spec);

    PieceKind kind() const override { return kKind; }
    AtTheEnd atTheEnd() const override { return AtTheEnd::withTheAnimals; }
    void placed(engine::Group& board, int cell, int type) override { create(board, {cell, type}); }
    void removed(int cell, double time) override;
    const char* snapshotName() const override { return "animals"; }
    nlohmann::json snapshot() const override { return toJson(pieceRefs(inIndexOrder())); }
};

}  // namespace glimmerly
