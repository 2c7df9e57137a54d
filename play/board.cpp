#include "play/board.h"

#include "app/app.h"
#include "play/block.h"
#include "play/bubble.h"
#include "play/capture_obj.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/drop_obj.h"
#include "play/empty.h"
#include "play/gameplay_utils.h"
#include "play/level.h"

namespace glimmerly {

Board::Board(App& app) : app_(app) {}

void Board::setUp(engine::Group& group) {
    const auto& level = *app_.currentLevel;
    app_.gameplayUtils->drawBoard(group);
    for (int index : level.empties) app_.empty->create(group, {index});
    for (int index : level.bubbles) {
        auto bubble = app_.bubble->bubbles.get(index);
        if (!bubble) bubble = app_.bubble->create(group, {index});
        if (bubble) bubble->incrementThickness();
    }
    for (int index : level.blocks) {
        auto block = app_.block->blocks.get(index);
        if (!block) block = app_.block->create(group, {index});
        if (block) block->incrementThickness();
    }
    app_.firstTimeCallingNewDots = true;
    app_.dot->reshuffleBoard(group, false);
    app_.firstTimeCallingNewDots = false;
    bringOnAnimals(group);
    bringOnCupcakes(group);
}

void Board::bringOnAnimals(engine::Group& group) {
    const auto& level = *app_.currentLevel;
    if (level.captures.empty()) return;
    while (app_.captureObj->numberOnScreen < level.capturesOnScreenAtOnce) {
        if (!app_.captureObj->createNewFromLevelSpec(group)) break;
    }
}

void Board::bringOnCupcakes(engine::Group& group) {
    const auto& level = *app_.currentLevel;
    if (level.drops.empty()) return;
    while (app_.dropObj->numberOnScreen < level.dropsOnScreenAtOnce) {
        if (!app_.dropObj->createNewFromLevelSpec(group)) break;
    }
}

void Board::clearAtEnd() {
    clear({kEndDotsTime, kEndDotsTime, kEndObstaclesTime});
}

void Board::removeAll() {
    clear({0, 0, 0});
    app_.block->remove_all(0);
    app_.chain->reset();
}

void Board::clear(const Times& times) {
    app_.chain->clear();
    app_.dot->remove_all(times.dots);
    app_.captureObj->remove_all(times.animals);
    app_.dropObj->remove_all(0);
    app_.empty->remove_all(times.obstacles);
    app_.bubble->remove_all(times.obstacles);
}

}  // namespace glimmerly
