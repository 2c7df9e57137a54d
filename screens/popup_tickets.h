#pragma once

// The tickets popup, opened from the map's padlock while the next stage still lacks
// tickets: it explains the need, offers to ask friends, and lists at once what
// friends have sent.

#include <functional>

#include "engine/display.h"
#include "lib/popups.h"

namespace glimmerly {

struct ScreensContext;

class PopupTickets {
public:
    static constexpr float kBigTicketWidth = 149.5f, kBigTicketHeight = 82, kBigTicketAbove = 60;
    static constexpr float kAskWidth = 126.25f, kAskHeight = 35, kAskBelow = 40;

    static PopupPtr show(ScreensContext& app, engine::Group* parent, std::function<void()> onClosed = nullptr);
};

}  // namespace glimmerly
