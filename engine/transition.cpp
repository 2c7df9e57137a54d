/*
 * Animates float fields of a display object, writing them whenever a running transition is
 * sampled. to() builds the shared state and queues its end; sample() computes the fields from the
 * clock, and complete() marks the transition finished and runs onComplete. from() and
 * toThenRemove() rearrange their options and hand over to to(). Progress depends only on the start
 * and end times, so a pause is made good by shifting both.
 */
#include "engine/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/util.h"

namespace engine {

namespace {

using Scheduler = Runtime::Scheduler;

// The properties a transition can animate, paired with their option slots.
struct Property {
    std::optional<float> TransitionOptions::*option;
    float DisplayObject::*field;
};
constexpr Property kProperties[] = {
    {&TransitionOptions::x, &DisplayObject::x},
    {&TransitionOptions::y, &DisplayObject::y},
    {&TransitionOptions::xScale, &DisplayObject::xScale},
    {&TransitionOptions::yScale, &DisplayObject::yScale},
    {&TransitionOptions::rotation, &DisplayObject::rotation},
    {&TransitionOptions::alpha, &DisplayObject::alpha},
};

// Single-threaded, so an object whose weak pointer has not expired is alive (and no
// lock is taken: sampling runs for every transition at every event).
bool objectGone(const TransitionState& transition) {
    // The order matters: target is a raw pointer and may be followed only once the weak pointer is
    // known not to have expired.
    return transition.object.expired() || transition.target->removed();
}

// Sampled at this very time already, and no callback has changed what it gave since:
// sampling again would give every track the value it has.
bool sampledAsItStands(const TransitionState& transition, Micros now) {
    if (transition.sampledAt != now) return false;
    return std::all_of(transition.tracks.begin(), transition.tracks.end(), [&](const TransitionTrack& track) {
        return (*transition.target).*track.field == track.given;
    });
}

}  // namespace

float ease(Easing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
        case Easing::linear:
            return t;
        case Easing::inQuad:
            return t * t;
        case Easing::outQuad:
            return t * (2 - t);
        case Easing::inOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        // Overshoots before settling: t = 0.5 gives about 1.088, so a track passes its target and
        // comes back.
        case Easing::outBack: {
            constexpr float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Easing::outExpo:
            // The formula alone would end at 1 - 2^-10, about 0.999, so the end is returned as
            // exactly 1.
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

void TransitionHandle::cancel() {
    if (!state_) return;
    if (auto* scheduler = Scheduler::of(state_->owner)) scheduler->cancel(*state_);
}

void TransitionHandle::pause() {
    if (!state_) return;
    if (auto* scheduler = Scheduler::of(state_->owner)) scheduler->pause(*state_);
}

void TransitionHandle::resume() {
    if (!state_) return;
    if (auto* scheduler = Scheduler::of(state_->owner)) scheduler->resume(state_);
}

bool TransitionHandle::active() const {
    return state_ && !state_->finished && Scheduler::of(state_->owner) != nullptr;
}

void Runtime::Scheduler::addTransition(const std::shared_ptr<TransitionState>& transition) {
    running_.push_back(transition);
    transition->queued = true;
    enqueue(transition->end, transition->seq, transition);
}

// The object keeps the values it was last given; nothing is put back or moved on to the target.
void Runtime::Scheduler::cancel(TransitionState& transition) {
    if (transition.queued) dequeue(transition.end, transition.seq);
    transition.queued = false;
    transition.finished = true;
    transition.onComplete = nullptr;
}

void Runtime::Scheduler::pause(TransitionState& transition) {
    if (transition.finished || transition.paused) return;
    transition.paused = true;
    transition.pausedAt = now();
    if (transition.queued) dequeue(transition.end, transition.seq);
    transition.queued = false;
}

void Runtime::Scheduler::resume(const std::shared_ptr<TransitionState>& transition) {
    if (transition->finished || !transition->paused) return;
    transition->paused = false;
    Micros shift = now() - transition->pausedAt;
    transition->start = later(transition->start, shift);
    transition->end = later(transition->end, shift);
    transition->queued = true;
    enqueue(transition->end, transition->seq, transition);
}

void Runtime::Scheduler::cancelAll(const DisplayObject* object) {
    for (auto& transition : running_) {
        // The object is only compared by address, never followed; entries stay in running_, marked
        // finished.
        if (transition->target == object && !transition->finished) cancel(*transition);
    }
}

void Runtime::Scheduler::sample(TransitionState& transition) {
    if (transition.finished || transition.paused) return;
    if (objectGone(transition)) {
        cancel(transition);
        return;
    }
    if (now() < transition.start || sampledAsItStands(transition, now())) return;
    DisplayObject& object = *transition.target;
    // Starting values are read at the first sample after the delay, so changes made to the object
    // while it waited are taken up rather than overwritten with older values.
    if (!transition.started) {
        for (auto& track : transition.tracks) track.from = object.*track.field;
        transition.started = true;
    }
    Micros length = transition.end - transition.start;
    // A transition with no length counts as complete at once, which also avoids dividing by zero.
    float progress = length > 0 ? static_cast<float>(double(now() - transition.start) / double(length)) : 1;
    float eased = ease(transition.easing, progress);
    for (auto& track : transition.tracks) {
        // At the end the target itself is stored, since the interpolated sum could miss it by a
        // rounding error. The value is kept in given so that a later change by other code can be
        // noticed.
        track.given = progress >= 1 ? track.to : track.from + (track.to - track.from) * eased;
        object.*track.field = track.given;
    }
    transition.sampledAt = now();
}

void Runtime::Scheduler::complete(const std::shared_ptr<TransitionState>& transition) {
    if (transition->finished) return;
    if (objectGone(*transition)) {
        cancel(*transition);
        return;
    }
    transition->finished = true;
    // Moved to a local so that cancelling this transition from within onComplete does not destroy
    // the function being run. No field is written here; the final values come from sample().
    auto onComplete = std::move(transition->onComplete);
    if (onComplete) onComplete();
}

namespace transition {

TransitionHandle to(const std::shared_ptr<DisplayObject>& object, TransitionOptions options) {
    if (!object) {
        consoleLog("transition.to: no object");
        return {};
    }
    auto& scheduler = Runtime::current().scheduler();
    auto state = std::make_shared<TransitionState>();
    state->owner = scheduler.serial();
    state->seq = scheduler.nextSeq();
    state->object = object;
    state->target = object.get();
    for (const auto& property : kProperties) {
        // The 0 is only a placeholder for from until the first sample. With no property set there
        // are no tracks, and the transition still runs its time and calls onComplete.
        if (const auto& value = options.*property.option) state->tracks.push_back({property.field, 0, *value});
    }
    state->start = later(scheduler.now(), queueMicros(options.delay, "transition delay"));
    state->end = later(state->start, queueMicros(options.time, "transition time"));
    state->easing = options.easing;
    state->onComplete = std::move(options.onComplete);
    scheduler.addTransition(state);
    return TransitionHandle(state);
}

TransitionHandle toThenRemove(const std::shared_ptr<DisplayObject>& object, TransitionOptions options) {
    // Held weakly so that the pending callback does not keep the object alive; if it is gone by
    // then, only the removal is skipped.
    std::weak_ptr<DisplayObject> weak = object;
    options.onComplete = [weak, then = std::move(options.onComplete)] {
        if (auto done = weak.lock()) done->removeSelf();
        if (then) then();
    };
    return to(object, std::move(options));
}

TransitionHandle from(const std::shared_ptr<DisplayObject>& object, TransitionOptions options) {
    if (!object) {
        consoleLog("transition.from: no object");
        return {};
    }
    for (const auto& property : kProperties) {
        auto& value = options.*property.option;
        if (!value) continue;
        float original = (*object).*property.field;
        (*object).*property.field = *value;
        // Swaps the two values: an object at alpha 1 given alpha 0 is set to 0 now, and 1 becomes
        // the target. During a delay it already shows the given value.
        value = original;
    }
    return to(object, std::move(options));
}

void cancelAll(const DisplayObject* object) {
    if (Runtime::exists()) Runtime::current().scheduler().cancelAll(object);
}

}  // namespace transition
}  // namespace engine
