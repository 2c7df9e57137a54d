#pragma once

// What the lives and tickets popups ask of the friends: an ask for a life or a ticket sent
// to friends the player picks, and the requests friends have sent, opened in the inbox.
// Both travel as Facebook app requests (FbFriendRequests: the friend chooser, the request
// inbox and the Facebook session behind them).

#include <functional>
#include <string>

#include "lib/buttons.h"

namespace engine {
class Group;
}

namespace glimmerly {

// The request as the friends receive it.
struct FriendAsk {
    std::string message;
    std::string title;
    std::string data;
};

inline const FriendAsk kAskForLife{"Can you please send me a free life? I'll be sure to return the favor!",
                                   "Request a free life", "request.life"};
inline const FriendAsk kAskForTicket{"Can you send me a ticket? I'll be sure to return the favor!", "Request a ticket",
                                     "request.ticket"};

// What the inbox does with what friends sent, and the look of its row buttons.
struct InboxOptions {
    std::function<void()> acceptLifeFn;
    std::function<void(const std::string& senderId)> acceptTicketFn;
    std::string buttonGraphicFileSend;
    ButtonOptions buttonOptionsSend;
    std::string buttonGraphicFileAccept;
    ButtonOptions buttonOptionsAccept;
    bool forceCheck = false;  // fetch even within a minute of the last fetch
};

class FriendRequests {
public:
    virtual ~FriendRequests() = default;

    // Logs in first when needed, lets the player pick friends and sends them the ask;
    // onSent, when given, gets the number of friends asked once the dialog ended (0 when
    // it was cancelled), and is never called when the login or the choice did not end.
    virtual void askFriends(engine::Group* parent, const FriendAsk& ask, std::function<void(int numAsked)> onSent) = 0;
    // Fetches the requests friends have sent and opens the inbox over parent when there
    // are any; true when a fetch was sent.
    virtual bool getAppRequests(engine::Group* parent, const InboxOptions& options) = 0;
};

}  // namespace glimmerly
