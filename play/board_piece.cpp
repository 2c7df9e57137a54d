#include "play/board_piece.h"

#include "app/app.h"
#include "engine/transition.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

void BoardPiece::placeOn(App& app, int cell, float yOffset) {
    const auto& utils = *app.gameplayUtils;
    index = cell;
    auto [c, r] = utils.getMatrixColumnRow(cell);
    column = c;
    row = r;
    auto centre = utils.cellCentre(column, row);
    x = centre.x;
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
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    fade.onComplete = [weak] {
        if (auto piece = weak.lock()) piece->removeSelf();
    };
    engine::transition::to(ptr(), fade);
}

}  // namespace glimmerly
