/*
 * Checks the display tree: bounds and coordinates through nested transforms, the order, moving and
 * removal of children, and the behaviour of images, sprites and text. Groups created without a
 * parent go on the stage of the fixture's runtime. An object's position is that of its anchor,
 * which is the centre unless a test changes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime.h"
#include "test_app.h"

namespace {

using engine::Bounds;

// The tolerance absorbs float error from rotation, where the cosine of a quarter turn is not
// exactly 0.
void expectBounds(const Bounds& b, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(b.xMin, xMin, 1e-3);
    EXPECT_NEAR(b.yMin, yMin, 1e-3);
    EXPECT_NEAR(b.xMax, xMax, 1e-3);
    EXPECT_NEAR(b.yMax, yMax, 1e-3);
}

// As a member, the runtime exists before a test creates its objects and goes only after the test's
// own pointers are gone.
class DisplayTest : public ::testing::Test {
protected:
    testing_support::TestRuntime rt;
};

TEST_F(DisplayTest, ContentBoundsFollowAnchorsScaleRotationAndParents) {
    // Anchors are fractions of the size: at 0.5 the left edge is 10 - 50 = -40 and the top 20 - 25
    // = -5. A quarter turn is clockwise with y pointing down, so the far corner (100, 50) turns to
    // (-50, 100) and lands at (-40, 120). Under a parent at x 100 with scale 2, the left edge is
    // 100 + 2 * 10 = 120 and the top 2 * 20 = 40.
    struct Case {
        const char* what;
        float anchorX, anchorY, xScale, rotation;
        float groupX, groupScale;
        Bounds expected;
    };
    // A 100 by 50 rectangle at (10, 20).
    const Case cases[] = {
        {"top-left anchor", 0, 0, 1, 0, 0, 1, {10, 20, 110, 70}},
        {"centre anchor", 0.5f, 0.5f, 1, 0, 0, 1, {-40, -5, 60, 45}},
        {"bottom-right anchor", 1, 1, 1, 0, 0, 1, {-90, -30, 10, 20}},
        {"own scale", 0, 0, 2, 0, 0, 1, {10, 20, 210, 70}},
        {"quarter turn", 0, 0, 1, 90, 0, 1, {-40, 20, 10, 120}},
        {"moved, scaled parent", 0, 0, 1, 0, 100, 2, {120, 40, 320, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = engine::Group::create();
        group->x = c.groupX;
        group->xScale = group->yScale = c.groupScale;
        auto rect = engine::Rect::create(group.get(), 10, 20, 100, 50);
        // Changing the anchor leaves x and y at (10, 20) and shifts the rectangle around that
        // point.
        rect->anchorX = c.anchorX;
        rect->anchorY = c.anchorY;
        rect->xScale = c.xScale;
        rect->rotation = c.rotation;
        auto b = rect->contentBounds();
        expectBounds(b, c.expected.xMin, c.expected.yMin, c.expected.xMax, c.expected.yMax);
        group->removeSelf();
    }
}

TEST_F(DisplayTest, CoordinatesRoundTripThroughNestedTransforms) {
    auto outer = engine::Group::create();
    outer->x = 40;
    outer->y = -10;
    outer->rotation = 30;
    outer->xScale = 1.5f;
    auto inner = engine::Group::create(outer.get());
    inner->x = 12;
    inner->rotation = -75;
    inner->yScale = 0.5f;
    auto dot = engine::Circle::create(inner.get(), 5, 7, 3);
    // Rotations between unequal scales make the combined transform a skew, so the way back needs
    // the inverse of the whole chain. Undoing one summed angle and scale would not return the same
    // point.
    for (auto [lx, ly] : {std::pair{0.f, 0.f}, {10.f, -4.f}, {-33.f, 21.f}}) {
        auto c = dot->localToContent(lx, ly);
        auto back = dot->contentToLocal(c.x, c.y);
        EXPECT_NEAR(back.x, lx, 1e-3);
        EXPECT_NEAR(back.y, ly, 1e-3);
    }
    // The dot sits at (5, 7) in inner, so both calls name the same point.
    auto origin = dot->localToContent(0, 0);
    auto viaParent = inner->localToContent(5, 7);
    EXPECT_NEAR(origin.x, viaParent.x, 1e-4);
    EXPECT_NEAR(origin.y, viaParent.y, 1e-4);
}

TEST_F(DisplayTest, GroupBoundsJoinVisibleChildrenAndEmptyGroupIsItsOrigin) {
    auto group = engine::Group::create();
    group->x = 100;
    group->y = 200;
    expectBounds(group->contentBounds(), 100, 200, 100, 200);
    auto a = engine::Rect::create(group.get(), 0, 0, 20, 20);
    auto b = engine::Rect::create(group.get(), 50, 30, 20, 20);
    auto hidden = engine::Rect::create(group.get(), 500, 500, 20, 20);
    hidden->isVisible = false;
    // In the group, a covers -10 to 10 both ways and b covers 40 to 60 by 20 to 40, which join to
    // -10 to 60 by -10 to 40. The group's (100, 200) is added for content bounds, and the hidden
    // child at 500 counts for nothing.
    expectBounds(group->contentBounds(), 90, 190, 160, 240);
    expectBounds(group->localBounds(), -10, -10, 60, 40);
    EXPECT_FLOAT_EQ(group->width(), 70);
    // In the group these points are (-5, -5), inside a, and (30, 0), which is within the joined
    // bounds but on no child. A hit therefore needs a child under the point, not just the group's
    // bounds.
    EXPECT_TRUE(group->hitTest(95, 195));
    EXPECT_FALSE(group->hitTest(130, 200)) << "between the children";
}

TEST_F(DisplayTest, RemoveSelfEndsTheWholeSubtree) {
    auto group = engine::Group::create();
    auto inner = engine::Group::create(group.get());
    auto rect = engine::Rect::create(inner.get(), 0, 0, 10, 10);
    rect->setTouchListener([](const engine::TouchEvent&) { return true; });
    EXPECT_TRUE(rect->isShown());
    // Removal reaches all descendants: they are marked removed even though the test still holds
    // them, and the rectangle loses its touch listener.
    group->removeSelf();
    EXPECT_EQ(group->parent(), nullptr);
    EXPECT_TRUE(inner->removed());
    EXPECT_TRUE(rect->removed());
    EXPECT_FALSE(rect->hasTouchListener());
    EXPECT_FALSE(rect->isShown());
    EXPECT_EQ(rt.runtime->stage().numChildren(), 0u);
}

TEST_F(DisplayTest, ChildrenOutlivingTheirGroupAreRemoved) {
    auto group = engine::Group::create();
    auto rect = engine::Rect::create(group.get(), 0, 0, 10, 10);
    group->removeSelf();
    // The group's last pointer here goes while rect is still held, so rect's parent has to be null
    // by now or it would dangle.
    group.reset();
    EXPECT_EQ(rect->parent(), nullptr);
    EXPECT_TRUE(rect->removed());
}

TEST_F(DisplayTest, OrderingAndReparenting) {
    auto group = engine::Group::create();
    auto a = engine::Rect::create(group.get(), 0, 0, 1, 1);
    auto b = engine::Rect::create(group.get(), 0, 0, 1, 1);
    auto c = engine::Rect::create(group.get(), 0, 0, 1, 1);
    // Index 0 is the back and the last index the front, which is 2 with three children.
    a->toFront();
    EXPECT_EQ(group->child(2), a);
    a->toBack();
    EXPECT_EQ(group->child(0), a);
    // The order is a, b, c at this point. Inserting a child the group already has moves it, giving
    // a, c, b, and the count stays 3.
    group->insert(1, c);
    EXPECT_EQ(group->child(1), c);
    EXPECT_EQ(group->numChildren(), 3u);

    auto other = engine::Group::create();
    // An object has one parent at a time, so inserting b here also takes it out of the first
    // group.
    other->insert(b);
    EXPECT_EQ(b->parent(), other.get());
    EXPECT_EQ(group->numChildren(), 2u);
    EXPECT_FALSE(b->removed());

    // detach hands the object back without a parent but not removed, which sets it apart from
    // removeSelf.
    auto detached = other->detach(b.get());
    EXPECT_EQ(detached, b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(b->removed());

    group->insert(other);
    other->insert(group);  // would make a cycle: refused
    EXPECT_EQ(group->parent(), &rt.runtime->stage());
}

TEST_F(DisplayTest, ImageThatDoesNotLoadKeepsItsGivenSizeOrAPlaceholderSizeAndLogsOnce) {
    // Capture starts before the first create so that no message is missed. Both images name the
    // same file, and exactly one line may come out for the two of them.
    testing::internal::CaptureStderr();
    auto sized = engine::Image::create(nullptr, {.file = "images/no_such_image.png", .width = 40, .height = 30});
    EXPECT_FALSE(sized->loaded());
    EXPECT_EQ(sized->width(), 40);
    EXPECT_EQ(sized->height(), 30);
    auto unsized = engine::Image::create(nullptr, {.file = "images/no_such_image.png"});
    // Without a given size the image still gets 32 by 32, so it keeps a place in the layout.
    EXPECT_EQ(unsized->width(), 32);
    EXPECT_EQ(unsized->height(), 32);
    rt.runtime->step(16);
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    EXPECT_NE(console.find("no_such_image.png"), std::string::npos);
}

TEST_F(DisplayTest, SpriteFramesFollowTheClock) {
    // "spin" runs four frames from 3 in 400 ms, twice: 100 ms a frame and 800 ms in all. After 150
    // ms it shows 3 + 1 = 4.
    auto sprite = engine::Sprite::create(nullptr, {"images/sheet.png", 16, 16, 8},
                                         {{"spin", 3, 4, 400, 2}, {"all", 1, 8, 0, 0}});
    EXPECT_EQ(sprite->frame(), 3);
    EXPECT_FALSE(sprite->isPlaying());
    sprite->play();
    rt.step(150);
    EXPECT_EQ(sprite->frame(), 4);
    sprite->pause();
    // Paused time does not count: play goes on from 150, and 100 ms more make 250, which is frame
    // 5.
    rt.step(1000);
    EXPECT_EQ(sprite->frame(), 4);
    sprite->play();
    rt.step(100);
    EXPECT_EQ(sprite->frame(), 5);
    rt.step(1000);
    EXPECT_EQ(sprite->frame(), 6) << "after its two loops it rests on the last frame";
    EXPECT_FALSE(sprite->isPlaying());

    sprite->setSequence("all");
    sprite->play();
    // Nine frame lengths, plus 1 ms to be clear of the boundary. The sequence has eight frames and
    // no end, so the ninth length leads past frame 1 to frame 2.
    rt.step(1000.0 / 60 * 9 + 1);
    EXPECT_EQ(sprite->frame(), 2) << "a sequence without a time shows a frame per 1/60 s";
    // setFrame also stops playback, so the frame is the same half a second later.
    sprite->setFrame(7);
    rt.step(500);
    EXPECT_EQ(sprite->frame(), 7);
    EXPECT_FALSE(sprite->isPlaying());
}

TEST_F(DisplayTest, TextMeasuresAndBumpsItsVersionOnChange) {
    auto text = engine::Text::create(nullptr, {.text = "Hi", .fontSize = 20});
    float narrow = text->width();
    unsigned version = text->version();
    EXPECT_GT(narrow, 0);
    EXPECT_GT(text->height(), 0);
    text->setText("Hi there");
    EXPECT_GT(text->width(), narrow);
    EXPECT_GT(text->version(), version);
    version = text->version();
    // Setting the same string again is no change and must leave the version alone; only a
    // different text raises it.
    text->setText("Hi there");
    EXPECT_EQ(text->version(), version);
}

}  // namespace
