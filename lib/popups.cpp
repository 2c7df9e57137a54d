/*
 * Keeps the stack of open popups and builds the generic message popup. Closing goes through
 * Popups::pop, which takes the top entry off the stack and the screen and then tells it through
 * onPopped; PopupGroup::close is a shortcut to the same call. Popups::create pushes an empty
 * group, lets MessageLayout fill its content from the top down, and only then sizes the panel,
 * because the size depends on what was laid out. The stack shares ownership of its popups with the
 * display tree.
 */
#include "lib/popups.h"

#include <algorithm>

#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/log.h"
#include "lib/screen.h"
#include "lib/string_extensions.h"
#include "lib/utils.h"
#include "lib/web_view.h"

namespace glimmerly {

namespace {

constexpr float kImageShrinkStep = 0.95f;
constexpr float kImageWidthMargin = 20, kImageHeightMargin = 90;
constexpr float kWebViewMaxSide = 400;
constexpr float kWebViewWidthMargin = 20, kWebViewHeightMargin = 80;
constexpr float kButtonGap = 4;
constexpr float kButtonSpread = 60;

// Shrinks 5 % at a time until the picture fits the screen with room for the rest of the popup.
void shrinkToFit(engine::DisplayObject& picture, const Screen& screen) {
    float maxW = screen.screenWidth - kImageWidthMargin, maxH = screen.screenHeight - kImageHeightMargin;
    // width() and height() are taken as unscaled, so the scale is multiplied in, and any
    // imageScale set before counts. Both axes shrink together to keep the proportions: a picture
    // 400 wide with 300 available takes six steps and ends near 294.
    while (picture.width() * picture.xScale > maxW || picture.height() * picture.yScale > maxH) {
        picture.xScale *= kImageShrinkStep;
        picture.yScale *= kImageShrinkStep;
    }
}

// Lays the message popup's blocks out top-down from the screen's centre line.
class MessageLayout {
public:
    // The members are initialised in the order they are declared, not the order written here:
    // screen_ and fontNum_ must stay declared before font_, offset_ and y_, which are computed
    // from them.
    MessageLayout(LibContext& app, const MessagePopupOptions& o, PopupGroup& popup, engine::Group& content)
        : app_(app),
          o_(o),
          popup_(popup),
          content_(content),
          screen_(*app.screen),
          fontNum_(o.fontNum.value_or(app.globals.defaultFont)),
          font_(app.fonts->ttfFont(fontNum_)),
          offset_(app.fonts->ttfFontOffset(fontNum_)),
          gap_(o.fontSize + o.lineSpacingAdjust),
          y_(screen_.halfHeight) {}

    // Returns the y reached below the last block.
    float build() {
        // Each block starts at y_ and moves it down by its own height plus a gap, so a block that
        // is left out takes no space.
        if (!o_.title.empty()) addTitle();
        if (!o_.image.empty() && o_.directory) addPicture();
        if (!o_.url.empty()) addWebView();
        if (!o_.text.empty()) addText();
        if (!o_.okText.empty()) addButtons();
        return y_;
    }

private:
    void addTitle() {
        int size = getFontSizeThatFit(o_.title, static_cast<int>(o_.titleFontSize.value_or(o_.fontSize)),
                                      o_.textWidth, font_);
        auto title = engine::Text::create(&content_, {o_.title, screen_.halfWidth, y_ + offset_ * size, font_,
                                                      static_cast<float>(size), o_.titleColor});
        // Anchored at its top edge, the title starts at y_ and its height can be added as it is.
        title->anchorY = 0;
        y_ += title->height() + gap_;
    }

    void addPicture() {
        auto picture = engine::Image::create(&content_, {o_.image, *o_.directory});
        if (o_.imageScale) picture->xScale = picture->yScale = *o_.imageScale;
        shrinkToFit(*picture, screen_);
        picture->anchorY = 0;
        picture->x = screen_.halfWidth;
        picture->y = y_;
        y_ += picture->height() * picture->yScale + gap_;
        if (!o_.imageCallBackFn) return;
        picture->name = "image_button";
        picture->setTouchListener([popup = &popup_, fn = o_.imageCallBackFn, dontPop = o_.dontPop](
                                      const engine::TouchEvent& event) {
            if (event.phase != engine::TouchPhase::began) return true;
            auto callBack = fn;  // closing ends this listener
            // Closing comes before the callback because pop takes whatever is on top: a popup
            // opened by the callback would otherwise be the one removed.
            if (!dontPop) popup->close();
            callBack();
            return true;
        });
    }

