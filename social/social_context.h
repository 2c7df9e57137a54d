#pragma once

// What a module of social/ may reach: the layers below and the Facebook modules.

#include <memory>

#include "meta/meta_context.h"

namespace glimmerly {

class FbApprequestsPopup;
class FbAskfriendsPopup;
class FbFriends;
class FbLeaderboard;
class FbLeaderboardWidget;
class FbUtils;

struct SocialContext : MetaContext {
    std::unique_ptr<FbUtils>& fbUtils;
    std::unique_ptr<FbFriends>& fbFriends;
    std::unique_ptr<FbApprequestsPopup>& fbApprequestsPopup;
    std::unique_ptr<FbAskfriendsPopup>& fbAskfriendsPopup;
    std::unique_ptr<FbLeaderboard>& fbLeaderboard;
    std::unique_ptr<FbLeaderboardWidget>& fbLeaderboardWidget;
};

}  // namespace glimmerly
