#include "play/drop_obj.h"

#include "play/gameplay_utils.h"
#include "play/play_context.h"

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
    auto keepAlive = module_.drop_objs.get(index);
    module_.drop_objs.eraseIf(index, this);
    placeOn(module_.app_, cell, kRaise);
    module_.drop_objs.set(index, std::static_pointer_cast<DropObj>(shared_from_this()));
}

void DropObj::moveFrom(double delay, double time, float fromX, float fromY) {
    fall_.cancel();
    fall_ = moveFromPoint(*this, delay, time, fromX, fromY, engine::Easing::outExpo);
}

void DropObj::remove(double time) {
    if (module_.drop_objs.peek(index) != this) return;
    module_.drop_objs.set(index, nullptr);
    fall_.cancel();
    if (time <= 0) {
        removeSelf();
        return;
    }
    placeOn(module_.app_, index, kRaise);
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

DropObjModule::DropObjModule(PlayContext& app) : app_(app) {}

DropObjPtr DropObjModule::create(engine::Group& boardGroup, const PieceEntry& spec) {
    auto cupcake = makePiece<DropObj>(boardGroup, *this);
    cupcake->type = spec.type;
    cupcake->placeOn(app_, spec.index, DropObj::kRaise);
    addPulsingPicture(app_, *cupcake, imageSets(), spec.type);
    drop_objs.set(spec.index, cupcake);
    return cupcake;
}

DropObjPtr DropObjModule::getDropObj(int column, int row) const {
    return app_.gameplayUtils->pieceAt(drop_objs, column, row);
}

void DropObjModule::remove_all(double time) { drop_objs.removeAll(time); }

}  // namespace glimmerly
