#pragma once

// The bridge to Facebook: log in with permissions, Graph requests, the app-request
// dialog and the publishing of the app's install. Results come back to the listener
// given at login, on the engine's thread, as three kinds of event. A mobile build puts
// the platform's SDK behind this interface; the desktop has a simulated provider.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct FacebookEvent {
    enum class Type { session, request, dialog };
    Type type = Type::session;
    // session: "login", "logout", or "loginFailed" / "loginCancelled" for a login that did not happen.
    std::string phase;
    std::string token;     // session "login": the access token
    std::string response;  // request: the answer text; dialog: the dialog's result text
    bool isError = false;  // request: the Graph request failed

    static FacebookEvent session(std::string phase, std::string token = {}) {
        return {Type::session, std::move(phase), std::move(token), {}, false};
    }
    static FacebookEvent request(std::string response, bool isError) {
        return {Type::request, {}, {}, std::move(response), isError};
    }
    static FacebookEvent dialog(std::string result) { return {Type::dialog, {}, {}, std::move(result), false}; }
};

using FacebookListener = std::function<void(const FacebookEvent& event)>;
using FacebookParams = std::map<std::string, std::string>;

class Facebook {
public:
    virtual ~Facebook() = default;
    // Ends in one session event. The listener stays for the request and dialog events.
    virtual void login(const std::string& appId, FacebookListener listener,
                       const std::vector<std::string>& permissions) = 0;
    // path as Facebook names it ("me", a request's id); method "GET", "POST" or "DELETE".
    virtual void request(const std::string& path, const std::string& method, const FacebookParams& params) = 0;
    // method "apprequests": message, title, data, to (comma-separated ids), frictionless.
    virtual void showDialog(const std::string& method, const FacebookParams& params) = 0;
    virtual void publishInstall(const std::string& appId) = 0;
};

}  // namespace engine
