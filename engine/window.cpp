/*
 * Opens the SDL window with its renderer and turns the event queue into touches, back keys and
 * resizes. A Window that fails part way keeps the reason and stays without a renderer, which is
 * how callers tell it is not open. EventPump filters each event, and mouse and finger positions
 * take separate routes to device pixels, then meet in touch(), which converts them to content
 * coordinates and hands them to the alert guard.
 */
#include "engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {
namespace {

constexpr float kDisplayShare = 0.9f;  // of the usable display area the window may take

// The height is limited by both sides of the display, the width's share counting one and a half
// times because the window is 2:3. For 1024 by 768 that is min(691.2, 1382.4), so 691 high and 691
// * 2 / 3 = 460 wide.
SDL_Rect fittingWindowSize() {
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
    int height = int(std::min(usable.h * kDisplayShare, usable.w * kDisplayShare * 1.5f));
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 2 / 3, height};
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

// Passing both ends makes names of different length unequal; the casts keep negative chars out of
// tolower, where they are undefined.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Where no display answers, SDL falls back to drivers that draw into memory: a window
// there shows nothing, unless that driver was asked for by name (tests, screenshots).
bool showsNothing(const char* driver) {
    if (!driver || !(sameName(driver, "offscreen") || sameName(driver, "dummy"))) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Searched rather than compared, since the hint may list several drivers separated by commas.
    return !asked || std::string_view(asked).find(driver) == std::string_view::npos;
}

}  // namespace

// Each early return leaves renderer_ null and failure_ filled; the destructor releases only what
// was reached.
Window::Window(const std::string& title, int width, int height, std::unique_ptr<Renderer>& drawer)
    : drawer_(drawer) {
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!videoStarted_) {
        failure_ = std::string("no display (") + SDL_GetError() + ")";
        return;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); showsNothing(driver)) {
        failure_ = std::string("no display (only SDL's \"") + driver + "\" video driver started)";
        return;
    }
    SDL_Rect size = width > 0 && height > 0 ? SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height}
                                            : fittingWindowSize();
    window_ = SDL_CreateWindow(title.c_str(), size.x, size.y, size.w, size.h,
                               SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        failure_ = std::string("cannot open a window (") + SDL_GetError() + ")";
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer the software one is tried, so only the failure of both
    // counts as a failure.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) failure_ = std::string("no renderer for the window (") + SDL_GetError() + ")";
}

// drawer_ refers to the caller's pointer, which must therefore outlive this window. Release runs
// in the reverse order of creation.
Window::~Window() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Gives 0 by 0 when there is no renderer.
void Window::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

Point Window::windowToPixels(float x, float y) const {
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    drawableSize(pixelW, pixelH);
    // In a window 800 wide with 1600 pixels across, x = 100 becomes 100 * 1600 / 800 = 200. The
    // max keeps a zero window size from dividing.
    return {x * pixelW / std::max(windowW, 1), y * pixelH / std::max(windowH, 1)};
}

Point Window::normalizedToPixels(float x, float y) const {
    int pixelW = 0, pixelH = 0;
    drawableSize(pixelW, pixelH);
    return {x * pixelW, y * pixelH};
}

// Drains the queue each call, but a quit returns at once and leaves the later events unread.
bool EventPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: return false;
            // SDL also reports each finger as the mouse and the mouse as a finger; only the
            // originals count.
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                    mouse(TouchPhase::began, event.button.x, event.button.y);
                break;
            case SDL_MOUSEMOTION:
                // Hovering is no touch: motion counts only between a left press and its release.
                if (event.motion.which != SDL_TOUCH_MOUSEID && pressed_)
                    mouse(TouchPhase::moved, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && pressed_)
                    mouse(TouchPhase::ended, event.button.x, event.button.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) finger(event.type, event.tfinger);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key repeats its down event; dropping the repeats gives the guard one down
                // for each press.
                if (isBackKey(event.key.keysym.sym) && !event.key.repeat) guard_.backKey(event.type == SDL_KEYDOWN);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    window_.drawableSize(w, h);
                    runtime_.resize(w, h);
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && runtime_.renderer()) {
                    runtime_.renderer()->redrawNextFrame();  // the window's pixels may be lost
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (runtime_.renderer()) runtime_.renderer()->redrawNextFrame();  // the kept frame is lost
                break;
            default: break;
        }
    }
    return true;
}

void EventPump::mouse(TouchPhase phase, int windowX, int windowY) {
    // Set on began and moved, cleared on any other phase, so a release without a press seen here
    // is ignored.
    pressed_ = phase == TouchPhase::began || phase == TouchPhase::moved;
    touch(phase, kMouseTouch, window_.windowToPixels(float(windowX), float(windowY)));
}

void EventPump::finger(std::uint32_t type, const SDL_TouchFingerEvent& event) {
    TouchPhase phase = TouchPhase::moved;
    int id = 0;
    if (type == SDL_FINGERDOWN) {
        // The lowest touch id no finger holds, so a lone finger is always touch 1.
        auto taken = [this](int candidate) {
            return std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == candidate; });
        };
        // With ids 1 and 3 held, a new finger gets 2.
        for (id = kMouseTouch + 1; taken(id);) ++id;
        phase = TouchPhase::began;
        fingers_[event.fingerId] = id;
    } else {
        auto known = fingers_.find(event.fingerId);
        if (known == fingers_.end()) return;  // down before the window saw it
        id = known->second;
        if (type == SDL_FINGERUP) {
            phase = TouchPhase::ended;
            // Frees the id for the next finger; the id was copied out above, because erasing
            // invalidates the iterator.
            fingers_.erase(known);
        }
    }
    touch(phase, id, window_.normalizedToPixels(event.x, event.y));
}

void EventPump::touch(TouchPhase phase, int id, Point pixel) {
    Point content = runtime_.metrics().pixelToContent(pixel.x, pixel.y);
    guard_.touch(phase, content.x, content.y, id);
}

}  // namespace engine
