/*
 * Runs callbacks at set points on the engine clock, keeping one TimerState per timer that its
 * handles share with the scheduler. A timer is queued under its due time and sequence number, so
 * due may change only while it is out of the queue. Handles look their scheduler up by serial
 * number and do nothing once it is gone. A repeating timer goes back into the queue only after its
 * callback has returned.
 */
#include "engine/timer.h"

#include <algorithm>

#include "engine/clock.h"

namespace engine {

namespace {

using Scheduler = Runtime::Scheduler;

// A zero-interval repeat would never let the clock move on.
constexpr Micros kMinRepeat = 1000;

// The bound flag is needed because an empty weak pointer looks just like one whose object was
// destroyed.
bool objectGone(const TimerState& timer) {
    if (!timer.bound) return false;
    auto object = timer.boundTo.lock();
    return !object || object->removed();
}

TimerHandle schedule(double delayMs, std::function<void(int)> callback, int iterations, bool bound,
                     std::weak_ptr<DisplayObject> boundTo) {
    auto& scheduler = Runtime::current().scheduler();
    auto timer = std::make_shared<TimerState>();
    timer->owner = scheduler.serial();
    timer->seq = scheduler.nextSeq();
    timer->delay = queueMicros(delayMs, "timer");
    // Negative counts become 0, which fire() reads as endless: -3 repeats forever.
    timer->iterations = std::max(iterations, 0);
    timer->due = later(scheduler.now(), timer->delay);
    timer->bound = bound;
    timer->boundTo = std::move(boundTo);
    timer->callback = std::move(callback);
    scheduler.addTimer(timer);
    return TimerHandle(timer);
}

}  // namespace

void TimerHandle::cancel() {
    if (!state_) return;
    if (auto* scheduler = Scheduler::of(state_->owner)) scheduler->cancel(*state_);
}

void TimerHandle::pause() {
    if (!state_) return;
    if (auto* scheduler = Scheduler::of(state_->owner)) scheduler->pause(*state_);
}

void TimerHandle::resume() {
    if (!state_) return;
    if (auto* scheduler = Scheduler::of(state_->owner)) scheduler->resume(state_);
}

bool TimerHandle::active() const {
    return state_ && !state_->finished && Scheduler::of(state_->owner) != nullptr;
}

bool TimerHandle::paused() const { return active() && state_->paused; }

void Runtime::Scheduler::addTimer(const std::shared_ptr<TimerState>& timer) {
    timer->queued = true;
    enqueue(timer->due, timer->seq, timer);
}

// May be called again or on a finished timer: queued guards the dequeue, and dropping the callback
// frees what it captured.
void Runtime::Scheduler::cancel(TimerState& timer) {
    if (timer.queued) dequeue(timer.due, timer.seq);
    timer.queued = false;
    timer.finished = true;
    timer.callback = nullptr;
}

void Runtime::Scheduler::pause(TimerState& timer) {
    if (timer.finished || timer.paused) return;
    timer.paused = true;
    if (!timer.queued) return;  // paused from its own callback: fire() keeps the next interval
    timer.remaining = timer.due - now();
    dequeue(timer.due, timer.seq);
    timer.queued = false;
}

void Runtime::Scheduler::resume(const std::shared_ptr<TimerState>& timer) {
    if (timer->finished || !timer->paused) return;
    timer->paused = false;
    if (timer->firing) return;  // fire() queues it when the callback returns
    timer->due = later(now(), timer->remaining);
    addTimer(timer);
}

void Runtime::Scheduler::fire(const std::shared_ptr<TimerState>& timer) {
    if (objectGone(*timer)) {
        cancel(*timer);
        return;
    }
    int count = ++timer->count;
    // Set before the callback runs, so handles already read inactive during the last firing; with
    // iterations 3 that is count 3.
    if (timer->iterations != 0 && count >= timer->iterations) timer->finished = true;
    // Counted from the due time rather than now(), so repeats do not drift: due at 5000 with delay
    // 0 gives 6000.
    Micros next = later(timer->due, std::max(timer->delay, kMinRepeat));
    // Moved out so the callback may cancel its own timer without destroying itself.
    auto callback = std::move(timer->callback);
    timer->firing = true;
    callback(count);
    timer->firing = false;
    // Also true when the callback cancelled its own timer; the moved-out callback then ends with
    // this call.
    if (timer->finished) return;
    timer->callback = std::move(callback);
    timer->due = next;
    if (timer->paused) {
        timer->remaining = next - now();
        return;
    }
    addTimer(timer);
}

namespace timer {

TimerHandle performWithDelay(double delayMs, std::function<void(int count)> callback, int iterations) {
    return schedule(delayMs, std::move(callback), iterations, false, {});
}

TimerHandle performWithDelay(double delayMs, std::function<void(int count)> callback, int iterations,
                             std::weak_ptr<DisplayObject> boundTo) {
    return schedule(delayMs, std::move(callback), iterations, true, std::move(boundTo));
}

}  // namespace timer
}  // namespace engine
