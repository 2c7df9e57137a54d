/*
 * Moves the engine clock forward from event to event. Timers and transition ends wait in one map
 * ordered by time, then sequence number. advance takes the earliest, sets the clock, samples the
 * running transitions and only then fires or completes it, so callbacks find the clock and the
 * animated values already up to date.
 */
#include "engine/clock.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/util.h"

namespace engine {

namespace {
// Starts at 1, so the default owner 0 of a timer or transition matches no scheduler.
std::atomic<std::uint64_t> nextSerial{1};
}

Micros notANumber(const char* what) {
    consoleLog(std::string(what) + ": a time that is not a number; 0 used");
    return 0;
}

Runtime::Scheduler::Scheduler(Runtime& runtime) : runtime_(runtime), serial_(nextSerial++) {}

// State that outlives its runtime holds an old serial and gets null here, even when a new runtime
// exists.
Runtime::Scheduler* Runtime::Scheduler::of(std::uint64_t owner) {
    if (!Runtime::exists()) return nullptr;
    Scheduler& scheduler = Runtime::current().scheduler();
    return scheduler.serial_ == owner ? &scheduler : nullptr;
}

void Runtime::Scheduler::advance(Micros target, const std::function<void(Micros)>& beforeEvent) {
    if (advancing_) {
        consoleLog("step: called from inside a step; ignored");
        return;
    }
    advancing_ = true;
    // An event due exactly at target still fires in this step.
    auto nothingDue = [&] { return queue_.empty() || queue_.begin()->first.first > target; };
    for (;;) {
        if (nothingDue()) {
            if (!beforeEvent) break;
            // Answers delivered while the step's end waits may start timers due within it.
            beforeEvent(target);
            if (nothingDue()) break;
            continue;
        }
        if (beforeEvent) {
            beforeEvent(queue_.begin()->first.first);
            // Answers delivered while waiting may have changed the queue.
            if (nothingDue()) continue;
        }
        auto first = queue_.begin();
        Entry entry = std::move(first->second);
        // An overdue entry must not turn the clock back: one due at 5 when now is 8 fires at 8.
        moveClockTo(std::max(first->first.first, runtime_.now_));
        // Erased before its callback runs, which may itself change the queue.
        queue_.erase(first);
        sampleTransitions();
        if (auto* timer = std::get_if<std::shared_ptr<TimerState>>(&entry)) {
            (*timer)->queued = false;
            fire(*timer);
        } else {
            auto& transition = std::get<std::shared_ptr<TransitionState>>(entry);
            transition->queued = false;
            complete(transition);
        }
    }
    moveClockTo(target);
    sampleTransitions();
    advancing_ = false;
}

std::optional<Micros> Runtime::Scheduler::nextChange() const {
    std::optional<Micros> next;
    if (!queue_.empty()) next = queue_.begin()->first.first;
    for (const auto& transition : running_) {
        if (transition->finished || transition->paused) continue;
        // A transition starting at 900 gives 900 when now is 500, but 1000 when now is 1000.
        Micros from = std::max(transition->start, runtime_.now_);
        if (!next || from < *next) next = from;
    }
    return next;
}

void Runtime::Scheduler::moveClockTo(Micros time) {
    runtime_.now_ = time;
}

void Runtime::Scheduler::sampleTransitions() {
    if (running_.empty()) return;
    // Sampling runs no callbacks, so the list cannot change underneath.
    for (auto& transition : running_) sample(*transition);
    std::erase_if(running_, [](const auto& transition) { return transition->finished; });
}

void Runtime::Scheduler::enqueue(Micros time, std::uint64_t seq, Entry entry) {
    queue_.emplace(Key{time, seq}, std::move(entry));
}

// Does nothing when the key is not queued.
void Runtime::Scheduler::dequeue(Micros time, std::uint64_t seq) { queue_.erase(Key{time, seq}); }

}  // namespace engine
