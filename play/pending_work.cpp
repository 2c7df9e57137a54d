#include "play/pending_work.h"

#include <utility>

#include "engine/display.h"

namespace glimmerly {

engine::TimerHandle PendingWork::later(double ms, std::function<void()> action, int iterations) {
    std::erase_if(timers_, [](const engine::TimerHandle& t) { return !t.active(); });
    auto handle = engine::timer::performWithDelay(ms, [action = std::move(action)](int) { action(); }, iterations);
    timers_.push_back(handle);
    return handle;
}

engine::TransitionHandle PendingWork::animate(const std::shared_ptr<engine::DisplayObject>& object,
                                              engine::TransitionOptions options) {
    std::erase_if(transitions_, [](const engine::TransitionHandle& t) { return !t.active(); });
    auto handle = engine::transition::to(object, std::move(options));
    transitions_.push_back(handle);
    return handle;
}

engine::TransitionHandle PendingWork::animateAway(const std::shared_ptr<engine::DisplayObject>& object,
                                                  engine::TransitionOptions options) {
    std::weak_ptr<engine::DisplayObject> weak = object;
    options.onComplete = [weak] {
        if (auto done = weak.lock()) done->removeSelf();
    };
    return animate(object, std::move(options));
}

void PendingWork::cancelAll() {
    for (auto& timer : timers_) timer.cancel();
    for (auto& transition : transitions_) transition.cancel();
    timers_.clear();
    transitions_.clear();
}

}  // namespace glimmerly
