/*
 * Checks the order in which the scene manager calls a scene's create, show, hide and destroy. Test
 * scenes write a line to one shared journal at each step, and the tests compare the whole journal
 * after calling gotoScene() or removeScene(). Because the journal outlives a single test, it is
 * cleared before the part being measured. Some scenes also call back into the manager from inside
 * their own steps, to see how such requests are handled in the middle of a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "test_app.h"

namespace {

using engine::ScenePhase;

std::vector<std::string> journal;

// A scene that writes each step to the journal; `onShown` runs in show(did).
class Journaled : public engine::Scene {
public:
    // The callback is optional and receives both phases, so one that wants a single phase must
    // test for it.
    explicit Journaled(std::function<void(ScenePhase)> onShow = {}) : onShow_(std::move(onShow)) {}
    void create(const nlohmann::json& params) override {
        // With no "level" given the line ends in a space, as in "map create ". value() throws on
        // JSON that is not an object, so a change without params must still hand over an object.
        journal.push_back(sceneName() + " create " + params.value("level", ""));
        engine::Rect::create(&view(), 0, 0, 10, 10);
    }
    void show(ScenePhase phase, const nlohmann::json&) override {
        journal.push_back(sceneName() + (phase == ScenePhase::will ? " show will" : " show did"));
        // Calling an empty std::function throws, hence the test.
        if (onShow_) onShow_(phase);
    }
    void hide(ScenePhase phase) override {
        journal.push_back(sceneName() + (phase == ScenePhase::will ? " hide will" : " hide did"));
    }
    void destroy() override { journal.push_back(sceneName() + " destroy"); }

private:
    std::function<void(ScenePhase)> onShow_;
};

// Gives each test a fresh runtime with two plain scenes registered. The member order matters: the
// scenes reference is taken from rt, so rt must be declared first, and both are ready before the
// constructor body registers anything.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        journal.clear();
        scenes.registerScene("title", [] { return std::make_unique<Journaled>(); });
        scenes.registerScene("map", [] { return std::make_unique<Journaled>(); });
    }
    testing_support::TestRuntime rt;
    engine::SceneManager& scenes = rt.runtime->scenes();
};

TEST_F(SceneTest, ChangeHidesAndDestroysTheOldThenCreatesAndShowsTheNew) {
    scenes.gotoScene("title");
    // Holding the view's pointer keeps it alive after its scene is destroyed, so its removal can
    // be checked below.
    auto titleView = scenes.current()->viewPtr();
    // Created after the title's view and directly on the stage, so it starts out on top; the map's
    // view must not cover it later.
    auto overlay = engine::Rect::create(nullptr, 0, 0, 10, 10);
    journal.clear();
    scenes.gotoScene("map", {{"level", "L_3"}});
    EXPECT_EQ(journal, (std::vector<std::string>{"title hide will", "title hide did", "title destroy",
                                                 "map create L_3", "map show will", "map show did"}));
    EXPECT_EQ(scenes.currentName(), "map");
    EXPECT_TRUE(titleView->removed());
    EXPECT_EQ(scenes.find("title"), nullptr);
    // A new scene comes on screen beneath what lies on the stage itself (log labels, toasts).
    EXPECT_EQ(rt.runtime->stage().children().back().get(), overlay.get());
}

TEST_F(SceneTest, GotoSceneFromInsideShowRunsAfterTheChangeInProgress) {
    scenes.registerScene("splash", [this] {
        return std::make_unique<Journaled>([this](ScenePhase phase) {
            // The request comes at "show will", yet the journal has "splash show did" before
            // "splash hide will": the change under way is completed first and the new one follows.
            if (phase == ScenePhase::will) scenes.gotoScene("title");
        });
    });
    scenes.gotoScene("splash");
    EXPECT_EQ(journal, (std::vector<std::string>{"splash create ", "splash show will", "splash show did",
                                                 "splash hide will", "splash hide did", "splash destroy",
                                                 "title create ", "title show will", "title show did"}));
    EXPECT_EQ(scenes.currentName(), "title");
}

// Naming the current scene is not a no-op: it goes through the full hide, destroy and create
// cycle, which lets a scene restart itself by name.
TEST_F(SceneTest, GoingToTheSceneOnScreenBuildsItAfresh) {
    scenes.gotoScene("map");
    journal.clear();
    scenes.gotoScene("map");
    EXPECT_EQ(journal, (std::vector<std::string>{"map hide will", "map hide did", "map destroy", "map create ",
                                                 "map show will", "map show did"}));
}

TEST_F(SceneTest, KeptScenesHideAndComeBackWithoutBeingCreatedAgain) {
    scenes.keepPrevious = true;
    scenes.gotoScene("title");
    scenes.gotoScene("map");
    // With keepPrevious on, the scene left behind can still be found, but its view is hidden.
    // Coming back therefore shows it with neither a destroy nor a create in the journal.
    EXPECT_FALSE(scenes.find("title")->view().isVisible);
    journal.clear();
    scenes.gotoScene("title");
    EXPECT_EQ(journal, (std::vector<std::string>{"map hide will", "map hide did", "title show will",
                                                 "title show did"}));
    EXPECT_TRUE(scenes.current()->view().isVisible);
    // Removal by name works on a kept scene in the background, while the same call for the current
    // scene is ignored.
    scenes.removeScene("map");
    EXPECT_EQ(scenes.find("map"), nullptr);
    scenes.removeScene("title");
    EXPECT_NE(scenes.find("title"), nullptr) << "the scene on screen stays";
}

// A scene that asks to remove itself from inside one of its own steps ("create",
// "show will", "show did", "hide will" or "hide did").
class SelfRemoving : public engine::Scene {
public:
    SelfRemoving(engine::SceneManager& scenes, std::string when) : scenes_(scenes), when_(std::move(when)) {}
    void create(const nlohmann::json&) override { step("create"); }
    void show(ScenePhase phase, const nlohmann::json&) override {
        step(phase == ScenePhase::will ? "show will" : "show did");
    }
    void hide(ScenePhase phase) override { step(phase == ScenePhase::will ? "hide will" : "hide did"); }
    void destroy() override { journal.push_back(sceneName() + " destroy"); }

private:
    void step(const std::string& what) {
        journal.push_back(sceneName() + " " + what);
        // The step is journaled before the request, so the journal holds the step even if the
        // removal were to act at once.
        if (what == when_) scenes_.removeScene(sceneName());
    }
    engine::SceneManager& scenes_;
    std::string when_;
};

// Runs ten cases, five steps with and without keepPrevious, each on its own runtime. The removal
// request must leave no trace: the scene goes through its normal steps and stays usable until the
// manager leaves it.
TEST(SceneSelfRemoval, ASceneOnScreenCannotRemoveItselfFromItsOwnSteps) {
    for (bool keep : {false, true}) {
        for (std::string when : {"create", "show will", "show did", "hide will", "hide did"}) {
            SCOPED_TRACE(when + (keep ? ", kept" : ""));
            testing_support::TestRuntime fresh;
            engine::SceneManager& manager = fresh.runtime->scenes();
            manager.keepPrevious = keep;
            manager.registerScene("self", [&] { return std::make_unique<SelfRemoving>(manager, when); });
            manager.registerScene("map", [] { return std::make_unique<Journaled>(); });
            journal.clear();
            manager.gotoScene("self");
            EXPECT_EQ(journal, (std::vector<std::string>{"self create", "self show will", "self show did"}));
            // An assertion that ends the test here, since the next line dereferences the pointer.
            ASSERT_NE(manager.current(), nullptr);
            EXPECT_FALSE(manager.current()->view().removed());
            journal.clear();
            manager.gotoScene("map");
            std::vector<std::string> expected{"self hide will", "self hide did"};
            // The only difference between the modes: an unkept scene is destroyed once by the
            // change itself, and a kept one not at all, even when it asked from "hide did".
            if (!keep) expected.push_back("self destroy");
            expected.insert(expected.end(), {"map create ", "map show will", "map show did"});
            EXPECT_EQ(journal, expected);
            EXPECT_EQ(manager.currentName(), "map");
        }
    }
}

// The title gets no "hide will", so the name must be looked up before the old scene is touched.
TEST_F(SceneTest, UnknownSceneChangesNothing) {
    scenes.gotoScene("title");
    journal.clear();
    scenes.gotoScene("nowhere");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scenes.currentName(), "title");
}

}  // namespace
