/*
 * Builds push buttons and carries a touch through to its action. A press starts in onBegan, which
 * notes time and place and starts the kit's single long-press timer; the release in onEnded
 * schedules activate, which restores the look and runs the action. whenBegan marks a live press: a
 * drag abort or a handled long press clears it, and the release then does nothing. Visible parts
 * are rebuilt from the public fields by render, so a changed field shows only after a redraw,
 * which setParam does itself.
 */
#include "lib/buttons.h"

#include <cmath>
#include <map>
#include <type_traits>

#include "engine/runtime.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/log.h"
#include "lib/screen.h"

namespace glimmerly {

namespace {

// A frameless text button still builds its frame at full size and draws it at this opacity.
constexpr float kFramelessAlpha = 0.005f;

// Numbers arrive as double and go into whatever numeric field the key names.
template <class T>
bool assignTo(T& field, const Button::ParamValue& value) {
    // bool is arithmetic in C++, so it is excluded by hand; otherwise a bool field would expect a
    // double and refuse true or false.
    constexpr bool numeric = !std::is_same_v<T, bool> &&
                             (std::is_arithmetic_v<T> || std::is_same_v<T, std::optional<float>>);
    using Held = std::conditional_t<numeric, double, T>;
    const Held* held = std::get_if<Held>(&value);
    if (!held) return false;
    if constexpr (std::is_same_v<T, std::optional<float>>) {
        // An optional size can be set this way but not emptied again, as no value stands for
        // absent.
        field = static_cast<float>(*held);
    } else {
        // For an int field the fraction is cut off: 2.9 becomes 2.
        field = static_cast<T>(*held);
    }
    return true;
}

using Setter = bool (*)(Button&, const Button::ParamValue&);

// Maps a field's name to a function that assigns it. The keys are string literals made by the
// macro, so the views stay valid for the whole run. A new field needs an entry here before
// setParam can reach it; sound and fnLongPress have none.
const std::map<std::string_view, Setter>& setters() {
#define GLIMMERLY_BUTTON_FIELD(name) \
    {#name, [](Button& b, const Button::ParamValue& v) { return assignTo(b.name, v); }}
    static const std::map<std::string_view, Setter> table = {
        GLIMMERLY_BUTTON_FIELD(id),           GLIMMERLY_BUTTON_FIELD(text),
        GLIMMERLY_BUTTON_FIELD(fontSize),     GLIMMERLY_BUTTON_FIELD(textColor),
        GLIMMERLY_BUTTON_FIELD(fontNum),      GLIMMERLY_BUTTON_FIELD(textAnchorX),
        GLIMMERLY_BUTTON_FIELD(textAnchorY),  GLIMMERLY_BUTTON_FIELD(emboss),
        GLIMMERLY_BUTTON_FIELD(bgColor),      GLIMMERLY_BUTTON_FIELD(strokeWidth),
        GLIMMERLY_BUTTON_FIELD(strokeColor),  GLIMMERLY_BUTTON_FIELD(frameless),
        GLIMMERLY_BUTTON_FIELD(marginX),      GLIMMERLY_BUTTON_FIELD(marginY),
        GLIMMERLY_BUTTON_FIELD(file),         GLIMMERLY_BUTTON_FIELD(fillColor),
        GLIMMERLY_BUTTON_FIELD(fixedWidth),   GLIMMERLY_BUTTON_FIELD(fixedHeight),
        GLIMMERLY_BUTTON_FIELD(alphaWhenEnabled), GLIMMERLY_BUTTON_FIELD(alphaWhenDisabled),
        GLIMMERLY_BUTTON_FIELD(disabled),     GLIMMERLY_BUTTON_FIELD(quiet),
        GLIMMERLY_BUTTON_FIELD(doubleClickThreshold), GLIMMERLY_BUTTON_FIELD(abortIfDragged),
    };
#undef GLIMMERLY_BUTTON_FIELD
    return table;
}

}  // namespace

// Button -------------------------------------------------------------------

Button::Button(Buttons& kit, bool graphical, ButtonAction action)
    : kit_(kit), graphical_(graphical), action_(std::move(action)) {}

bool Button::enabled() const { return !disabled && !kit_.buttonsDisabled(); }

// Derived defaults are not worked out again: raising fontSize from 24 to 48 keeps a marginX of 24,
// while the frame's corner radius, computed in render, grows from 12 to 24.
bool Button::setParam(std::string_view key, ParamValue value) {
    auto it = setters().find(key);
    if (it == setters().end() || !it->second(*this, value)) {
        kit_.app.log->print("Button::setParam: no field '" + std::string(key) + "' of that kind");
        return false;
    }
    render();
    return true;
}

// Throws away the visible parts and builds them anew from the fields, in their normal colours.
// Position is noted first and put back last, so a redraw leaves the button in its place.
void Button::render() {
    float keepX = x, keepY = y;
    if (label_) label_->removeSelf();
    if (frame_) frame_->removeSelf();
    if (picture_) picture_->removeSelf();
    label_.reset();
    frame_.reset();
    picture_.reset();

    if (graphical_) {
        picture_ = engine::Image::create(this, {file, engine::BaseDir::resources, fixedWidth.value_or(0),
                                                fixedHeight.value_or(0)});
        picture_->fillColor = fillColor;
        if (!text.empty()) makeLabel();
    } else {
        // The label comes first because the frame is measured from it: a label 100 wide with
        // marginX 24 gives a frame 148 wide, unless fixedWidth overrides it.
        makeLabel();
        float w = fixedWidth.value_or(label_->width() + 2 * marginX);
        float h = fixedHeight.value_or(label_->height() + 2 * marginY);
        frame_ = engine::RoundedRect::create(this, 0, 0, w, h, fontSize / 2);
        frame_->fillColor = bgColor;
        frame_->strokeWidth = strokeWidth;
        frame_->strokeColor = strokeColor;
        if (frameless) frame_->alpha = kFramelessAlpha;
        // Created after the label, the frame would otherwise cover it.
        frame_->toBack();
    }
    // Only the button's own flag dims it; the kit-wide switch blocks touches without changing the
    // look.
    alpha = disabled ? alphaWhenDisabled : alphaWhenEnabled;
    x = keepX;
    y = keepY;
}

// The font's vertical offset is a fraction of the font size: 0.1 at size 24 moves the text by 2.4.
void Button::makeLabel() {
    const auto& fonts = *kit_.app.fonts;
    engine::TextOptions options{text, 0, fonts.ttfFontOffset(fontNum) * fontSize, fonts.ttfFont(fontNum),
                                fontSize, textColor};
    if (emboss) {
        auto embossed = engine::EmbossedText::create(this, options);
        embossed->setEmbossColor(kKitEmbossHighlight, colors::none);
        label_ = embossed;
    } else {
        label_ = engine::Text::create(this, options);
    }
    label_->anchorX = textAnchorX;
    label_->anchorY = textAnchorY;
}

void Button::highlight() {
    // A picture button shows the press on its picture alone; a caption keeps its colour.
    if (picture_) {
        picture_->fillColor = colors::gray;
        return;
    }
    if (label_) label_->fillColor = colors::darkgray;
    if (frame_) {
        frame_->fillColor = colors::gray;
        frame_->strokeColor = colors::darkgray;
    }
}

void Button::backToNormal() {
    if (picture_) picture_->fillColor = fillColor;
    if (!graphical_) {
        if (label_) label_->fillColor = textColor;
        if (auto* embossed = dynamic_cast<engine::EmbossedText*>(label_.get()))
            embossed->setEmbossColor(kKitEmbossHighlight, colors::none);
        if (frame_) {
            frame_->fillColor = bgColor;
            frame_->strokeColor = strokeColor;
        }
    }
    // Every way out of a press comes through here, so the long-press check ends with the pressed
    // look.
    kit_.killLongPressCheckTimer();
}

bool Button::onTouch(const engine::TouchEvent& event) {
    if (!enabled()) return false;
    switch (event.phase) {
        case engine::TouchPhase::began:
            return onBegan(event);
        case engine::TouchPhase::moved:
            if (abortIfDragged && draggedTooFar(event)) {
                abortPress();
                return false;
            }
            return true;
        case engine::TouchPhase::ended:
            return onEnded(event);
        default:
            return true;
    }
}

bool Button::onBegan(const engine::TouchEvent& event) {
    auto& runtime = kit_.app.runtime;
    if (!quiet) kit_.app.sounds->playFast(sound);
    // Without focus a dragged-off finger never reaches us again, which is what
    // abortIfDragged buttons (on scrolling lists) want.
    if (!abortIfDragged) runtime.setFocus(this, event.id);
    highlight();
    whenBegan = runtime.now();
    beganX = event.x;
    beganY = event.y;
    kit_.startLongPressCheck(*this);
    return true;
}

bool Button::onEnded(const engine::TouchEvent& event) {
    auto& runtime = kit_.app.runtime;
    if (abortIfDragged) {
        if (draggedTooFar(event)) {
            abortPress();
            return false;
        }
    } else {
        runtime.setFocus(nullptr, event.id);
    }
    // The press was already used up by a long press or a drag abort.
    if (!whenBegan) return false;

    // A press of 20 ms waits a further 30 ms before acting; one of 80 ms acts with no added delay.
    double now = runtime.now();
    // A very short tap would never show the pressed look without the delay.
    double delay = now - *whenBegan < Buttons::kShortPressMs ? Buttons::kShortPressDelayMs : 0;
    // An activation still waiting out its delay counts as the last one, or two
    // quick releases inside the delay would both act.
    bool tooSoon = activationPending_ || (lastActivated && now - *lastActivated < doubleClickThreshold);
    if (tooSoon) kit_.app.log->print("Warning: tooSoon for button " + text);
    // With the default threshold of 200 and an activation at 1000, a release at 1150 is too soon
    // and one at 1200 acts. A release that is too soon still schedules activate, because the
    // pressed look has to be undone.
    if (!tooSoon) activationPending_ = true;
    whenBegan.reset();

    std::weak_ptr<engine::DisplayObject> self = weak();
    engine::timer::performWithDelay(
        delay,
        [self, tooSoon](int) {
            // The action may close the popup that owns this button.
            if (auto keep = std::static_pointer_cast<Button>(self.lock())) keep->activate(tooSoon);
        },
        1, self);
    return true;
}

bool Button::draggedTooFar(const engine::TouchEvent& event) const {
    // At 160 pixels per inch the limit is 9.6 pixels, so a finger moved 8 across and 6 down, a
    // distance of 10, aborts the press.
    float limit = Buttons::kDragAbortInches * kit_.app.screen->pixelsPerInch;
    return std::hypot(event.x - beganX, event.y - beganY) >= limit;
}

void Button::abortPress() {
    backToNormal();
    whenBegan.reset();
}

void Button::activate(bool tooSoon) {
    backToNormal();
    // Leaves activationPending_ alone, since it belongs to the earlier release that is still
    // waiting.
    if (tooSoon) return;
    activationPending_ = false;
    // Flag and time are settled before the action, which runs last because it may close the owner
    // of this button.
    lastActivated = kit_.app.runtime.now();
    auto action = action_;
    action();
}

void Button::onLongPressCheck() {
    // The handle is emptied first because backToNormal cancels whatever it holds, which would be
    // the timer now firing.
    kit_.longPressCheckTimer_ = {};
    backToNormal();
    // Without a long-press action only the look returns to normal, and the later release still
    // clicks.
    if (!fnLongPress) return;
    // Cleared even if the action is refused below, so a hold never also counts as a click.
    whenBegan.reset();
    double now = kit_.app.runtime.now();
    if (lastTimeTookAction && now - *lastTimeTookAction <= doubleClickThreshold) return;
    lastTimeTookAction = now;
    // A copy, because the action may reassign this public field while it runs.
    auto action = fnLongPress;
    action();
}

// Buttons ------------------------------------------------------------------

Buttons::Buttons(LibContext& app) : app(app) {}

ButtonPtr Buttons::newPlainText(std::string text, ButtonAction action, ButtonOptions options) {
    // The argument wins; the option is only a fallback for an empty one.
    if (text.empty() && options.text) text = *options.text;
    options.text = std::move(text);
    return make(false, std::move(action), options);
}

ButtonPtr Buttons::newGraphical(std::string file, ButtonAction action, ButtonOptions options) {
    if (file.empty() && options.file) file = *options.file;
    options.file = std::move(file);
    return make(true, std::move(action), options);
}

ButtonPtr Buttons::newBackButton(engine::Group* group, ButtonAction action) {
    ButtonOptions options;
    options.id = "back_button";
    options.fixedWidth = kBackButtonWidth;
    options.fixedHeight = kBackButtonHeight;
    options.group = group;
    auto button = newGraphical("images/back_button.png", std::move(action), options);
    const Screen& screen = *app.screen;
    // Half the size is added because x and y place the button's centre: with screenLeft 0, x is
    // 26.8.
    button->x = screen.screenLeft + kBackButtonWidth / 2;
    button->y = screen.screenTop + kBackButtonHeight / 2;
    return button;
}

ButtonPtr Buttons::make(bool graphical, ButtonAction action, const ButtonOptions& o) {
    // The constructor is private and open to this class as a friend, so std::make_shared could not
    // call it.
    ButtonPtr button(new Button(*this, graphical, std::move(action)));
    Button& b = *button;
    b.id = o.id;
    b.text = o.text.value_or("");
    b.fontSize = o.fontSize;
    b.textColor = o.textColor;
    b.fontNum = o.fontNum.value_or(app.globals.defaultFont);
    b.textAnchorX = o.textAnchorX;
    b.textAnchorY = o.textAnchorY;
    b.emboss = o.emboss;
    b.bgColor = o.bgColor;
    // Size 24 gives a stroke of 2, and size 30 gives 2.5, rounded up to 3.
    b.strokeWidth = o.strokeWidth.value_or(std::ceil(o.fontSize / 12));
    b.strokeColor = o.strokeColor;
    b.frameless = o.frameless;
    b.marginX = o.marginX.value_or(o.fontSize);
    b.marginY = o.marginY.value_or(o.fontSize / 3);
    b.file = o.file.value_or("");
    b.fillColor = o.fillColor;
    b.fixedWidth = o.fixedWidth;
    b.fixedHeight = o.fixedHeight;
    b.alphaWhenEnabled = o.alphaWhenEnabled;
    b.alphaWhenDisabled = o.alphaWhenDisabled;
    b.disabled = o.disabled;
    b.sound = o.sound ? o.sound : app.sounds->get("_button_click_fast");
    b.quiet = o.quiet;
    b.doubleClickThreshold = o.doubleClickThreshold;
    b.abortIfDragged = o.abortIfDragged;
    b.fnLongPress = o.fnLongPress;

    b.render();
    engine::parentOrStage(o.group).insert(button);
    // A plain reference, since a shared pointer held by the button's own listener would keep the
    // button alive for good.
    if (b.action_) b.setTouchListener([&b](const engine::TouchEvent& event) { return b.onTouch(event); });
    return button;
}

void Buttons::startLongPressCheck(Button& button) {
    // One timer serves the whole kit, so a new press ends the check of the previous one.
    longPressCheckTimer_.cancel();
    std::weak_ptr<engine::DisplayObject> self = button.weak();
    longPressCheckTimer_ = engine::timer::performWithDelay(
        kLongPressMs,
        [self](int) {
            if (auto keep = std::static_pointer_cast<Button>(self.lock())) keep->onLongPressCheck();
        },
        1, self);
}

void Buttons::killLongPressCheckTimer() {
    longPressCheckTimer_.cancel();
    longPressCheckTimer_ = {};
}

}  // namespace glimmerly
