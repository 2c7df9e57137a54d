#include "play/drop_obj.h"

#include <random>

#include "app/app.h"
#include "play/dot.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

namespace {
constexpr float kSlideDown = 100;
constexpr float kGoneAlpha = 0.1f;
}  // namespace

void DropObj::setXandY(int newColumn, int newRow) {
    oldIndex = index;
    oldColumn = column;
    oldRow = row;
    oldX = x;
    oldY = y;
    auto keepAlive = module_.drop_objs.get(index);
    module_.drop_objs.eraseIf(index, this);
    placeOn(module_.app_, module_.app_.gameplayUtils->getMatrixIndex(newColumn, newRow), kRaise);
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
    --module_.numberOnScreen;
    if (time <= 0) {
        removeSelf();
        return;
    }
    placeOn(module_.app_, index, kRaise);
    engine::TransitionOptions slide;
    slide.y = y + kSlideDown;
    slide.alpha = kGoneAlpha;
    slide.time = time;
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    slide.onComplete = [weak] {
        if (auto cupcake = weak.lock()) cupcake->removeSelf();
    };
    engine::transition::to(ptr(), slide);
}

const std::vector<std::string>& DropObjModule::imageSets() {
    static const std::vector<std::string> images{"images/cupcake_bee.png", "images/cupcake_fish.png",
                                                 "images/cupcake_strawberry.png", "images/cupcake_lollipop.png"};
    return images;
}

DropObjModule::DropObjModule(App& app) : app_(app) {}

DropObjPtr DropObjModule::createNewFromLevelSpec(engine::Group& boardGroup) {
    const PieceEntry* entry = nextPieceEntry(app_, app_.currentLevel->drops, numberCreated);
    return entry ? create(boardGroup, *entry) : nullptr;
}

// The top-most cell of a random column that can hold a dot and has no cupcake.
std::optional<int> DropObjModule::chooseCell() const {
    const auto& utils = *app_.gameplayUtils;
    if (utils.columns() < 1) return std::nullopt;
    int column = std::uniform_int_distribution<int>(1, utils.columns())(app_.random);
    for (int row = 1; row <= utils.rows(); ++row) {
        int index = utils.getMatrixIndex(column, row);
        if (!utils.isIndexNotFillable(index) && !drop_objs.has(index)) return index;
    }
    return std::nullopt;
}

DropObjPtr DropObjModule::create(engine::Group& boardGroup, const PieceEntry& spec) {
    std::optional<int> cell = spec.index != 0 ? std::optional<int>(spec.index) : chooseCell();
    if (!cell || drop_objs.has(*cell)) return nullptr;
    if (auto dot = app_.dot->dots.get(*cell)) dot->remove(0);

    auto cupcake = makePiece<DropObj>(boardGroup, *this);
    cupcake->type = spec.type;
    cupcake->placeOn(app_, *cell, DropObj::kRaise);
    addPulsingPicture(app_, *cupcake, imageSets(), spec.type);
    drop_objs.set(*cell, cupcake);
    ++numberOnScreen;
    ++numberCreated;
    return cupcake;
}

DropObjPtr DropObjModule::getDropObj(int column, int row) const {
    return app_.gameplayUtils->pieceAt(drop_objs, column, row);
}

void DropObjModule::remove_all(double time) {
    drop_objs.removeAll(time);
    numberOnScreen = 0;
    numberCreated = 0;
}

}  // namespace glimmerly
