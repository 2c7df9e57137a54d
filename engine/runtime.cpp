/*
 * Advances engine time in steps and routes input to the display tree and to registered listeners.
 * A step runs the scheduler up to the new time, polls network and audio, calls the frame listeners
 * and, with a window, draws; whether that drawing changed the picture then decides how long the
 * interactive loop may sleep. Touches go to a focused object first, then down through the tree,
 * then to runtime-wide listeners. Headless, time moves only by steps and can be held back for the
 * network, while a windowed wall clock follows the system's. Construction order matters, because
 * opening the window already uses the file and audio services.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/clock.h"
#include "engine/render.h"
#include "engine/simulated_facebook.h"
#include "engine/util.h"
#include "engine/warm_start.h"
#include "engine/window.h"

namespace engine {

namespace {

// Not owned: the constructor sets it, and the destructor clears it only if it still points at the
// runtime being destroyed.
Runtime* currentRuntime = nullptr;

constexpr double kFrameMs = 1000.0 / 60;
// One wait on the network within a step; the loop waits again while requests are in flight.
constexpr int kLongestNetworkWaitMs = 1000;
// A loop at rest still wakes this often for the mixer's and the network's news.
constexpr double kLongestRestMs = 100;

// The root of the display tree.
class Stage : public Group {
public:
    Stage() = default;
};

template <class Listener>
struct Registered {
    ListenerId id;
    Listener listener;
};

// Calls the listeners of a copy of the list, each only while still registered,
// until one answers true.
template <class Listener, class Event>
bool offerUntilTaken(const std::vector<Registered<Listener>>& list, bool lastAddedFirst, const Event& event) {
    // A listener may add or remove listeners while it runs, which would invalidate iterators into
    // the live list. Iterating a copy avoids that: one added during the event first hears the next
    // event, and one removed before its turn is skipped by the id check below.
    auto copy = list;
    if (lastAddedFirst) std::reverse(copy.begin(), copy.end());
    for (const auto& entry : copy) {
        bool stillThere = std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.id == entry.id; });
        if (stillThere && entry.listener(event)) return true;
    }
    return false;
}

template <class Listener>
void unregister(std::vector<Registered<Listener>>& list, ListenerId id) {
    // An id that is not in the list removes nothing, so unregistering twice is harmless.
    std::erase_if(list, [id](const auto& entry) { return entry.id == id; });
}

bool endsTouch(TouchPhase phase) { return phase == TouchPhase::ended || phase == TouchPhase::cancelled; }

// Objects with a touch listener under the point, top-most first: children from the
// last painted down, each group after (beneath) its own children. `world` places the
// group, so each transform is worked out once.
void collectTouchable(const Group& group, const Affine& world, bool seen, float x, float y,
                      std::vector<DisplayPtr>& out) {
    const auto& children = group.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const DisplayPtr& child = *it;
        // A hidden or fully transparent group is still walked, with false handed down, because an
        // object inside it marked isHitTestable can take touches unseen.
        bool childSeen = seen && child->isVisible && child->alpha > 0;
        Affine childWorld = world * child->localTransform();
        if (child->isGroup()) {
            const auto& inner = static_cast<const Group&>(*child);
            auto window = inner.clipUnder(childWorld);
            // A point outside the group's clip rules out its children only; the group itself is
            // still tested below.
            if (!window || window->contains(x, y)) collectTouchable(inner, childWorld, childSeen, x, y, out);
        }
        if (child->hasTouchListener() && (childSeen || child->isHitTestable) && child->hitTestUnder(childWorld, x, y)) {
            out.push_back(child);
        }
    }
}

}  // namespace

struct Runtime::Listeners {
    std::vector<Registered<TouchListener>> touch;
    std::vector<Registered<KeyListener>> keys;
    std::vector<Registered<std::function<bool(SystemEvent)>>> system;
    std::vector<Registered<std::function<bool(Micros)>>> frame;
    // Weak, so holding a touch's focus does not keep a discarded object alive; deliverTouch drops
    // an entry whose object is gone.
    std::map<int, std::weak_ptr<DisplayObject>> focus;
    std::map<int, Point> starts;  // where each finger went down
    // One counter serves all the lists, so an id is unique across listener kinds, and 0 is never
    // handed out.
    ListenerId next = 1;
};

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), created_(std::chrono::steady_clock::now()), listeners_(std::make_unique<Listeners>()) {
    if (currentRuntime) consoleLog("runtime: a second runtime replaces the first as current");
    currentRuntime = this;
    // A headless run is driven by another program, which must be able to stop it with a signal.
    if (options_.headless) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (options_.headless) {
        // Headless, the base is an absolute time to which engine time is added. With a window it
        // is a shift: a wallStart of 1000 when the system says 5000 gives -4000, so ten seconds
        // later wallTime() is 5010 - 4000 = 1010.
        wallBase_ = options_.wallStart != 0 ? options_.wallStart : systemSeconds();
    } else if (options_.wallStart != 0) {
        wallBase_ = options_.wallStart - systemSeconds();
    }
    metrics_ = ContentMetrics::letterBox(options_.pixelWidth, options_.pixelHeight);
    stage_ = std::make_shared<Stage>();
    scheduler_ = std::make_unique<Scheduler>(*this);

    std::error_code error;
    std::filesystem::create_directories(options_.documentsDir, error);
    // A failure here is only logged, and construction goes on.
    if (error) consoleLog("runtime: cannot make the documents directory: " + error.message());
    files_ = std::make_unique<Files>(options_.documentsDir, options_.resourcesDir);
    fileWriter_ = std::make_unique<FileWriter>(options_.writeInBackground);
    http_ = std::make_unique<Http>();
    audio_ = std::make_unique<Audio>(options_.headless);
    credentials_ =
        std::make_unique<Credentials>(options_.appId, options_.appName, options_.documentsDir, options_.useSecretService);
    facebook_ = std::make_unique<SimulatedFacebook>(*this, SimulatedFacebookOptions{});
    device_ = desktopDeviceInfo(options_.documentsDir.string());
    native_.headless = options_.headless;
    // Comes last because openWindow() hands files_ and audio_ to the warm start; it also replaces
    // the metrics worked out above with those of the real window.
    if (!options_.headless) openWindow();
}

Runtime::~Runtime() {
    fileWriter_.reset();  // every write asked for reaches the disk first
    // Scenes and display objects go while currentRuntime is still set, so code that runs during
    // their removal can call Runtime::current().
    scenes_.removeAll();
    while (stage_->numChildren() > 0) stage_->child(stage_->numChildren() - 1)->removeSelf();
    if (currentRuntime == this) currentRuntime = nullptr;
}

Runtime& Runtime::current() {
    // Having no runtime ends the process, since a reference cannot express absence; callers that
    // may run without one ask exists() first or use nowIfAny().
    if (!currentRuntime) {
        std::fputs("engine: no runtime exists\n", stderr);
        std::abort();
    }
    return *currentRuntime;
}

bool Runtime::exists() { return currentRuntime != nullptr; }

double Runtime::nowIfAny() { return currentRuntime ? currentRuntime->now() : 0; }

double Runtime::systemSeconds() const {
    if (options_.systemClock) return options_.systemClock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double Runtime::wallTime() const {
    // now_ is in microseconds: a base of 1000 and a now_ of 2,500,000 give 1002.5 seconds.
    return options_.headless ? wallBase_ + double(now_) / 1e6 : wallBase_ + systemSeconds();
}

void Runtime::step(double ms) {
    const Micros length = queueMicros(ms, "step");
    const Micros stepStart = now_;
    // Read only once a request waits: an idle step reads no clock.
    std::optional<std::chrono::steady_clock::time_point> realStart;
    // Headless virtual time may outrun the network: while requests are in flight, hold
    // the clock back to real time before each event, so a time-out never overtakes an
    // answer. A wait ends at the first batch of answers; the clock then moves on.
    bool polled = false;
    // For an event 500 ms into the step, with 120 ms of real time gone since the first wait began,
    // the clock is 380 ms ahead, and the network gets up to that long to answer. With nothing in
    // flight the loop body never runs.
    auto awaitNetwork = [&](Micros eventTime) {
        if (!options_.headless || !paceNetwork) return;
        while (std::size_t waiting = http_->inFlight()) {
            if (!realStart) realStart = std::chrono::steady_clock::now();
            std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - *realStart;
            double ahead = double(eventTime - stepStart) / 1000 - real.count();
            if (ahead <= 0) break;
            // Rounded up so that a last 0.3 ms asks for a 1 ms wait instead of 0, which would make
            // the loop spin.
            http_->poll(static_cast<int>(std::ceil(std::min(ahead, double(kLongestNetworkWaitMs)))));
            polled = true;
            if (http_->inFlight() != waiting) break;
        }
    };
    scheduler_->advance(later(now_, length), awaitNetwork);
    // Covers the steps in which awaitNetwork did not poll, such as those with a window or with
    // pacing off.
    if (!polled && http_->inFlight() > 0) http_->poll();
    audio_->poll();
    // Runs before drawing, so what these listeners change appears in this step's frame. Their
    // wrappers answer false, so one listener cannot keep the event from the next.
    offerUntilTaken(listeners_->frame, false, now_);
    if (!options_.headless) drawFrame();
}

void Runtime::stepInFrames(double ms) {
    constexpr Micros kFrame = 16'667;
    // Counting whole microseconds keeps the sum exact: 40 ms becomes steps of 16,667, 16,667 and
    // 6,666. The last subtraction takes left to zero or below and ends the loop.
    for (Micros left = queueMicros(ms, "step"); left > 0; left -= kFrame) step(double(std::min(left, kFrame)) / 1000);
}

// Window and display ------------------------------------------------------------

void Runtime::openWindow() {
    // The window and its renderer take a while to open: the last start's first screen
    // is read meanwhile.
    warmStart_ = std::make_unique<WarmStart>(*files_, *audio_);
    // begin() and finish() bracket the window's creation, so the reading overlaps with it. The
    // object is kept because drawFrame() calls it again after the first presented frame.
    warmStart_->begin();
    window_ = std::make_unique<Window>(options_.appName, options_.pixelWidth, options_.pixelHeight, renderer_);
    warmStart_->finish();
    if (!window_->isOpen()) {
        // window_ stays set after a failure, so windowFailure() can give the reason and run() does
        // not try again; renderer_ stays null, which drawFrame() allows for.
        consoleLog("window: " + window_->failure());
        return;
    }
    int w = 0, h = 0;
    // The size asked for may be 0 by 0, so the metrics must come from the window as it really
    // opened, before the renderer is made with them.
    window_->drawableSize(w, h);
    metrics_ = ContentMetrics::letterBox(w, h);
    renderer_ = std::make_unique<Renderer>(window_->sdlRenderer(), metrics_);
    renderer_->keepFrames();
}

void Runtime::drawFrame() {
    // False without a renderer or when the picture is unchanged; waitBeforeNextStep() and run()
    // read that as being at rest.
    framePresented_ = renderer_ && renderer_->drawFrame(*stage_, native_.alerts());
    if (framePresented_ && !firstFramePresented_) {
        firstFramePresented_ = true;
        std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - created_;
        consoleLog("window: first frame presented " + std::to_string(std::lround(since.count())) +
                   " ms after the runtime was made");
        if (warmStart_) warmStart_->firstFramePresented(*fileWriter_, metrics_.scale);
    }
}

double Runtime::waitBeforeNextStep(double spentMs) const {
    double restOfFrame = std::max(kFrameMs - spentMs, 0.0);
    // While the picture changes or an answer is due, the loop keeps to 60 steps a second: a step
    // that took 5 ms leaves about 11.7 ms to wait, and one over 16.7 ms leaves none.
    if (framePresented_ || http_->inFlight() > 0) return restOfFrame;
    std::optional<Micros> next = scheduler_->nextChange();
    double untilNext = next ? double(*next - now_) / 1000 : kLongestRestMs;
    // After a 5 ms step at rest, a change due in 40 ms gives a 40 ms wait, one due in 3 ms still
    // waits the 11.7 ms left of the frame, and with nothing scheduled the wait is 100 ms.
    return std::clamp(untilNext, restOfFrame, kLongestRestMs);
}

std::string Runtime::windowFailure() const { return window_ ? window_->failure() : std::string(); }

void Runtime::resize(int pixelWidth, int pixelHeight) {
    // Must run before metrics_ is replaced, or the clip would take the new size. Later resizes
    // find a clip already set and leave it alone.
    if (!stage_->clip) stage_->clip = metrics_.visibleContent();
    metrics_ = ContentMetrics::letterBox(pixelWidth, pixelHeight);
    if (renderer_) renderer_->setMetrics(metrics_);
}

bool Runtime::screenshot(const std::filesystem::path& file) {
    // No alpha, as on a screen: blending into a picture of its own leaves it translucent
    // where turned pictures were copied.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, metrics_.pixelWidth, metrics_.pixelHeight, 32,
                                                          SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    bool saved = false;
    if (software) {
        // The temporary Renderer is gone by the end of this statement, before the SDL renderer it
        // draws with is destroyed. The surface has to outlive both, as the pixels are saved from
        // it afterwards.
        Renderer(software, metrics_).drawFrame(*stage_, native_.alerts());
        SDL_DestroyRenderer(software);
        saved = IMG_SavePNG(surface, file.c_str()) == 0;
    }
    if (!saved) consoleLog("screenshot: cannot write " + file.string() + " (" + SDL_GetError() + ")");
    SDL_FreeSurface(surface);
    return saved;
}

void Runtime::setFacebook(std::unique_ptr<Facebook> facebook) {
    // Null is ignored and the current provider kept, so facebook() always has an object to refer
    // to.
    if (facebook) facebook_ = std::move(facebook);
}

// Touch --------------------------------------------------------------------------

void Runtime::dispatchTouch(TouchPhase phase, float contentX, float contentY, int id) {
    if (phase == TouchPhase::began) listeners_->starts[id] = {contentX, contentY};
    auto start = listeners_->starts.find(id);
    TouchEvent event;
    event.phase = phase;
    event.x = contentX;
    event.y = contentY;
    // A finger that went down at x 10 and is now at 50 reports xStart 10. If no start was recorded
    // for the id, the current position stands in.
    event.xStart = start != listeners_->starts.end() ? start->second.x : contentX;
    event.yStart = start != listeners_->starts.end() ? start->second.y : contentY;
    event.id = id;
    event.time = now();
    deliverTouch(event);
    // Erased only after delivery, so the listeners of the closing event still see where the touch
    // began.
    if (endsTouch(phase)) listeners_->starts.erase(id);
}

void Runtime::deliverTouch(const TouchEvent& event) {
    if (auto focused = listeners_->focus.find(event.id); focused != listeners_->focus.end()) {
        DisplayPtr object = focused->second.lock();
        if (object && !object->removed()) {
            // Erased before the listener runs: the listener may call setFocus() for this id, which
            // could invalidate the iterator, and a focus it sets then survives the end of this
            // touch.
            if (endsTouch(event.phase)) listeners_->focus.erase(focused);
            TouchEvent forObject = event;
            forObject.target = object.get();
            // A copy: the listener may remove its own object, and with it the listener.
            if (TouchListener listener = object->touchListener()) listener(forObject);
            // The focused object has the touch to itself: whatever its listener answers, nothing
            // else is offered the event.
            return;
        }
        // The focused object was removed or destroyed, so its entry goes and the touch is
        // delivered as if unfocused.
        listeners_->focus.erase(focused);
    }

    std::vector<DisplayPtr> candidates;
    collectTouchable(*stage_, stage_->localTransform(), stage_->isVisible && stage_->alpha > 0, event.x, event.y,
                     candidates);
    // collectTouchable() adds only descendants, so the stage is appended here, last because it
    // lies beneath them all.
    if (stage_->hasTouchListener() && stage_->hitTest(event.x, event.y)) candidates.push_back(stage_);
    for (const auto& object : candidates) {
        // An earlier candidate's listener may have removed this one. The list holds shared
        // pointers, so the object can still be asked.
        if (object->removed()) continue;
        TouchEvent forObject = event;
        forObject.target = object.get();
        TouchListener listener = object->touchListener();
        if (listener && listener(forObject)) return;
    }
    offerUntilTaken(listeners_->touch, false, event);
}

void Runtime::setFocus(DisplayObject* object, int id) {
    if (object) {
        listeners_->focus[id] = object->weak();
    } else {
        listeners_->focus.erase(id);
    }
}

DisplayObject* Runtime::focus(int id) const {
    auto focused = listeners_->focus.find(id);
    if (focused == listeners_->focus.end()) return nullptr;
    DisplayPtr object = focused->second.lock();
    // A removed object counts as no focus, though its entry stays until the next touch with this
    // id or a setFocus() call clears it.
    return object && !object->removed() ? object.get() : nullptr;
}

ListenerId Runtime::addTouchListener(TouchListener listener) {
    ListenerId id = listeners_->next++;
    listeners_->touch.push_back({id, std::move(listener)});
    return id;
}

void Runtime::removeTouchListener(ListenerId id) { unregister(listeners_->touch, id); }

// Keys and system events ---------------------------------------------------------

ListenerId Runtime::addKeyListener(KeyListener listener) {
    ListenerId id = listeners_->next++;
    listeners_->keys.push_back({id, std::move(listener)});
    return id;
}

void Runtime::removeKeyListener(ListenerId id) { unregister(listeners_->keys, id); }

// The newest listener is asked first, so one added on top of others can take the key before they
// see it.
void Runtime::dispatchKey(const KeyEvent& event) { offerUntilTaken(listeners_->keys, true, event); }

ListenerId Runtime::addSystemListener(std::function<bool(SystemEvent)> listener) {
    ListenerId id = listeners_->next++;
    listeners_->system.push_back({id, std::move(listener)});
    return id;
}

void Runtime::dispatchSystem(SystemEvent event) { offerUntilTaken(listeners_->system, true, event); }

ListenerId Runtime::addFrameListener(std::function<void()> listener) {
    ListenerId id = listeners_->next++;
    // Wrapped to fit the list type that offerUntilTaken() works on: the time is dropped, and false
    // lets the remaining frame listeners run.
    listeners_->frame.push_back({id, [listener = std::move(listener)](Micros) {
                                     listener();
                                     return false;
                                 }});
    return id;
}

void Runtime::removeFrameListener(ListenerId id) { unregister(listeners_->frame, id); }

}  // namespace engine
