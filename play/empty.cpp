/*
 * Registers a hidden square for each cell it is asked to create, and lists those cells for
 * snapshots.
 */
#include "play/empty.h"

#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

void Empty::remove(double time) {
    if (leaveRegistry()) fadeOutAndRemove(time, 0);
}

nlohmann::json EmptyModule::snapshot() const {
    // Starts as an array, so a board without empties gives [] and not null.
    auto list = nlohmann::json::array();
    for (const auto& empty : inIndexOrder()) list.push_back(empty->index);
    return list;
}

std::shared_ptr<Empty> EmptyModule::create(engine::Group& boardGroup, const CellSpec& spec) {
    auto empty = place(boardGroup, spec.index);
    float size = app_.gameplayUtils->dotSize();
    auto square = engine::Rect::create(empty.get(), 0, 0, size, size);
    square->setFillColor(GameplayUtils::getBgDefaultColorForPlaySetup());
    // Hiding the group hides the square in it too.
    empty->isVisible = false;
    return empty;
}

}  // namespace glimmerly
