#pragma once

// What the fixed pieces of the board share (empties, blocks, bubbles, animals,
// cupcakes): a group standing on one cell, and the fade on the way out; and what
// animals and cupcakes share: their picture.

#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/transition.h"
#include "meta/level.h"

namespace glimmerly {

struct PlayContext;

class BoardPiece : public engine::Group {
public:
    int index = 0, column = 0, row = 0;

    // Takes the cell and moves the piece to its centre (raised by `yOffset` units).
    void placeOn(PlayContext& app, int index, float yOffset = 0);

protected:
    BoardPiece() = default;
    // Removed at once for a time of 0 or less, else after fading to `alpha` over `time` ms.
    void fadeOutAndRemove(double time, float alpha);
};

// The picture of an animal or cupcake type (1 to 4, in the order of `images`): three
// quarters of a cell, pulsing for as long as the piece lives.
void addPulsingPicture(PlayContext& app, BoardPiece& piece, const std::vector<std::string>& images, int type);

// Runs an object from the point (x, y) of its parent to where it stands now.
engine::TransitionHandle moveFromPoint(engine::DisplayObject& object, double delay, double time, float fromX,
                                       float fromY, engine::Easing easing);

// Builds a piece of kind T (with its constructor's arguments) inside the parent group.
template <class T, class... Args>
std::shared_ptr<T> makePiece(engine::Group& parent, Args&&... args) {
    std::shared_ptr<T> piece(new T(std::forward<Args>(args)...));
    parent.insert(piece);
    return piece;
}

}  // namespace glimmerly
