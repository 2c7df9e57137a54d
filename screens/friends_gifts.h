#pragma once

// What friends have sent, opened in the request inbox: each life accepted is one more
// life, each ticket goes to the lowest stage still locked under the sending friend's id.
// The title fetches it on arrival, the out-of-lives popup when no life is left.

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;

// forceCheck fetches even within a minute of the last fetch; true when a fetch was sent.
bool fetchFriendsGifts(ScreensContext& app, engine::Group* parent, bool forceCheck);

}  // namespace glimmerly
