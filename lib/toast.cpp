/*
 * Builds a toast as a group holding the text and a rounded frame sized to it, then places, scales
 * and optionally times it. show() first clears whatever is on screen through removeNow(), which
 * cancels the timer and both transitions and drops the group. hide() ends there too, once its fade
 * completes, so toast_ stays set and showing() stays true during the fade.
 */
#include "lib/toast.h"

#include "engine/runtime.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/popups.h"
#include "lib/screen.h"
#include "lib/utils.h"

namespace glimmerly {

namespace {

constexpr float kWrappedLineHeight = 1.25f;  // times the font size
constexpr float kBuiltInFontSize = 12;
// Over an open popup the usual place falls on the popup's own first lines ("Level 5",
// the inbox's first row): there the toast keeps to the band along the screen's top.
constexpr float kOverPopupMargin = 4;

// An option wins over the skin's value, and the skin's over the built-in default.
template <class T>
T resolve(const std::optional<T>& option, const std::optional<T>& skin, T builtIn) {
    return option.value_or(skin.value_or(builtIn));
}

}  // namespace

Toast::Toast(LibContext& app) : app_(app) {}

Toast::~Toast() { removeNow(); }

void Toast::show(const std::string& text, const ToastOptions& o) {
    const Globals& skin = app_.globals;
    const Screen& screen = *app_.screen;
    float fontSize = resolve(o.fontSize, skin.toastFontSize, kBuiltInFontSize);
    float strokeWidth = resolve(o.strokeWidth, skin.toastStrokeWidth, fontSize / 8);
    float cornerRadius = resolve(o.cornerRadius, skin.toastCornerRadius, fontSize / 2);
    // The watch's tiny screen needs bigger letters, but the same frame proportions.
    if (app_.device.isGear) fontSize *= 2;
    int fontNum = o.fontNum.value_or(skin.defaultFont);
    float offset = app_.fonts->ttfFontOffset(fontNum) * fontSize;

    // Cancels the old toast's hide timer as well, which would otherwise cut the new one short.
    removeNow();
    toast_ = engine::Group::create(nullptr);
    text_ = text;
    textColor_ = resolve(o.textColor, skin.toastTextColor, colors::white);

    engine::Bounds box;
    if (o.width) {
        auto lines = app_.utils->newTextWithWrap(toast_.get(), text, *o.width, fontNum, fontSize,
                                                 fontSize * kWrappedLineHeight, textColor_, false);
        box = lines->localBounds();
        // Moves the wrapped block so its vertical middle lies at offset: bounds from 0 to 30 with
        // offset 2 give y = -13.
        lines->y = offset - (box.yMin + box.yMax) / 2;
    } else {
        auto line = engine::Text::create(
            toast_.get(), {text, 0, offset, app_.fonts->ttfFont(fontNum), fontSize, textColor_});
        box = line->localBounds();
    }
    auto frame = engine::RoundedRect::create(toast_.get(), 0, 0, box.width() + 2 * fontSize,
                                             box.height() + 0.5f * fontSize, cornerRadius);
    frame->fillColor = resolve(o.bgColor, skin.toastFillColor, colors::black);
    frame->strokeWidth = strokeWidth;
    frame->strokeColor = resolve(o.strokeColor, skin.toastStrokeColor, colors::gray);
    // The frame can only be made after the text is measured, so it is sent behind the text here.
    frame->toBack();

    toast_->x = screen.halfWidth;
    const bool overPopup = app_.popups && app_.popups->getTopPopup();
    // Half the frame's height plus the stroke and the margin: a font size of 12 with a 14-high box
    // and a 1.5 stroke gives 7 + 3 + 1.5 + 4 = 15.5 below screenTop. An offsetY or a skin position
    // still wins over it.
    const float topBand = box.height() / 2 + 0.25f * fontSize + strokeWidth + kOverPopupMargin;
    toast_->y = screen.screenTop + resolve(o.offsetY, skin.toastPosition, overPopup ? topBand : screen.screenHeight / 5);
    if (o.sound) app_.sounds->play(o.sound);

    if (o.grow) {
        toast_->xScale = toast_->yScale = kGrowFrom;
        engine::TransitionOptions grow;
        grow.xScale = grow.yScale = o.scale;
        grow.time = kGrowMs;
        grow_ = engine::transition::to(toast_, grow);
    } else {
        toast_->xScale = toast_->yScale = o.scale;
    }
    if (o.time) {
        hideTimer_ = engine::timer::performWithDelay(*o.time, [this](int) { hide(); }, 1, toast_->weak());
    }
}

void Toast::hide() {
    if (!toast_) return;
    // A second hide() during a fade replaces that fade with a new one of full length.
    fade_.cancel();
    engine::TransitionOptions fade;
    fade.alpha = 0;
    fade.time = kFadeMs;
    fade.onComplete = [this] { removeNow(); };
    fade_ = engine::transition::to(toast_, fade);
}

void Toast::removeNow() {
    hideTimer_.cancel();
    fade_.cancel();
    grow_.cancel();
    if (toast_) toast_->removeSelf();
    toast_.reset();
}

nlohmann::json Toast::snapshot() const {
    if (!toast_) return nullptr;
    auto rgb = colors::to255(textColor_);
    return {{"text", text_}, {"color", {rgb[0], rgb[1], rgb[2]}}};
}

}  // namespace glimmerly
