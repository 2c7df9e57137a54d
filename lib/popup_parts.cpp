/*
 * Assembles popups from shared pieces. open comes first: it pushes the group on the stack and
 * returns it with its dimming layer and an empty body, which the caller fills through panel,
 * meadow, the buttons and the texts, all placed relative to the body's centre. growIn then
 * animates what open returned. closing and runWhenPopped tie the caller's code to the moment the
 * popup leaves the stack.
 */
#include "lib/popup_parts.h"

#include "engine/transition.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/lib_context.h"
#include "lib/screen.h"

namespace glimmerly::popup_parts {

namespace {

constexpr float kGrowFrom = 0.7f;
constexpr double kGrowMs = 300;
constexpr double kDarkenMs = 200;
constexpr float kShadowDrop = 4;
constexpr float kShadowAlpha = 0.25f;
constexpr float kCaptionSizeToHeight = 0.45f;
constexpr float kMeadowHeight = 34;

}  // namespace

PopupParts open(LibContext& app, const std::string& module, engine::Group* parent, float dimScale) {
    const Screen& screen = *app.screen;
    PopupParts parts;
    parts.popup = PopupGroup::create(*app.popups, module, parent);
    app.popups->push(parts.popup);
    parts.dim = engine::Rect::create(parts.popup.get(), screen.centerX, screen.centerY, screen.screenWidth * dimScale,
                                     screen.screenHeight * dimScale);
    parts.dim->fillColor = colors::black;
    parts.dim->alpha = kDimAlpha;
    parts.dim->setTouchListener([](const engine::TouchEvent&) { return true; });
    parts.body = engine::Group::create(parts.popup.get());
    parts.body->x = screen.centerX;
    parts.body->y = screen.centerY;
    return parts;
}

void growIn(const PopupParts& parts) {
    // The start values are set at once and the transitions lead back to the resting state that
    // open left: scale 0.7 to 1 in 300 ms, overshooting a little because of outBack, and dimming 0
    // to 0.67 in 200 ms. A popup that skips this call simply appears finished.
    parts.body->xScale = parts.body->yScale = kGrowFrom;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1;
    grow.time = kGrowMs;
    grow.easing = engine::Easing::outBack;
    engine::transition::to(parts.body, grow);
    parts.dim->alpha = 0;
    engine::TransitionOptions darken;
    darken.alpha = kDimAlpha;
    darken.time = kDarkenMs;
    engine::transition::to(parts.dim, darken);
}

void runWhenPopped(PopupGroup& popup, std::function<void()> onClosed) {
    // This replaces whatever onPopped held. That suits popups from open, whose dimming layer is a
    // child of the popup; a popup from Popups::create needs its own onPopped to take its layer off
    // the stage.
    popup.onPopped = [onClosed = std::move(onClosed)](bool) {
        if (onClosed) onClosed();
    };
}

ButtonAction closing(const PopupPtr& popup, std::function<void()> then) {
    // The action usually sits in a button inside the popup, so a strong pointer would make the
    // popup keep itself alive. Once the popup is gone the action does nothing, not even `then`.
    // Otherwise close pops the stack and runs onPopped before `then` starts, so `then` may open
    // the next popup.
    std::weak_ptr<PopupGroup> weak = popup;
    return [weak, then = std::move(then)] {
        auto shown = weak.lock();
        if (!shown) return;
        auto next = then;  // closing ends the button that holds this action
        shown->close();
        if (next) next();
    };
}

std::shared_ptr<engine::RoundedRect> panel(engine::Group& body, float width, float height, engine::Color fill,
                                           engine::Color outline, float outlineWidth, float cornerRadius) {
    // The shadow is created before the face so that the face covers it, leaving only a 4 unit edge
    // visible below. Only the face is returned; resizing it later leaves the shadow as it was.
    auto shadow = engine::RoundedRect::create(&body, 0, kShadowDrop, width, height, cornerRadius);
    shadow->fillColor = colors::black;
    shadow->alpha = kShadowAlpha;
    auto face = engine::RoundedRect::create(&body, 0, 0, width, height, cornerRadius);
    face->fillColor = fill;
    face->strokeColor = outline;
    face->strokeWidth = outlineWidth;
    return face;
}

void meadow(engine::Group& body, float panelWidth, float panelHeight, float outlineWidth) {
    engine::ImageOptions strip;
    strip.file = "images/popup_meadow.png";
    strip.width = panelWidth - 2 * outlineWidth;
    strip.height = kMeadowHeight;
    // The strip is placed by its centre, so half its height is taken off as well: a panel 200 high
    // with an outline of 3 gives 100 - 3 - 17 = 80, and the strip runs from 63 to 97, where the
    // outline begins.
    engine::Image::create(&body, strip)->y = panelHeight / 2 - outlineWidth - kMeadowHeight / 2;
}

ButtonPtr closeButton(LibContext& app, engine::Group& body, float x, float y, ButtonAction action) {
    const auto& look = app.globals.closeDialogButton;
    ButtonOptions options;
    options.fixedWidth = look.width;
    options.fixedHeight = look.height;
    options.id = "close_button";
    options.group = &body;
    auto button = app.buttons->newGraphical(look.file, std::move(action), options);
    button->x = x;
    button->y = y;
    return button;
}

ButtonOptions pillOptions(const PillButton& look) {
    ButtonOptions options;
    options.fixedWidth = look.width;
    options.fixedHeight = look.height;
    options.text = look.caption;
    // The caption scales with the picture: a pill 40 high gets size 18.
    options.fontSize = std::round(look.height * kCaptionSizeToHeight);
    options.textColor = look.captionColor;
    options.emboss = true;
    options.id = look.id;
    return options;
}

ButtonPtr pillButton(LibContext& app, engine::Group& body, const PillButton& look, float x, float y, ButtonAction action) {
    ButtonOptions options = pillOptions(look);
    options.group = &body;
    auto button = app.buttons->newGraphical(look.file, std::move(action), options);
    button->x = x;
    button->y = y;
    return button;
}

std::shared_ptr<engine::Text> text(LibContext& app, engine::Group& body, const std::string& text, float size,
                                   engine::Color color, float x, float y) {
    return engine::Text::create(&body, defaultFontText(app, text, size, color, x, y));
}

std::shared_ptr<engine::EmbossedText> embossedText(LibContext& app, engine::Group& body, const std::string& text,
                                                   float size, engine::Color color, engine::Color highlight,
                                                   float x, float y) {
    auto embossed = engine::EmbossedText::create(&body, defaultFontText(app, text, size, color, x, y));
    embossed->setEmbossColor(highlight, colors::none);
    return embossed;
}

}  // namespace glimmerly::popup_parts
