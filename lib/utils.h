#pragma once

// Small animation routines, word-wrapped text, geometry helpers and the app-wide
// stashes of timers and transitions that scenes cancel when they leave the screen.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/timer.h"
#include "engine/transition.h"

namespace glimmerly {

struct LibContext;

// Per-object animation values. Callers set the tuning fields they want before
// starting an animation; the running handles are kept here too.
struct AnimationFields {
    std::optional<double> pulseTimeBigger, delayBigger, pulseTimeSmaller, delaySmaller;
    std::optional<float> scaleBigger, alphaBigger, scaleSmaller, alphaSmaller;
    engine::TransitionHandle pulse;

    std::optional<float> origX, origY;
    float xDiff1 = 0, yDiff1 = 0, xDiff2 = 0, yDiff2 = 0;
    std::optional<double> pulseTime1, pulseTime2, delay1, delay2;
    engine::TransitionHandle pulseMove;
};

// Lines of word-wrapped text in one group.
class WrappedText : public engine::Group {
public:
    static std::shared_ptr<WrappedText> create(engine::Group* parent);
    void setTextColor(engine::Color color);
    const std::vector<std::shared_ptr<engine::Text>>& lines() const { return lines_; }

private:
    friend class Utils;
    WrappedText() = default;
    std::vector<std::shared_ptr<engine::Text>> lines_;
};

class Utils {
public:
    explicit Utils(LibContext& app);
    ~Utils();

    std::map<std::string, engine::TimerHandle> timerStash;
    std::map<std::string, engine::TransitionHandle> transitionStash;
    void cancelAllTimersAndTransitions();
    // A stash key naming this object and a purpose ("0x5581...popbigger").
    static std::string stashKey(const engine::DisplayObject& object, const std::string& purpose);

    // The animation values of an object, made on first use; forgotten with the object.
    AnimationFields& fields(const engine::DisplayPtr& object);

    void pop(const engine::DisplayPtr& object, double time = 200, float scale = 1.2f);
    // The endless animations: the pulse, the drift between two points and repeated legs.
    // With calm motion they stand still at rest; they start again when it ends.
    void pulseToBigger(const engine::DisplayPtr& object);
    void pulseToSmaller(const engine::DisplayPtr& object);
    // Needs origX and origY set by the caller.
    void pulseMove1(const engine::DisplayPtr& object);
    void pulseMove2(const engine::DisplayPtr& object);
    void shakeGroup(const engine::DisplayPtr& group, float amount = 10);
    // Runs the legs one after the other and starts over without end, the running leg
    // kept in the transition stash under stashKey so that a scene's hide stops it.
    void repeatLegs(const engine::DisplayPtr& object, std::vector<engine::TransitionOptions> legs,
                    const std::string& stashKey);
    // Calm motion on: every endless animation stops at once (a pulse back at its full
    // size); off: they all start again.
    void calmMotion(bool calm);
    bool motionIsCalm() const { return calm_; }

    // Reveals the text one character every perChar ms after startDelay; returns the
    // estimated total time. A second call on the same text replaces the first.
    double typeOutTextObject(const std::shared_ptr<engine::Text>& text, double startDelay, double perChar,
                             bool clicky, std::function<void()> onDone = {});

    std::shared_ptr<WrappedText> newTextWithWrap(engine::Group* parent, const std::string& text, float maxWidth,
                                                 int fontSlot, float fontSize, float lineHeight,
                                                 engine::Color color, bool embossed, float anchorX = 0.5f);

    static void removeAllDisplayObjects(engine::Group& group);
    // A documents image scaled so its larger side is size; null when it does not load.
    static std::shared_ptr<engine::Image> newImageMakeSquare(engine::Group* parent, const std::string& fileName,
                                                             float size);
    static float distance(float x1, float y1, float x2, float y2);

private:
    using Leg = void (Utils::*)(const engine::DisplayPtr&);
    std::function<void()> nextLeg(const engine::DisplayPtr& object, Leg leg);
    struct TypeOut;
    void typeNextCharacter(const std::shared_ptr<TypeOut>& typeOut);
    void clickForTyping();

    // An endless animation of an object, kept so calm motion can stop and restart it.
    enum class Endless { pulse, drift, legs };
    struct EndlessAnimation {
        std::weak_ptr<engine::DisplayObject> object;
        std::function<void(const engine::DisplayPtr&)> start, stop;
    };
    // Remembers the animation; true when it may run now.
    bool endless(const engine::DisplayPtr& object, Endless kind, std::function<void(const engine::DisplayPtr&)> start,
                 std::function<void(const engine::DisplayPtr&)> stop);

    LibContext& app_;
    bool calm_ = false;
    std::map<std::pair<const engine::DisplayObject*, Endless>, EndlessAnimation> endless_;
    std::map<const engine::DisplayObject*, std::pair<std::weak_ptr<engine::DisplayObject>, AnimationFields>>
        fields_;
    std::map<const engine::DisplayObject*, std::shared_ptr<TypeOut>> typeOuts_;
};

}  // namespace glimmerly
