#pragma once

// The desktop window: an SDL window (high-DPI, resizable) with its own SDL renderer,
// opened at a given size or at the largest 2:3 size that fits the display.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/alert_guard.h"
#include "engine/display.h"
#include "engine/geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_TouchFingerEvent;

namespace engine {

class Renderer;
class Runtime;

class Window {
public:
    // `drawer` is the engine renderer that will draw into this window: it is released
    // before the SDL renderer it uses goes. A size of 0 by 0 fits the display.
    Window(const std::string& title, int width, int height, std::unique_ptr<Renderer>& drawer);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when no window could be opened; failure() then says why (no display, ...).
    bool isOpen() const { return renderer_ != nullptr; }
    const std::string& failure() const { return failure_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The size in device pixels (larger than the window's size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // A mouse position (window coordinates) in device pixels.
    Point windowToPixels(float x, float y) const;
    // A finger position (0 to 1 across the window) in device pixels.
    Point normalizedToPixels(float x, float y) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer>& drawer_;
    bool videoStarted_ = false;
    std::string failure_;
};

// Turns the window's SDL events into the runtime's touches (the mouse is touch 0, each
// finger on a touch screen a touch of its own from 1), back key (Escape, Backspace, the
// Android back key) and resizes; an open alert takes them first.
class EventPump {
public:
    static constexpr int kMouseTouch = 0;

    EventPump(Runtime& runtime, const Window& window) : runtime_(runtime), window_(window), guard_(runtime) {}
    // Handles every queued event; false once the window was closed.
    bool pump();

private:
    void mouse(TouchPhase phase, int windowX, int windowY);
    void finger(std::uint32_t type, const SDL_TouchFingerEvent& event);
    void touch(TouchPhase phase, int id, Point pixel);

    Runtime& runtime_;
    const Window& window_;
    bool pressed_ = false;
    std::map<std::int64_t, int> fingers_;  // SDL's finger id to the touch id it is given
    AlertGuard guard_;
};

}  // namespace engine