    void addWebView() {
        float w = std::min(screen_.screenWidth - kWebViewWidthMargin, kWebViewMaxSide);
        float h = std::min(screen_.screenHeight - kWebViewHeightMargin, kWebViewMaxSide);
        newWebView(app_, &content_, screen_.halfWidth, y_, w, h, o_.url);
        y_ += h + gap_;
    }

    void addText() {
        auto text = app_.utils->newTextWithWrap(&content_, o_.text, o_.textWidth, fontNum_, o_.fontSize, gap_,
                                                o_.textColor, o_.embossed);
        // The kit's emboss is lighter than the wrapped text's own.
        for (const auto& line : text->lines()) {
            if (auto* embossed = dynamic_cast<engine::EmbossedText*>(line.get()))
                embossed->setEmbossColor(kKitEmbossHighlight, colors::none);
        }
        auto box = text->localBounds();
        text->x = screen_.halfWidth;
        // The wrapped text's box need not begin at its origin, so yMin is taken off to bring the
        // top of the box to y_ plus the font's offset. With yMin at -8 the text moves down by 8.
        text->y = y_ + offset_ * o_.fontSize - box.yMin;
        y_ += box.height() + gap_ / 2;
    }

    // The cancel button is made only alongside an OK button; with an empty okText, cancelText has
    // no effect.
    void addButtons() {
        auto ok = makeButton(o_.okText, o_.okTextColor, o_.okBtnBgColor, o_.okBtnFrameless, o_.okCallBackFn,
                             "ok_button");
        ok->x = screen_.halfWidth;
        ok->y = y_ + ok->height() / 2;
        if (!o_.cancelText.empty()) {
            auto cancel = makeButton(o_.cancelText, o_.cancelTextColor, o_.cancelBtnBgColor,
                                     o_.cancelBtnFrameless, o_.cancelCallBackFn, "cancel_button");
            cancel->y = ok->y;
            ok->x = screen_.halfWidth + kButtonSpread + o_.okXOffset;
            cancel->x = screen_.halfWidth - kButtonSpread + o_.cancelXOffset;
            // Long captions would put one button's touch area over the other's: they move
            // apart, each by half.
            const float overlap = (cancel->x + cancel->width() / 2) - (ok->x - ok->width() / 2) + kButtonGap;
            // Measured after the caller's x offsets, so a collision caused by those is undone too.
            // With no offsets and two buttons 130 wide, the edges cross by 10, the gap makes that
            // 14, and each button moves 7, which leaves exactly 4 between them.
            if (overlap > 0) {
                ok->x += overlap / 2;
                cancel->x -= overlap / 2;
            }
            cancel_ = cancel;
        }
        y_ += ok->height();
        // The OK button's setting decides for both. With buttons 40 high, they move down 10 and y_
        // grows by 60 in total, leaving 10 free above and 10 below.
        if (!o_.okBtnFrameless) {
            // A visible frame needs air below it inside the panel.
            ok->y += ok->height() / 4;
            if (cancel_) cancel_->y += cancel_->height() / 4;
            y_ += ok->height() / 2;
        }
    }

    // Both buttons are built here so that they share the message's font, size, quiet and dontPop
    // settings; only caption, colours, frame, callback and id differ.
    ButtonPtr makeButton(const std::string& label, engine::Color textColor, engine::Color bgColor,
                         bool frameless, std::function<void()> callBack, std::string id) {
        ButtonOptions options;
        options.textColor = textColor;
        options.bgColor = bgColor;
        options.frameless = frameless;
        options.fontSize = o_.buttonFontSize.value_or(o_.fontSize + 2);
        options.fontNum = fontNum_;
        options.quiet = o_.quiet;
        options.alphaWhenEnabled = 1;
        options.group = &content_;
        options.id = std::move(id);
        PopupGroup* popup = &popup_;
        return app_.buttons->newPlainText(
            label,
            [popup, callBack = std::move(callBack), dontPop = o_.dontPop] {
                if (!dontPop) popup->close();
                if (callBack) callBack();
            },
            options);
    }

