/*
 * Helpers shared by the piece modules: a bounds-checked cell lookup and a capped layer count.
 */
#include "play/piece_module.h"

#include <string>

#include "play/play_context.h"
#include "lib/log.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

int cellAt(const PlayContext& app, int column, int row) {
    const auto& utils = *app.gameplayUtils;
    return utils.isOnBoard(column, row) ? utils.getMatrixIndex(column, row) : 0;
}

void addLayer(PlayContext& app, const BoardPiece& piece, int& layers, int maxLayers, const char* kind) {
    if (layers >= maxLayers) {
        // Also brings a count already above the limit back down to it, so layers ends no higher
        // than maxLayers.
        layers = maxLayers;
        app.log->show(std::string("Error: ") + kind + " " + std::to_string(piece.index) + " is too thick");
    } else {
        ++layers;
    }
}

}  // namespace glimmerly
