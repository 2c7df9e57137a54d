#pragma once

// A started app with a finger that taps by content point or by control id, for
// the control kit's tests.

#include <string>

#include "lib/controls.h"
#include "started_app.h"

namespace testing_support {

class KitTest : public StartedAppTest {
protected:
    void touch(engine::TouchPhase phase, float x, float y) { t.runtime->dispatchTouch(phase, x, y); }

    void tap(float x, float y, double heldMs = 16) {
        touch(engine::TouchPhase::began, x, y);
        t.step(heldMs);
        touch(engine::TouchPhase::ended, x, y);
    }

    // Taps the reachable control with this id as the automation driver does; false when there is none.
    bool tapControl(const std::string& id) {
        auto control = glimmerly::findControl(app, id);
        if (!control) return false;
        tap(control->centre().x, control->centre().y, 50);
        return true;
    }
};

}  // namespace testing_support
