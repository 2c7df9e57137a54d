#pragma once

// The engine clock's event queue: timers and transition ends, each at its own time.
// Runtime::step() jumps from event to event, so idle time costs nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/runtime.h"

namespace engine {

// A delay or length in ms for the queue: at least 0, and 0 (with a log line) for one that is
// not a number, which would otherwise turn the engine clock itself into NaN.
double queueMs(double ms, const char* what);

struct TimerState {
    std::uint64_t owner = 0;  // serial of the scheduler it belongs to
    std::uint64_t seq = 0;    // creation order, breaks ties between equal times
    double delay = 0;
    int iterations = 1;       // 0 = forever
    int count = 0;            // firings so far
    double due = 0;
    double remaining = 0;     // while paused
    bool queued = false;
    bool firing = false;
    bool paused = false;
    bool finished = false;    // fired for the last time, cancelled, or its object went away
    bool bound = false;
    std::weak_ptr<DisplayObject> boundTo;
    std::function<void(int)> callback;
};

// One animated property: its target, and its start once the delay is over.
struct TransitionTrack {
    float DisplayObject::*field = nullptr;
    float from = 0, to = 0;
};

struct TransitionState {
    std::uint64_t owner = 0;
    std::uint64_t seq = 0;
    std::weak_ptr<DisplayObject> object;
    const DisplayObject* target = nullptr;  // identity only, for cancelAll
    std::vector<TransitionTrack> tracks;
    double start = 0, end = 0;  // engine ms of the delay's end and of the last frame
    double pausedAt = 0;
    Easing easing = Easing::linear;
    std::function<void()> onComplete;
    bool started = false;  // start values read
    bool queued = false;
    bool paused = false;
    bool finished = false;
};

struct Runtime::Scheduler {
    explicit Scheduler(Runtime& runtime);

    // Fires every event due up to `target` in time order, moving the runtime's
    // clocks to each event's time first. beforeEvent(t) runs before the clock
    // moves to t (the runtime lets real time catch up there while requests wait).
    void advance(double target, const std::function<void(double)>& beforeEvent);

    void addTimer(const std::shared_ptr<TimerState>& timer);
    void cancel(TimerState& timer);
    void pause(TimerState& timer);
    void resume(const std::shared_ptr<TimerState>& timer);

    void addTransition(const std::shared_ptr<TransitionState>& transition);
    void cancel(TransitionState& transition);
    void pause(TransitionState& transition);
    void resume(const std::shared_ptr<TransitionState>& transition);
    void cancelAll(const DisplayObject* object);

    std::uint64_t nextSeq() { return ++seq_; }
    std::uint64_t serial() const { return serial_; }
    double now() const { return runtime_.now_; }
    // The scheduler of the current runtime when `owner` is its serial, else null.
    static Scheduler* of(std::uint64_t owner);

private:
    using Key = std::pair<double, std::uint64_t>;
    using Entry = std::variant<std::shared_ptr<TimerState>, std::shared_ptr<TransitionState>>;

    void moveClockTo(double time);
    void sampleTransitions();
    void sample(TransitionState& transition);
    void fire(const std::shared_ptr<TimerState>& timer);
    void complete(const std::shared_ptr<TransitionState>& transition);
    void enqueue(double time, std::uint64_t seq, Entry entry);
    void dequeue(double time, std::uint64_t seq);

    Runtime& runtime_;
    std::uint64_t serial_;
    std::uint64_t seq_ = 0;
    bool advancing_ = false;
    std::map<Key, Entry> queue_;
    std::vector<std::shared_ptr<TransitionState>> running_;
};

}  // namespace engine
