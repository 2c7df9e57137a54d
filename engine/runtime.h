#pragma once

// The runtime owns the loop, the clocks, the display tree and every engine service.
// One runtime exists at a time; Runtime::current() reaches it (timer::, transition::
// and the display factories use it).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/credentials.h"
#include "engine/device.h"
#include "engine/display.h"
#include "engine/events.h"
#include "engine/facebook.h"
#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/native.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/transition.h"

namespace engine {

class Renderer;
class WarmStart;
class Window;

// Engine time counts whole microseconds, so steps and delays add up exactly; the API
// speaks milliseconds, each rounded to the nearest microsecond.
using Micros = std::int64_t;

struct RuntimeOptions {
    bool headless = true;
    // Device pixels headless; the window's size otherwise (0 by 0: the largest 2:3 window
    // that fits the display).
    int pixelWidth = 640, pixelHeight = 960;
    std::filesystem::path documentsDir;
    std::filesystem::path resourcesDir;
    double wallStart = 0;                     // seconds since the epoch; 0 = the real time now
    // Seconds since the epoch; the system's clock when empty. A window's wall clock is this
    // clock (shifted to start at wallStart when one is given); a headless one only starts there.
    std::function<double()> systemClock;
    std::string appName;  // the window's title and the label of the app's stored credentials
    std::string appId;    // reverse-domain name; names the app's entries in the secret service
    bool useSecretService = true;
    // Durable writes go to a thread of their own, so no frame waits for the disk (the
    // interactive game); headless they are done at once, as the caller asks.
    bool writeInBackground = false;
};

// How the 320 by 480 content area maps onto the device (letter-box: all of it visible).
struct ContentMetrics {
    float contentWidth = 320, contentHeight = 480;
    int pixelWidth = 640, pixelHeight = 960;
    float scale = 2;            // device pixels per content unit
    float screenOriginX = 0;    // content x of the visible screen's left edge (<= 0)
    float screenOriginY = 0;
    float actualContentWidth = 320, actualContentHeight = 480;  // whole visible screen in content units
    // "@4x" from scale 4, "@2x" from 2, else "".
    std::string imageSuffix() const;
    Point pixelToContent(float px, float py) const;
    Point contentToPixel(float cx, float cy) const;
    // The whole visible screen as a box in content units.
    Bounds visibleContent() const;
    static ContentMetrics letterBox(int pixelWidth, int pixelHeight);
};

struct KeyEvent {
    std::string keyName;  // "back"
    bool down = true;
};
using KeyListener = std::function<bool(const KeyEvent&)>;

enum class SystemEvent { applicationStart, applicationSuspend, applicationResume, applicationExit };

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists();
    // The current runtime's engine time, for records kept by its services; 0 without one.
    static double nowIfAny();

    const RuntimeOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    // Clocks ----------------------------------------------------------------
    double now() const { return double(now_) / 1000; }  // engine ms since start, to the microsecond
    // Seconds since the epoch: the system's clock with a window (it keeps real time
    // through stalls, which engine time does not); headless, virtual and moved by steps.
    double wallTime() const;
    // Moves only the wall clock (the app was suspended or closed).
    void advanceWall(double seconds) { wallBase_ += seconds; }

    // Advances the engine clock by ms: fires timers and transition completions at
    // their own times in order, samples transitions, polls network and audio, and
    // draws a frame when a window is open. Headless, the wall clock moves by ms / 1000 s.
    void step(double ms);
    // step() in 60 fps frames, the last one shorter, as a device's loop would; the frames
    // add up to exactly ms.
    void stepInFrames(double ms);
    // The interactive loop: steps by real elapsed time at 60 fps until the window
    // closes or exit is requested. While nothing on screen changes, it sleeps until the
    // next timer or transition, or input.
    void run();
    // Why the window asked for could not open (no display, ...); empty when it is open
    // or when none was asked for.
    std::string windowFailure() const;
    // While requests are in flight, step() lets real time pass in step with virtual
    // time (up to the step's length), so time-outs and answers keep their order.
    bool paceNetwork = true;

