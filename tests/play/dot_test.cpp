// Chain building on the dots: touches, backtrack, loops, the bridge rule and the Popper.

#include "play/dot.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using engine::TouchPhase;
using testing_support::BoardTest;

// In the board strings, rows are split by slashes and cells by spaces; cells are named column
// first, counted from 1. A chain reads back as the dots in the order they joined.
class ChainTest : public BoardTest {};

TEST_F(ChainTest, BacktrackLeavesTheFirstDotAlone) {
    build("B B G");
    // Takes the sounds logged so far and discards them, so that the exact comparison below sees
    // just the drag's own beeps.
    soundsPlayed();
    // Going back onto the dot before the last one removes the last dot: 2,1 leaves, its line goes
    // too, and the beep steps down from 2 to 1 instead of climbing to 3.
    drag({{1, 1}, {2, 1}, {1, 1}});
    EXPECT_EQ(chain(), "1,1");
    EXPECT_TRUE(app.line->lines.empty());
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"dotBeeps#1", "dotBeeps#2", "dotBeeps#1"}));
    EXPECT_EQ(app.dot->lastBeepIndex, 1);
}

// A closed loop lists its first dot twice, so five entries are joined by four lines.
TEST_F(ChainTest, ClosingAndUndoingALoop) {
    build("B B G / B B G / G G G");
    drag({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    EXPECT_EQ(chain(), "1,1 2,1 2,2 1,2 1,1");
    EXPECT_EQ(app.line->lines.size(), 4u);
    t.step(50);
    EXPECT_GT(dotAt(2, 1)->xScale, 1.0f) << "the whole loop pulses";

    t.step(400);
    touch(TouchPhase::moved, 2, 1);  // along the existing A-B connector: refused
    EXPECT_EQ(chain(), "1,1 2,1 2,2 1,2 1,1");
    // From the closing 1,1 the entry before is 1,2, so this move undoes the closure alone: the
    // second 1,1 and its line go, and three lines stay.
    touch(TouchPhase::moved, 1, 2);  // back along the closing connector
    EXPECT_EQ(chain(), "1,1 2,1 2,2 1,2");
    EXPECT_EQ(app.line->lines.size(), 3u);
}

TEST_F(ChainTest, TheChainGoesOnAfterALoop) {
    build("B B B / B B G");
    // The loop closes on 2,1 at the fifth step, and 3,1 then joins from there.
    drag({{2, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 1}});
    EXPECT_EQ(chain(), "2,1 1,1 1,2 2,2 2,1 3,1");
    t.step(120);
    // 2,1 stands in the chain twice. The move is judged against the entry just before the end, so
    // 3,1 is dropped and the closed loop stays whole.
    touch(TouchPhase::moved, 2, 1);
    EXPECT_EQ(chain(), "2,1 1,1 1,2 2,2 2,1") << "back along the last connector";
}

TEST_F(ChainTest, MovesThatDoNothing) {
    build("B R B / B B B");
    drag({{1, 1}, {2, 1}});
    EXPECT_EQ(chain(), "1,1") << "another colour";
    touch(TouchPhase::moved, 1, 1);
    EXPECT_EQ(chain(), "1,1") << "the dot that beeped last";
    // The dot at 3,2 has the chain's colour, so its distance, two columns and one row, is what
    // rules it out.
    touch(TouchPhase::moved, 3, 2);
    EXPECT_EQ(chain(), "1,1") << "too far";
}

// A fast finger can jump over a dot between two touch events. The skipped dot joins by itself if
// there is just one candidate of the chain's colour. On a diagonal from 1,1 to 2,2 the candidates
// are the corners 2,1 and 1,2: with "B B / R B" the first matches and the second doesn't, so the
// chain runs through 2,1.
TEST_F(ChainTest, BridgeRule) {
    struct Case {
        const char* board;
        std::pair<int, int> from, to;
        const char* chain;
    };
    const Case cases[] = {
        {"B B B", {1, 1}, {3, 1}, "1,1 2,1 3,1"},             // a skipped middle dot joins
        {"B R B", {1, 1}, {3, 1}, "1,1"},                      // a middle of another colour blocks it
        {"B / B / B", {1, 1}, {1, 3}, "1,1 1,2 1,3"},          // the same down a column
        {"B B / B B", {1, 1}, {2, 2}, "1,1"},                  // two corners qualify: nothing
        {"B B / R B", {1, 1}, {2, 2}, "1,1 2,1 2,2"},          // exactly one corner qualifies
        {"B R / B B", {1, 1}, {2, 2}, "1,1 1,2 2,2"},
        {"B R / R B", {1, 1}, {2, 2}, "1,1"},                  // no corner
        {"B R / R R", {1, 1}, {2, 2}, "1,1"},                  // the target has another colour
    };
    for (const auto& c : cases) {
        build(c.board);
        drag({c.from, c.to});
        EXPECT_EQ(chain(), c.chain) << c.board;
    }
}

TEST_F(ChainTest, SlidingOntoADotStartsAChain) {
    build("B B");
    auto at = screenOf(1, 1);
    // The finger lands 200 units above the single row, clear of the dots; the chain has to start
    // from the move that follows.
    t.runtime->dispatchTouch(TouchPhase::began, at.x, at.y - 200);
    touch(TouchPhase::moved, 1, 1);
    EXPECT_EQ(chain(), "1,1");
}

TEST_F(ChainTest, NothingWhileNoLevelIsInPlay) {
    build("B B");
    app.inPlay = false;
    drag({{1, 1}, {2, 1}});
    EXPECT_EQ(chain(), "");
}

TEST_F(ChainTest, BeepsRiseToTheTwelfthAndQuieten) {
    build("B B B B B / B B B B B / B B B B B");
    // Row 2 runs from column 5 back to 1, so each step lands on a neighbour and no cell comes up
    // twice; a repeat would backtrack or close a loop.
    std::vector<std::pair<int, int>> cells;  // a snake through all fifteen
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 5; ++k) cells.push_back({r == 2 ? 6 - k : k, r});
    soundsPlayed();
    drag(cells);
    auto played = app.sounds->soundsSince();
    ASSERT_EQ(played.size(), 15u);
    // Fifteen dots give fifteen beeps, but the pitch stops at entry 12. The volume falls from 4 to
    // 1 by the sixth beep.
    EXPECT_EQ(played[14]["entry"], 12);
    EXPECT_EQ(played[0]["volume"], 4);
    EXPECT_EQ(played[2]["volume"], 3);
    EXPECT_EQ(played[4]["volume"], 2);
    EXPECT_EQ(played[5]["volume"], 1);
}

// The Popper -----------------------------------------------------------------------

class PopperTest : public BoardTest {
protected:
    // One tap: finger down, 50 ms held, finger up slop units to the side. A double tap is two
    // calls, with the gap between them stepped by the test.
    void tapDot(int column, int row, float slop = 0) {
        touch(TouchPhase::began, column, row);
        t.step(50);
        touch(TouchPhase::ended, column, row, slop, 0);
        app.chain->dots.clear();  // the finger-lift step's last step
    }
    std::vector<glimmerly::GameEvent> events;
    // Holding the subscription keeps the listener registered. It is declared after events, so it
    // is destroyed first and the listener can't write to a dead vector.
    glimmerly::GameEvents::Subscription listening;
    void listen() {
        listening = app.gameEvents->listen([this](const glimmerly::GameEvent& e) { events.push_back(e); });
    }
};

TEST_F(PopperTest, DoubleTapPopsWithTheStock) {
    build("R G B / G B R", {{"bubbles", {1}}});
    app.progress->setPowerupPopCount(2);
    listen();
    // The second tap begins 100 ms after the first one ends, which is quick enough to count as a
    // double tap.
    tapDot(1, 1);
    t.step(100);
    tapDot(1, 1);
    EXPECT_EQ(app.progress->getPowerupPopCount(), 1);
    ASSERT_EQ(events.size(), 1u);
    // The R at 1,1 is colour 4 and has a bubble in its cell. The event leaves moves and chains
    // unset, since a pop is neither a move nor a chain.
    EXPECT_EQ(events[0].color, 4);
    EXPECT_EQ(events[0].dots, 1);
    EXPECT_EQ(events[0].bubbles, 1);
    EXPECT_FALSE(events[0].moves.has_value());
    EXPECT_FALSE(events[0].chains.has_value());
    EXPECT_EQ(app.analytics->logged().back(), "Used Popper fast method");
    EXPECT_EQ(app.dot->countDots(), 6) << "refilled";
}

// Each case breaks one condition and keeps the other two, so an unchanged stock of 1 points to
// that condition.
TEST_F(PopperTest, DoubleTapNeedsQuickStillTaps) {
    struct Case {
        const char* what;
        double gap;
        float slop;
        nlohmann::json level;
    };
    const Case cases[] = {
        {"too slow", 400, 0, nlohmann::json::object()},
        {"finger moved", 50, 13, nlohmann::json::object()},
        {"not allowed", 50, 0, {{"powerups", {"reshuffler"}}}},
    };
    for (const auto& c : cases) {
        build("R G / G R", c.level);
        app.progress->setPowerupPopCount(1);
        tapDot(1, 1);
        t.step(c.gap);
        tapDot(1, 1, c.slop);
        EXPECT_EQ(app.progress->getPowerupPopCount(), 1) << c.what;
    }
}

TEST_F(PopperTest, EmptyStockClangs) {
    build("R G / G R");
    app.progress->setPowerupPopCount(0);
    tapDot(1, 1);
    // Drops the first tap's beep from the log, so the clang must come from the second tap.
    soundsPlayed();
    tapDot(1, 1);
    auto sounds = soundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "clang"), sounds.end());
    EXPECT_EQ(app.dot->countDots(), 4);
}

// While armed, the dots are drawn at half alpha and dragging builds no chain. Lifting the finger
// pops a single dot, takes the stock from 3 to 2, disarms the mode and restores the alpha.
TEST_F(PopperTest, ArmedPopperPopsWhereTheFingerLifts) {
    build("R R G / G B R", {{"blocks", nlohmann::json::array()}});
    app.progress->setPowerupPopCount(3);
    app.dot->enterPopperMode();
    EXPECT_EQ(dotAt(1, 1)->alpha, 0.5f);
    listen();
    drag({{1, 1}, {2, 1}});
    EXPECT_EQ(chain(), "") << "no chain while armed";
    touch(TouchPhase::ended, 2, 1);
    EXPECT_FALSE(app.inPopperMode);
    EXPECT_EQ(app.progress->getPowerupPopCount(), 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].chainLength, 1);
    EXPECT_EQ(app.analytics->logged().back(), "Used Popper slow method");
    EXPECT_EQ(dotAt(1, 1)->alpha, 1.0f);
}

}  // namespace
