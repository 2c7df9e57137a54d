#pragma once

// The hardware back key: the top popup first, then the game's own handler, then on
// the title the exit confirmation. Registered once at start on every platform.

#include "engine/events.h"

namespace engine {
struct KeyEvent;
}

namespace glimmerly {

struct LibContext;

class AndroidBackButton {
public:
    explicit AndroidBackButton(LibContext& app);
    ~AndroidBackButton();

    // The key listener: true when the event was consumed.
    bool onKeyEvent(const engine::KeyEvent& event);

    // Takes back the exit question, unanswered: it is the title's, and goes when the title does.
    void cancelExitDialog();

private:
    void showExitDialog();

    LibContext& app_;
    engine::ListenerId listener_ = 0;
    bool downSeen_ = false;
    int exitAlert_ = 0;
};

}  // namespace glimmerly
