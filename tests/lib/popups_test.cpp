/*
 * Exercises the popup stack and the message popup built on it: order of closing, the flag that
 * tells a back key from other ways of closing, layout, and which controls can be reached. Plain
 * popups are pushed by hand where just the stack matters, while message popups come from create()
 * and are worked through their control ids. Reachability follows the stack, so a control of a
 * covered popup or of the scene below cannot be found until what lies above has closed.
 */
#include "lib/popups.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <vector>

#include "started_app.h"
#include "lib/buttons.h"
#include "lib/screen.h"

namespace {

using glimmerly::MessagePopupOptions;
using glimmerly::PopupGroup;
using glimmerly::PopupPtr;

class PopupsTest : public testing_support::StartedAppTest {
protected:
    // The callback keeps the pointer, so the vector must outlive the popup. One entry is added per
    // closing, true when the back key did it.
    PopupPtr pushPlain(const std::string& type, std::vector<bool>* poppedFlags) {
        auto popup = PopupGroup::create(*app.popups, "test_popup");
        popup->type = type;
        popup->onPopped = [poppedFlags](bool usedBackKey) { poppedFlags->push_back(usedBackKey); };
        app.popups->push(popup);
        return popup;
    }

    // A plain picture in the documents directory.
    void writePicture(const std::string& name, int w, int h) {
        // Tests that use the picture must set the directory option to documents to find it here.
        auto file = t.documents.path() / name;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 120, 200, 255));
        ASSERT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0);
        SDL_FreeSurface(surface);
    }

    // Keeps the order in which the controls are reported, and the tests compare that order too.
    std::vector<std::string> controlIds() {
        std::vector<std::string> ids;
        for (const auto& control : glimmerly::reachableControls(app)) ids.push_back(control.id);
        return ids;
    }

    // Searches depth first and returns the first match, or null when there is none. The pointer is
    // borrowed from the group and is good only as long as the child lives.
    template <class T>
    static T* findChild(const engine::Group& group) {
        for (const auto& child : group.children()) {
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
            if (child->isGroup()) {
                if (auto* found = findChild<T>(static_cast<const engine::Group&>(*child))) return found;
            }
        }
        return nullptr;
    }
};

TEST_F(PopupsTest, BackKeyClosesOnlyTheUpperPopupAndSaysSo) {
    std::vector<bool> lowerFlags, upperFlags;
    auto lower = pushPlain("lower", &lowerFlags);
    auto upper = pushPlain("upper", &upperFlags);
    // The snapshot lists the stack from the bottom up, so the top popup comes last.
    EXPECT_EQ(app.popups->snapshot(),
              nlohmann::json::parse(R"([{"module":"test_popup","type":"lower"},
                                        {"module":"test_popup","type":"upper"}])"));

    pressBack();

    EXPECT_EQ(upperFlags, std::vector<bool>{true});
    EXPECT_TRUE(lowerFlags.empty());
    EXPECT_TRUE(upper->removed());
    EXPECT_FALSE(lower->removed());
    EXPECT_EQ(app.popups->numPopupsShowing(), 1);
    EXPECT_EQ(app.popups->getTypeOfTopPopup(), "lower");

    lower->close();
    // Closing from code reports false, in contrast to the back key above.
    EXPECT_EQ(lowerFlags, std::vector<bool>{false});
    EXPECT_EQ(app.popups->getTopPopup(), nullptr);
    app.popups->pop();  // an empty stack only prints its line
    EXPECT_EQ(app.popups->snapshot(), nlohmann::json::array());
}

TEST_F(PopupsTest, PopOffAllPassesTheFlagToEveryPopupTopFirst) {
    std::vector<bool> flags;
    std::vector<std::string> order;
    for (std::string type : {"a", "b", "c"}) {
        auto popup = pushPlain(type, &flags);
        // Replaces the recorder installed by pushPlain(). The type is captured by copy, because
        // the loop variable is gone by the time popOffAll() calls back.
        popup->onPopped = [&order, type](bool) { order.push_back(type); };
    }
    app.popups->popOffAll(true);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
}

TEST_F(PopupsTest, OkClosesTheMessagePopupAndItsDimmingLayer) {
    int okCalls = 0;
    MessagePopupOptions options;
    options.text = "The level could not be loaded. Please try again later.";
    options.okCallBackFn = [&] { ++okCalls; };
    auto popup = app.popups->create(options);
    const auto& stage = t.runtime->stage().children();
    ASSERT_GE(stage.size(), 2u);
    ASSERT_EQ(stage.back(), popup);
    // The layer is a separate object on the stage directly beneath its popup, not a child of it,
    // so it has to be removed on its own when the popup closes.
    auto dim = std::dynamic_pointer_cast<engine::Rect>(stage[stage.size() - 2]);
    ASSERT_NE(dim, nullptr);
    EXPECT_FLOAT_EQ(dim->alpha, 0.1f);
    EXPECT_FLOAT_EQ(dim->w, app.screen->screenWidth);

    // The dimming layer swallows touches away from the panel.
    tap({5, 5});
    t.step(100);
    EXPECT_EQ(app.popups->numPopupsShowing(), 1);

    ASSERT_TRUE(tapControl("ok_button"));
    // The button acts from a timer after the release, so the clock must move before the callback
    // can have run.
    t.step(50);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
    EXPECT_TRUE(popup->removed());
    EXPECT_TRUE(dim->removed());
}

