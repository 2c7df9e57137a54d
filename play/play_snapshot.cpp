/*
 * Gathers the state of a running level into one JSON object. playSnapshot takes the level from the
 * context, asks the play modules and the scene for their parts, and uses the small helpers for the
 * dots, the chain, the gauges and the result. The board's pieces then add themselves under names
 * of their own.
 */
#include "play/play_snapshot.h"

#include "core/game_event.h"
#include "play/board.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/gameplay_utils.h"
#include "play/gauge.h"
#include "meta/level.h"
#include "play/level_end.h"
#include "play/objective.h"
#include "play/play_context.h"
#include "play/scene_play.h"
#include "play/tips.h"

namespace glimmerly {

namespace {

using nlohmann::json;

json dotList(const DotModule& dots) {
    json list = json::array();
    for (const auto& dot : dots.dotsInIndexOrder())
        list.push_back({{"index", dot->index}, {"color", dot->color}, {"alpha", dot->alpha}});
    return list;
}

json chainList(const Chain& chain) {
    json list = json::array();
    for (const auto& dot : chain.dots) list.push_back(dot->index);
    return list;
}

// A level without a time or moves limit has no such gauge. Null tells that apart from a gauge
// standing at 0.
json gaugeValue(const GaugeBox* gauge) { return gauge ? json(gauge->getValue()) : json(); }

json resultOf(const std::optional<PlayResult>& result) {
    if (!result) return nullptr;
    return {{"won", result->won},
            {"score", result->score},
            {"timeLeft", result->timeLeft},
            {"movesLeft", result->movesLeft}};
}

}  // namespace

// Null without a current level. With one, the modules used here must already exist, as they are
// dereferenced unchecked.
json playSnapshot(const PlayContext& app, const ScenePlay& scene) {
    if (!app.currentLevel) return nullptr;
    const auto& level = *app.currentLevel;
    json play = {{"inPlay", app.inPlay},
            {"popperMode", app.inPopperMode},
            {"level", {{"index", level.index}, {"name", level.name}}},
            {"columns", level.columns},
            {"rows", level.rows},
            {"dotSize", app.gameplayUtils->dotSize()},
            {"dots", dotList(*app.dot)},
            {"chain", chainList(*app.chain)},
            {"gauges",
             {{"score", gaugeValue(scene.scoreGauge())},
              {"time", gaugeValue(scene.timeGauge())},
              {"moves", gaugeValue(scene.movesGauge())}}},
            {"objectives", app.objective->snapshot()},
            {"tips", app.tips->shown()},
            {"pointer", scene.pointerShown()},
            {"result", resultOf(scene.levelEnd().result())}};
    // A piece name equal to a key above would replace that value.
    for (const auto& pieces : app.board->pieceViews()) play[pieces->snapshotName()] = pieces->snapshot();
    return play;
}

}  // namespace glimmerly
