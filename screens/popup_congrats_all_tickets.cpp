/*
 * Builds the congratulations popup from the shared tickets panel: the slots, one line of text and
 * a Continue button that closes it, with onClosed handed to the panel as it opens.
 */
#include "screens/popup_congrats_all_tickets.h"

#include "lib/colors.h"
#include "screens/screens_context.h"
#include "screens/tickets_panel.h"

namespace glimmerly {

namespace {

const PillButton kContinueButton{"images/button_continue.png", PopupCongratsAllTickets::kContinueWidth,
                                 PopupCongratsAllTickets::kContinueHeight, "Continue", "continue_button"};

}  // namespace

PopupPtr PopupCongratsAllTickets::show(ScreensContext& app, engine::Group* parent, std::function<void()> onClosed) {
    auto parts = tickets_panel::open(app, "popup_congrats_all_tickets", parent, "Congratulations", std::move(onClosed));
    // The count is fixed at 3 and not read from progress, so the picture agrees with the text
    // whatever is stored for the stage.
    tickets_panel::addTicketSlots(*parts.body, 3);
    tickets_panel::addText(app, *parts.body,
                           "You have received three tickets from friends to unlock the next stage!", colors::darkgreen);
    popup_parts::pillButton(app, *parts.body, kContinueButton, 0, tickets_panel::kButtonY,
                            popup_parts::closing(parts.popup));
    popup_parts::growIn(parts);
    return parts.popup;
}

}  // namespace glimmerly