TEST_F(PopupsTest, CancelSitsLeftOfOkAndOnlyTheTopPopupsControlsAreReachable) {
    MessagePopupOptions options;
    options.title = "Exit level?";
    options.okText = "Yes";
    options.cancelText = "No";
    int cancels = 0;
    options.cancelCallBackFn = [&] { ++cancels; };
    app.popups->create(options);

    auto controls = glimmerly::controlsSnapshot(app);
    // Two and no more: the controls of the scene beneath are left out while the popup shows.
    ASSERT_EQ(controls.size(), 2u) << controls.dump();
    const auto& screen = *app.screen;
    for (const auto& control : controls) {
        // With both buttons present they stand 60 units either side of the screen's centre, OK on
        // the right.
        float expectedX = control["id"] == "ok_button" ? screen.halfWidth + 60 : screen.halfWidth - 60;
        EXPECT_NEAR(control["x"].get<float>(), expectedX, 0.5) << control.dump();
        EXPECT_TRUE(control["enabled"].get<bool>());
    }
    EXPECT_EQ(controls[0]["y"], controls[1]["y"]);

    ASSERT_TRUE(tapControl("cancel_button"));
    t.step(50);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
}

// The size of 30 is an upper bound: the font shrinks until the title is no wider than textWidth.
TEST_F(PopupsTest, LongTitleIsFittedToTheTextWidth) {
    MessagePopupOptions options;
    options.title = "A title far too long to stand on one line at this size";
    options.titleFontSize = 30;
    auto popup = app.popups->create(options);
    auto* title = findChild<engine::Text>(*popup);
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->fontSize(), 30);
    EXPECT_LE(title->width(), options.textWidth);
}

// The scale is the first power of 0.95 at which the picture fits both limits. On a screen 320
// wide, for example, maxW is 300: 23 steps would leave a width of about 307, and 24 steps give
// about 292.
TEST_F(PopupsTest, PictureLargerThanTheScreenShrinksIn5PercentSteps) {
    writePicture("big.png", 1000, 600);

    MessagePopupOptions options;
    options.image = "big.png";
    options.directory = engine::BaseDir::documents;
    auto popup = app.popups->create(options);
    auto* picture = findChild<engine::Image>(*popup);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->loaded());

    const auto& screen = *app.screen;
    float maxW = screen.screenWidth - 20, maxH = screen.screenHeight - 90;
    float scale = picture->xScale;
    EXPECT_LE(1000 * scale, maxW);
    EXPECT_LE(600 * scale, maxH);
    // Undoing one step must break the width limit, which is the tighter one for so wide a picture.
    EXPECT_GT(1000 * scale / 0.95f, maxW) << "one step fewer would not have fitted";
    // Dividing the logarithms recovers the number of steps, which must be whole to within
    // rounding.
    double steps = std::log(scale) / std::log(0.95);
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
}

TEST_F(PopupsTest, TouchablePictureClosesThePopupUnlessDontPopThenCallsBack) {
    writePicture("friend.png", 50, 50);
    for (bool dontPop : {false, true}) {
        int calls = 0;
        MessagePopupOptions options;
        options.image = "friend.png";
        options.directory = engine::BaseDir::documents;
        options.imageCallBackFn = [&] { ++calls; };
        options.dontPop = dontPop;
        app.popups->create(options);
        // No step follows the tap, so the callback must have run by the time tapControl() returns.
        ASSERT_TRUE(tapControl("image_button"));
        EXPECT_EQ(calls, 1) << "dontPop " << dontPop;
        EXPECT_EQ(app.popups->numPopupsShowing(), dontPop ? 1 : 0);
        // Clears the popup that dontPop left open, so the last round does not end with it still
        // showing.
        app.popups->popOffAll();
    }
}

TEST_F(PopupsTest, ControlsAreTheTopPopupsOrTheScenesWhenNoneShows) {
    const std::vector<std::string> title = {"lives_display", "play_button",    "sound_switch",        "music_switch",
                                            "options_button", "leaderboards_button", "achievements_button"};
    EXPECT_EQ(controlIds(), title);

    int cancels = 0;
    MessagePopupOptions lower;
    lower.text = "Lower";
    lower.cancelText = "No";
    lower.cancelCallBackFn = [&] { ++cancels; };
    app.popups->create(lower);
    // The centre is noted now, while the lower popup is on top; once the upper one is pushed, the
    // button is no longer reachable by its id.
    auto cancel = glimmerly::findControl(app, "cancel_button");
    ASSERT_TRUE(cancel);
    MessagePopupOptions upper;
    upper.text = "Upper";
    app.popups->create(upper);
    EXPECT_EQ(controlIds(), std::vector<std::string>{"ok_button"});

    // The upper popup's layer keeps a tap from reaching the lower popup's cancel button.
    tap(cancel->centre(), 50);
    t.step(50);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(app.popups->numPopupsShowing(), 2);

    ASSERT_TRUE(tapControl("ok_button"));
    t.step(50);
    // Closing the upper popup makes the lower one's controls reachable again. It lists an OK
    // button as well, though its options set just a cancel text.
    EXPECT_EQ(controlIds(), (std::vector<std::string>{"ok_button", "cancel_button"}));

    app.popups->pop();
    EXPECT_EQ(controlIds(), title);
}

TEST_F(PopupsTest, WebPageOpensInTheBrowserAndThePopupStays) {
    MessagePopupOptions options;
    options.title = "Help";
    options.url = "https://example.com/help";
    app.popups->create(options);
    ASSERT_TRUE(tapControl("open_url_button"));
    t.step(50);
    // Addresses handed to the native side are recorded, so the test can read back what would be
    // opened. Unlike OK and cancel, this button leaves its popup on the stack.
    ASSERT_EQ(t.runtime->native().opened().size(), 1u);
    EXPECT_EQ(t.runtime->native().opened()[0].address, "https://example.com/help");
    EXPECT_EQ(app.popups->numPopupsShowing(), 1);
}

}  // namespace
