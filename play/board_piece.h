#pragma once

// What the fixed pieces of the board share (empties, blocks, bubbles, animals,
// cupcakes): a group standing on one cell, and the fade on the way out.

#include <memory>

#include "engine/display.h"

namespace glimmerly {

class App;

class BoardPiece : public engine::Group {
public:
    int index = 0, column = 0, row = 0;

    // Takes the cell and moves the piece to its centre (raised by `yOffset` units).
    void placeOn(App& app, int index, float yOffset = 0);

protected:
    BoardPiece() = default;
    // Removed at once for a time of 0 or less, else after fading to `alpha` over `time` ms.
    void fadeOutAndRemove(double time, float alpha);
};

// Builds a piece of kind T (with its constructor's arguments) inside the parent group.
template <class T, class... Args>
std::shared_ptr<T> makePiece(engine::Group& parent, Args&&... args) {
    std::shared_ptr<T> piece(new T(std::forward<Args>(args)...));
    parent.insert(piece);
    return piece;
}

}  // namespace glimmerly
