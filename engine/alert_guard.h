#pragma once

// Where the player's touches and back key go: an open native alert takes them all, as
// on a phone, and the game's touches in progress are cancelled. The window and the
// automation driver both deliver through one, so a script meets the alerts a player does.

#include <set>

#include "engine/display.h"

namespace engine {

class Runtime;

class AlertGuard {
public:
    explicit AlertGuard(Runtime& runtime) : runtime_(runtime) {}

    // Content coordinates. On an alert, a touch ending on one of its buttons presses it.
    void touch(TouchPhase phase, float x, float y, int id);
    void backKey(bool down);

private:
    Runtime& runtime_;
    std::set<int> inGame_;  // touches that began in the game and go on there
};

}  // namespace engine
