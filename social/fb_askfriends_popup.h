#pragma once

// The friend chooser: a checklist of up to fifty friends (those who play first, the
// rest drawn at random), all ticked, from which an ask for a life or a ticket goes out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/table_view.h"
#include "lib/buttons.h"
#include "lib/popups.h"
#include "meta/friend_requests.h"
#include "social/fb_friends.h"
#include "social/friends_list_popup.h"

namespace glimmerly {

struct SocialContext;

struct AskFriendsOptions {
    std::string buttonGraphicFile;  // empty: a text button with buttonOptions.text
    ButtonOptions buttonOptions;
};

class FbAskfriendsPopup {
public:
    static constexpr int kMaxFriends = 50;
    static constexpr float kListSize = 300, kRowHeight = 38, kButtonRoom = 50;
    static constexpr float kPanelWidth = 305, kPanelHeight = kListSize + kButtonRoom + 5;
    static constexpr float kUntickedAlpha = 0.33f;

    explicit FbAskfriendsPopup(SocialContext& app) : app_(app) {}

    // Lists the friends once the list is fresh (or known to be as fresh as it gets) and
    // calls onAsk when the player presses the ask button.
    void askFriends(engine::Group* parentGroup, std::function<void()> onAsk, AskFriendsOptions options = {});
    // The ticked friends' ids in list order, joined by ",".
    std::string generateToParameter() const;

    // The ask flow of the ask-friends buttons: logs in first when needed, lets the player
    // choose, then sends the chosen friends the ask through the app-request dialog;
    // onSent gets the number of friends asked (0 when the dialog was cancelled).
    void askForItem(engine::Group* parentGroup, const FriendAsk& ask, AskFriendsOptions options,
                    std::function<void(int asked)> onSent = nullptr);

    bool isOpen() const { return shown_.isOpen(); }
    engine::TableView* list() const { return shown_.list(); }
    const std::vector<FbFriends::Friend>& friendsTable() const { return friendsTable_; }
    const std::vector<bool>& friendsTableCheckStatus() const { return friendsTableCheckStatus_; }

private:
    void chooseFriends();
    void open();
    void drawRow(engine::Group& row, int n, float w, float h);
    void flip(int n, Button& checkbox);

    SocialContext& app_;
    FriendsListPopup shown_;
    std::vector<FbFriends::Friend> friendsTable_;
    std::vector<bool> friendsTableCheckStatus_;
    std::function<void()> onAsk_;
    AskFriendsOptions options_;
    std::weak_ptr<engine::DisplayObject> parent_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
