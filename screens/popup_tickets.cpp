/*
 * Shows the tickets popup with a big ticket and a button for asking friends, and looks for
 * friends' gifts once it has closed. Both later steps need the parent group, so show keeps only a
 * weak reference to it and looks it up again when each one runs.
 */
#include "screens/popup_tickets.h"

#include "screens/friends_gifts.h"
#include "screens/popup_ask_friends_tickets.h"
#include "screens/screens_context.h"
#include "screens/tickets_panel.h"

namespace glimmerly {

namespace {

const PillButton kAskButton{"images/button_ask_friends.png", PopupTickets::kAskWidth, PopupTickets::kAskHeight,
                            "Ask Friends", "ask_friends_button"};

}  // namespace

PopupPtr PopupTickets::show(ScreensContext& app, engine::Group* parent, std::function<void()> onClosed) {
    // The parent may be gone by the time a callback runs. If it has expired or been removed, null
    // is passed on in its place.
    std::weak_ptr<engine::DisplayObject> over = parent ? parent->weak() : std::weak_ptr<engine::DisplayObject>();
    // What friends sent comes once the player has read this popup: the inbox over it
    // would hide its explanation.
    auto fetchWhenClosed = [&app, over, onClosed = std::move(onClosed)] {
        // Runs before the lookup, so that a parent removed by onClosed is noticed.
        if (onClosed) onClosed();
        auto group = std::dynamic_pointer_cast<engine::Group>(over.lock());
        fetchFriendsGifts(app, group && !group->removed() ? group.get() : nullptr, /*forceCheck=*/true);
    };
    auto parts = tickets_panel::open(app, "popup_tickets", parent, "Unlock more levels!", std::move(fetchWhenClosed));

    engine::ImageOptions look{tickets_panel::kTicketImage, engine::BaseDir::resources, kBigTicketWidth, kBigTicketHeight};
    engine::Image::create(parts.body.get(), look)->y = -kBigTicketAbove;

    popup_parts::pillButton(app, *parts.body, kAskButton, 0, kAskBelow, [&app, over] {
        auto group = std::dynamic_pointer_cast<engine::Group>(over.lock());
        PopupAskFriendsTickets::show(app, group && !group->removed() ? group.get() : nullptr);
    });
    tickets_panel::addCloseButton(app, parts);
    popup_parts::growIn(parts);
    return parts.popup;
}

}  // namespace glimmerly
