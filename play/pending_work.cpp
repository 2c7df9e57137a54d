/*
 * Starts timers and transitions through the engine and keeps a handle to each, so that cancelAll
 * can stop whatever is still running. Timers are listed by later; animate and animateAway both go
 * through track, which lists transitions.
 */
#include "play/pending_work.h"

#include <utility>

#include "engine/display.h"

namespace glimmerly {

engine::TimerHandle PendingWork::later(double ms, std::function<void()> action, int iterations) {
    // Handles that are no longer active are dropped before a new one is added, so the list does
    // not grow with finished timers.
    std::erase_if(timers_, [](const engine::TimerHandle& t) { return !t.active(); });
    auto handle = engine::timer::performWithDelay(ms, [action = std::move(action)](int) { action(); }, iterations);
    timers_.push_back(handle);
    return handle;
}

engine::TransitionHandle PendingWork::animate(const std::shared_ptr<engine::DisplayObject>& object,
                                              engine::TransitionOptions options) {
    return track(engine::transition::to(object, std::move(options)));
}

engine::TransitionHandle PendingWork::animateAway(const std::shared_ptr<engine::DisplayObject>& object,
                                                  engine::TransitionOptions options) {
    return track(engine::transition::toThenRemove(object, std::move(options)));
}

engine::TransitionHandle PendingWork::track(engine::TransitionHandle handle) {
    std::erase_if(transitions_, [](const engine::TransitionHandle& t) { return !t.active(); });
    transitions_.push_back(handle);
    return handle;
}

void PendingWork::cancelAll() {
    for (auto& timer : timers_) timer.cancel();
    for (auto& transition : transitions_) transition.cancel();
    // Emptied after cancelling, so a second call, such as the destructor's, has nothing left to
    // cancel.
    timers_.clear();
    transitions_.clear();
}

}  // namespace glimmerly
