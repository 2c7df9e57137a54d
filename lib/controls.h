#pragma once

// What a tap can reach now, for the automation driver: the top popup's controls, or
// the current scene's when no popup shows, on the screen; nothing while a native alert
// is open. A control is a kit button, or any other
// object that listens to touches and carries a name (enabled unless it is a
// TappableControl that says otherwise).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace glimmerly {

struct LibContext;

// A control that is not a kit button (a powerup button, ...) says whether a tap on it
// does anything now.
class TappableControl {
public:
    virtual bool tapEnabled() const = 0;

protected:
    ~TappableControl() = default;
};

struct Control {
    std::string id;
    engine::DisplayPtr object;
    bool enabled = true;
    engine::Bounds bounds;  // content coordinates
    engine::Point centre() const {
        return {(bounds.xMin + bounds.xMax) / 2, (bounds.yMin + bounds.yMax) / 2};
    }
};

std::vector<Control> reachableControls(LibContext& app);
// [{"id", "x", "y", "w", "h", "enabled"}]: centre and size in content coordinates.
nlohmann::json controlsSnapshot(LibContext& app);
// The reachable control with this id, where the driver's tap goes; nothing when none.
std::optional<Control> findControl(LibContext& app, const std::string& id);

}  // namespace glimmerly
