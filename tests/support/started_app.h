#pragma once

// A started app with its title scene on screen and nothing over it (the settings
// exchange has no server, so it ends by itself; the Facebook invitation the title opens
// on every launch is put away), and a finger for it: touches, taps by point or by
// control id as the automation driver makes them, and the back key.

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/controls.h"
#include "lib/popups.h"
#include "test_app.h"

namespace testing_support {

class StartedAppTest : public ::testing::Test {
protected:
    static constexpr double kTapMs = 50;  // the driver's tap

    void SetUp() override {
        app.start();
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_title"; }));
        app.popups->popOffAll();
        t.step(100);
    }

    void touch(engine::TouchPhase phase, engine::Point at, int finger = 0) {
        t.runtime->dispatchTouch(phase, at.x, at.y, finger);
    }

    // Down, held heldMs, up.
    void tap(engine::Point at, double heldMs = 16) {
        touch(engine::TouchPhase::began, at);
        t.step(heldMs);
        touch(engine::TouchPhase::ended, at);
    }

    // Taps the reachable control with this id as the driver does; false when there is none.
    bool tapControl(const std::string& id) { return testing_support::tapControl(t, id, kTapMs); }

    void pressBack() {
        t.runtime->dispatchKey({"back", true});
        t.runtime->dispatchKey({"back", false});
    }

    TestApp t;
    glimmerly::App& app = *t.app;
};

}  // namespace testing_support
