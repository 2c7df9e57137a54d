/*
 * Tests the scrolling list by sending touches to the runtime and advancing virtual time, then
 * reading the scroll position, the pressed row and the rows' colours. Rows count from 1, and row n
 * starts at (n - 1) x 40 in the content; on screen that is 90 further down, less the scroll
 * position. The render callback logs each row it draws in a vector, which shows when rows are made
 * and that they are not made twice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime.h"
#include "engine/table_view.h"
#include "test_app.h"

namespace {

using engine::TouchPhase;

// A list of 50 rows of 40 in a 300 by 300 window centred at (160, 240): rows 1 to 8
// show at first (the window's top is y 90).
class TableViewTest : public ::testing::Test {
protected:
    testing_support::TestRuntime rt;
    engine::Runtime& runtime = *rt.runtime;
    std::vector<int> drawn;

    engine::TableViewPtr makeList(int rows = 50) {
        engine::TableViewOptions options;
        options.x = 160;
        options.y = 240;
        options.width = options.height = 300;
        options.rowHeight = 40;
        options.numRows = rows;
        options.rowColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        options.rowColorOver = engine::Color{0, 0, 1, 1};
        options.onRowRender = [this](engine::Group&, int index, float w, float h) {
            EXPECT_EQ(w, 300);
            EXPECT_EQ(h, 40);
            drawn.push_back(index);
        };
        return engine::TableView::create(nullptr, options);
    }

    // A finger from y0 to y1 in steps of `step` units, one every `ms`.
    void drag(float y0, float y1, float step, double ms) {
        runtime.dispatchTouch(TouchPhase::began, 160, y0);
        const float dir = y1 > y0 ? 1.0f : -1.0f;
        for (float y = y0 + dir * step; dir * (y1 - y) >= 0; y += dir * step) {
            rt.step(ms);
            runtime.dispatchTouch(TouchPhase::moved, 160, y);
        }
        runtime.dispatchTouch(TouchPhase::ended, 160, y1);
    }

    // The first (top-most) object drawn for row `index`, its background.
    static engine::Color background(engine::TableView& list, int index) {
        return list.row(index)->child(0)->fillColor;
    }
};

TEST_F(TableViewTest, RowsAreDrawnWhenTheyComeNearTheWindowAndOnlyOnce) {
    auto list = makeList();
    // The window holds 300 / 40 = 7.5 rows, so row 8 is cut by its lower edge and row 9, starting
    // at 320, is drawn ahead of need. Row 10 at 360 is still too far away.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(list->row(10), nullptr);
    EXPECT_FLOAT_EQ(list->maxScrollY(), 50 * 40 - 300);

    list->scrollToY(400);
    // The window now covers 400 to 700: row 18 is the last in sight and row 19, at 720, is drawn
    // ahead.
    EXPECT_EQ(drawn.back(), 19);
    // A row's y is its place in the content and does not change with scrolling.
    EXPECT_EQ(list->row(9)->y, 8 * 40);
    const auto count = drawn.size();
    list->scrollToY(0);
    EXPECT_EQ(drawn.size(), count) << "a drawn row stays as it is";
    EXPECT_EQ(background(*list, 1), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(background(*list, 2), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(background(*list, 3), (engine::Color{1, 0, 0, 1}));

    list->scrollToY(1e6f);
    EXPECT_FLOAT_EQ(list->scrollY(), list->maxScrollY()) << "jumps stay within the limits";
}

TEST_F(TableViewTest, APressColoursTheRowUntilTheFingerDragsOrLifts) {
    auto list = makeList();
    // 45 units below the window's top falls in row 2, which spans 40 to 80.
    runtime.dispatchTouch(TouchPhase::began, 160, 90 + 45);  // row 2
    EXPECT_EQ(list->pressedRow(), 2);
    EXPECT_EQ(background(*list, 2), (engine::Color{0, 0, 1, 1}));
    runtime.dispatchTouch(TouchPhase::moved, 160, 90 + 45 - 4);  // within the threshold
    EXPECT_EQ(list->pressedRow(), 2);
    EXPECT_FLOAT_EQ(list->scrollY(), 0);
    runtime.dispatchTouch(TouchPhase::moved, 160, 90 + 45 - 20);
    EXPECT_EQ(list->pressedRow(), 0);
    EXPECT_EQ(background(*list, 2), (engine::Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(list->scrollY(), 20) << "the list follows the finger from where it went down";
    runtime.dispatchTouch(TouchPhase::ended, 160, 90 + 45 - 20);
}

TEST_F(TableViewTest, AFlickCoastsWithMomentumThatDiesAwayAndASlowDragStops) {
    auto list = makeList();
    drag(380, 180, 20, 16);  // 1.25 units a ms upwards
    const float released = list->scrollY();
    // The finger went up by 380 - 180 = 200, and the list followed one to one.
    EXPECT_FLOAT_EQ(released, 200);
    EXPECT_TRUE(list->moving());
    rt.step(100);
    const float early = list->scrollY() - released;
    rt.step(100);
    const float later = list->scrollY() - released - early;
    EXPECT_GT(early, later) << "the coast slows down";
    EXPECT_GT(later, 0);
    rt.step(5000);
    EXPECT_FALSE(list->moving());
    // The flick's speed times the time constant: 1.25 x 325 units further.
    EXPECT_NEAR(list->scrollY(), released + 1.25f * 325, 2);

    list->scrollToY(0);
    runtime.dispatchTouch(TouchPhase::began, 160, 380);
    for (float y = 370; y >= 280; y -= 10) {
        rt.step(16);
        runtime.dispatchTouch(TouchPhase::moved, 160, y);
    }
    // Speed counts only if it is recent: after this rest the lift starts no coast, and the list
    // stays at the 100 units dragged.
    rt.step(300);  // the finger rests before it lifts
    runtime.dispatchTouch(TouchPhase::ended, 160, 280);
    EXPECT_FALSE(list->moving());
    EXPECT_FLOAT_EQ(list->scrollY(), 100);
}

TEST_F(TableViewTest, APullPastAnEndGivesHalfAndSpringsBack) {
    auto list = makeList();
    drag(200, 300, 10, 50);
    // The finger pulls 100 down from the top, and half of it shows as a negative scroll position.
    EXPECT_FLOAT_EQ(list->scrollY(), -50);
    rt.step(engine::TableView::kSpringBackMs + 50);
    EXPECT_FLOAT_EQ(list->scrollY(), 0);

    auto shortList = makeList(3);  // shorter than its window: nothing to scroll
    // Three rows take 120 of the 300 units; the limit is held at 0 and does not become -180.
    EXPECT_FLOAT_EQ(shortList->maxScrollY(), 0);
}

TEST_F(TableViewTest, TouchesOutsideTheWindowMissTheRowsScrolledOutOfIt) {
    auto list = makeList();
    int taps = 0;
    // A listener on row 1's background, which lies above the window once scrolled.
    list->row(1)->child(0)->setTouchListener([&](const engine::TouchEvent&) { return ++taps > 0; });
    list->scrollToY(100);
    // Scrolled by 100, row 1 spans -10 to 30 on screen, so a touch at 10 would hit it if the
    // window did not clip touches.
    runtime.dispatchTouch(TouchPhase::began, 160, 90 - 80);  // where row 1 now is, outside the window
    runtime.dispatchTouch(TouchPhase::ended, 160, 90 - 80);
    EXPECT_EQ(taps, 0);
    // The list's bounds are those of its window, not of the 2000 units of rows inside.
    auto window = list->contentBounds();
    EXPECT_FLOAT_EQ(window.yMin, 90);
    EXPECT_FLOAT_EQ(window.yMax, 390);
    list->scrollToY(0);
    // Back at the top, row 1 spans 90 to 130 and the same listener answers, which shows that the
    // earlier miss came from the clipping.
    runtime.dispatchTouch(TouchPhase::began, 160, 100);
    EXPECT_EQ(taps, 1);
}

}  // namespace
