#pragma once

// How lives and tickets travel between friends as app requests: the data texts the
// game writes ("request.life", "request.ticket", "send.life", "send.ticket"), how any
// data text is read (by substrings only, so the server's own "fake" requests read too),
// and the dialog parameters of each of the four sends.

#include <string>
#include <string_view>

#include "engine/facebook.h"
#include "meta/friend_requests.h"

namespace glimmerly {

struct AppRequestKind {
    bool gift = false;         // a friend sent something; otherwise a friend asks for it
    bool fake = false;         // made by the game's server
    bool friendPlays = true;
    bool ticket = false;       // otherwise a life
    const char* item() const { return ticket ? "ticket" : "life"; }
};

AppRequestKind classifyAppRequest(std::string_view data);

// Asking the chosen friends for a life or a ticket; to: their ids joined by ",".
engine::FacebookParams askDialogParams(const FriendAsk& ask, const std::string& to);
// Sending one friend a free life or ticket.
engine::FacebookParams giftDialogParams(std::string_view item, const std::string& friendId);

}  // namespace glimmerly
