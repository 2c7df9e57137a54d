#pragma once

// The ask-friends popup of a locked stage: its three ticket places, filled and empty,
// and the button that asks chosen friends for a ticket. Every completed ask restarts
// the wait for tickets granted by time and raises how many time may grant.

#include <functional>

#include "engine/display.h"
#include "lib/popups.h"

namespace glimmerly {

struct ScreensContext;

class PopupAskFriendsTickets {
public:
    static constexpr float kAskWidth = 137.75f, kAskHeight = 43;

    static PopupPtr show(ScreensContext& app, engine::Group* parent, std::function<void()> onClosed = nullptr);
};

}  // namespace glimmerly
