/*
 * Answers friend requests while there is no Facebook session: asking logs the attempt and shows a
 * red notice for two seconds, fetching only logs and returns false.
 */
#include "social/friend_requests.h"

#include "app/app.h"
#include "engine/util.h"
#include "lib/colors.h"
#include "lib/toast.h"

namespace glimmerly {

namespace {

constexpr double kNoticeMs = 2000;

}  // namespace

// The callback is left unnamed and never run, so a caller must not wait for it.
void NoFriendRequests::askFriends(engine::Group*, const FriendAsk& ask, std::function<void(int)>) {
    engine::consoleLog("friend requests: no Facebook session, nobody asked (" + ask.data + ")");
    ToastOptions notice;
    notice.time = kNoticeMs;
    notice.textColor = colors::red;
    app_.toast->show("Facebook is not connected", notice);
}

bool NoFriendRequests::getAppRequests(engine::Group*, const InboxOptions&) {
    engine::consoleLog("friend requests: no Facebook session, no requests fetched");
    return false;
}

}  // namespace glimmerly
