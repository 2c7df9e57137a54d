#pragma once

// The player's Facebook session: the identity kept across launches ("fb.txt", with the
// access token in the protected credential storage, never in the file), the logins
// (again at every start once the player connected), the one pending-command slot that
// carries the app-request dialog or a deletion through a login, the identity upload to
// the game's server, the Facebook parameter block of the social commands, and friends'
// pictures with their disk cache.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/facebook.h"
#include "engine/http.h"
#include "engine/timer.h"
#include "lib/server.h"
#include "meta/facebook_session.h"

namespace glimmerly {

struct SocialContext;

class FbUtils final : public FacebookSession {
public:
    // Pending commands.
    static constexpr int kNoCommand = 0;
    static constexpr int kInviteFriends = 4;
    static constexpr int kDelete = 5;

    static constexpr const char* kSaveFile = "fb.txt";
    static constexpr const char* kTokenKey = "fb_access_token";
    static constexpr std::int64_t kPendingCommandLifeSeconds = 180;
    static constexpr int kMaxDialogRetries = 2;
    static constexpr std::size_t kHandledRequestsKept = 200;
    static inline const std::vector<std::string> kPermissions = {"public_profile", "user_friends"};

    // The recipients an app-request dialog's result text names: its "&to" and "?to".
    static int countRecipients(std::string_view result);
    // A Facebook user id: digits only, as it may go into addresses and server fields.
    static bool isUserId(std::string_view id);
    // An id as the Graph or the game's server sends it (text or a whole number), when it is one.
    static std::optional<std::string> userIdOf(const nlohmann::json& value);
    // An app request's id: digits, with "_" between the request's and the recipient's part.
    static bool isRequestId(std::string_view id);

    explicit FbUtils(SocialContext& app);
    ~FbUtils();
    FbUtils(const FbUtils&) = delete;
    FbUtils& operator=(const FbUtils&) = delete;

    bool isLoggedIn() const override;
    std::optional<std::string> getUserId() const;
    // The session record as kept in "fb.txt" (the token is not in it).
    const nlohmann::json& getFbSavedData() const { return record_; }

    void loginOnly() override;
    // fn runs once a login succeeded and the user id is known.
    void loginThenRunFunction(std::function<void()> fn);
    // The app-request dialog after a login; onDone gets the number of recipients (0: cancelled).
    void requestsDialog(engine::FacebookParams params, std::function<void(int recipients)> onDone);
    void deleteRequest(const std::string& requestId);

    // "&faid=...&fid=...&fn=...&fun=...&floc=...&fgen=...&ftok=...", each only when known.
    Server::Fields fbParams() const;
    std::string generateFbParams() const { return fbParams().str(); }

    void storePicURL(const std::string& userId, const std::string& url);
    std::string getPicURL(const std::string& userId, float width, float height) const;
    std::shared_ptr<engine::Group> getFacebookPicAsDisplayObject(engine::Group* parent, const std::string& idOrAddress,
                                                                 std::optional<engine::Color> frameColor = std::nullopt,
                                                                 float width = kDefaultPictureSize,
                                                                 float height = kDefaultPictureSize) override;

    // App requests this player has already acted on, kept across launches, so a request
    // that comes back (a replay, a deletion that failed) changes nothing a second time.
    bool requestAlreadyHandled(const std::string& requestId) const;
    void markRequestHandled(const std::string& requestId);

    // {"loggedIn", "userId", "pendingCommand", "friendsWithApp", "numRequestsSent"}
    nlohmann::json snapshot() const;

private:
    void loadRecord();
    void save() const;
    std::int64_t now() const;
    std::int64_t whole(const char* key) const;
    std::optional<std::string> text(const char* key) const;
    void setCurrentCommand(int command, nlohmann::json params = nlohmann::json::object(), std::string method = "feed");
    void clearCommand() { setCurrentCommand(kNoCommand); }
    void login(const std::vector<std::string>& permissions);
    void startupLogin();
    void keepToken(const std::string& token);

    void onEvent(const engine::FacebookEvent& event);
    void onLogin(const engine::FacebookEvent& event);
    void onRequestAnswer(const engine::FacebookEvent& event);
    void onDialogResult(const engine::FacebookEvent& event);
    void welcome();
    void runAfterLoginFn();
    void readUserInfo(const nlohmann::json& me);
    void carryOutCommand();
    void openDialog();
    void uploadInfoToServer();
    void downloadOwnPicture();
    void later(double ms, std::function<void()> fn);
    void fetch(engine::HttpRequest request, engine::HttpCallback onDone);

    struct WaitingPicture {
        std::weak_ptr<engine::Group> group;
        std::weak_ptr<engine::DisplayObject> placeholder;
        float size = kDefaultPictureSize;
    };
    void downloadPicture(const std::string& address, const std::string& key, const std::string& file);
    void placeDownloadedPicture(const std::string& key, const std::string& file);

    SocialContext& app_;
    nlohmann::json record_ = nlohmann::json::object();
    std::optional<std::string> token_;                  // fb_access_token, in memory only
    bool loggedInThisRun_ = false;
    bool awaitingUserInfo_ = false;
    std::function<void()> afterLoginFn_;
    std::function<void(int)> requestsDialogDoneFn_;
    int dialogRetries_ = 0;
    // The pending command was already carried out after a login of this run; a second
    // login event (the start-up pair) must not carry it out again.
    bool commandStarted_ = false;
    std::map<std::string, std::string> picURLs_;
    std::map<std::string, std::vector<WaitingPicture>> fbTempPics_;  // by picture key, while downloading
    std::vector<engine::TimerHandle> timers_;
    std::set<engine::RequestId> downloads_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
