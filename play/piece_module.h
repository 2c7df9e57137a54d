#pragma once

// One shape for the board's pieces of every kind (empties, blocks, bubbles, animals,
// cupcakes): a module keeps a registry from cell to piece, builds each piece on its cell
// and enters it there, finds it by column and row and takes every piece away; a piece
// leaves the registry when it goes. A new kind is its rules in the core, a piece and a
// module of this shape for its view, and its module in the app.

#include <memory>
#include <vector>

#include "play/board_piece.h"
#include "play/cell_registry.h"

namespace glimmerly {

class App;

// The cell at (column, row) of the current level's board; 0 off the board.
int cellAt(const App& app, int column, int row);
// One more layer on a piece of layers (a block's, a bubble's); past `maxLayers` the level
// is at fault, which is shown and the piece stays at the most.
void addLayer(App& app, const BoardPiece& piece, int& layers, int maxLayers, const char* kind);

template <class Piece>
class PieceModule {
public:
    using PiecePtr = std::shared_ptr<Piece>;

    explicit PieceModule(App& app) : app_(app) {}
    virtual ~PieceModule() = default;

    CellRegistry<Piece> pieces;

    PiecePtr pieceAt(int column, int row) const { return pieces.get(cellAt(app_, column, row)); }
    std::vector<PiecePtr> inIndexOrder() const { return pieces.inIndexOrder(); }
    // Every piece goes over `time` ms (at once for 0).
    void remove_all(double time) { pieces.removeAll(time); }
    App& app() const { return app_; }

protected:
    // A new piece on the cell (drawn `yOffset` units above its centre), entered there.
    PiecePtr place(engine::Group& boardGroup, int cell, float yOffset = 0) {
        auto piece = makePiece<Piece>(boardGroup, *this);
        piece->placeOn(app_, cell, yOffset);
        pieces.set(cell, piece);
        return piece;
    }

    App& app_;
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
