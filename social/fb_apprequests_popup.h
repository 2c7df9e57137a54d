#pragma once

// The request inbox: fetches the player's open app requests through the game's server
// and, when there are any, lists them in a scrolling popup. A friend who asked gets a
// Send button (a gift of the item back), a friend who sent gets an Accept button. What
// an accepted gift is worth is the caller's; what other players sent is checked first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/http.h"
#include "engine/table_view.h"
#include "engine/timer.h"
#include "lib/buttons.h"
#include "lib/popups.h"
#include "meta/friend_requests.h"
#include "social/app_request.h"
#include "social/friends_list_popup.h"

namespace glimmerly {

struct SocialContext;

class FbApprequestsPopup {
public:
    static constexpr std::int64_t kFetchPauseSeconds = 60;
    static constexpr std::int64_t kFakesAfterSeconds = 18000;
    static constexpr float kListSize = 300, kPanelSize = 305, kRowHeight = 70;
    static constexpr double kSendDialogDelayMs = 1000;

    struct AppRequest {
        std::optional<std::string> id;  // the Facebook request; the server's own have none
        std::string fromId, fromName;
        std::string data;
        AppRequestKind kind;
    };

    explicit FbApprequestsPopup(SocialContext& app) : app_(app) {}
    ~FbApprequestsPopup();
    FbApprequestsPopup(const FbApprequestsPopup&) = delete;
    FbApprequestsPopup& operator=(const FbApprequestsPopup&) = delete;

    // True when a fetch was sent. Options, when given, replace the stored ones even
    // when nothing is sent.
    bool getAppRequests(engine::Group* parentGroup, std::optional<InboxOptions> options = std::nullopt);

    bool isOpen() const { return shown_.isOpen(); }
    const std::vector<AppRequest>& apprequestsTable() const { return apprequestsTable_; }
    engine::TableView* list() const { return shown_.list(); }

private:
    void onAnswer(const engine::HttpResponse& response);
    void keepRequests(const nlohmann::json& list);
    void open();
    void drawRow(engine::Group& row, int n, float w, float h);
    ButtonPtr makeRowButton(engine::Group& row, int n, bool gift, float w, float h);
    void removeButton(int n);
    void send(int n);
    void accept(int n);
    void failureToast(const std::string& text);
    std::int64_t now() const;

    SocialContext& app_;
    FriendsListPopup shown_;
    std::vector<AppRequest> apprequestsTable_;
    std::vector<bool> used_;  // a row whose button was used shows none again while open
    double currenttime_ = -99;
    double timeLastFetched_ = -99;
    std::int64_t lastFetchSent_ = 0;
    std::int64_t lastOpened_ = 0;
    InboxOptions options_;  // without pictures, text buttons with the options' text
    std::weak_ptr<engine::DisplayObject> parent_;
    std::vector<engine::TimerHandle> timers_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
