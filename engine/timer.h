#pragma once

// One-shot and repeating timers on the engine clock. A step fires every due timer
// at its own due time, in due-time order, ties in creation order.

#include <functional>
#include <memory>

namespace engine {

class DisplayObject;
struct TimerState;

// Copyable handle; an empty handle is valid and does nothing.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
    void cancel();
    void pause();
    void resume();
    // Not yet fired for the last time and not cancelled.
    bool active() const;
    bool paused() const;
    explicit operator bool() const { return active(); }

private:
    std::shared_ptr<TimerState> state_;
};

namespace timer {

// iterations: 1 for one shot, N for N times, 0 (or less) for forever.
// The callback receives the 1-based count of this firing.
TimerHandle performWithDelay(double delayMs, std::function<void(int count)> callback,
                             int iterations = 1);
// Bound to an object: does nothing once the object is removed (or destroyed).
TimerHandle performWithDelay(double delayMs, std::function<void(int count)> callback,
                             int iterations, std::weak_ptr<DisplayObject> boundTo);

inline void cancel(TimerHandle& handle) { handle.cancel(); }

}  // namespace timer
}  // namespace engine
