#pragma once

// A started app with its title scene on screen and nothing over it (the settings
// exchange has no server, so it ends by itself; the Facebook invitation the title
// opens on every launch is put away).

#include <gtest/gtest.h>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/popups.h"
#include "test_app.h"

namespace testing_support {

class StartedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.start();
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_title"; }));
        app.popups->popOffAll();
        t.step(100);
    }

    void pressBack() {
        t.runtime->dispatchKey({"back", true});
        t.runtime->dispatchKey({"back", false});
    }

    TestApp t;
    glimmerly::App& app = *t.app;
};

}  // namespace testing_support
