#pragma once

// The powerup-unlocked popup: opened by the level start popup the first time the player
// meets the level that introduces a powerup, it congratulates and presents the powerup
// step by step, letter by letter. It grants nothing itself.

#include <functional>

#include "lib/popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;

class PopupPowerupUnlocked {
public:
    static constexpr const char* kModule = "popup_powerup_unlocked";
    static constexpr double kOkShowsAt = 5800;

    explicit PopupPowerupUnlocked(ScreensContext& app) : app_(app) {}

    // Opens the popup for a powerup type over parent (the stage when null); onClosed runs
    // once it has been popped. Null, with a log line, for an unknown type.
    PopupPtr show(engine::Group* parent, int type, std::function<void()> onClosed = {});

private:
    ScreensContext& app_;
};

}  // namespace glimmerly
