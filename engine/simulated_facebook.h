#pragma once

// The desktop's stand-in for Facebook: it logs in as one configured user of a
// Graph-like social service (the companion server's), asks the player through
// native alerts whose confirming button is the last, and speaks that service's
// Graph API over HTTP. Like the SDK it keeps its session (the token, the user and
// the permissions granted) in the protected credential storage, so a later login
// that asks for nothing new succeeds without asking.
//
// The dialog's result text has the SDK's shape: "fbconnect://success?request=R&to%5B0%5D=ID..."
// when sent, an error_code when cancelled, and "NSURLErrorDomain error -999" when the
// system took the dialog away (its alert dismissed without a button).

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/facebook.h"
#include "engine/http.h"
#include "engine/timer.h"

namespace engine {

class Runtime;

struct SimulatedFacebookOptions {
    std::string graphUrl;  // "http://127.0.0.1:8080/graph"; empty: every exchange fails
    std::string userId;    // the user this device logs in as
};

class SimulatedFacebook : public Facebook {
public:
    static constexpr const char* kSessionKey = "facebook_session";
    static constexpr const char* kCutOffResult = "The operation couldn't be completed. (NSURLErrorDomain error -999.)";

    SimulatedFacebook(Runtime& runtime, SimulatedFacebookOptions options);
    ~SimulatedFacebook() override;

    void login(const std::string& appId, FacebookListener listener,
               const std::vector<std::string>& permissions) override;
    void request(const std::string& path, const std::string& method, const FacebookParams& params) override;
    void showDialog(const std::string& method, const FacebookParams& params) override;
    void publishInstall(const std::string& appId) override;

    const SimulatedFacebookOptions& options() const { return options_; }

private:
    struct Session {
        std::string token, user;
        std::set<std::string> scope;
    };

    void loadSession();
    void saveSession();
    void forgetSession();
    bool grants(const std::vector<std::string>& permissions) const;
    void askToLogIn(const std::string& appId, const std::vector<std::string>& permissions);
    void confirmLogIn(const std::string& appId, const std::vector<std::string>& permissions, const std::string& who);
    void exchangeForToken(const std::string& appId, const std::vector<std::string>& permissions);
    void confirmCachedSession(const std::string& appId, const std::vector<std::string>& permissions);
    void askToSend(const FacebookParams& params, const nlohmann::json& friends);
    void sendRequests(const FacebookParams& params);

    void emit(FacebookEvent event);
    void emitLater(FacebookEvent event);
    void emitSession(const std::string& phase);
    void emitDialog(std::string result);
    // A Graph call with the session's token in the Authorization header.
    void graph(std::string method, const std::string& path, const FacebookParams& params, HttpCallback onDone);
    int alert(std::string title, std::string message, std::vector<std::string> buttons,
              std::function<void(int)> onButton);

    Runtime& runtime_;
    SimulatedFacebookOptions options_;
    FacebookListener listener_;
    Session session_;
    bool sessionLoaded_ = false;
    bool sessionConfirmed_ = false;  // checked with the service in this run
    std::set<RequestId> inFlight_;
    std::set<int> alerts_;
    std::vector<TimerHandle> pending_;
};

}  // namespace engine
