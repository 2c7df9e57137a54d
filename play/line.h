#pragma once

// Chain connectors: straight lines between joined dots, and the one from the chain's
// last dot to the finger, drawn in screen coordinates.

#include <map>
#include <memory>
#include <optional>

#include "engine/display.h"

namespace glimmerly {

struct PlayContext;
class Dot;
class LineModule;

class Connector : public engine::Line {
public:
    int color = 0;
    int index = 0;  // number in the registry
    std::optional<int> startDotIndex, endDotIndex;  // none for the finger connector

    // Off the screen and out of the registry; nothing when no longer registered.
    void remove();

private:
    friend class LineModule;
    explicit Connector(LineModule& module) : module_(module) {}
    LineModule& module_;
};

using ConnectorPtr = std::shared_ptr<Connector>;

struct LineOptions {
    std::shared_ptr<Dot> startDot;
    std::shared_ptr<Dot> endDot;           // or, for the finger connector,
    std::optional<engine::Point> endPoint;  // the screen point (endX, endY)
};

class LineModule {
public:
    static constexpr float kStrokeWidth = 4;

    explicit LineModule(PlayContext& app);

    std::map<int, ConnectorPtr> lines;
    int count = 0;

    bool isLineAlreadyInSequence(int indexA, int indexB) const;
    // Null when no level is in play.
    ConnectorPtr create(engine::Group& group, const LineOptions& options);
    void removeAll();

private:
    PlayContext& app_;
};

}  // namespace glimmerly
