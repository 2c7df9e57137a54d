/*
 * Drives the runtime's touch and key dispatch directly, with no window, and checks who hears an
 * event and in what order. Listeners made by the fixture push their name into the shared `got` and
 * return a fixed answer, and that answer decides whether the event travels on. The squares share
 * one position, so stacking order alone settles which of them comes first. `got` accumulates
 * across dispatches, so a test clears it before probing again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "test_app.h"

namespace {

using engine::TouchEvent;
using engine::TouchPhase;

class TouchTest : public ::testing::Test {
protected:
    testing_support::TestRuntime rt;
    // Members are initialised in declaration order, so this reference has to stay below `rt`.
    engine::Runtime& runtime = *rt.runtime;
    std::vector<std::string> got;

    // A listener that notes its name and answers `handles`.
    engine::TouchListener listener(std::string name, bool handles) {
        // Name and answer are copied into the closure, but `got` is reached through `this`, so the
        // listener may run only while the fixture lives.
        return [this, name, handles](const TouchEvent&) {
            got.push_back(name);
            return handles;
        };
    }
    // The returned pointer may be dropped: tests discard it and still expect the rect to be hit,
    // so the stage or parent group keeps it alive.
    std::shared_ptr<engine::Rect> square(engine::Group* parent, std::string name, bool handles) {
        auto rect = engine::Rect::create(parent, 50, 50, 100, 100);
        rect->setTouchListener(listener(name, handles));
        return rect;
    }
};

TEST_F(TouchTest, DeclinedTouchGoesToTheObjectBeneathThenToTheRuntime) {
    square(nullptr, "bottom", false);
    auto top = square(nullptr, "top", false);
    runtime.addTouchListener(listener("runtime", false));
    runtime.dispatchTouch(TouchPhase::began, 50, 50);
    EXPECT_EQ(got, (std::vector<std::string>{"top", "bottom", "runtime"}));

    got.clear();
    // Setting a listener replaces the former one; were both kept, "top" would be noted twice.
    top->setTouchListener(listener("top", true));
    runtime.dispatchTouch(TouchPhase::began, 50, 50);
    EXPECT_EQ(got, (std::vector<std::string>{"top"}));

    got.clear();
    runtime.dispatchTouch(TouchPhase::began, 300, 400);
    EXPECT_EQ(got, (std::vector<std::string>{"runtime"})) << "nothing lies there";
}

// The walk goes from front to back and depth first. A group answers after its children and before
// whatever was added ahead of it.
TEST_F(TouchTest, GroupLiesBeneathItsChildrenAndAboveEarlierSiblings) {
    square(nullptr, "first", false);
    auto group = engine::Group::create();
    group->setTouchListener(listener("group", false));
    square(group.get(), "child", false);
    square(nullptr, "last", false);
    runtime.dispatchTouch(TouchPhase::began, 60, 60);
    EXPECT_EQ(got, (std::vector<std::string>{"last", "child", "group", "first"}));

    got.clear();
    // Moving the group takes its child along, so both now come before "last", while "first" stays
    // at the bottom.
    group->toFront();
    runtime.dispatchTouch(TouchPhase::began, 60, 60);
    EXPECT_EQ(got, (std::vector<std::string>{"child", "group", "last", "first"}));
}

TEST_F(TouchTest, HiddenObjectsAreSkippedUnlessHitTestable) {
    auto invisible = square(nullptr, "invisible", false);
    invisible->isVisible = false;
    auto clear = square(nullptr, "clear", false);
    clear->alpha = 0;
    auto group = engine::Group::create();
    group->isVisible = false;
    // This square is itself visible; the parent's flag alone keeps it out.
    square(group.get(), "inHiddenGroup", false);
    runtime.dispatchTouch(TouchPhase::began, 50, 50);
    EXPECT_TRUE(got.empty());

    // Overrides invisibility for this object only, so "clear" and the hidden group's child still
    // hear nothing.
    invisible->isHitTestable = true;
    runtime.dispatchTouch(TouchPhase::began, 50, 50);
    EXPECT_EQ(got, (std::vector<std::string>{"invisible"}));
}

TEST_F(TouchTest, FocusKeepsTheTouchAfterTheFingerLeavesUntilItEnds) {
    square(nullptr, "beneath", false);
    auto button = engine::Rect::create(nullptr, 50, 50, 100, 100);
    std::vector<std::pair<TouchPhase, engine::DisplayObject*>> seen;
    button->setTouchListener([&](const TouchEvent& e) {
        seen.push_back({e.phase, e.target});
        // Taking focus while handling `began` routes the later phases here, even at 300, 400 where
        // no object lies.
        if (e.phase == TouchPhase::began) runtime.setFocus(e.target);
        return true;
    });
    runtime.addTouchListener(listener("runtime", true));

    runtime.dispatchTouch(TouchPhase::began, 50, 50);
    runtime.dispatchTouch(TouchPhase::moved, 300, 400);
    EXPECT_EQ(runtime.focus(), button.get());
    runtime.dispatchTouch(TouchPhase::ended, 300, 400);
    EXPECT_EQ(runtime.focus(), nullptr);
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [phase, target] : seen) EXPECT_EQ(target, button.get());
    EXPECT_EQ(seen[2].first, TouchPhase::ended);
    EXPECT_TRUE(got.empty()) << "a focused touch goes to its object only";

    // The same point reaches the runtime's listener now, because the `ended` phase released the
    // focus.
    runtime.dispatchTouch(TouchPhase::began, 300, 400);
    EXPECT_EQ(got, (std::vector<std::string>{"runtime"}));
}

TEST_F(TouchTest, EventCarriesWhereTheTouchBegan) {
    TouchEvent last;
    runtime.addTouchListener([&](const TouchEvent& e) {
        last = e;
        return true;
    });
    rt.step(40);
    runtime.dispatchTouch(TouchPhase::began, 10, 20);
    // Only the current position moves: x goes from 10 to 30 while xStart stays 10. The time is the
    // 40 ms stepped above, as dispatching takes none.
    runtime.dispatchTouch(TouchPhase::moved, 30, 45);
    EXPECT_EQ(last.x, 30);
    EXPECT_EQ(last.yStart, 20);
    EXPECT_EQ(last.xStart, 10);
    EXPECT_EQ(last.time, 40);
}

TEST_F(TouchTest, ObjectRemovedDuringDispatchGetsNothingMore) {
    auto bottom = square(nullptr, "bottom", false);
    auto top = engine::Rect::create(nullptr, 50, 50, 100, 100);
    top->setTouchListener([&](const TouchEvent&) {
        got.push_back("top");
        bottom->removeSelf();
        top->removeSelf();  // its own listener goes with it, while it runs
        return false;
    });
    // Declared ahead of the listener that captures it by reference. The id is assigned after that
    // listener is added, and read only when the dispatch runs.
    engine::ListenerId second = 0;
    runtime.addTouchListener([&](const TouchEvent&) {
        got.push_back("first runtime");
        runtime.removeTouchListener(second);
        return false;
    });
    second = runtime.addTouchListener(listener("second runtime", false));
    runtime.dispatchTouch(TouchPhase::began, 50, 50);
    // "bottom" and "second runtime" were both still due when they were removed, so the dispatch
    // must check each receiver just before calling it. Runtime touch listeners run in the order
    // they were added, the reverse of key listeners.
    EXPECT_EQ(got, (std::vector<std::string>{"top", "first runtime"}));
}

TEST_F(TouchTest, KeysGoToTheLastAddedListenerFirstUntilOneTakesThem) {
    runtime.addKeyListener([&](const engine::KeyEvent& e) {
        got.push_back("old " + e.keyName);
        return true;
    });
    auto newer = runtime.addKeyListener([&](const engine::KeyEvent& e) {
        got.push_back("new " + e.keyName);
        return e.keyName == "back";
    });
    // "back" stops at the newer listener, "menu" is declined there and reaches the older one, and
    // once the newer is removed "back" does too.
    runtime.dispatchKey({"back"});
    runtime.dispatchKey({"menu"});
    runtime.removeKeyListener(newer);
    runtime.dispatchKey({"back"});
    EXPECT_EQ(got, (std::vector<std::string>{"new back", "new menu", "old menu", "old back"}));
}

}  // namespace
