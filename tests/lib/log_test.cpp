/*
 * Checks how on-screen log messages are numbered, placed in rows, faded out and removed. Tests
 * show messages, then read the newest snapshot entry or find the label on the stage; an entry
 * leaves the snapshot when its label goes.
 */
#include "lib/log.h"

#include <gtest/gtest.h>

#include "lib/screen.h"
#include "started_app.h"

namespace {

class LogTest : public testing_support::StartedAppTest {
protected:
    nlohmann::json lastShown() { return app.log->snapshot().back(); }
    // The height is split into rows + 1 parts, so with 18 rows the first stands 1/19 of the way
    // down.
    float rowY(int row, int rows) {
        return app.screen->screenTop + app.screen->screenHeight * row / (rows + 1);
    }
};

TEST_F(LogTest, TheTwentiethMessageStandsInRowTwo) {
    const int before = app.log->snapshot().size();
    ASSERT_EQ(before, 0) << app.log->snapshot().dump();
    // With 18 rows, message 19 wraps to row 1 and message 20 to row 2, while n keeps counting.
    for (int i = 1; i <= 20; ++i) app.log->show("message " + std::to_string(i));
    EXPECT_EQ(lastShown(), (nlohmann::json{{"n", 20}, {"row", 2}, {"text", "message 20"}}));
    EXPECT_EQ(app.log->snapshot()[18]["row"], 1);
}

TEST_F(LogTest, PosSetsRowAndNumberAndCountingGoesOnFromThere) {
    app.log->show("placed", {.pos = 5});
    EXPECT_EQ(lastShown()["n"], 5);
    EXPECT_EQ(lastShown()["row"], 5);
    app.log->show("next");
    EXPECT_EQ(lastShown()["n"], 6);
    EXPECT_EQ(lastShown()["row"], 6);
}

TEST_F(LogTest, TheWatchHasEightRowsAndDoubleSizedText) {
    app.device.isGear = true;
    for (int i = 1; i <= 9; ++i) app.log->show("m");
    EXPECT_EQ(lastShown()["row"], 1);
    EXPECT_EQ(lastShown()["n"], 9);
}

TEST_F(LogTest, ALabelWaitsAFifthThenFadesAndGoes) {
    app.log->show("fading", {.time = 1000});
    const auto& stage = t.runtime->stage();
    auto label = stage.child(stage.numChildren() - 1);
    EXPECT_FLOAT_EQ(label->y, rowY(1, 18));
    EXPECT_FLOAT_EQ(label->x, app.screen->centerX);
    // The first 200 of the 1000 ms are the wait: at 190 the label is still opaque, at 600 it is
    // mid-fade, at 1020 it has gone.
    t.step(190);
    EXPECT_FLOAT_EQ(label->alpha, 1);
    t.step(410);
    EXPECT_GT(label->alpha, 0);
    EXPECT_LT(label->alpha, 1);
    t.step(420);
    EXPECT_TRUE(label->removed());
    EXPECT_TRUE(app.log->snapshot().empty());
}

TEST_F(LogTest, TouchingALabelRemovesIt) {
    // A time of 0 means no expiry: the label is still there after 5000 ms.
    app.log->show("touch me", {.time = 0});
    t.step(5000);
    ASSERT_EQ(app.log->snapshot().size(), 1u);
    const float y = rowY(1, 18);
    t.runtime->dispatchTouch(engine::TouchPhase::began, app.screen->centerX, y);
    t.runtime->dispatchTouch(engine::TouchPhase::ended, app.screen->centerX, y);
    EXPECT_TRUE(app.log->snapshot().empty());
}

}  // namespace
