#pragma once

// What the three stage-tickets popups share: the parchment panel with its title, the
// row of three ticket places, the word-wrapped explanation and the close button, on a
// popup body centred on the screen.

#include <functional>
#include <string>

#include "engine/display.h"
#include "lib/buttons.h"
#include "lib/popup_parts.h"

namespace glimmerly {

struct ScreensContext;

namespace tickets_panel {

inline constexpr float kWidth = 280, kHeight = 330, kRadius = 5, kOutline = 3;
inline constexpr float kTitleY = -140, kTitleSize = 24;
inline constexpr float kSlotsY = -70, kSlotSpacing = 85;
inline constexpr float kTicketWidth = 85.43f, kTicketHeight = 46.86f, kTicketRotation = -45;
inline constexpr float kEmptySlotSize = 61.71f;
inline constexpr float kTextWidth = 240, kTextSize = 18, kTextLineHeight = 22, kTextY = 15;
inline constexpr float kButtonY = 100;
inline constexpr const char* kTicketImage = "images/ticket.png";
inline constexpr const char* kEmptySlotImage = "images/profile_empty.png";

// A popup of that module over parent with the panel and the title; onClosed runs once
// it has been popped.
PopupParts open(ScreensContext& app, const std::string& module, engine::Group* parent, const std::string& title,
                std::function<void()> onClosed);
// The row of three places: held tickets fill them from the left, empty places the rest.
void addTicketSlots(engine::Group& body, int held);
void addText(ScreensContext& app, engine::Group& body, const std::string& text, engine::Color color);
// The close picture at the panel's top-right corner, 2 points in from each edge.
ButtonPtr addCloseButton(ScreensContext& app, const PopupParts& parts);

}  // namespace tickets_panel

}  // namespace glimmerly
