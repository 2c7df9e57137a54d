/*
 * Draws tips and the tutorial pointer through the test app and reads the results back from the
 * scene objects. The tips tests make a one-level catalogue's level current before drawing, because
 * drawTips receives only a group and two heights. The pointer test plays a level and moves time on
 * by hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "play/tips.h"
#include "play/tutorial_pointer.h"
#include "play_test_app.h"

namespace {

using nlohmann::json;
using testing_support::PlayTest;

TEST_F(PlayTest, TipsShowAllLinesCentredBetweenObjectivesAndBoard) {
    catalogue({level({{"tips", {"one", "two", "three"}}})});
    app.currentLevel = app.level->getLevel(1);
    auto group = engine::Group::create(nullptr);
    app.tips->drawTips(*group, 100, 200);
    EXPECT_EQ(app.tips->shown(), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(group->numChildren(), 1u);
    const auto& block = static_cast<const engine::Group&>(*group->child(0));
    const float firstY = block.child(0)->y, lastY = block.child(2)->y;
    EXPECT_NEAR(block.child(1)->y - firstY, 18, 0.01);
    EXPECT_NEAR(block.y + (firstY + lastY) / 2, 150, 4) << "the block's middle at (100 + 200) / 2, give or take the font's offset";
    EXPECT_NEAR(block.x, 160, 0.01);
    app.tips->removeTips();
    EXPECT_TRUE(app.tips->shown().empty());
}

TEST_F(PlayTest, TipsInRandomModeShowOneLine) {
    catalogue({level({{"tips", {"a", "b", "c", "d", "e"}}, {"tips_mode", 2}})});
    app.currentLevel = app.level->getLevel(1);
    auto group = engine::Group::create(nullptr);
    std::set<std::string> seen;
    // Each draw must replace the line shown before, or the size would grow past 1. Thirty draws
    // from five lines make it very unlikely that a random choice repeats a single line throughout.
    for (int i = 0; i < 30; ++i) {
        app.tips->drawTips(*group, 100, 200);
        auto shown = app.tips->shown();
        ASSERT_EQ(shown.size(), 1u);
        seen.insert(shown[0]);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(PlayTest, PointerOnOneCellFadesInAndOutEveryRun) {
    playOnly({{"moves_limit", 10}, {"tutorialPointerPath", {8}}});
    auto hand = app.tutorialPointer->create(*scene().boardGroup(), {8});
    EXPECT_DOUBLE_EQ(hand->period(), 1200);
    const auto& image = hand->image();
    t.step(100);
    EXPECT_NEAR(image->alpha, 0.8, 0.01);
    auto dot = centre(8);
    auto corner = image->localToContent(0, 0);
    EXPECT_NEAR(corner.x, dot.x - 5, 0.5);
    EXPECT_NEAR(corner.y, dot.y - 5, 0.5);
    // 100 + 410 = 510 ms, just past the fade-out; 700 more gives 1210 ms, 10 ms into the second
    // run.
    t.step(410);
    EXPECT_NEAR(image->alpha, 0, 0.01) << "faded out by 500 ms";
    t.step(700);
    EXPECT_GT(image->alpha, 0) << "the next run began at 1200 ms";
    hand->destroy();
    EXPECT_FALSE(hand->shown());
}

}  // namespace
