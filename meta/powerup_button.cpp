/*
 * Builds the buttons that show how many of a powerup the player holds and runs an action when one
 * is pressed. create reads the stock from the player's progress, assembles picture, count and
 * optional badge, and routes touches to the box's touch method. The stock is read once, at
 * creation; a later change shows when updateCountDisplay is called with the new number. A press
 * lives in justBegan from touch down to release or cancel.
 */
#include "meta/powerup_button.h"

#include <algorithm>
#include <limits>

#include "engine/runtime.h"
#include "engine/transition.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/sounds.h"
#include "meta/meta_context.h"
#include "meta/progress.h"
#include "core/powerups.h"

namespace glimmerly {

namespace {

constexpr float kCountX = 13;
constexpr float kBadgeSize = 20;
constexpr float kBadgeX = 22.5f, kBadgeY = 14.5f;
constexpr float kPopScale = 1.2f;
constexpr double kPopTime = 150;

}  // namespace

void PowerupButtonBox::updateCountDisplay(int newCount) {
    count = newCount;
    // The number changes at once; the pop that follows is only for show.
    if (countText_) countText_->setText(std::to_string(count));
    engine::TransitionOptions grow;
    grow.xScale = kPopScale;
    grow.yScale = kPopScale;
    grow.time = kPopTime;
    engine::transition::to(ptr(), grow);
    engine::TransitionOptions shrink;
    shrink.xScale = 1;
    shrink.yScale = 1;
    shrink.time = kPopTime;
    // Starting 1 ms after the growth ends keeps the two transitions from working on the scale at
    // the same time: growth runs from 0 to 150 ms, shrinking from 151 to 301.
    shrink.delay = kPopTime + 1;
    engine::transition::to(ptr(), shrink);
}

bool PowerupButtonBox::touch(const engine::TouchEvent& event) {
    // Without an action the button takes no touch at all, so it neither clicks nor turns gray.
    if (!touchCallback) return false;
    auto& runtime = app_.runtime;
    switch (event.phase) {
        case engine::TouchPhase::began:
            app_.sounds->playFast("_button_click_fast");
            runtime.setFocus(this, event.id);
            frame_->setFillColor(colors::gray);
            justBegan = true;
            return true;
        case engine::TouchPhase::moved:
            // Sliding does not drop the press, and the release below checks no position, so it
            // counts wherever the finger lifts.
            return true;
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled: {
            runtime.setFocus(nullptr, event.id);
            // A release that follows no press on this button runs nothing and is not taken.
            if (!justBegan) return false;
            justBegan = false;
            frame_->setFillColor(colors::white);
            if (event.phase == engine::TouchPhase::ended) {
                // The action may tear the button down; keep it alive while it runs.
                auto keep = ptr();
                // Runs a copy, so the action can replace or clear touchCallback without destroying
                // the function that is running. Press state and colour are already reset by then,
                // and a cancelled touch stops at that reset.
                auto action = touchCallback;
                action();
            }
            return true;
        }
    }
    return true;
}

PowerupButton::PowerupButton(MetaContext& app) : app_(app) {}

int PowerupButton::stockOf(int type) const {
    std::int64_t stock = 0;
    switch (type) {
        case kPowerupReshuffler: stock = app_.progress->getPowerupReshuffleCount(); break;
        case kPowerupPopper: stock = app_.progress->getPowerupPopCount(); break;
        case kPowerupYinYang: stock = app_.progress->getPowerupYinyangCount(); break;
        default: break;
    }
    // Clamped before narrowing, so a stock of 3000000000 becomes 2147483647 instead of wrapping to
    // a negative number. An unknown type has stock 0.
    return static_cast<int>(std::clamp<std::int64_t>(stock, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int PowerupButton::countToShow(int type) const {
    const int stock = stockOf(type);
    // A negative stock is logged and shown as 0: for -2 the log gets -2 and the button reads 0.
    if (stock >= 0) return stock;
    app_.log->print("powerup " + std::string(powerupName(type)) + ": the record holds a stock of " +
                    std::to_string(stock));
    return 0;
}

std::string PowerupButton::imageFile(int type) {
    return "images/powerup_" + std::string(powerupName(type)) + ".png";
}

PowerupButtonBoxPtr PowerupButton::create(engine::Group& parent, int type, std::function<void()> onPress,
                                          bool withBadge) {
    PowerupButtonBoxPtr button(new PowerupButtonBox(app_));
    parent.insert(button);
    button->type = type;
    button->name = "powerup_" + std::to_string(type);
    // An empty onPress is allowed and makes a button that only displays its count.
    button->touchCallback = std::move(onPress);
    button->count = countToShow(type);

    engine::ImageOptions frame;
    frame.file = imageFile(type);
    frame.width = PowerupButtonBox::kFrameWidth;
    frame.height = PowerupButtonBox::kFrameHeight;
    button->frame_ = engine::Image::create(button.get(), frame);

    button->countText_ =
        engine::EmbossedText::create(button.get(), defaultFontText(app_, std::to_string(button->count), 14,
                                                                   colors::white, kCountX, 0));
    button->countText_->setEmbossColor(colors::rgba255(0, 0, 0, 32), colors::none);

    if (withBadge) {
        engine::ImageOptions badge;
        badge.file = "images/powerup_badge.png";
        badge.width = kBadgeSize;
        badge.height = kBadgeSize;
        auto image = engine::Image::create(button.get(), badge);
        image->x = kBadgeX;
        image->y = kBadgeY;
    }
    // The button holds the listener, so the listener must not own the button, or neither would
    // ever be freed. Once the button is gone, lock gives null and the touch is refused.
    std::weak_ptr<PowerupButtonBox> weakButton = button;
    button->setTouchListener([weakButton](const engine::TouchEvent& event) {
        auto target = weakButton.lock();
        return target && target->touch(event);
    });
    return button;
}

}  // namespace glimmerly
