#pragma once

// The congratulations popup, shown when a stage has just been opened with its three tickets.

#include <functional>

#include "engine/display.h"
#include "lib/popups.h"

namespace glimmerly {

struct ScreensContext;

class PopupCongratsAllTickets {
public:
    static constexpr float kContinueWidth = 107.5f, kContinueHeight = 43;

    static PopupPtr show(ScreensContext& app, engine::Group* parent, std::function<void()> onClosed = nullptr);
};

}  // namespace glimmerly
