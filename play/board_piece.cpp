/*
 * Places a fixed piece at the centre of its cell, gives animals and cupcakes their pulsing
 * picture, and starts the transitions that bring objects in or fade them out.
 */
#include "play/board_piece.h"

#include <algorithm>

#include "lib/utils.h"
#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

void BoardPiece::placeOn(PlayContext& app, int cell, float yOffset) {
    const auto& utils = *app.gameplayUtils;
    index = cell;
    auto [c, r] = utils.getMatrixColumnRow(cell);
    column = c;
    row = r;
    auto centre = utils.cellCentre(column, row);
    x = centre.x;
    // Subtracting raises the piece, because y grows downwards on screen.
    y = centre.y - yOffset;
}

void BoardPiece::fadeOutAndRemove(double time, float alpha) {
    if (time <= 0) {
        removeSelf();
        return;
    }
    engine::TransitionOptions fade;
    fade.alpha = alpha;
    fade.time = time;
    engine::transition::toThenRemove(ptr(), fade);
}

void addPulsingPicture(PlayContext& app, BoardPiece& piece, const std::vector<std::string>& images, int type) {
    float size = app.gameplayUtils->dotSize() * 0.75f;
    // Types count from 1 and the list from 0, so type 2 takes images[1]. With four images a type
    // of 0 shows the first and 9 the last. The list must not be empty, since clamp needs an upper
    // bound of at least 1.
    const auto& file = images[static_cast<std::size_t>(std::clamp(type, 1, static_cast<int>(images.size())) - 1)];
    engine::Image::create(&piece, {file, engine::BaseDir::resources, size, size});
    app.utils->pulseToBigger(piece.ptr());
}

engine::TransitionHandle moveFromPoint(engine::DisplayObject& object, double delay, double time, float fromX,
                                       float fromY, engine::Easing easing) {
    engine::TransitionOptions move;
    move.x = fromX;
    move.y = fromY;
    move.time = time;
    move.delay = delay;
    move.easing = easing;
    return engine::transition::from(object.ptr(), move);
}

}  // namespace glimmerly
