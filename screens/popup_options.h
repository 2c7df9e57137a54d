#pragma once

// The title's options, for playing the way that suits: colour-blind symbols (a shape of
// its own on every dot colour, shown on a row of the five dots) and calm motion. Each
// is a row with its checkbox; a change is kept at once.

#include "lib/popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;

class PopupOptions {
public:
    static constexpr const char* kModule = "popup_options";

    explicit PopupOptions(ScreensContext& app) : app_(app) {}
    // Opens over parent (the stage when null); control ids "colorblind_option",
    // "calm_motion_option" and "close_button".
    PopupPtr show(engine::Group* parent);

private:
    ScreensContext& app_;
};

}  // namespace glimmerly
