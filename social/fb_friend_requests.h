#pragma once

// Friend requests made real by the friend chooser (fb_askfriends_popup) and the request
// inbox (fb_apprequests_popup).

#include "meta/friend_requests.h"

namespace glimmerly {

struct SocialContext;

class FbFriendRequests final : public FriendRequests {
public:
    explicit FbFriendRequests(SocialContext& app) : app_(app) {}
    void askFriends(engine::Group* parent, const FriendAsk& ask, std::function<void(int numAsked)> onSent) override;
    bool getAppRequests(engine::Group* parent, const InboxOptions& options) override;

private:
    SocialContext& app_;
};

}  // namespace glimmerly
