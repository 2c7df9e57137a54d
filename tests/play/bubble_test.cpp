/*
 * Checks the bubble layers that cover a dot: the look for each thickness, the slow turn, what
 * popping a layer leaves behind, and how the bubbles lie over the dots on the board. Each test
 * builds a board from text, in which a * after a dot asks for a layer, and then looks the bubble
 * up by column and row. Time moves on as a test steps it, in milliseconds.
 */
#include "play/bubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board_fixture.h"
#include "lib/log.h"

namespace {

using testing_support::BoardTest;

class BubbleTest : public BoardTest {};

// Finds the child by address. A child that is not in the group gives the group's size, so it would
// compare as drawn after all the others.
std::ptrdiff_t positionIn(const engine::Group& group, const engine::DisplayObject& child) {
    const auto& children = group.children();
    return std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &child; }) -
           children.begin();
}

TEST_F(BubbleTest, TwoLayersLookFullerAndAThirdIsTooThick) {
    // B*** asks for three layers; the bubble stays at 2 and the log names it by its cell index, 1.
    build("B*** G*");
    auto thick = app.board->pieces<glimmerly::BubbleModule>().pieceAt(1, 1), thin = app.board->pieces<glimmerly::BubbleModule>().pieceAt(2, 1);
    EXPECT_EQ(thick->thickness, 2);
    EXPECT_FLOAT_EQ(thick->alpha, 1);
    EXPECT_FLOAT_EQ(thick->xScale, 1.08f);
    EXPECT_FLOAT_EQ(thin->alpha, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(thin->xScale, 0.95f);
    bool logged = false;
    for (const auto& label : app.log->snapshot()) logged = logged || label["text"] == "Error: bubble 1 is too thick";
    EXPECT_TRUE(logged);
}

TEST_F(BubbleTest, TurnsOneWaySlowly) {
    build("B*");
    auto bubble = app.board->pieces<glimmerly::BubbleModule>().pieceAt(1, 1);
    EXPECT_NE(bubble->rotationStep, 0);
    EXPECT_LE(std::abs(bubble->rotationStep), 3);
    float start = bubble->rotation;
    // 500 ms make 10 equal steps, one for each 50 ms.
    t.step(500);
    EXPECT_FLOAT_EQ(bubble->rotation, start + 10 * bubble->rotationStep);
}

TEST_F(BubbleTest, PoppingLeavesAGhostThatFloatsAway) {
    build("B**");
    auto bubble = app.board->pieces<glimmerly::BubbleModule>().pieceAt(1, 1);
    // Taken while the bubble is still in its layer, since the second pop removes it.
    auto* layer = bubble->parent();
    std::size_t before = layer->numChildren();
    EXPECT_FALSE(bubble->decrementThickness());
    EXPECT_FLOAT_EQ(bubble->xScale, 0.95f);
    EXPECT_EQ(layer->numChildren(), before + 1) << "a ghost";
    // The newest child is the last one. The test holds on to it so that it can still ask about its
    // removal later.
    auto ghost = layer->child(layer->numChildren() - 1);
    EXPECT_FLOAT_EQ(ghost->alpha, 0.5f);
    EXPECT_TRUE(bubble->decrementThickness());
    EXPECT_TRUE(bubble->removed());
    EXPECT_EQ(app.board->pieces<glimmerly::BubbleModule>().pieceAt(1, 1), nullptr);
    t.step(2016);
    EXPECT_TRUE(ghost->removed());
}

// A bubble is a glassy cover over its dot, and what falls into the board is drawn only
// inside the board: a dot dealt or falling in never shows over the tips above it.
TEST_F(BubbleTest, LiesOverItsDotAndTheDotsLayerIsClippedToTheBoard) {
    build("B* G / R B");
    auto bubble = app.board->pieces<glimmerly::BubbleModule>().pieceAt(1, 1);
    auto dot = dotAt(1, 1);
    auto* dots = dot->parent();
    ASSERT_NE(dots, bubble->parent());
    EXPECT_GT(positionIn(*board, *bubble->parent()), positionIn(*board, *dots)) << "the bubbles' layer is drawn later";
    ASSERT_TRUE(dots->clip);
    const float cell = app.gameplayUtils->dotSize();
    EXPECT_TRUE(dots->clip->contains(cell / 2, cell / 2));
    EXPECT_FALSE(dots->clip->contains(cell, -cell / 2)) << "above the board's top edge";
    EXPECT_FALSE(dots->clip->contains(cell, 2 * cell + cell / 2)) << "below its bottom edge";
}

}  // namespace
