#pragma once

// The reward network has no service in this build: it never saves a reward moment.

namespace glimmerly {

struct LibContext;

class KiipUtils {
public:
    explicit KiipUtils(LibContext& app) {}
    // Whether the network has saved a reward moment for the player.
    bool hasSavedMoment() const { return false; }
};

}  // namespace glimmerly
