#pragma once

// One shape for the board's pieces of every kind (empties, blocks, bubbles, animals,
// cupcakes): a module keeps a registry from cell to piece, builds each piece on its cell
// and enters it there, finds it by column and row and takes every piece away; a piece
// leaves the registry when it goes. The board hears the rules' changes for every kind
// alike and hands each to the module of its kind, which also lists its pieces for the
// driver's snapshot. A new kind is its rules in the core (a PieceKind, the changes it
// tells the board), a piece and a module of this shape, and one registration on the board.

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/board_state.h"
#include "play/board_piece.h"
#include "play/cell_registry.h"

namespace glimmerly {

struct PlayContext;

// The cell at (column, row) of the current level's board; 0 off the board.
int cellAt(const PlayContext& app, int column, int row);
// One more layer on a piece of layers (a block's, a bubble's); past `maxLayers` the level
// is at fault, which is shown and the piece stays at the most.
void addLayer(PlayContext& app, const BoardPiece& piece, int& layers, int maxLayers, const char* kind);

// What the board does with the pieces of any kind.
class PieceView {
public:
    // Which of the end's times takes the kind's pieces away: the animals', none (at once),
    // the obstacles'; or they stay under the result until the board is emptied.
    enum class AtTheEnd { withTheAnimals, atOnce, withTheObstacles, stays };

    virtual ~PieceView() = default;
    virtual PieceKind kind() const = 0;
    virtual AtTheEnd atTheEnd() const = 0;

    // The rules' changes (BoardView); a kind takes those its pieces have.
    virtual void placed(engine::Group& board, int cell, int type) = 0;
    virtual void layerLost(int cell, int layersLeft) {}
    virtual void removed(int cell, double time) {}
    virtual void fell(int from, int to) {}
    virtual void collected(int cell) {}

    // Every piece goes over `time` ms (at once for 0).
    virtual void removeAll(double time) = 0;
    // The snapshot's member for the kind ("blocks") and its pieces as listed there.
    virtual const char* snapshotName() const = 0;
    virtual nlohmann::json snapshot() const = 0;
};

// Pieces of layers as the snapshot lists them: [{"index", "thickness"}, ...].
template <class Piece>
nlohmann::json layersOf(const std::vector<std::shared_ptr<Piece>>& pieces) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& piece : pieces) list.push_back({{"index", piece->index}, {"thickness", piece->thickness}});
    return list;
}

template <class Piece>
class PieceModule : public PieceView {
public:
    using PiecePtr = std::shared_ptr<Piece>;

    explicit PieceModule(PlayContext& app) : app_(app) {}

    CellRegistry<Piece> pieces;

    PiecePtr pieceAt(int column, int row) const { return pieces.get(cellAt(app_, column, row)); }
    std::vector<PiecePtr> inIndexOrder() const { return pieces.inIndexOrder(); }
    void removeAll(double time) override { pieces.removeAll(time); }
    PlayContext& app() const { return app_; }

protected:
    // A new piece on the cell (drawn `yOffset` units above its centre), entered there.
    PiecePtr place(engine::Group& boardGroup, int cell, float yOffset = 0) {
        auto piece = makePiece<Piece>(boardGroup, *this);
        piece->placeOn(app_, cell, yOffset);
        pieces.set(cell, piece);
        return piece;
    }

    PlayContext& app_;
};

// A module of pieces of layers (blocks, bubbles): each placing is one more layer, on a
// new piece (Module::create) when the cell has none.
template <class Piece, class Module>
class LayeredPieceModule : public PieceModule<Piece> {
public:
    using PieceModule<Piece>::PieceModule;

    void placed(engine::Group& board, int cell, int) override {
        auto piece = this->pieces.get(cell);
        if (!piece) piece = static_cast<Module&>(*this).create(board, {cell});
        piece->incrementThickness();
    }
    void layerLost(int cell, int) override {
        if (auto piece = this->pieces.get(cell)) piece->decrementThickness();
    }
    nlohmann::json snapshot() const override { return layersOf(this->inIndexOrder()); }
};

// A piece of a PieceModule: it knows its module and leaves its registry when it goes.
template <class Piece>
class PieceOf : public BoardPiece {
protected:
    explicit PieceOf(PieceModule<Piece>& module) : module_(module) {}
    // Leaves the registry; false when another piece stands on its cell by now (it went before).
    bool leaveRegistry() {
        if (module_.pieces.peek(index) != static_cast<Piece*>(this)) return false;
        module_.pieces.set(index, nullptr);
        return true;
    }
    PieceModule<Piece>& module_;

private:
    template <class T, class... Args>
    friend std::shared_ptr<T> makePiece(engine::Group&, Args&&...);
};

}  // namespace glimmerly
