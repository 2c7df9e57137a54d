// The options changing what the board draws: colour-blind symbols on the dots and the
// objective icons; calm motion stilling the animals, cupcakes and bubbles and keeping
// bursts small.

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "lib/accessibility.h"
#include "lib/utils.h"
#include "play/objective.h"

namespace {

using testing_support::BoardTest;

class AccessibilityDrawingTest : public BoardTest {};

TEST_F(AccessibilityDrawingTest, ColourBlindSymbolsMarkEveryDotByItsColour) {
    build("B G P R Y");
    for (int column = 1; column <= 5; ++column) EXPECT_EQ(dotAt(column, 1)->symbol(), nullptr);

    // The option goes on before the board is built again, so the symbols are expected on dots made
    // while it is on.
    app.accessibility->setColorBlind(true);
    build("B G P R Y");
    // Listed in the order of the colour numbers 1 to 5, which is also the order of the letters in
    // the text, so column 3, purple, is checked against files[2].
    const char* files[] = {"images/symbol_blue.png", "images/symbol_green.png", "images/symbol_purple.png",
                           "images/symbol_red.png", "images/symbol_yellow.png"};
    for (int column = 1; column <= 5; ++column) {
        auto dot = dotAt(column, 1);
        ASSERT_NE(dot->symbol(), nullptr) << column;
        EXPECT_EQ(dot->symbol()->file(), files[column - 1]);
        EXPECT_EQ(dot->symbol()->width(), dot->image()->width()) << "as large as the dot";
    }
    rules().newDotsToFillInGaps(std::nullopt, true);
    // Clearing cell 1 of a one-row board leaves a hole with nothing above to fall into it, so the
    // refill that follows has to deal a new dot there.
    rules().removeAllInSequence({1}, 0);
    rules().newDotsToFillInGaps(std::nullopt, true);
    EXPECT_NE(dotAt(1, 1)->symbol(), nullptr) << "dots dealt later carry theirs too";
}

TEST_F(AccessibilityDrawingTest, ColourBlindSymbolsMarkTheObjectivesOfAColour) {
    auto symbols = [&] {
        std::vector<std::string> files;
        // An objective without a symbol adds an empty string, so the list keeps one entry per
        // objective and the positions can be compared.
        for (const auto& box : app.objective->objectives) files.push_back(box->symbol() ? box->symbol()->file() : "");
        return files;
    };
    // Colours 4 and 1 are red and blue; the third objective has no colour key and is the one
    // expected to stay without a symbol.
    const nlohmann::json objectives = {{{"type", 1}, {"color", 4}, {"targetValue", 10}},
                                       {{"type", 3}, {"color", 1}, {"targetValue", 2}},
                                       {{"type", 1}, {"targetValue", 30}}};
    build("B G", {{"objectives", objectives}});
    auto group = engine::Group::create(&t.runtime->stage());
    const glimmerly::Round round(*app.currentLevel);
    app.objective->createObjectivesFromLevelData(*group, 40, round);
    EXPECT_EQ(symbols(), (std::vector<std::string>{"", "", ""}));
    app.objective->removeAll(0);

    app.accessibility->setColorBlind(true);
    app.objective->createObjectivesFromLevelData(*group, 40, round);
    EXPECT_EQ(symbols(), (std::vector<std::string>{"images/symbol_red.png", "images/symbol_blue.png", ""}))
        << "an objective of any colour has none";
}

TEST_F(AccessibilityDrawingTest, CalmMotionStillsThePiecesAndKeepsBurstsSmall) {
    app.accessibility->setReducedMotion(true);
    // Cells count from 1 along the rows of three, so the animal is at 2, the cupcake at 3 and the
    // bubble at 4.
    build("B @3 c2 / B* G G");
    auto animal = app.board->pieces<glimmerly::CaptureObjModule>().pieces.get(2);
    auto cupcake = app.board->pieces<glimmerly::DropObjModule>().pieces.get(3);
    auto bubble = app.board->pieces<glimmerly::BubbleModule>().pieces.get(4);
    const float turned = bubble->rotation;
    // The pointer is taken before the removal because the burst is read from the dot after the
    // board has let it go.
    auto burst = dotAt(3, 2);
    rules().removeAllOfColor(2, {}, 0);
    t.step(100);
    EXPECT_EQ(animal->xScale, 1.0f) << "no pulse";
    EXPECT_EQ(cupcake->xScale, 1.0f);
    EXPECT_EQ(bubble->rotation, turned) << "no turning";
    EXPECT_LE(burst->xScale, 1.3f) << "a small burst";

    app.accessibility->setReducedMotion(false);
    t.step(150);
    EXPECT_GT(animal->xScale, 1.0f) << "the pulse starts again once calm motion is off";
    // A new board supplies another green dot, read 100 ms after its removal like the first, so the
    // limits 1.3 and 2.0 compare the same moment of the burst.
    build("B B G");
    auto big = dotAt(3, 1);
    rules().removeAllOfColor(2, {}, 0);
    t.step(100);
    EXPECT_GT(big->xScale, 2.0f) << "the full burst";
}

}  // namespace
