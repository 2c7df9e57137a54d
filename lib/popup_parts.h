#pragma once

// The pieces every popup of the game's own is built from: a group pushed on the popup
// stack with its dimming layer, a body centred on the screen that comes to life as it
// opens, the parchment panel, the close button and the pill buttons with their captions.

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/popups.h"

namespace glimmerly {

struct LibContext;

struct PopupParts {
    PopupPtr popup;
    std::shared_ptr<engine::Rect> dim;
    // Everything but the dimming layer; its origin is the screen's centre.
    std::shared_ptr<engine::Group> body;
};

struct PillButton {
    std::string file;  // under the resources
    float width = 0, height = 0;
    std::string caption;
    std::string id;
    engine::Color captionColor = colors::white;
};

namespace popup_parts {

constexpr float kDimAlpha = 0.67f;

// Pushes a new popup of that module into parent (the stage when null), with a black
// layer dimScale times the screen that swallows every touch behind it, and its body.
PopupParts open(LibContext& app, const std::string& module, engine::Group* parent, float dimScale = 1);
// The body grows in from a little smaller, easing outBack, while the layer darkens.
void growIn(const PopupParts& parts);
// onClosed, if given, runs once the popup has been popped (by a button or the back key).
void runWhenPopped(PopupGroup& popup, std::function<void()> onClosed);
// A button action that closes the popup and then runs `then`, if given.
ButtonAction closing(const PopupPtr& popup, std::function<void()> then = {});
// A rounded panel of the given size and fill with its outline and a soft shadow, centred on the body.
std::shared_ptr<engine::RoundedRect> panel(engine::Group& body, float width, float height, engine::Color fill,
                                           engine::Color outline, float outlineWidth, float cornerRadius);
// The skin's close picture (34 by 36), id "close_button".
// A strip of meadow along the inside of a panel's bottom edge.
void meadow(engine::Group& body, float panelWidth, float panelHeight, float outlineWidth);
ButtonPtr closeButton(LibContext& app, engine::Group& body, float x, float y, ButtonAction action);
ButtonPtr pillButton(LibContext& app, engine::Group& body, const PillButton& look, float x, float y, ButtonAction action);
// The options of a pill button: its picture's size, the caption and the id.
ButtonOptions pillOptions(const PillButton& look);
// A text in the game's default font centred on (x, y) of the body.
std::shared_ptr<engine::Text> text(LibContext& app, engine::Group& body, const std::string& text, float size,
                                   engine::Color color, float x, float y);
// The same with an emboss highlight and no shadow.
std::shared_ptr<engine::EmbossedText> embossedText(LibContext& app, engine::Group& body, const std::string& text,
                                                   float size, engine::Color color, engine::Color highlight,
                                                   float x, float y);
}  // namespace popup_parts
}  // namespace glimmerly
