// How the chain being drawn shows on the board: a glow under every chained dot, a closed
// loop lighting every dot of its colour with a ring and a flash, bursts as a wave with
// sparks; and all of it still under calm motion.

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "lib/accessibility.h"
#include "play/dot.h"

namespace {

using engine::TouchPhase;
using testing_support::BoardTest;

// Reads the glows from the dots themselves. A glow pointer is null while that glow is off, and the
// cell asked about must hold a dot, as the result of dotAt is used unchecked.
class ChainLookTest : public BoardTest {
protected:
    bool chained(int column, int row) const { return dotAt(column, row)->chainGlow() != nullptr; }
    bool lit(int column, int row) const { return dotAt(column, row)->loopGlow() != nullptr; }
    // Connectors are registered; a flash along the loop is not.
    std::size_t flashes() const { return lines->numChildren() - app.line->lines.size(); }
};

TEST_F(ChainLookTest, EveryChainedDotGlowsUntilItLeavesTheChain) {
    build("B B G / B B G / B G G");
    drag({{1, 1}, {2, 1}, {2, 2}});
    EXPECT_TRUE(chained(1, 1) && chained(2, 1) && chained(2, 2));
    EXPECT_FALSE(chained(1, 2)) << "same colour, not in the chain";
    EXPECT_EQ(dotAt(2, 2)->chainGlow()->fillColor, glimmerly::GameplayUtils::getDotColor(1)) << "in its colour";
    EXPECT_FALSE(lit(1, 2)) << "no loop yet";
    // Going back onto the dot before the last takes the last one off: three chained dots become
    // two.
    touch(TouchPhase::moved, 2, 1);  // backtrack
    EXPECT_FALSE(chained(2, 2));
    app.chain->clear();
    EXPECT_FALSE(chained(1, 1) || chained(2, 1));
}

TEST_F(ChainLookTest, AClosedLoopLightsItsColourWithOneRingAndAFlashUntilItIsUndone) {
    build("B B G / B B G / B G G");
    // Empties the record of sounds, so the count below starts at the drag.
    soundsPlayed();
    // The drag ends where it began, which closes the 2 by 2 square; the blue dot at 1,3 lies
    // outside it.
    drag({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    EXPECT_TRUE(lit(1, 3)) << "every dot of the loop's colour, in the chain or not";
    EXPECT_TRUE(lit(1, 1));
    EXPECT_FALSE(lit(3, 1));
    auto played = soundsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), "loop_ring"), 1);
    EXPECT_EQ(flashes(), 1u);
    auto glow = dotAt(1, 3)->loopGlow();
    t.step(160);
    EXPECT_GT(glow->xScale, 1.0f) << "it pulses while the finger is down";
    // With the 160 ms above, this is 560 ms after the loop closed.
    t.step(400);
    EXPECT_EQ(flashes(), 0u) << "the flash is short";

    touch(TouchPhase::moved, 1, 2);  // back along the closing connector
    EXPECT_FALSE(lit(1, 3));
    touch(TouchPhase::moved, 1, 1);
    EXPECT_TRUE(lit(1, 3));
    played = soundsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), "loop_ring"), 1) << "closed again, rung again";
}

TEST_F(ChainLookTest, ABurstIsAWaveOfItsColourWithSparksOverTheBoardsEdge) {
    build("B B G / G G G");
    // Bursts go into this group instead of the clipped dots layer, so its children are the waves
    // and sparks to count.
    auto effects = engine::Group::create(&t.runtime->stage());
    app.dot->effects = effects;
    // Held from before the removal, because the burst goes on with this same dot in another group.
    auto burst = dotAt(2, 1);
    rules().removeAllOfColor(1, {}, 0);
    EXPECT_EQ(burst->parent(), effects.get()) << "out of the board's clip";
    EXPECT_FALSE(burst->image()->isVisible) << "the wave instead of the solid dot";
    EXPECT_GT(effects->numChildren(), 2u) << "sparks beside the two waves";
    t.step(1000);
    EXPECT_EQ(effects->numChildren(), 0u) << "everything goes";
}

TEST_F(ChainLookTest, CalmMotionKeepsTheLoopsGlowStillWithoutFlashOrSparks) {
    // Set before the drag, so the loop closes with calm motion already on.
    app.accessibility->setReducedMotion(true);
    build("B B G / B B G / B G G");
    auto effects = engine::Group::create(&t.runtime->stage());
    app.dot->effects = effects;
    drag({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    ASSERT_TRUE(lit(1, 3));
    auto glow = dotAt(1, 3)->loopGlow();
    t.step(160);
    EXPECT_EQ(glow->xScale, 1.0f);
    EXPECT_EQ(flashes(), 0u);
    EXPECT_TRUE(chained(1, 1)) << "the chain still shows";
    app.chain->clear();
    rules().removeAllOfColor(1, {}, 0);
    // Blue fills 2 + 2 + 1 cells, so five dots burst with a wave each; a sixth child would be a
    // spark.
    EXPECT_EQ(effects->numChildren(), 5u) << "the five waves, no sparks";
}

}  // namespace
