/*
 * Opens the request inbox with what accepting a life or a ticket does to the player's progress,
 * and with the looks of the Send and Accept buttons. The handlers run later, when a gift is
 * accepted, and hold app by reference, so app must outlive the inbox.
 */
#include "screens/friends_gifts.h"

#include "lib/popup_parts.h"
#include "meta/friend_requests.h"
#include "meta/progress.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

const PillButton kSendButton{"images/button_send.png", 77.75f, 35, "Send", ""};
const PillButton kAcceptButton{"images/button_accept.png", 87.5f, 35, "Accept", ""};

}  // namespace

bool fetchFriendsGifts(ScreensContext& app, engine::Group* parent, bool forceCheck) {
    InboxOptions options;
    options.acceptLifeFn = [&app] { app.progress->addLives(1); };
    options.acceptTicketFn = [&app](const std::string& senderId) {
        auto& progress = *app.progress;
        // The stage is looked up on acceptance, not on fetching, so a stage opened in between is
        // passed over.
        progress.addTicketsToStage(progress.lowestStageStillLocked(), senderId);
    };
    options.buttonGraphicFileSend = kSendButton.file;
    options.buttonOptionsSend = popup_parts::pillOptions(kSendButton);
    options.buttonGraphicFileAccept = kAcceptButton.file;
    options.buttonOptionsAccept = popup_parts::pillOptions(kAcceptButton);
    options.forceCheck = forceCheck;
    return app.friendRequests->getAppRequests(parent, options);
}

}  // namespace glimmerly
