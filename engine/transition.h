#pragma once

// Transitions of position, scale, rotation and alpha on the engine clock.

#include <functional>
#include <memory>
#include <optional>

namespace engine {

class DisplayObject;
struct TransitionState;

enum class Easing { linear, inQuad, outQuad, inOutQuad, outBack, outExpo };

// Maps progress t in [0, 1] to eased progress; 0 -> 0 and 1 -> 1 for every easing.
float ease(Easing easing, float t);

struct TransitionOptions {
    std::optional<float> x{}, y{}, xScale{}, yScale{}, rotation{}, alpha{};
    double time = 500;
    double delay = 0;
    Easing easing = Easing::linear;
    std::function<void()> onComplete{};  // not called when cancelled or when the object was removed
};

class TransitionHandle {
public:
    TransitionHandle() = default;
    explicit TransitionHandle(std::shared_ptr<TransitionState> state) : state_(std::move(state)) {}
    void cancel();
    void pause();
    void resume();
    bool active() const;
    explicit operator bool() const { return active(); }

private:
    std::shared_ptr<TransitionState> state_;
};

namespace transition {

// Animates from the object's current values (read when the delay ends) to the targets.
TransitionHandle to(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);
// Sets the given values at once and animates back to the values the object had.
TransitionHandle from(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);
// Animates to the targets, then removes the object from the screen (and then runs the
// options' own onComplete).
TransitionHandle toThenRemove(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);
inline void cancel(TransitionHandle& handle) { handle.cancel(); }
// Cancels every transition running on the object.
void cancelAll(const DisplayObject* object);

}  // namespace transition
}  // namespace engine
