/*
 * Checks the shared helpers that animate display objects, lay out wrapped text, load pictures and
 * empty groups. The tests build objects without a parent, hand them to the app's Utils, and step
 * the clock to fixed moments where the expected value is known. Timed effects live in a stash the
 * whole app shares, so the title scene's own animations count in it too, and a test that measures
 * the stash has to take them into account.
 */
#include "lib/utils.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/assets.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "started_app.h"

namespace {

class UtilsTest : public testing_support::StartedAppTest {
protected:
    std::shared_ptr<engine::Text> makeText(const std::string& text) {
        engine::TextOptions options;
        options.text = text;
        options.x = 160;
        options.y = 100;
        return engine::Text::create(nullptr, options);
    }
    glimmerly::Utils& utils() { return *app.utils; }
};

TEST_F(UtilsTest, TypeOutRevealsOneCharacterAtATimeAfterTheStartDelay) {
    auto text = makeText("Hello");
    const float leftEdge = text->contentBounds().xMin;
    bool done = false;
    // The delay of 100 and the step of 30 ms put the letters at 130, 160, 190, 220 and 250; the
    // steps below stop at 100, 160, 220 and 250. The returned estimate, 30 * 5 * 1.15 = 172.5,
    // leaves out the start delay.
    double estimate = utils().typeOutTextObject(text, 100, 30, false, [&] { done = true; });
    EXPECT_DOUBLE_EQ(estimate, 30 * 5 * 1.15);
    EXPECT_FALSE(text->isVisible);
    EXPECT_EQ(text->text(), "");
    t.step(100);
    EXPECT_TRUE(text->isVisible);
    t.step(60);
    EXPECT_EQ(text->text(), "He");
    EXPECT_NEAR(text->contentBounds().xMin, leftEdge, 0.01);  // a centred text grows to the right
    t.step(60);
    EXPECT_EQ(text->text(), "Hell");
    EXPECT_FALSE(done);
    t.step(30);
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_TRUE(done);
}

TEST_F(UtilsTest, ASecondTypeOutOnTheSameTextReplacesTheFirst) {
    auto text = makeText("Hello");
    int firstDone = 0, secondDone = 0;
    utils().typeOutTextObject(text, 0, 30, false, [&] { ++firstDone; });
    t.step(70);
    ASSERT_EQ(text->text(), "He");
    // The text shows "He" at this point, yet the second run ends with "Hello": it has to type the
    // full text of the interrupted run, not what is on screen.
    utils().typeOutTextObject(text, 0, 30, false, [&] { ++secondDone; });
    EXPECT_EQ(text->text(), "");
    t.step(1000);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(text->text(), "Hello");
}

TEST_F(UtilsTest, TypeOutEstimateFactors) {
    auto text = makeText("abcd");
    EXPECT_DOUBLE_EQ(utils().typeOutTextObject(text, 0, 25, false), 25 * 4 * 1.3);
    text->setText("abcd");
    EXPECT_DOUBLE_EQ(utils().typeOutTextObject(text, 0, 33, false), 33 * 4 * 1.5);
    text->setText("abcd");
    EXPECT_DOUBLE_EQ(utils().typeOutTextObject(text, 0, 40, false), 40 * 4 * 1.2);
}

TEST_F(UtilsTest, ALongWordStandsAloneOnItsLine) {
    const std::string font = app.fonts->ttfFont(1);
    // One unit more than two short words need, so a third does not fit.
    const float maxWidth = engine::measureText(font, 14, "tiny tiny").x + 1;
    auto wrapped = utils().newTextWithWrap(nullptr, "tiny tiny  extraordinarilylongword tiny", maxWidth, 1, 14, 18,
                                           glimmerly::colors::white, false);
    ASSERT_EQ(wrapped->lines().size(), 3u);
    EXPECT_EQ(wrapped->lines()[0]->text(), "tiny tiny");
    EXPECT_EQ(wrapped->lines()[1]->text(), "extraordinarilylongword");
    EXPECT_EQ(wrapped->lines()[2]->text(), "tiny");
    const float offset = app.fonts->ttfFontOffset(1) * 14;
    // The third line lies two line heights of 18 down, plus the font's own offset scaled by the
    // size 14.
    EXPECT_FLOAT_EQ(wrapped->lines()[2]->y, 2 * 18 + offset);
    EXPECT_FLOAT_EQ(wrapped->lines()[0]->anchorX, 0.5f);

    wrapped->setTextColor(glimmerly::colors::red);
    for (const auto& line : wrapped->lines()) EXPECT_EQ(line->fillColor, glimmerly::colors::red);
}

TEST_F(UtilsTest, EmbossedLinesGetABlackHighlight) {
    auto wrapped = utils().newTextWithWrap(nullptr, "one", 200, 1, 14, 18, glimmerly::colors::white, true, 0);
    auto* line = dynamic_cast<engine::EmbossedText*>(wrapped->lines()[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->highlight, (engine::Color{0, 0, 0, 200 / 255.0f}));
    EXPECT_EQ(line->shadow.a, 0);
    EXPECT_FLOAT_EQ(line->anchorX, 0);
}

TEST_F(UtilsTest, PopGoesUpAndBackAndCanBeCancelledFromTheStash) {
    t.step(1000);  // the title's delayed spins have begun
    // Taken once the title's spins are in the stash, so that the + 2 below counts only the second
    // pop, its way up and its way back.
    const auto titleAnimations = utils().transitionStash.size();
    auto rect = engine::Rect::create(nullptr, 100, 100, 10, 10);
    utils().pop(rect);
    t.step(200);
    EXPECT_NEAR(rect->xScale, 1.2, 0.01);
    t.step(200);
    EXPECT_NEAR(rect->xScale, 1.0, 0.01);

    utils().pop(rect, 100, 2);
    EXPECT_EQ(utils().transitionStash.size(), titleAnimations + 2);
    t.step(50);
    utils().cancelAllTimersAndTransitions();
    EXPECT_TRUE(utils().transitionStash.empty());
    const float frozen = rect->xScale;
    t.step(300);
    EXPECT_FLOAT_EQ(rect->xScale, frozen);
}

TEST_F(UtilsTest, PulseAlternatesWithTheObjectsOwnValues) {
    auto rect = engine::Rect::create(nullptr, 100, 100, 10, 10);
    // Only the larger scale and the shorter time are set; the 300 ms of growth and the smaller
    // scale of 0.95 are defaults.
    utils().fields(rect).scaleBigger = 1.5f;
    utils().fields(rect).pulseTimeSmaller = 100;
    utils().pulseToBigger(rect);
    t.step(300);
    EXPECT_NEAR(rect->xScale, 1.5, 0.01);
    t.step(100);
    EXPECT_NEAR(rect->xScale, 0.95, 0.01);
    EXPECT_TRUE(utils().fields(rect).pulse.active());
    rect->removeSelf();
    t.step(1000);  // a removed object's pulse simply ends
    utils().pulseToBigger(nullptr);
}

TEST_F(UtilsTest, ShakeMovesOutAndBackToRest) {
    auto group = engine::Group::create(nullptr);
    group->x = 50;
    group->y = 60;
    // x goes out by 4 to 54, then y the other way to 56, and both are back at 50 and 60 by 160 ms.
    utils().shakeGroup(group, 4);
    t.step(50);
    EXPECT_NEAR(group->x, 54, 0.01);
    t.step(50);
    EXPECT_NEAR(group->y, 56, 0.01);
    t.step(60);
    EXPECT_NEAR(group->x, 50, 0.01);
    EXPECT_NEAR(group->y, 60, 0.01);
}

TEST_F(UtilsTest, ImageMadeSquareFromTheDocuments) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    auto path = t.documents.path() / "face.png";
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);

    auto image = glimmerly::Utils::newImageMakeSquare(nullptr, "face.png", 50);
    ASSERT_NE(image, nullptr);
    // The longer side becomes 50 and the ratio stays: 40 by 20 times 1.25 gives 50 by 25.
    EXPECT_FLOAT_EQ(image->w, 50);
    EXPECT_FLOAT_EQ(image->h, 25);
    EXPECT_EQ(glimmerly::Utils::newImageMakeSquare(nullptr, "missing.png", 50), nullptr);
}

TEST_F(UtilsTest, RemoveAllDisplayObjectsEmptiesTheGroup) {
    auto group = engine::Group::create(nullptr);
    // Held here so that removed() can still be asked after the group has let the child go.
    auto child = engine::Rect::create(group.get(), 0, 0, 1, 1);
    engine::Rect::create(group.get(), 0, 0, 1, 1);
    glimmerly::Utils::removeAllDisplayObjects(*group);
    EXPECT_EQ(group->numChildren(), 0u);
    EXPECT_TRUE(child->removed());
    EXPECT_FLOAT_EQ(glimmerly::Utils::distance(1, 1, 4, 5), 5);
}

}  // namespace
