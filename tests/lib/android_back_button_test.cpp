/*
 * Checks what the back key does in the started app, depending on the current scene and on whether
 * an alert or popup is open. Keys go through the runtime, or straight to the handler where its
 * answer matters, and the tests then look at the scene name, the open alerts and the popups.
 */
#include "lib/android_back_button.h"

#include <gtest/gtest.h>

#include "lib/analytics.h"
#include "lib/popups.h"
#include "started_app.h"

namespace {

class BackKeyTest : public testing_support::StartedAppTest {
protected:
    std::string scene() const { return t.runtime->scenes().currentName(); }
    const std::vector<engine::Alert>& alerts() const { return t.runtime->native().alerts(); }
    void goTo(const std::string& name) {
        t.runtime->scenes().gotoScene(name);
        // Gives the scene change time to finish; the check below stops a test's setup from going
        // unnoticed if it did not.
        t.step(100);
        ASSERT_EQ(scene(), name);
    }
};

TEST_F(BackKeyTest, OnTheTitleItAsksWhetherToExit) {
    pressBack();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Exit Game");
    EXPECT_EQ(alerts()[0].message, "Are you sure?");
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::string>{"No", "Yes"}));

    // Button 1 is "No": it closes the question without an exit, so the next press can ask again.
    ASSERT_TRUE(t.runtime->native().pressAlertButton(1));
    EXPECT_FALSE(t.runtime->native().exitRequested());
    pressBack();
    ASSERT_TRUE(t.runtime->native().pressAlertButton(2));
    EXPECT_TRUE(t.runtime->native().exitRequested());
    EXPECT_EQ(app.analytics->logged(),
              (std::vector<std::string>{"Exit dialog - user did not exit", "Exit dialog - user exited"}));
}

TEST_F(BackKeyTest, ARepeatedPressWhileTheQuestionIsOpenAsksOnlyOnce) {
    pressBack();
    pressBack();
    ASSERT_EQ(alerts().size(), 1u);
    // Closing the question without choosing a button must also allow it to be asked again.
    ASSERT_TRUE(t.runtime->native().dismissAlert());
    pressBack();
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(BackKeyTest, TheQuestionGoesWithTheTitleWhenPlayWasPressedJustBefore) {
    ASSERT_TRUE(tapControl("play_button"));
    pressBack();
    // The title is still the current scene while the change is under way, so the question opens;
    // arriving at the map has to take it down.
    ASSERT_EQ(alerts().size(), 1u);
    ASSERT_TRUE(t.stepUntil([&] { return scene() == "scene_map"; }));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BackKeyTest, OnTheMapItReturnsToTheTitle) {
    goTo("scene_map");
    pressBack();
    t.step(100);
    EXPECT_EQ(scene(), "scene_title");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BackKeyTest, OnThePlaySceneItIsTakenAndNothingHappens) {
    // Routing only: a bare scene under the play scene's name.
    t.runtime->scenes().registerScene("scene_play", [] { return std::make_unique<engine::Scene>(); });
    goTo("scene_play");
    // Called directly because the answer is what counts: press and release are both reported as
    // taken, though nothing happens.
    EXPECT_TRUE(app.androidBackButton->onKeyEvent({"back", true}));
    EXPECT_TRUE(app.androidBackButton->onKeyEvent({"back", false}));
    t.step(100);
    EXPECT_EQ(scene(), "scene_play");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BackKeyTest, AnOpenPopupClosesFirst) {
    goTo("scene_map");
    bool closedByBackKey = false;
    auto popup = glimmerly::PopupGroup::create(*app.popups, "test_popup");
    // Tells a closing by the back key from any other.
    popup->onPopped = [&](bool usedBackKey) { closedByBackKey = usedBackKey; };
    app.popups->push(popup);
    pressBack();
    t.step(1000);
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
    EXPECT_TRUE(closedByBackKey);
    // One press does one thing: it closes the popup and leaves the scene alone.
    EXPECT_EQ(scene(), "scene_map");
}

TEST_F(BackKeyTest, AReleaseWithoutAPressIsIgnoredAndOtherKeysPass) {
    t.runtime->dispatchKey({"back", false});
    EXPECT_TRUE(alerts().empty());
    // False lets the key pass on to whoever else handles it.
    EXPECT_FALSE(app.androidBackButton->onKeyEvent({"volumeUp", true}));
}

}  // namespace
