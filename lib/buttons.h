#pragma once

// The kit's push buttons: a text label on a rounded frame, or a picture with an
// optional caption. Both share the press feedback, the click, the protection
// against double activation and the long-press check.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/display.h"
#include "engine/timer.h"
#include "lib/colors.h"
#include "lib/sounds.h"

namespace glimmerly {

struct LibContext;
class Buttons;

using ButtonAction = std::function<void()>;

// The highlight of the kit's embossed texts (button labels, message popup bodies).
inline constexpr engine::Color kKitEmbossHighlight = colors::rgba255(0, 0, 0, 128);

// Absent fields take the kit's defaults, some of which derive from other fields.
struct ButtonOptions {
    std::optional<std::string> text;          // text button: used when the text argument is empty
    float fontSize = 24;
    engine::Color textColor = colors::white;
    std::optional<int> fontNum;               // defaultFont
    float textAnchorX = 0.5f, textAnchorY = 0.5f;
    bool emboss = false;
    engine::Color bgColor = colors::buttonOrange;
    std::optional<float> strokeWidth;         // fontSize / 12 rounded up
    engine::Color strokeColor = colors::none;
    bool frameless = false;
    std::optional<float> marginX, marginY;    // fontSize, fontSize / 3
    std::optional<std::string> file;          // picture button: used when the file argument is empty
    engine::Color fillColor = colors::white;
    std::optional<float> fixedWidth, fixedHeight;
    float alphaWhenEnabled = 1, alphaWhenDisabled = 0.2f;
    bool disabled = false;
    SoundRef sound;                           // null: the kit's low-latency click
    bool quiet = false;
    double doubleClickThreshold = 200;
    bool abortIfDragged = false;
    ButtonAction fnLongPress;
    engine::Group* group = nullptr;
    std::string id;                           // stable id for the automation driver
};

class Button : public engine::Group {
public:
    using ParamValue = std::variant<bool, double, std::string, engine::Color>;

    // Set by the screen that owns the button; the automation driver taps by it.
    std::string id;

    std::string text;
    float fontSize = 24;
    engine::Color textColor;
    int fontNum = 0;
    float textAnchorX = 0.5f, textAnchorY = 0.5f;
    bool emboss = false;
    engine::Color bgColor;
    float strokeWidth = 2;
    engine::Color strokeColor;
    bool frameless = false;
    float marginX = 24, marginY = 8;
    std::string file;
    engine::Color fillColor;
    std::optional<float> fixedWidth, fixedHeight;
    float alphaWhenEnabled = 1, alphaWhenDisabled = 0.2f;
    bool disabled = false;
    SoundRef sound;
    bool quiet = false;
    double doubleClickThreshold = 200;
    bool abortIfDragged = false;
    ButtonAction fnLongPress;

    // Run-time state. Absent times mean "never".
    std::optional<double> lastActivated;
    std::optional<double> whenBegan;
    float beganX = 0, beganY = 0;
    std::optional<double> lastTimeTookAction;

    // Sets one field by name and redraws in place. False (and a log line) for an
    // unknown key or a value of the wrong kind.
    bool setParam(std::string_view key, ParamValue value);
    bool setParam(std::string_view key, bool value) { return setParam(key, ParamValue(value)); }
    bool setParam(std::string_view key, double value) { return setParam(key, ParamValue(value)); }
    bool setParam(std::string_view key, int value) { return setParam(key, ParamValue(double(value))); }
    bool setParam(std::string_view key, std::string value) {
        return setParam(key, ParamValue(std::move(value)));
    }
    bool setParam(std::string_view key, const char* value) { return setParam(key, std::string(value)); }
    bool setParam(std::string_view key, engine::Color value) { return setParam(key, ParamValue(value)); }

    void highlight();
    void backToNormal();

    bool listens() const { return static_cast<bool>(action_); }
    // Whether a touch would reach the action now (not disabled, kit switched on).
    bool enabled() const;
    engine::Text* label() const { return label_.get(); }
    engine::RoundedRect* frame() const { return frame_.get(); }
    engine::Image* picture() const { return picture_.get(); }

private:
    friend class Buttons;
    Button(Buttons& kit, bool graphical, ButtonAction action);
    void render();
    void makeLabel();
    bool onTouch(const engine::TouchEvent& event);
    bool onBegan(const engine::TouchEvent& event);
    bool onEnded(const engine::TouchEvent& event);
    bool draggedTooFar(const engine::TouchEvent& event) const;
    void abortPress();
    void activate(bool tooSoon);
    void onLongPressCheck();

    Buttons& kit_;
    bool graphical_;
    ButtonAction action_;
    bool activationPending_ = false;
    std::shared_ptr<engine::Text> label_;
    std::shared_ptr<engine::RoundedRect> frame_;
    std::shared_ptr<engine::Image> picture_;
};

using ButtonPtr = std::shared_ptr<Button>;

class Buttons {
public:
    static constexpr double kLongPressMs = 500;
    static constexpr double kShortPressMs = 50;
    static constexpr double kShortPressDelayMs = 30;
    static constexpr float kDragAbortInches = 0.06f;

    explicit Buttons(LibContext& app);

    // A button created without an action is drawn but listens to no touches.
    ButtonPtr newPlainText(std::string text, ButtonAction action, ButtonOptions options = {});
    ButtonPtr newGraphical(std::string file, ButtonAction action, ButtonOptions options = {});
    // The screens' back button: the back picture in the top-left corner of the visible
    // screen, id "back_button".
    static constexpr float kBackButtonWidth = 53.6f, kBackButtonHeight = 52.3f;
    ButtonPtr newBackButton(engine::Group* group, ButtonAction action);

    void disableButtons() { allDisabled_ = true; }
    void enableButtons() { allDisabled_ = false; }
    bool buttonsDisabled() const { return allDisabled_; }
    void killLongPressCheckTimer();

    LibContext& app;

private:
    friend class Button;
    ButtonPtr make(bool graphical, ButtonAction action, const ButtonOptions& options);
    void startLongPressCheck(Button& button);

    bool allDisabled_ = false;
    engine::TimerHandle longPressCheckTimer_;
};

}  // namespace glimmerly
