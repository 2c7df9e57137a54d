/*
 * Draws a labelled box for one count of a Round and redraws it after each game event. The number
 * is never stored: getValue derives it from the round, and text, colour and the end-of-level test
 * all start from that. A count-up works by holding back part of the count and releasing it one
 * step at a time. The round is kept by reference, so it must outlive the gauge.
 */
#include "play/gauge.h"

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

// Both limits are inclusive: with 30 and 10, a value of 30 is green, 29 and 10 are yellow, and 9
// is red.
engine::Color byWhatIsLeft(double value, double plenty, double some) {
    if (value >= plenty) return kPaleGreen;
    if (value >= some) return kPaleYellow;
    return kPaleRed;
}

}  // namespace

// GaugeBox ----------------------------------------------------------------------------

float GaugeBox::boxWidth() const { return Gauge::widthOf(type); }

void GaugeBox::build() {
    const float w = boxWidth();
    auto frame = engine::RoundedRect::create(this, 0, 0, w, Gauge::kHeight, kCornerRadius);
    frame->setFillColor(colors::verydarkblue);
    frame->setStrokeColor(colors::lumoGold);
    frame->strokeWidth = Gauge::kStrokeWidth;
    label_ = engine::Text::create(this, defaultFontText(app_, Gauge::labelOf(type), kLabelSize, colors::white));
    label_->anchorX = 0;
    label_->x = -w / 2 + kLabelInset;
    value_ = engine::Text::create(this, defaultFontText(app_, "", 21, colors::white));
    value_->anchorX = 1;
    value_->x = w / 2 - kValueInset;
    // Comes last because it writes and measures both texts.
    updateGauge();
}

// Subtracting from the live count lets changes during a count-up show as well: a count of 20 with
// 15 left to climb shows 5.
double GaugeBox::getValue() const { return round_.value(type) - climbLeft_; }

void GaugeBox::updateGauge() {
    // The texts are gone after destroy, and a late call then does nothing.
    if (!value_) return;
    value_->setText(formatCount(getValue()));
    value_->setFillColor(valueColor());
    fitLabel();
}

// A long value makes the label smaller rather than letting the two run together.
void GaugeBox::fitLabel() {
    const float room = boxWidth() - kLabelInset - kValueInset - kLabelValueGap - value_->width();
    // With 40 of room, a label 50 wide shrinks to 0.8. The scale stops at 11 / 16, even if room is
    // negative, and never exceeds 1; the floor of 1 on the width prevents division by zero.
    const float fit = std::clamp(room / std::max(label_->width(), 1.0f), kSmallestLabel / kLabelSize, 1.0f);
    label_->xScale = label_->yScale = fit;
}

engine::Color GaugeBox::valueColor() const { return Gauge::valueColorOf(type, getValue()); }

const std::string& GaugeBox::valueText() const {
    static const std::string none;
    return value_ ? value_->text() : none;
}

void GaugeBox::climbToValue(double target, std::function<void()> onDone) {
    climb_.cancel();
    // Holding back the whole target makes a gauge whose round stands at target start from 0.
    climbLeft_ = std::max(target, 0.0);
    updateGauge();
    if (target <= 0) {
        // With nothing to climb, onDone runs before this call returns.
        if (onDone) onDone();
        return;
    }
    auto steps = static_cast<int>(target);
    climb_ = engine::timer::performWithDelay(
        Gauge::climbInterval(target),
        [this, target, onDone](int) {
            app_.sounds->playEntry("dotBeeps", 12, 2, true);
            climbLeft_ -= 1;
            updateGauge();
            // With target 12 and an unchanged round, the twelfth step brings the value to 12 and
            // calls onDone.
            if (getValue() >= target && onDone) onDone();
        },
        steps, weak());
}

void GaugeBox::gameEvent(const GameEvent& event) {
    const double change = Round::changeOf(type, event);
    const double shown = getValue();
    // The round has already counted the event, so the tick sounds as the display reaches 5, 4, 3,
    // 2 and 1, but not 0.
    if (type == Gauge::kTypeTime && change == -1 && shown >= 1 && shown <= 5) {
        app_.sounds->play("tick", 1);
    }
    if (type != Gauge::kTypeScore && change > 0) app_.utils->pop(ptr(), 200, 1.2f);
    updateGauge();
}

// Judges the shown value, which is below the round's own count until a count-up has finished.
bool GaugeBox::shouldEndGame() const { return Round::endsLevel(type, getValue()); }

void GaugeBox::destroy() {
    climb_.cancel();
    listening_.reset();
    value_.reset();
    label_.reset();
    removeSelf();
}

// Gauge -------------------------------------------------------------------------------

Gauge::Gauge(PlayContext& app) : app_(app) {}

GaugeBoxPtr Gauge::create(engine::Group& parent, int type, const Round& round) {
    GaugeBoxPtr gauge(new GaugeBox(app_, round));
    // build reads type for the box's width and label, so it is set first.
    gauge->type = type;
    parent.insert(gauge);
    gauge->build();
    // The gauge owns its subscription; a shared pointer in the listener would make a cycle that
    // keeps the gauge alive.
    std::weak_ptr<GaugeBox> weakGauge = gauge;
    gauge->listening_ = app_.gameEvents->listen([weakGauge](const GameEvent& event) {
        if (auto target = weakGauge.lock()) target->gameEvent(event);
    });
    return gauge;
}

float Gauge::widthOf(int type) { return type == kTypeScore ? 115 : 90; }

const char* Gauge::labelOf(int type) {
    switch (type) {
        case kTypeScore: return "Score";
        case kTypeTime: return "Time";
        default: return "Moves";
    }
}

engine::Color Gauge::valueColorOf(int type, double value) {
    switch (type) {
        case kTypeTime: return byWhatIsLeft(value, 30, 10);
        case kTypeMoves: return byWhatIsLeft(value, 10, 5);
        default: return colors::yellow;
    }
}

// Aims at 600 ms in all: 20 steps take 30 ms each. The limits make 3 steps slower-paced at 100 ms
// each, and 100 steps last a full second at 10 ms.
double Gauge::climbInterval(double target) { return std::clamp(600 / target, 10.0, 100.0); }

}  // namespace glimmerly
