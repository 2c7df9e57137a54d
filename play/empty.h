#pragma once

// Empty cells: cells that are not part of the board. Whether a cell is empty is read
// from the level spec; this registry holds their (hidden) squares.

#include <memory>
#include <vector>

#include "play/board_piece.h"
#include "play/cell_registry.h"

namespace glimmerly {

struct PlayContext;
class EmptyModule;

class Empty : public BoardPiece {
public:
    void remove(double time);

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
    explicit Empty(EmptyModule& module) : module_(module) {}
    EmptyModule& module_;
};

struct CellSpec {
    int index = 0;
};

class EmptyModule {
public:
    explicit EmptyModule(PlayContext& app);

    CellRegistry<Empty> empties;

    std::shared_ptr<Empty> create(engine::Group& boardGroup, const CellSpec& spec);
    void remove_all(double time);
    std::vector<std::shared_ptr<Empty>> emptiesInIndexOrder() const { return empties.inIndexOrder(); }

private:
    friend class Empty;
    PlayContext& app_;
};

}  // namespace glimmerly
