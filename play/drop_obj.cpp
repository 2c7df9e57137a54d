/*
 * Moves cupcakes between cells and takes them off the screen, keeping the module's registry in
 * step with the display. A fall has two stages: setXandY records the old place and re-registers
 * the piece on its new cell, then moveFrom animates from the recorded place. Collection
 * unregisters the piece first and animates it afterwards.
 */
#include "play/drop_obj.h"

#include "play/play_context.h"
#include "play/dot.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

namespace {
constexpr float kSlideDown = 100;
constexpr float kGoneAlpha = 0.1f;
}  // namespace

void DropObj::setXandY(int cell) {
    oldIndex = index;
    oldColumn = column;
    oldRow = row;
    oldX = x;
    oldY = y;
    // Holds a reference across the erase, as the registry's own may be the last one until the
    // piece is set again.
    auto keepAlive = module_.pieces.get(index);
    module_.pieces.eraseIf(index, this);
    placeOn(module_.app(), cell, kRaise);
    module_.pieces.set(index, std::static_pointer_cast<DropObj>(shared_from_this()));
}

void DropObj::moveFrom(double delay, double time, float fromX, float fromY) {
    fall_.cancel();
    fall_ = moveFromPoint(*this, delay, time, fromX, fromY, engine::Easing::outExpo);
}

void DropObj::remove(double time) {
    if (!leaveRegistry()) return;
    fall_.cancel();
    if (time <= 0) {
        removeSelf();
        return;
    }
    // A cancelled fall may have stopped midway, so the piece returns to its cell before the
    // slide's end is measured from y.
    placeOn(module_.app(), index, kRaise);
    engine::TransitionOptions slide;
    slide.y = y + kSlideDown;
    slide.alpha = kGoneAlpha;
    slide.time = time;
    engine::transition::toThenRemove(ptr(), slide);
}

const std::vector<std::string>& DropObjModule::imageSets() {
    static const std::vector<std::string> images{"images/cupcake_bee.png", "images/cupcake_fish.png",
                                                 "images/cupcake_strawberry.png", "images/cupcake_lollipop.png"};
    return images;
}

DropObjPtr DropObjModule::create(engine::Group& boardGroup, const PieceEntry& spec) {
    auto cupcake = place(boardGroup, spec.index, DropObj::kRaise);
    cupcake->type = spec.type;
    addPulsingPicture(app_, *cupcake, imageSets(), spec.type);
    return cupcake;
}

void DropObjModule::fell(int from, int to) {
    auto cupcake = pieces.get(from);
    if (!cupcake) return;
    cupcake->setXandY(to);
    // Lower rows start first: with 8 rows, a cupcake from row 8 waits 0 ms, one from row 6 waits
    // 66. oldRow is fresh only after setXandY.
    cupcake->moveFrom((app_.gameplayUtils->rows() - cupcake->oldRow) * DotModule::kDropDelayPerRow,
                      DotModule::kFallTime, cupcake->oldX, cupcake->oldY);
}

void DropObjModule::collected(int cell) {
    if (auto cupcake = pieces.get(cell)) cupcake->remove(kCollectTime);
}

}  // namespace glimmerly
