/*
 * Runs the real event loop on SDL's dummy drivers and checks how SDL events become engine touches,
 * keys and alert presses, and how the window's size and clock behave. Tests compute event
 * positions from the runtime's own content metrics, queue the events, and let the loop run until a
 * final quit. Listeners record what arrives, and the checks come after the loop has returned.
 * Positions are allowed a pixel's worth of error, because mouse events carry whole pixels.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render.h"
#include "engine/runtime.h"
#include "test_app.h"

namespace {

// A windowed runtime on SDL's dummy video driver: the real event pump and window
// renderer, with no display needed.
struct WindowedRuntime {
    explicit WindowedRuntime(std::function<double()> systemClock = {}) {
        // Both must be set before the runtime is built, since SDL picks its drivers when it starts
        // up.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::RuntimeOptions options;
        options.headless = false;
        options.documentsDir = documents.path();
        options.resourcesDir = testing_support::resourcesDir();
        options.wallStart = 1'700'000'000;
        options.useSecretService = false;
        options.appName = "Window Test";
        options.systemClock = std::move(systemClock);
        runtime = std::make_unique<engine::Runtime>(options);
    }
    // Queues SDL events, then runs the loop until the queued quit.
    void run(const std::vector<SDL_Event>& events) {
        // SDL_PushEvent takes a non-const pointer, hence the copy of each event.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // Pushed last: the queue keeps its order, so the events before it are handled first.
        // Without it `run` would not return.
        SDL_PushEvent(&quit);
        runtime->run();
    }
    // The window position of a content point (the dummy window has no high-DPI scaling).
    static SDL_Event mouse(Uint32 type, const engine::ContentMetrics& m, float cx, float cy) {
        engine::Point p = m.contentToPixel(cx, cy);
        // Zeroed, so `which` does not mark the event as a mouse event that SDL made from a finger.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(p.x);
            e.motion.y = int(p.y);
            // Claims a held button for any motion, even one sent after the release, so a test that
            // expects such a motion to be dropped relies on the button events and not on this
            // mask.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(p.x);
            e.button.y = int(p.y);
        }
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    // Kept above `runtime`, so the directory outlives the runtime that uses it.
    testing_support::TempDir documents;
    std::unique_ptr<engine::Runtime> runtime;
};

// The one window SDL has open.
SDL_Window* openWindow() {
    // Each runtime in the process opens a new window and SDL numbers them upwards from 1, so the
    // id cannot be assumed.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

TEST(Window, OpensAtTwoByThreeTitledWithTheAppsNameAndLetterBoxesItsDrawable) {
    WindowedRuntime w;
    ASSERT_NE(w.runtime->renderer(), nullptr);
    ASSERT_NE(openWindow(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(openWindow()), "Window Test");
    const engine::ContentMetrics& m = w.runtime->metrics();
    EXPECT_NEAR(float(m.pixelWidth) / m.pixelHeight, 2.0f / 3, 0.01f);
    w.runtime->resize(1000, 1000);
    // The height decides the scale: 1000 / 480 is about 2.08. Content two by three is then 320
    // units or about 667 pixels wide, and the rest is split between the sides, so the screen's
    // left edge lies at a negative content x.
    EXPECT_FLOAT_EQ(w.runtime->metrics().scale, 1000.0f / 480);
    EXPECT_LT(w.runtime->metrics().screenOriginX, 0);
}

// Engine time is capped at 100 ms a frame, so a stall (the machine asleep, a debugger, a
// long frame) puts it behind; the wall clock of a window keeps to the system's clock.
TEST(Window, TheWallClockKeepsToTheSystemsClockThroughAStall) {
    // Set apart from the runtime's wallStart, so the checks show that only the system clock's
    // progress counts, not its absolute value. Declared before the runtime, whose clock refers to
    // it.
    double system = 1'800'000'000;
    WindowedRuntime w([&] { return system; });
    EXPECT_EQ(w.runtime->wallTime(), 1'700'000'000) << "starts where it was told to";
    double wallInTimer = 0;
    engine::timer::performWithDelay(0, [&](int) {
        system += 10 * 3600;  // ten hours asleep
        // Read in the same callback that moved the clock, so the wall time has to be taken live
        // and not once per frame.
        wallInTimer = w.runtime->wallTime();
        // Ends the loop, as no quit event is queued here.
        w.runtime->native().requestExit();
    });
    w.runtime->run();
    EXPECT_LE(w.runtime->now(), 100);
    EXPECT_EQ(wallInTimer, 1'700'000'000 + 10 * 3600);
    // A manual advance adds to the system's progress: 1,700,000,000 + 36,000 + 60.
    w.runtime->advanceWall(60);
    EXPECT_EQ(w.runtime->wallTime(), 1'700'000'000 + 10 * 3600 + 60);
}

TEST(Window, TurnsTheMouseIntoTouchesAndKeysIntoTheBackKey) {
    WindowedRuntime w;
    struct Seen {
        engine::TouchPhase phase;
        float x, y;
    };
    std::vector<Seen> touches;
    w.runtime->addTouchListener([&](const engine::TouchEvent& e) {
        touches.push_back({e.phase, e.x, e.y});
        return true;
    });
    std::vector<std::pair<std::string, bool>> keys;
    w.runtime->addKeyListener([&](const engine::KeyEvent& e) {
        keys.emplace_back(e.keyName, e.down);
        return true;
    });
    const auto& m = w.runtime->metrics();
    // The last four events are key events: Escape down and up give "back" pressed and released, a
    // lone release of the Android back key gives a third "back", and the letter gives nothing.
    w.run({WindowedRuntime::mouse(SDL_MOUSEBUTTONDOWN, m, 100, 200), WindowedRuntime::mouse(SDL_MOUSEMOTION, m, 120, 210),
           WindowedRuntime::mouse(SDL_MOUSEBUTTONUP, m, 130, 220), WindowedRuntime::mouse(SDL_MOUSEMOTION, m, 0, 0),
           WindowedRuntime::key(SDL_KEYDOWN, SDLK_ESCAPE), WindowedRuntime::key(SDL_KEYUP, SDLK_ESCAPE),
           WindowedRuntime::key(SDL_KEYUP, SDLK_AC_BACK), WindowedRuntime::key(SDL_KEYUP, SDLK_a)});
    ASSERT_EQ(touches.size(), 3u);  // the motion with no button down is no touch
    EXPECT_EQ(touches[0].phase, engine::TouchPhase::began);
    EXPECT_EQ(touches[1].phase, engine::TouchPhase::moved);
    EXPECT_EQ(touches[2].phase, engine::TouchPhase::ended);
    float unit = 1 / m.scale;  // a pixel's worth of rounding
    EXPECT_NEAR(touches[0].x, 100, unit);
    EXPECT_NEAR(touches[0].y, 200, unit);
    EXPECT_NEAR(touches[2].x, 130, unit);
    EXPECT_NEAR(touches[2].y, 220, unit);
    std::vector<std::pair<std::string, bool>> expected{{"back", true}, {"back", false}, {"back", false}};
    EXPECT_EQ(keys, expected);
}

TEST(Window, EachFingerIsATouchOfItsOwnAndSdlsStandInsAreLeftOut) {
    WindowedRuntime w;
    struct Seen {
        engine::TouchPhase phase;
        int id;
        float x, y;
    };
    std::vector<Seen> touches;
    w.runtime->addTouchListener([&](const engine::TouchEvent& e) {
        touches.push_back({e.phase, e.id, e.x, e.y});
        return true;
    });
    const auto& m = w.runtime->metrics();
    auto finger = [&](Uint32 type, SDL_TouchID device, SDL_FingerID id, float cx, float cy) {
        engine::Point p = m.contentToPixel(cx, cy);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, from 0 to 1, unlike the mouse's
        // pixels.
        e.tfinger.x = p.x / float(m.pixelWidth);
        e.tfinger.y = p.y / float(m.pixelHeight);
        return e;
    };
    SDL_Event fingerAsMouse = WindowedRuntime::mouse(SDL_MOUSEBUTTONDOWN, m, 50, 50);
    // Marks the click as one SDL made from a finger, which must not count as a second touch.
    fingerAsMouse.button.which = SDL_TOUCH_MOUSEID;
    w.run({finger(SDL_FINGERDOWN, 1, 70, 100, 200), fingerAsMouse, finger(SDL_FINGERDOWN, 1, 90, 200, 300),
           finger(SDL_FINGERMOTION, 1, 70, 110, 210), finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 10, 10),
           finger(SDL_FINGERUP, 1, 70, 120, 220), finger(SDL_FINGERDOWN, 1, 80, 150, 150),
           finger(SDL_FINGERUP, 1, 90, 200, 300), finger(SDL_FINGERMOTION, 1, 55, 10, 10)});
    struct Expected {
        engine::TouchPhase phase;
        int id;
    };
    const std::vector<Expected> expected{{engine::TouchPhase::began, 1}, {engine::TouchPhase::began, 2},
                                         {engine::TouchPhase::moved, 1}, {engine::TouchPhase::ended, 1},
                                         {engine::TouchPhase::began, 1}, {engine::TouchPhase::ended, 2}};
    ASSERT_EQ(touches.size(), expected.size()) << "the mouse's copy of a finger, a finger's copy of the mouse and "
                                                  "a finger the window never saw come down are no touches";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(touches[i].phase, expected[i].phase) << i;
        EXPECT_EQ(touches[i].id, expected[i].id) << i << ": the lowest touch id no finger holds";
    }
    const float unit = 1 / m.scale;
    // Index 2 is the motion of finger 70, and index 5 below is the release of finger 90.
    EXPECT_NEAR(touches[2].x, 110, unit);
    EXPECT_NEAR(touches[2].y, 210, unit);
    EXPECT_NEAR(touches[5].x, 200, unit);
}

TEST(Window, AnOpenAlertTakesTouchesAndItsButtonsPressIt) {
    WindowedRuntime w;
    int touches = 0;
    // The comma operator counts the touch and then returns true.
    w.runtime->addTouchListener([&](const engine::TouchEvent&) { return ++touches, true; });
    int pressed = -1;
    w.runtime->native().showAlert("Leave?", "", {"No", "Yes"}, [&](int button) { pressed = button; });
    // A reference into the open alerts, used only before the loop runs, because pressing a button
    // takes the alert away.
    const engine::Alert& alert = w.runtime->native().alerts().back();
    float buttonY = 0;
    // Walks down at x 220 until it meets the second button; zero means not found yet. Adding 5
    // moves the point inside the button's edge, so rounding to whole pixels cannot slip off it.
    for (float y = 0; y < 480 && !buttonY; ++y)
        if (engine::alertButtonAt(alert, 220, y) == 2) buttonY = y + 5;
    ASSERT_GT(buttonY, 0);
    const auto& m = w.runtime->metrics();
    // The first click misses the buttons: the alert swallows it and stays open. The second lands
    // on "Yes", which is button 2 because buttons count from 1.
    w.run({WindowedRuntime::mouse(SDL_MOUSEBUTTONDOWN, m, 20, 20), WindowedRuntime::mouse(SDL_MOUSEBUTTONUP, m, 20, 20),
           WindowedRuntime::mouse(SDL_MOUSEBUTTONDOWN, m, 220, buttonY),
           WindowedRuntime::mouse(SDL_MOUSEBUTTONUP, m, 220, buttonY)});
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(pressed, 2);
    EXPECT_TRUE(w.runtime->native().alerts().empty());
}

}  // namespace
