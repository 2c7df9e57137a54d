#include "play/empty.h"

#include "app/app.h"
#include "play/gameplay_utils.h"

namespace glimmerly {

void Empty::remove(double time) {
    if (leaveRegistry()) fadeOutAndRemove(time, 0);
}

std::shared_ptr<Empty> EmptyModule::create(engine::Group& boardGroup, const CellSpec& spec) {
    auto empty = place(boardGroup, spec.index);
    float size = app_.gameplayUtils->dotSize();
    auto square = engine::Rect::create(empty.get(), 0, 0, size, size);
    square->setFillColor(GameplayUtils::getBgDefaultColorForPlaySetup());
    empty->isVisible = false;
    return empty;
}

}  // namespace glimmerly
