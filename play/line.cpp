/*
 * Creates the chain's connectors and keeps them in a registry under a running number. Each
 * connector is held both by its display group and by the registry, so taking one away has to clear
 * both places.
 */
#include "play/line.h"

#include "play/dot.h"
#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {
constexpr float kConnectorAlpha = 0.5f;
}

void Connector::remove() {
    auto it = module_.lines.find(index);
    // Numbers start over after removeAll, so an old connector may carry the number of a newer one;
    // comparing the pointers keeps it from erasing that one.
    if (it == module_.lines.end() || it->second.get() != this) return;
    // Erasing the entry may drop the last other reference, so this one keeps the object alive
    // through removeSelf.
    auto keepAlive = it->second;
    module_.lines.erase(it);
    removeSelf();
}

LineModule::LineModule(PlayContext& app) : app_(app) {}

// True for either direction: a line from 3 to 4 also matches 4 and 3. Finger connectors have no
// indexes and are skipped.
bool LineModule::isLineAlreadyInSequence(int indexA, int indexB) const {
    for (const auto& [number, connector] : lines) {
        if (!connector->startDotIndex || !connector->endDotIndex) continue;
        int start = *connector->startDotIndex, end = *connector->endDotIndex;
        if ((start == indexA && end == indexB) || (start == indexB && end == indexA)) return true;
    }
    return false;
}

ConnectorPtr LineModule::create(engine::Group& group, const LineOptions& options) {
    if (!app_.inPlay || !options.startDot || (!options.endDot && !options.endPoint)) return nullptr;
    // Screen points, taken into the connector group (which normally sits at the origin).
    engine::Point fromOnScreen = options.startDot->getStageCoords();
    engine::Point toOnScreen = options.endDot ? options.endDot->getStageCoords() : *options.endPoint;
    engine::Point from = group.contentToLocal(fromOnScreen.x, fromOnScreen.y);
    engine::Point to = group.contentToLocal(toOnScreen.x, toOnScreen.y);

    ConnectorPtr connector(new Connector(*this));
    connector->points = {from, to};
    connector->strokeWidth = kStrokeWidth;
    connector->color = options.startDot->color;
    auto colour = GameplayUtils::getDotColor(connector->color);
    colour.a = kConnectorAlpha;
    connector->strokeColor = colour;
    if (options.endDot) {
        connector->startDotIndex = options.startDot->index;
        connector->endDotIndex = options.endDot->index;
    }
    group.insert(connector);
    connector->index = ++count;
    lines[connector->index] = connector;
    return connector;
}

void LineModule::removeAll() {
    // The registry is emptied before the connectors leave the screen, so it holds none of them
    // meanwhile.
    auto all = std::move(lines);
    lines.clear();
    for (auto& [number, connector] : all) connector->removeSelf();
    count = 0;
}

}  // namespace glimmerly
