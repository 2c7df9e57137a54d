/*
 * Builds the popup that lets a player ask Facebook friends for the tickets of a locked stage. The
 * stage is looked up once, while the popup is built, so the slots drawn and the asks counted later
 * belong to the same stage. A tap on the button goes to the friend requests, whose callback hands
 * the number asked to countAsked, which stores the new total and the timer anchor in progress.
 */
#include "screens/popup_ask_friends_tickets.h"

#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/record_values.h"
#include "meta/friend_requests.h"
#include "meta/progress.h"
#include "screens/screens_context.h"
#include "screens/tickets_panel.h"

namespace glimmerly {

namespace {

const PillButton kAskButton{"images/button_ask_friends_big.png", PopupAskFriendsTickets::kAskWidth,
                            PopupAskFriendsTickets::kAskHeight, "Ask Friends", "ask_friends_button"};

// Every completed ask restarts the wait for tickets granted by time, and raises how
// many time may grant; a cancelled one (0 asked) restarts it once friends were asked.
void countAsked(ScreensContext& app, int stage, int asked) {
    auto& progress = *app.progress;
    const auto total = progress.getNumTicketsRequested(stage) + asked;
    progress.setNumTicketsRequested(stage, total);
    if (total < 1) return;
    // The total is already stored here, so without a current time the ask still counts and the
    // anchor stays as it was.
    if (auto now = records::now(app.runtime)) progress.setTicketsTimerAnchor(stage, *now);
}

}  // namespace

PopupPtr PopupAskFriendsTickets::show(ScreensContext& app, engine::Group* parent, std::function<void()> onClosed) {
    const int stage = app.progress->lowestStageStillLocked();
    auto parts = tickets_panel::open(app, "popup_ask_friends_tickets", parent, "Ask friends", std::move(onClosed));
    tickets_panel::addTicketSlots(*parts.body, static_cast<int>(app.progress->getTicketsForStage(stage).size()));
    tickets_panel::addText(app, *parts.body, "Unlock more levels by asking your friends on Facebook for help.",
                           colors::brown);

    // The parent can go away while the popup is open, so the tap looks it up again through a weak
    // pointer. A null, destroyed or removed parent reaches askFriends as null.
    std::weak_ptr<engine::DisplayObject> over = parent ? parent->weak() : std::weak_ptr<engine::DisplayObject>();
    popup_parts::pillButton(app, *parts.body, kAskButton, 0, tickets_panel::kButtonY, [&app, over, stage] {
        if (app.analytics) app.analytics->logEvent("Clicked Ask Friends for Tickets");
        auto group = std::dynamic_pointer_cast<engine::Group>(over.lock());
        app.friendRequests->askFriends(group && !group->removed() ? group.get() : nullptr, kAskForTicket,
                                       [&app, stage](int asked) { countAsked(app, stage, asked); });
    });
    tickets_panel::addCloseButton(app, parts);
    popup_parts::growIn(parts);
    return parts.popup;
}

}  // namespace glimmerly
