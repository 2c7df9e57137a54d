#pragma once

// One short transient message near the top of the screen; a new one replaces the old.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "lib/sounds.h"

namespace glimmerly {

struct LibContext;

// Absent values fall back to the skin, then to the built-in default.
struct ToastOptions {
    std::optional<float> fontSize;             // toastFontSize, 12
    std::optional<engine::Color> textColor;    // toastTextColor, white
    std::optional<engine::Color> bgColor;      // toastFillColor, black
    std::optional<float> strokeWidth;          // toastStrokeWidth, fontSize / 8
    std::optional<engine::Color> strokeColor;  // toastStrokeColor, gray
    std::optional<int> fontNum;                // defaultFont, slot 0
    std::optional<float> offsetY;              // toastPosition, screenHeight / 5 below screenTop
    std::optional<float> cornerRadius;         // toastCornerRadius, fontSize / 2
    float scale = 1;
    std::optional<float> width;                // wrap to this width
    std::optional<double> time;                // hide after this many ms
    bool grow = false;
    SoundRef sound;
};

class Toast {
public:
    static constexpr double kFadeMs = 200;
    static constexpr double kGrowMs = 200;
    static constexpr float kGrowFrom = 0.1f;

    explicit Toast(LibContext& app);
    ~Toast();

    void show(const std::string& text, const ToastOptions& options = {});
    // Fades the toast out; nothing when there is none.
    void hide();

    bool showing() const { return static_cast<bool>(toast_); }
    // The text of the toast on screen, empty when none.
    std::string text() const { return toast_ ? text_ : std::string(); }
    // The toast on screen (its text and frame), null when none.
    const std::shared_ptr<engine::Group>& group() const { return toast_; }
    // {"text", "color": [r, g, b]} of the toast on screen, or null.
    nlohmann::json snapshot() const;

private:
    void removeNow();

    LibContext& app_;
    std::shared_ptr<engine::Group> toast_;
    std::string text_;
    engine::Color textColor_;
    engine::TimerHandle hideTimer_;
    engine::TransitionHandle fade_;
    engine::TransitionHandle grow_;
};

}  // namespace glimmerly
