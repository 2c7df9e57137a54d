// The interim map: a page of level circles that start their levels, and the level the
// play scene asks for started on arrival.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "lib/controls.h"
#include "lib/popups.h"
#include "meta/progress.h"
#include "play/level.h"
#include "play/scene_play.h"
#include "test_app.h"

namespace {

using glimmerly::ScenePlay;
using nlohmann::json;

class SceneMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.start();
        ASSERT_TRUE(t.stepUntil([&] { return scene() == "scene_title"; }));
    }

    std::string scene() const { return t.runtime->scenes().currentName(); }

    void tap(const std::string& id) {
        auto control = glimmerly::findControl(app, id);
        ASSERT_TRUE(control) << id;
        auto at = control->centre();
        t.runtime->dispatchTouch(engine::TouchPhase::began, at.x, at.y);
        t.step(50);
        t.runtime->dispatchTouch(engine::TouchPhase::ended, at.x, at.y);
        t.step(50);
    }

    int playedLevel() const { return ScenePlay::onScreen(app) && app.currentLevel ? app.currentLevel->index : 0; }

    testing_support::TestApp t;
    glimmerly::App& app = *t.app;
};

TEST_F(SceneMapTest, PlayOpensTheMapOnceALevelIsFinishedAndACircleStartsItsLevel) {
    app.progress->incrementNumLevelsFinished();
    tap("play_button");
    ASSERT_EQ(scene(), "scene_map");
    const auto levels = app.level->levels.size();
    ASSERT_GT(levels, 0u);  // the packaged catalogue
    EXPECT_TRUE(glimmerly::findControl(app, "level_" + std::to_string(levels)));
    EXPECT_FALSE(glimmerly::findControl(app, "level_" + std::to_string(levels + 1)));

    tap("level_2");
    EXPECT_EQ(playedLevel(), 2);
}

TEST_F(SceneMapTest, TheBackButtonReturnsToTheTitle) {
    app.progress->incrementNumLevelsFinished();
    tap("play_button");
    tap("back_button");
    EXPECT_EQ(scene(), "scene_title");
}

TEST_F(SceneMapTest, ANewPlayerGoesStraightIntoTheFirstLevel) {
    tap("play_button");
    EXPECT_EQ(playedLevel(), 1);
    EXPECT_FALSE(app.levelToAutoShow.has_value());
}

TEST_F(SceneMapTest, WithoutLivesACircleShowsTheOutOfLivesPopup) {
    app.progress->incrementNumLevelsFinished();
    app.progress->setLives(0);
    tap("play_button");
    tap("level_1");
    EXPECT_EQ(scene(), "scene_map");
    EXPECT_FALSE(app.popups->snapshot().empty());
}

TEST_F(SceneMapTest, TheLevelToAutoShowIsStartedOnArrival) {
    app.progress->incrementNumLevelsFinished();
    tap("play_button");
    app.levelToAutoShow = 4;
    t.runtime->scenes().gotoScene("scene_map");
    EXPECT_EQ(playedLevel(), 4);
    EXPECT_FALSE(app.levelToAutoShow.has_value());
}

}  // namespace
