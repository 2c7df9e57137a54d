#pragma once

// The engine clock's event queue: timers and transition ends, each at its own time.
// Runtime::step() jumps from event to event, so idle time costs nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/runtime.h"

namespace engine {

// Far beyond any real run (about 73,000 years), and small enough that the sum of two
// times up to it still fits.
constexpr Micros kEndOfTime = std::numeric_limits<Micros>::max() / 4;

// Logs a time that is not a number; it counts as 0.
Micros notANumber(const char* what);

// A delay, length or step in ms as whole microseconds for the queue: rounded, at least 0,
// at most kEndOfTime, and 0 (with a log line) for one that is not a number.
inline Micros queueMicros(double ms, const char* what) {
    if (std::isnan(ms)) return notANumber(what);
    const double micros = ms * 1000;
    if (micros <= 0) return 0;
    // Truncating a positive value plus a half rounds it to the nearest microsecond.
    return micros >= double(kEndOfTime) ? kEndOfTime : static_cast<Micros>(micros + 0.5);
}

// time + span, held at kEndOfTime; both in [0, kEndOfTime].
constexpr Micros later(Micros time, Micros span) { return std::min(time + span, kEndOfTime); }

struct TimerState {
    std::uint64_t owner = 0;  // serial of the scheduler it belongs to
    std::uint64_t seq = 0;    // creation order, breaks ties between equal times
    Micros delay = 0;
    int iterations = 1;       // 0 = forever
    int count = 0;            // firings so far
    Micros due = 0;
    Micros remaining = 0;     // while paused
    bool queued = false;
    bool firing = false;
    bool paused = false;
    bool finished = false;    // fired for the last time, cancelled, or its object went away
    bool bound = false;
    std::weak_ptr<DisplayObject> boundTo;
    std::function<void(int)> callback;
};

// One animated property: its target, its start once the delay is over, and the value
// it was last given.
struct TransitionTrack {
    float DisplayObject::*field = nullptr;
    float from = 0, to = 0, given = 0;
};

struct TransitionState {
    std::uint64_t owner = 0;
    std::uint64_t seq = 0;
    std::weak_ptr<DisplayObject> object;
    DisplayObject* target = nullptr;  // the object while `object` has not expired; cancelAll's identity
    std::vector<TransitionTrack> tracks;
    Micros start = 0, end = 0;  // engine time of the delay's end and of the last frame
    Micros pausedAt = 0;
    std::optional<Micros> sampledAt;  // when the tracks were last given their values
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
    void advance(Micros target, const std::function<void(Micros)>& beforeEvent);

    void addTimer(const std::shared_ptr<TimerState>& timer);
    void cancel(TimerState& timer);
    void pause(TimerState& timer);
    void resume(const std::shared_ptr<TimerState>& timer);

    void addTransition(const std::shared_ptr<TransitionState>& transition);
    void cancel(TransitionState& transition);
    void pause(TransitionState& transition);
    void resume(const std::shared_ptr<TransitionState>& transition);
    void cancelAll(const DisplayObject* object);

    // When the display may next change by itself: now while a transition is under way,
    // else the next timer, transition start or end; nothing when nothing is due.
    std::optional<Micros> nextChange() const;

    std::uint64_t nextSeq() { return ++seq_; }
    std::uint64_t serial() const { return serial_; }
    Micros now() const { return runtime_.now_; }
    // The scheduler of the current runtime when `owner` is its serial, else null.
    static Scheduler* of(std::uint64_t owner);

private:
    using Key = std::pair<Micros, std::uint64_t>;
    using Entry = std::variant<std::shared_ptr<TimerState>, std::shared_ptr<TransitionState>>;

    void moveClockTo(Micros time);
    void sampleTransitions();
    void sample(TransitionState& transition);
    void fire(const std::shared_ptr<TimerState>& timer);
    void complete(const std::shared_ptr<TransitionState>& transition);
    void enqueue(Micros time, std::uint64_t seq, Entry entry);
    void dequeue(Micros time, std::uint64_t seq);

    Runtime& runtime_;
    std::uint64_t serial_;
    std::uint64_t seq_ = 0;
    bool advancing_ = false;
    std::map<Key, Entry> queue_;
    std::vector<std::shared_ptr<TransitionState>> running_;
};

}  // namespace engine
