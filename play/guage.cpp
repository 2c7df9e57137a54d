/*
 * Shows one count of a Round as a coloured number beside a label, refreshed by game events. Every
 * refresh goes through updateGuage, which sets the text before fitting the label, since the fit
 * depends on the new text's width. While a count-up runs, a timer lowers climbLeft_ and the shown
 * number rises to meet the round. GaugeBox in play/gauge.cpp has the same logic in its own
 * classes, so a change here does not reach it.
 */
#include "play/guage.h"

#include <algorithm>

#include "core/count_text.h"
#include "engine/runtime.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/sounds.h"
#include "lib/utils.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr float kCornerRadius = 8;
constexpr float kLabelInset = 7;
constexpr float kValueInset = 4;
constexpr float kLabelSize = 16, kSmallestLabel = 11;
// A label never touches its value: a space's width stays between them.
constexpr float kLabelValueGap = 5;
constexpr engine::Color kPaleGreen = colors::rgba255(199, 245, 199);
constexpr engine::Color kPaleYellow = colors::rgba255(231, 224, 120);
constexpr engine::Color kPaleRed = colors::rgba255(239, 175, 163);

// Expects plenty to be at least some, as the higher limit is tested first and a value equal to a
// limit passes it.
engine::Color byWhatIsLeft(double value, double plenty, double some) {
    if (value >= plenty) return kPaleGreen;
    if (value >= some) return kPaleYellow;
    return kPaleRed;
}

}  // namespace

// GuageBox ----------------------------------------------------------------------------

float GuageBox::boxWidth() const { return Guage::widthOf(type); }

void GuageBox::build() {
    const float w = boxWidth();
    auto frame = engine::RoundedRect::create(this, 0, 0, w, Guage::HEIGHT, kCornerRadius);
    frame->setFillColor(colors::verydarkblue);
    frame->setStrokeColor(colors::lumo_gold);
    frame->strokeWidth = Guage::STROKE_WIDTH;
    label_ = engine::Text::create(this, defaultFontText(app_, Guage::labelOf(type), kLabelSize, colors::white));
    // Anchored at its left edge, so shrinking the label keeps its start in place; the value is
    // anchored right and grows towards it.
    label_->anchorX = 0;
    label_->x = -w / 2 + kLabelInset;
    value_ = engine::Text::create(this, defaultFontText(app_, "", 21, colors::white));
    value_->anchorX = 1;
    value_->x = w / 2 - kValueInset;
    updateGuage();
}

// Derived on each call from the round, so there is no second count to keep in step.
double GuageBox::getValue() const { return round_.value(type) - climbLeft_; }

void GuageBox::updateGuage() {
    // Covers calls after destroy has let go of the texts.
    if (!value_) return;
    value_->setText(formatCount(getValue()));
    value_->setFillColor(valueColor());
    fitLabel();
}

// A long value makes the label smaller rather than letting the two run together.
void GuageBox::fitLabel() {
    // A 90-wide box leaves 90 - 7 - 4 - 5 = 74 for both texts, so a value 34 wide leaves the label
    // 40.
    const float room = boxWidth() - kLabelInset - kValueInset - kLabelValueGap - value_->width();
    const float fit = std::clamp(room / std::max(label_->width(), 1.0f), kSmallestLabel / kLabelSize, 1.0f);
    label_->xScale = label_->yScale = fit;
}

engine::Color GuageBox::valueColor() const { return Guage::valueColorOf(type, getValue()); }

const std::string& GuageBox::valueText() const {
    static const std::string none;
    return value_ ? value_->text() : none;
}

void GuageBox::climbToValue(double target, std::function<void()> onDone) {
    // Stops an earlier count-up first, or two timers would both lower climbLeft_.
    climb_.cancel();
    climbLeft_ = std::max(target, 0.0);
    updateGuage();
    // Zero or less starts no timer, and this also keeps climbInterval from dividing by zero.
    if (target <= 0) {
        if (onDone) onDone();
        return;
    }
    // One step is one point, so a target of 25 gives 25 beeps, 24 ms apart.
    auto steps = static_cast<int>(target);
    climb_ = engine::timer::performWithDelay(
        Guage::climbInterval(target),
        [this, target, onDone](int) {
            app_.sounds->playEntry("dotBeeps", 12, 2, true);
            climbLeft_ -= 1;
            updateGuage();
            if (getValue() >= target && onDone) onDone();
        },
        steps, weak());
}

void GuageBox::gameEvent(const GameEvent& event) {
    const double change = Round::changeOf(type, event);
    const double shown = getValue();
    // Only a loss of exactly one second ticks, and only with 1 to 5 showing; other drops in time
    // are silent.
    if (type == Guage::TYPE_TIME && change == -1 && shown >= 1 && shown <= 5) {
        app_.sounds->play("tick", 1);
    }
    // Gained time or moves make the box pop; the score is left out.
    if (type != Guage::TYPE_SCORE && change > 0) app_.utils->pop(ptr(), 200, 1.2f);
    updateGuage();
}

bool GuageBox::shouldEndGame() const { return Round::endsLevel(type, getValue()); }

void GuageBox::destroy() {
    // The timer's callback uses a bare this, so it is stopped before anything is released.
    climb_.cancel();
    listening_.reset();
    value_.reset();
    label_.reset();
    // Comes last, as the parent may hold the final reference to this box.
    removeSelf();
}

// Guage -------------------------------------------------------------------------------

Guage::Guage(PlayContext& app) : app_(app) {}

GuageBoxPtr Guage::create(engine::Group& parent, int type, const Round& round) {
    GuageBoxPtr gauge(new GuageBox(app_, round));
    // Must precede build, which chooses the width, the label and the count by type.
    gauge->type = type;
    parent.insert(gauge);
    gauge->build();
    std::weak_ptr<GuageBox> weakGauge = gauge;
    gauge->listening_ = app_.gameEvents->listen([weakGauge](const GameEvent& event) {
        // Locking keeps the box alive while it handles the event, and skips a box that is already
        // gone.
        if (auto target = weakGauge.lock()) target->gameEvent(event);
    });
    return gauge;
}

float Guage::widthOf(int type) { return type == TYPE_SCORE ? 115 : 90; }

const char* Guage::labelOf(int type) {
    switch (type) {
        case TYPE_SCORE: return "Score";
        case TYPE_TIME: return "Time";
        default: return "Moves";
    }
}

engine::Color Guage::valueColorOf(int type, double value) {
    // Uses the shown value, so a count-up to 40 seconds passes from red to yellow at 10 and to
    // green at 30.
    switch (type) {
        case TYPE_TIME: return byWhatIsLeft(value, 30, 10);
        case TYPE_MOVES: return byWhatIsLeft(value, 10, 5);
        default: return colors::yellow;
    }
}

// From 6 to 60 steps the whole climb lasts 600 ms; fewer steps finish sooner at 100 ms each, more
// take longer at 10 ms each.
double Guage::climbInterval(double target) { return std::clamp(600 / target, 10.0, 100.0); }

}  // namespace glimmerly
