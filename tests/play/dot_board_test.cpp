// The pieces on screen following the board's rules: falls animated after their delay,
// the automatic reshuffle of a board without moves, the sounds of clearing, the spin of
// the whole board, the Popper's dimming and its gameEvent.

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "play/dot.h"

namespace {

using testing_support::BoardTest;

class BoardFollowTest : public BoardTest {
protected:
    // Turns column and row pairs into the cell indices the rules work with. Order and repeats are
    // kept, since a loop is written by naming its first cell again at the end.
    glimmerly::ChainCells cells(const std::vector<std::pair<int, int>>& at) {
        glimmerly::ChainCells chain;
        for (auto [c, r] : at) chain.push_back(app.gameplayUtils->getMatrixIndex(c, r));
        return chain;
    }
    bool contains(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};

TEST_F(BoardFollowTest, ThePiecesOnScreenFollowEveryChange) {
    build("R B x / G @1 # / B c1 B", {{"colors", {5}}});
    rules().removeAllInSequence(cells({{1, 3}, {3, 3}}), 0);
    // Column 1 drops one row. In column 2 the cupcake leaves from the bottom row and the B falls
    // past the animal, which stays, into its place. In column 3 the block beside the cleared cell
    // breaks.
    rules().dropToFillInGaps();
    EXPECT_EQ(dump(), ". . x / R @1 . / G B .") << "the cupcake reached the bottom, the block broke";
    app.board->refill(std::nullopt, true);
    EXPECT_EQ(dump(), testing_support::dump(rules())) << "what is on screen is what the rules hold";
}

TEST_F(BoardFollowTest, FallingDotsAnimateDownAfterADelay) {
    build("R / G / B");
    rules().removeAllInSequence(cells({{1, 3}}), 0);
    rules().dropToFillInGaps();
    // Already found at its new row: the fall changes the cell at once, and only y waits for the
    // delay and the animation.
    auto dot = dotAt(1, 3);
    float rest = app.gameplayUtils->cellCentre(1, 3).y;
    EXPECT_EQ(dot->oldRow, 2);
    EXPECT_EQ(dot->y, dot->oldY) << "shown at its old place during the delay";
    t.step(30);
    EXPECT_EQ(dot->y, dot->oldY);
    t.step(3 + 300 + 16);
    EXPECT_FLOAT_EQ(dot->y, rest);
}

TEST_F(BoardFollowTest, CollectedCupcakesSlideDownAndFade) {
    build("B / c3");
    auto cupcake = app.board->pieces<glimmerly::DropObjModule>().pieceAt(1, 2);
    float y = cupcake->y;
    rules().dropToFillInGaps();
    // y grows downwards, so a larger y is a slide down. After 350 ms in all the cupcake is gone.
    t.step(150);
    EXPECT_GT(cupcake->y, y);
    EXPECT_LT(cupcake->alpha, 1.0f);
    t.step(200);
    EXPECT_TRUE(cupcake->removed());
    EXPECT_EQ(dump(), ". / B");
}

TEST_F(BoardFollowTest, DeadlockedRefillReshufflesUntilAMoveExists) {
    // No two neighbours share a colour, so the board has no move.
    build("B G / G B", {{"colors", {1, 2}}});
    // A new deal makes new dots, so the test compares the objects and not their colours.
    auto before = dotAt(1, 1);
    soundsPlayed();
    EXPECT_TRUE(app.board->refill(std::nullopt, true));
    EXPECT_EQ(app.toast->snapshot()["text"], "No moves - auto reshuffle");
    t.step(590);
    EXPECT_EQ(dotAt(1, 1), before) << "not yet";
    t.step(20);
    EXPECT_NE(dotAt(1, 1), before) << "dealt again 600 ms later";
    EXPECT_TRUE(contains(soundsPlayed(), "reshuffle"));
    // A new deal can be stuck too: of the 16 ways to fill four cells with two colours, 2 have no
    // equal neighbours. The wait therefore allows for further reshuffles, up to a minute.
    EXPECT_TRUE(t.stepUntil([&] { return !rules().isBoardDeadLocked(); }, 60000));
    EXPECT_EQ(app.dot->countDots(), 4);
}

TEST_F(BoardFollowTest, TheAutomaticReshuffleEndsAChainBegunOnTheOldBoard) {
    build("B G / G B", {{"colors", {1, 2}}});
    EXPECT_TRUE(app.board->refill(std::nullopt, true));
    // Stands for a chain begun before the 600 ms run out; its dot is about to be replaced.
    app.chain->dots = {dotAt(1, 1)};
    t.step(610);
    EXPECT_TRUE(app.chain->dots.empty());
}

TEST_F(BoardFollowTest, NoReshuffleOutsidePlay) {
    build("B G / G B");
    app.inPlay = false;
    EXPECT_FALSE(app.board->refill(std::nullopt, true));
    auto before = dotAt(1, 1);
    t.step(700);
    EXPECT_EQ(dotAt(1, 1), before);
}

TEST_F(BoardFollowTest, ALoopPopsOnceForAllItsBursts) {
    build("B B B B / B B B B / B B B B / B R R R");
    soundsPlayed();
    // 13 blue dots go, the loop's four and the rest of the colour, and 3 red ones stay.
    rules().removeAllOfColor(1, cells({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}), 100);
    EXPECT_EQ(app.dot->countDots(), 3);
    auto sounds = soundsPlayed();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pop"), 1);
}

TEST_F(BoardFollowTest, RemoveAllSpinsTheDotsAway) {
    build("B G / R Y");
    // The dots leave the count at once but stay on screen for the spin, so the test holds on to
    // two of them.
    auto odd = dotAt(1, 1), even = dotAt(2, 1);
    app.dot->removeAll(500);
    EXPECT_EQ(app.dot->countDots(), 0);
    EXPECT_EQ(app.dot->lastBeepIndex, -1);
    t.step(250);
    EXPECT_GT(odd->rotation, 0);
    EXPECT_LT(even->rotation, 0);
    t.step(300);
    EXPECT_TRUE(odd->removed());
}

TEST_F(BoardFollowTest, PopperModeDimsTheDots) {
    build("B G");
    EXPECT_TRUE(app.dot->enterPopperMode());
    EXPECT_TRUE(app.inPopperMode);
    EXPECT_EQ(dotAt(2, 1)->alpha, 0.5f);
    EXPECT_TRUE(app.dot->exitPopperMode());
    EXPECT_FALSE(app.inPopperMode);
    EXPECT_EQ(dotAt(2, 1)->alpha, 1.0f);
}

TEST_F(BoardFollowTest, APopDispatchesItsGameEvent) {
    build("R* ## / G B", {{"colors", {5}}});
    std::vector<glimmerly::GameEvent> events;
    auto listening = app.gameEvents->listen([&](const glimmerly::GameEvent& e) { events.push_back(e); });
    app.board->popDot(1);
    // The pop leaves the block beside it at thickness 2; dump() below still writes a single #.
    EXPECT_EQ(app.board->pieces<glimmerly::BlockModule>().pieceAt(2, 1)->thickness, 2);
    EXPECT_TRUE(app.board->pieces<glimmerly::BubbleModule>().pieces.empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bubbles, 1);
    EXPECT_EQ(events[0].points, 1);
    EXPECT_EQ(events[0].drops, glimmerly::PieceRefs{});
    EXPECT_EQ(dump(), "Y # / G B") << "the pop refills from the top";
}

}  // namespace
