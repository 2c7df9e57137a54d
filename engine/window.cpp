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

SDL_Rect fittingWindowSize() {
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
    int height = int(std::min(usable.h * kDisplayShare, usable.w * kDisplayShare * 1.5f));
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 2 / 3, height};
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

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
    return !asked || std::string_view(asked).find(driver) == std::string_view::npos;
}

}  // namespace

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
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) failure_ = std::string("no renderer for the window (") + SDL_GetError() + ")";
}

Window::~Window() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

Point Window::windowToPixels(float x, float y) const {
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    drawableSize(pixelW, pixelH);
    return {x * pixelW / std::max(windowW, 1), y * pixelH / std::max(windowH, 1)};
}

bool EventPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) touch(TouchPhase::began, event.button.x, event.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (pressed_) touch(TouchPhase::moved, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && pressed_) touch(TouchPhase::ended, event.button.x, event.button.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (isBackKey(event.key.keysym.sym) && !event.key.repeat) backKey(event.type == SDL_KEYDOWN);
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
            default: break;
        }
    }
    return true;
}

void EventPump::touch(TouchPhase phase, int windowX, int windowY) {
    pressed_ = phase == TouchPhase::began || phase == TouchPhase::moved;
    Point pixel = window_.windowToPixels(float(windowX), float(windowY));
    Point content = runtime_.metrics().pixelToContent(pixel.x, pixel.y);
    Native& native = runtime_.native();
    if (!native.alerts().empty()) {
        // An open alert takes every touch; the game's touch in progress is cancelled.
        if (touchInGame_) runtime_.dispatchTouch(TouchPhase::cancelled, content.x, content.y);
        touchInGame_ = false;
        if (phase == TouchPhase::ended) {
            int button = alertButtonAt(native.alerts().back(), content.x, content.y);
            if (button > 0) native.pressAlertButton(button);
        }
        return;
    }
    if (phase == TouchPhase::began) touchInGame_ = true;
    else if (!touchInGame_) return;  // began on an alert that has closed since
    if (phase == TouchPhase::ended) touchInGame_ = false;
    runtime_.dispatchTouch(phase, content.x, content.y);
}

void EventPump::backKey(bool down) {
    Native& native = runtime_.native();
    if (!native.alerts().empty()) {
        // The back key closes an open alert, as on the phones.
        if (!down) native.dismissAlert();
        return;
    }
    runtime_.dispatchKey({"back", down});
}

}  // namespace engine
