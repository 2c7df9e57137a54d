#pragma once

// What the page does for the engine between frames: the engine's alerts shown as the page's
// dialogs (the same buttons in the same order; a press or Escape answers the alert), and the
// browser's back gesture turned into the back key.

#include "engine/native.h"

namespace engine::web {

class PageServices {
public:
    explicit PageServices(Native& native) : native_(native) {}
    // Queues the back presses the page saw since the last frame as key events.
    void beforeEvents();
    // Shows the top alert as a dialog, or closes the dialog when it went; answers the alert
    // the dialog was answered for.
    void afterStep();

private:
    Native& native_;
    int shown_ = 0;  // the alert the page's dialog is open for
};

}  // namespace engine::web
