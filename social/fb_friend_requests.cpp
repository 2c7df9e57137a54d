/*
 * Answers the game's friend requests by passing them on: an ask goes to the friend chooser with a
 * fixed button picture, and the inbox call goes to the request popup, whose result is returned as
 * it is.
 */
#include "social/fb_friend_requests.h"

#include "lib/popup_parts.h"
#include "social/fb_apprequests_popup.h"
#include "social/fb_askfriends_popup.h"
#include "social/social_context.h"

namespace glimmerly {

namespace {

const PillButton kChooserAskButton{"images/button_ask_friends_big.png", 137.75f, 43, "Ask Friends", ""};

}  // namespace

// The chooser's ask button is the big ask-friends picture, whoever asks.
void FbFriendRequests::askFriends(engine::Group* parent, const FriendAsk& ask, std::function<void(int)> onSent) {
    // The file name is set, so the chooser builds a picture button and not a text one.
    AskFriendsOptions chooser{kChooserAskButton.file, popup_parts::pillOptions(kChooserAskButton)};
    app_.fbAskfriendsPopup->askForItem(parent, ask, std::move(chooser), std::move(onSent));
}

bool FbFriendRequests::getAppRequests(engine::Group* parent, const InboxOptions& options) {
    return app_.fbApprequestsPopup->getAppRequests(parent, options);
}

}  // namespace glimmerly
