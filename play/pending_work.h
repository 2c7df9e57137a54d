#pragma once

// The timers and transitions of the play scene that must not outlive its showing:
// every one started here is cancelled together when the scene hides.

#include <functional>
#include <memory>
#include <vector>

#include "engine/timer.h"
#include "engine/transition.h"

namespace glimmerly {

class PendingWork {
public:
    PendingWork() = default;
    ~PendingWork() { cancelAll(); }
    PendingWork(const PendingWork&) = delete;
    PendingWork& operator=(const PendingWork&) = delete;

    // Runs `action` after `ms`, `iterations` times (0: without end).
    engine::TimerHandle later(double ms, std::function<void()> action, int iterations = 1);
    engine::TransitionHandle animate(const std::shared_ptr<engine::DisplayObject>& object,
                                     engine::TransitionOptions options);
    // The same, and the object leaves the screen when the transition ends.
    engine::TransitionHandle animateAway(const std::shared_ptr<engine::DisplayObject>& object,
                                         engine::TransitionOptions options);
    void cancelAll();

private:
    engine::TransitionHandle track(engine::TransitionHandle handle);

    std::vector<engine::TimerHandle> timers_;
    std::vector<engine::TransitionHandle> transitions_;
};

}  // namespace glimmerly
