/*
 * Checks how a block on the board loses layers, which sprite frame goes with each thickness, and
 * when the block leaves both the registry and the screen. Boards are built from text by the
 * fixture, and pieces are then looked up by cell. The clock moves only when a test steps it, so
 * sounds and the fade are read at chosen moments.
 */
#include "play/block.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "lib/log.h"

namespace {

using testing_support::BoardTest;

class BlockTest : public BoardTest {
protected:
    bool logShows(const std::string& text) {
        for (const auto& label : app.log->snapshot())
            if (label["text"] == text) return true;
        return false;
    }
};

TEST_F(BlockTest, ThicknessIsCappedAtThreeWithALogLine) {
    // Four marks make the level list cell 2 four times; the fourth layer is refused and the log
    // line names that cell.
    build("B #### G");
    auto block = app.board->pieces<glimmerly::BlockModule>().pieceAt(2, 1);
    EXPECT_EQ(block->thickness, 3);
    EXPECT_TRUE(logShows("Error: block 2 is too thick"));
    EXPECT_EQ(block->sprite()->frame(), 1) << "level3";
}

TEST_F(BlockTest, EachLayerShowsItsFrameAndTheLastBreaks) {
    build("###");
    auto block = app.board->pieces<glimmerly::BlockModule>().pieceAt(1, 1);
    EXPECT_FALSE(block->decrementThickness());
    EXPECT_EQ(block->sprite()->frame(), 2);
    EXPECT_FALSE(block->decrementThickness());
    EXPECT_EQ(block->sprite()->frame(), 3);
    t.step(150);  // past the sounds' repeat guard
    // Called for its side effect: it uses up the sounds heard so far, so the next call returns
    // just those of the last layer.
    soundsPlayed();
    EXPECT_TRUE(block->decrementThickness());
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"block_break"}));
    EXPECT_EQ(app.board->pieces<glimmerly::BlockModule>().pieceAt(1, 1), nullptr) << "leaves the registry at once";
    t.step(150);
    EXPECT_GT(block->sprite()->frame(), 4) << "the breaking animation runs";
    EXPECT_FALSE(block->removed());
    // 150 ms and 300 ms make 450, past the end of the fade.
    t.step(300);
    EXPECT_TRUE(block->removed()) << "gone after the 400 ms fade";
}

TEST_F(BlockTest, OutsideTheBoardThereIsNoBlock) {
    build("# #");
    EXPECT_EQ(app.board->pieces<glimmerly::BlockModule>().pieceAt(0, 1), nullptr);
    EXPECT_EQ(app.board->pieces<glimmerly::BlockModule>().pieceAt(3, 1), nullptr);
    EXPECT_EQ(app.board->pieces<glimmerly::BlockModule>().inIndexOrder().size(), 2u);
    app.board->pieces<glimmerly::BlockModule>().removeAll(0);
    EXPECT_TRUE(app.board->pieces<glimmerly::BlockModule>().pieces.empty());
}

}  // namespace
