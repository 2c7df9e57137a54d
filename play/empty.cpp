#include "play/empty.h"

#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

void Empty::remove(double time) {
    if (module_.empties.peek(index) != this) return;
    module_.empties.set(index, nullptr);
    fadeOutAndRemove(time, 0);
}

EmptyModule::EmptyModule(PlayContext& app) : app_(app) {}

std::shared_ptr<Empty> EmptyModule::create(engine::Group& boardGroup, const CellSpec& spec) {
    auto empty = makePiece<Empty>(boardGroup, *this);
    empty->placeOn(app_, spec.index);
    float size = app_.gameplayUtils->dotSize();
    auto square = engine::Rect::create(empty.get(), 0, 0, size, size);
    square->setFillColor(GameplayUtils::getBgDefaultColorForPlaySetup());
    empty->isVisible = false;
    empties.set(spec.index, empty);
    return empty;
}

void EmptyModule::remove_all(double time) {
    empties.removeAll(time);
}

}  // namespace glimmerly