    LibContext& app_;
    const MessagePopupOptions& o_;
    PopupGroup& popup_;
    engine::Group& content_;
    const Screen& screen_;
    int fontNum_;
    std::string font_;
    float offset_;
    float gap_;
    float y_;
    ButtonPtr cancel_;
};

}  // namespace

// PopupGroup ----------------------------------------------------------------

std::shared_ptr<PopupGroup> PopupGroup::create(Popups& popups, std::string module, engine::Group* parent) {
    // The constructor is private, which rules out std::make_shared. The new group is on display
    // but not yet on the stack; the caller has to push it.
    std::shared_ptr<PopupGroup> group(new PopupGroup(popups));
    group->module = std::move(module);
    engine::parentOrStage(parent).insert(group);
    return group;
}

// Removes the top popup, whichever that is, so it should be called only while this one is on top.
// onPopped then receives false.
void PopupGroup::close() { popups_.pop(); }

// Popups -------------------------------------------------------------------

Popups::Popups(LibContext& app) : app(app) {}

void Popups::push(PopupPtr group) { popupStack_.push_back(std::move(group)); }

void Popups::pop(bool usedHardwareBackButton) {
    if (popupStack_.empty()) {
        app.log->print(std::string("popups.pop() called but #popupStack==0, usedHardwareBackButton=") +
                       (usedHardwareBackButton ? "true" : "false"));
        return;
    }
    // The local pointer keeps the popup alive until onPopped has returned. By then the popup has
    // left both the stack and the screen, so the callback sees the stack without it and may push
    // another.
    PopupPtr top = std::move(popupStack_.back());
    popupStack_.pop_back();
    top->removeSelf();
    if (top->onPopped) top->onPopped(usedHardwareBackButton);
}

PopupPtr Popups::getTopPopup() const { return popupStack_.empty() ? nullptr : popupStack_.back(); }

// Nothing can mean either an empty stack or a top popup without a type.
std::optional<std::string> Popups::getTypeOfTopPopup() const {
    if (popupStack_.empty()) return std::nullopt;
    return popupStack_.back()->type;
}

// The stack is checked again after each pop, so a popup pushed by an onPopped along the way is
// popped as well.
void Popups::popOffAll(bool usedHardwareBackButton) {
    while (!popupStack_.empty()) pop(usedHardwareBackButton);
}

PopupPtr Popups::create(const MessagePopupOptions& options) {
    const Screen& screen = *app.screen;
    auto popup = PopupGroup::create(*this, "popups");
    popup->type = options.type;
    push(popup);

    // This layer goes on the stage and not into the popup, so removing the popup does not remove
    // it.
    auto dim = engine::Rect::create(nullptr, screen.centerX, screen.centerY, screen.screenWidth,
                                    screen.screenHeight);
    dim->fillColor = colors::black;
    dim->alpha = options.dimAlpha;
    dim->isHitTestable = true;
    dim->setTouchListener([](const engine::TouchEvent&) { return true; });

    auto content = engine::Group::create(popup.get());
    float finalY = MessageLayout(app, options, *popup, *content).build();
    // The blocks run downwards from the screen's centre line, so moving them up by half their
    // height centres them: with the line at 240 and 100 of content, 240 to 340 becomes 190 to 290.
    content->y -= content->height() / 2;

    const Globals& skin = app.globals;
    float panelW = options.fixedWidth.value_or(content->width() + options.bgMargin);
    // The margin is the total for both sides: a layout that went from 240 to 340 with a margin of
    // 20 gives a panel 120 high. A fixed size replaces the sum, margin included.
    float panelH = options.fixedHeight.value_or(finalY - screen.halfHeight + options.bgMargin);
    auto panel = engine::RoundedRect::create(popup.get(), screen.halfWidth, screen.halfHeight, panelW, panelH,
                                             options.bgCornerRadius);
    panel->fillColor = options.bgColor.value_or(skin.dialogFillColor);
    panel->alpha = options.bgAlpha;
    panel->strokeWidth = options.bgStrokeWidth.value_or(skin.dialogStrokeWidth);
    panel->strokeColor = options.bgStrokeColor.value_or(skin.dialogStrokeColor);
    // The panel was created after the content and the dimming layer after the popup, so the order
    // is put right here: content over panel, then the whole popup over the layer.
    panel->toFront();
    content->toFront();
    popup->toFront();

    std::weak_ptr<engine::DisplayObject> dimLayer = dim;
    // Anyone who sets onPopped on the returned popup must call this one too, or the dimming layer
    // stays on the stage and goes on swallowing touches.
    popup->onPopped = [dimLayer](bool) {
        if (auto layer = dimLayer.lock()) layer->removeSelf();
    };
    return popup;
}

nlohmann::json Popups::snapshot() const {
    auto stack = nlohmann::json::array();
    for (const auto& popup : popupStack_) {
        stack.push_back({{"module", popup->module},
                         {"type", popup->type ? nlohmann::json(*popup->type) : nlohmann::json(nullptr)}});
    }
    return stack;
}

}  // namespace glimmerly
