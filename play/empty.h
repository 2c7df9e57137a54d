#pragma once

// Empty cells: cells that are not part of the board. Whether a cell is empty is read
// from the level spec; this registry holds their (hidden) squares.

#include <memory>
#include <vector>

#include "play/piece_module.h"

namespace glimmerly {


class Empty : public PieceOf<Empty> {
public:
    void remove(double time);

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    explicit Empty(PieceModule<Empty>& module) : PieceOf(module) {}
};

struct CellSpec {
    int index = 0;
};

class EmptyModule : public PieceModule<Empty> {
public:
    static constexpr PieceKind kKind = PieceKind::empty;
    using PieceModule::PieceModule;

    std::shared_ptr<Empty> create(engine::Group& boardGroup, const CellSpec& spec);

    PieceKind kind() const override { return kKind; }
    AtTheEnd atTheEnd() const override { return AtTheEnd::withTheObstacles; }
    void placed(engine::Group& board, int cell, int) override { create(board, {cell}); }
    const char* snapshotName() const override { return "empties"; }
    nlohmann::json snapshot() const override;
};

}  // namespace glimmerly
