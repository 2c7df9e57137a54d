/*
 * Builds the lives popup on its own panel: a heading, the heart display, a button that asks
 * friends for a life and a close button. The number of lives is read once, and that one reading
 * decides both the heading and whether friends' gifts are fetched. The heart display is created
 * apart from the popup's other parts and is destroyed by the popup's onPopped handler.
 */
#include "screens/popup_ool.h"

#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/popup_parts.h"
#include "meta/friend_requests.h"
#include "meta/progress.h"
#include "screens/friends_gifts.h"
#include "screens/heart_display.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

constexpr float kPanelWidth = 280, kPanelHeight = 175, kPanelRadius = 5, kPanelOutline = 3;
constexpr float kTitleY = -66, kTitleSize = 24;
constexpr float kLivesY = -30;
constexpr float kAskY = 15;
constexpr float kCloseInset = 2;
constexpr engine::Color kTitleHighlight = colors::rgba255(0, 0, 0, 200);

const PillButton kAskButton{"images/button_ask_friends.png", 126.25f, 35, "Ask Friends", "ask_friends_button"};
}  // namespace

PopupPtr PopupOol::show(engine::Group* parent) {
    auto parts = popup_parts::open(app_, kModule, parent);
    auto& body = *parts.body;
    popup_parts::panel(body, kPanelWidth, kPanelHeight, colors::paleyellow, colors::orange, kPanelOutline,
                       kPanelRadius);
    popup_parts::meadow(body, kPanelWidth, kPanelHeight, kPanelOutline);

    // Chosen as it opens: a life accepted meanwhile does not change it.
    const auto lives = app_.progress->getLives();
    popup_parts::embossedText(app_, body, lives > 0 ? "Lives left" : "Out of lives", kTitleSize, colors::darkred,
                              kTitleHighlight, 0, kTitleY);

    auto display = app_.heartDisplay->create(&body, {}, true);
    display->y = kLivesY;

    popup_parts::pillButton(app_, body, kAskButton, 0, kAskY, [this, parent] { askFriends(parent); });
    // The button's centre is set in from the panel's corner by the inset and half its own size:
    // for a button 30 wide, x is 140 - 2 - 15 = 123. The top edge is at -87.5, as y grows
    // downwards.
    const float closeX = kPanelWidth / 2 - kCloseInset - app_.globals.closeDialogButton.width / 2;
    const float closeY = -kPanelHeight / 2 + kCloseInset + app_.globals.closeDialogButton.height / 2;
    popup_parts::closeButton(app_, body, closeX, closeY, popup_parts::closing(parts.popup));

    // Held weakly, so the handler does not keep the display alive and does nothing if it has gone
    // already.
    std::weak_ptr<LivesDisplay> weakDisplay = display;
    parts.popup->onPopped = [weakDisplay](bool) {
        if (auto shown = weakDisplay.lock()) shown->destroy();
    };
    popup_parts::growIn(parts);
    if (lives == 0) fetchFriendsGifts(app_, parent, true);
    return parts.popup;
}

void PopupOol::askFriends(engine::Group* parent) {
    app_.analytics->logEvent("Clicked Ask FB Friends");
    // The empty callback means that nothing is counted here after an ask, unlike an ask for
    // tickets.
    app_.friendRequests->askFriends(parent, kAskForLife, {});
}

}  // namespace glimmerly