    // Display ---------------------------------------------------------------
    Group& stage() { return *stage_; }
    const ContentMetrics& metrics() const { return metrics_; }
    // The window changed size (pixels). The game laid itself out for the screen it was
    // given first, so what a larger window shows beyond that stays black: the stage is
    // clipped to the first screen from the first resize on.
    void resize(int pixelWidth, int pixelHeight);
    // Draws the stage (and engine-drawn alerts) into an offscreen surface and writes a PNG.
    bool screenshot(const std::filesystem::path& file);
    Renderer* renderer() { return renderer_.get(); }

    // Input -----------------------------------------------------------------
    // Delivers one touch at once: to the focused object, else top-most first until
    // one handles it, then the runtime-wide listeners.
    void dispatchTouch(TouchPhase phase, float contentX, float contentY, int id = 0);
    // Sends the rest of touch `id` to this object only (null releases).
    void setFocus(DisplayObject* object, int id = 0);
    DisplayObject* focus(int id = 0) const;
    ListenerId addTouchListener(TouchListener listener);
    void removeTouchListener(ListenerId id);
    // Key events; the first listener that answers true consumes the key.
    ListenerId addKeyListener(KeyListener listener);
    void removeKeyListener(ListenerId id);
    void dispatchKey(const KeyEvent& event);
    ListenerId addSystemListener(std::function<bool(SystemEvent)> listener);
    void dispatchSystem(SystemEvent event);
    // Called at the end of every step, after its timers and transitions and before its frame
    // is drawn: for what must be ready in the frame about to show.
    ListenerId addFrameListener(std::function<void()> listener);
    void removeFrameListener(ListenerId id);

    // Services ----------------------------------------------------------------
    SceneManager& scenes() { return scenes_; }
    Files& files() { return *files_; }
    FileWriter& fileWriter() { return *fileWriter_; }
    // True on the thread the runtime was made on (where everything but the file writer runs).
    bool onItsThread() const { return std::this_thread::get_id() == thread_; }
    Http& http() { return *http_; }
    Audio& audio() { return *audio_; }
    Native& native() { return native_; }
    Credentials& credentials() { return *credentials_; }
    // The bridge to Facebook: the simulated provider until one is set.
    Facebook& facebook() { return *facebook_; }
    void setFacebook(std::unique_ptr<Facebook> facebook);
    const DeviceInfo& device() const { return device_; }
    void setDevice(DeviceInfo info) { device_ = std::move(info); }

    // Internal scheduling used by timer:: and transition:: (see engine/clock.h).
    struct Scheduler;
    Scheduler& scheduler() { return *scheduler_; }

private:
    void deliverTouch(const TouchEvent& event);
    // Opens the window (engine/window.h) and its renderer; draws one frame into it.
    void openWindow();
    void drawFrame();
    double systemSeconds() const;
    // How long the interactive loop may wait before its next step, after one that took `spentMs`.
    double waitBeforeNextStep(double spentMs) const;
    RuntimeOptions options_;
    Micros now_ = 0;
    // Headless: the wall time at engine time 0, so long runs never drift. With a window:
    // the shift from the system's clock (0 unless a start or an advance was given).
    double wallBase_ = 0;
    GroupPtr stage_;
    ContentMetrics metrics_;
    std::unique_ptr<Scheduler> scheduler_;
    SceneManager scenes_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<FileWriter> fileWriter_;
    std::thread::id thread_ = std::this_thread::get_id();
    std::unique_ptr<Http> http_;
    std::unique_ptr<Audio> audio_;
    Native native_;
    std::unique_ptr<Credentials> credentials_;
    std::unique_ptr<Facebook> facebook_;  // after the services it uses, so it ends first
    DeviceInfo device_;
    std::unique_ptr<Renderer> renderer_;
    bool framePresented_ = false;  // the last step drew a frame that looked different
    bool firstFramePresented_ = false;
    std::chrono::steady_clock::time_point created_;
    std::unique_ptr<WarmStart> warmStart_;
    std::unique_ptr<Window> window_;
    struct Listeners;
    std::unique_ptr<Listeners> listeners_;
};

}  // namespace engine
