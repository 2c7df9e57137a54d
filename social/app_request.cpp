/*
 * Reads a request's data text into flags and builds the dialog parameters for asking and giving.
 * The gift's data is written so that the classifier reads it back: "send.ticket" gives a gift and
 * a ticket, "request.life" neither.
 */
#include "social/app_request.h"

#include "lib/string_extensions.h"

namespace glimmerly {

AppRequestKind classifyAppRequest(std::string_view data) {
    AppRequestKind kind;
    kind.gift = contains(data, "send");
    kind.fake = contains(data, "fake");
    // True unless the text says otherwise, so data without the marker counts as a playing friend.
    kind.friendPlays = !contains(data, "not_installed");
    kind.ticket = contains(data, "ticket");
    return kind;
}

engine::FacebookParams askDialogParams(const FriendAsk& ask, const std::string& to) {
    return {{"message", ask.message}, {"title", ask.title}, {"data", ask.data}, {"to", to}};
}

engine::FacebookParams giftDialogParams(std::string_view item, const std::string& friendId) {
    const std::string name(item);
    return {{"message", "Here is a free " + name + "! Enjoy!"},
            {"title", "Send a free " + name + "!"},
            {"data", "send." + name},
            {"to", friendId}};
}

}  // namespace glimmerly
