/*
 * Acts out a Facebook login, Graph requests and the app-request dialog against an HTTP service,
 * and reports the outcome of each to one listener. A login either has a kept session checked by
 * the service or goes through an alert to a token exchange. Both routes leave a token in session_,
 * which request() and showDialog() need, and the kept session is read by login() alone, so login()
 * has to come first in a run. HTTP exchanges go through graph() and questions through alert();
 * their callbacks carry the flow on until an event is sent. Open requests, open alerts and delayed
 * events are recorded so that the destructor can cancel them.
 */
#include "engine/simulated_facebook.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {

namespace {

constexpr const char* kLoginTitle = "Log in with Facebook";
constexpr const char* kDialogTitle = "Send a request";

// Graph paths are ids and edge names: "me", "me/friends", "1234_5678".
bool isGraphPath(std::string_view path) {
    // One leading slash is allowed, as graph() drops it too; a second one would leave an empty
    // segment and be refused.
    if (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) return false;
    std::size_t start = 0;
    // With <= a trailing slash is caught: for "me/" the second round starts at 3, the size, finds
    // an empty segment and refuses the path.
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (unsigned char c : segment) {
            // '?', '#', '%' and spaces are refused, so a path cannot bring its own query or
            // escapes into the URL that graph() builds.
            if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
        }
        start = end + 1;
    }
    return true;
}

std::string formEncode(const FacebookParams& params) {
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += '&';
        out += percentEncode(key) + "=" + percentEncode(value);
    }
    return out;
}

std::string errorResult(long code, const std::string& message) {
    return "fbconnect://success?error_code=" + std::to_string(code) + "&error_message=" + percentEncode(message);
}

std::string cancelledResult() { return errorResult(4201, "User canceled the Dialog flow"); }

// Ids come as text or as numbers.
std::string idText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return value.dump();
    // Anything else, null and fractions included, gives an empty text, which callers take as "no
    // id".
    return {};
}

std::string permissionWords(const std::vector<std::string>& permissions) {
    std::string words;
    for (const auto& permission : permissions) {
        if (!words.empty()) words += ", ";
        if (permission == "public_profile") {
            words += "your public profile";
        } else if (permission == "user_friends") {
            words += "your friend list";
        } else {
            // A permission without a wording is shown under its own name, so the player still sees
            // that it is asked for.
            words += permission;
        }
    }
    return words;
}

// Splits at commas, drops white space and skips empty parts: "12, 34,," gives "12" and "34".
// Duplicates stay, and an empty list gives no ids.
std::vector<std::string> splitIds(const std::string& list) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = std::min(list.find(',', start), list.size());
        std::string id = list.substr(start, end - start);
        std::erase_if(id, [](unsigned char c) { return std::isspace(c); });
        if (!id.empty()) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// isError means that no usable HTTP answer came; an answer with a status outside 200 to 299 counts
// as a failure as well.
bool succeeded(const HttpResponse& response) {
    return !response.isError && response.status >= 200 && response.status < 300;
}

}  // namespace

// Trailing slashes go because graph() puts its own between the base and the path. The empty check
// comes first, since back() must not be called on an empty string.
SimulatedFacebook::SimulatedFacebook(Runtime& runtime, SimulatedFacebookOptions options)
    : runtime_(runtime), options_(std::move(options)) {
    while (!options_.graphUrl.empty() && options_.graphUrl.back() == '/') options_.graphUrl.pop_back();
}

SimulatedFacebook::~SimulatedFacebook() {
    // The callbacks of requests, alerts and timers capture this, so none may run once the object
    // is gone.
    for (auto id : inFlight_) runtime_.http().cancel(id);
    for (int id : alerts_) runtime_.native().cancelAlert(id);
    for (auto& timer : pending_) timer.cancel();
}

// Login ----------------------------------------------------------------------------

void SimulatedFacebook::login(const std::string& appId, FacebookListener listener,
                              const std::vector<std::string>& permissions) {
    // The newest login's listener replaces the one before, and also gets the events of requests
    // that were started earlier and are still open.
    listener_ = std::move(listener);
    if (!sessionLoaded_) loadSession();
    // An empty permission list is granted by any session, so a kept token is then enough to go on
    // without asking.
    if (!session_.token.empty() && grants(permissions)) {
        confirmCachedSession(appId, permissions);
    } else {
        askToLogIn(appId, permissions);
    }
}

void SimulatedFacebook::loadSession() {
    // Set before reading, so a missing or unreadable record is not looked up again at each login.
    sessionLoaded_ = true;
    auto stored = runtime_.credentials().load(kSessionKey);
    auto record = stored ? parseJson(*stored) : std::nullopt;
    if (!record || !record->is_object()) return;
    Session session;
    session.token = record->value("token", "");
    session.user = record->value("user", "");
    if (auto scope = record->find("scope"); scope != record->end() && scope->is_array()) {
        for (const auto& permission : *scope) {
            if (permission.is_string()) session.scope.insert(permission.get<std::string>());
        }
    }
    // A session of another user is not this device's any more.
    if (session.user == options_.userId) session_ = std::move(session);
}

// The three keys must match those loadSession() reads. A failed store leaves session_ usable for
// the rest of this run.
void SimulatedFacebook::saveSession() {
    nlohmann::json record = {{"token", session_.token}, {"user", session_.user}, {"scope", session_.scope}};
    if (!runtime_.credentials().store(kSessionKey, record.dump()))
        consoleLog("facebook: the session could not be kept; the next start asks to log in again");
}

// Clears the memory as well as the storage: graph() would otherwise go on sending the dropped
// token, even with the login that follows.
void SimulatedFacebook::forgetSession() {
    session_ = {};
    sessionConfirmed_ = false;
    runtime_.credentials().erase(kSessionKey);
}

// A subset test: with public_profile and user_friends granted, asking for user_friends alone
// passes, while one further permission leads to the login alert.
bool SimulatedFacebook::grants(const std::vector<std::string>& permissions) const {
    return std::all_of(permissions.begin(), permissions.end(),
                       [&](const std::string& p) { return session_.scope.contains(p); });
}

// A kept session is checked with the service once a run; one it no longer knows is dropped.
void SimulatedFacebook::confirmCachedSession(const std::string& appId, const std::vector<std::string>& permissions) {
    // No exchange is needed here, so the event is delayed to keep it out of the caller's login().
    if (sessionConfirmed_) {
        emitLater(FacebookEvent::session("login", session_.token));
        return;
    }
    graph("GET", "me", {}, [this, appId, permissions](const HttpResponse& response) {
        auto me = succeeded(response) ? parseJson(response.body) : std::nullopt;
        // The token must belong to the session's user, not merely be accepted. The id may come as
        // 12 or "12".
        if (me && me->is_object() && idText(me->value("id", nlohmann::json())) == session_.user) {
            sessionConfirmed_ = true;
            emit(FacebookEvent::session("login", session_.token));
        } else if (response.isError) {
            // Without an answer nothing is known about the token, so the session is kept and a
            // later login can check it again.
            emitSession("loginFailed");
        } else {
            // Any other answer, such as a 401 or another user's id, ends the session. It is
            // forgotten before asking, so the coming requests carry no old token.
            forgetSession();
            askToLogIn(appId, permissions);
        }
    });
}

void SimulatedFacebook::askToLogIn(const std::string& appId, const std::vector<std::string>& permissions) {
    if (options_.userId.empty()) {
        consoleLog("facebook: no social user is configured; the login cannot go on");
        emitLater(FacebookEvent::session("loginFailed"));
        return;
    }
    // The dialog greets the user by name, as the service's own does; by id when the name
    // cannot be had.
    const std::string byId = "user " + options_.userId;
    // The id becomes a path of its own, so it must be a single segment: "12/friends" is a valid
    // path but would look up something else. Such an id is shown as it is, without a lookup.
    if (!isGraphPath(options_.userId) || options_.userId.find('/') != std::string::npos)
        return confirmLogIn(appId, permissions, byId);
    graph("GET", options_.userId, {}, [this, appId, permissions, byId](const HttpResponse& response) {
        auto profile = succeeded(response) ? parseJson(response.body) : std::nullopt;
        // is_object() has to be tested first, as [] with a key throws on other JSON kinds such as
        // arrays. On an object, a missing name becomes null and fails is_string().
        const bool named = profile && profile->is_object() && (*profile)["name"].is_string() &&
                           !(*profile)["name"].get<std::string>().empty();
        // A failed lookup costs only the name; the login goes on with the id.
        confirmLogIn(appId, permissions, named ? (*profile)["name"].get<std::string>() : byId);
    });
}

void SimulatedFacebook::confirmLogIn(const std::string& appId, const std::vector<std::string>& permissions,
                                     const std::string& who) {
    std::string message = "Continue as " + who + "?";
    if (!permissions.empty()) message += "\n\nThe app will receive " + permissionWords(permissions) + ".";
    alert(kLoginTitle, message, {"Cancel", "Log in"}, [this, appId, permissions](int button) {
        // Buttons count from 1 in the order given, so 2 is "Log in". Cancel (1) and an alert
        // dismissed without a button (0) both count as cancelled.
        if (button == 2) {
            exchangeForToken(appId, permissions);
        } else {
            emitSession("loginCancelled");
        }
    });
}

void SimulatedFacebook::exchangeForToken(const std::string& appId, const std::vector<std::string>& permissions) {
    FacebookParams form = {{"client_id", appId}, {"user_id", options_.userId}, {"scope", joined(permissions, ",")}};
    graph("POST", "oauth/access_token", form, [this, permissions](const HttpResponse& response) {
        auto answer = succeeded(response) ? parseJson(response.body) : std::nullopt;
        // The answer must hold a non-empty token and name the configured user; a token for anyone
        // else is refused.
        const bool valid = answer && answer->is_object() && (*answer)["access_token"].is_string() &&
                           !(*answer)["access_token"].get<std::string>().empty() &&
                           idText(answer->value("user_id", nlohmann::json())) == options_.userId;
        if (!valid) {
            consoleLog("facebook: the login was refused (HTTP " + std::to_string(response.status) + ")");
            emitSession("loginFailed");
            return;
        }
        session_.token = (*answer)["access_token"].get<std::string>();
        session_.user = options_.userId;
        // Adds to the permissions already granted: a session with public_profile that now asks for
        // user_friends ends with both. What is recorded is what was asked for, not a list from the
        // answer.
        session_.scope.insert(permissions.begin(), permissions.end());
        sessionConfirmed_ = true;
        // The session is complete and stored before the event goes out, because the listener may
        // call request() at once and that needs the token.
        saveSession();
        emit(FacebookEvent::session("login", session_.token));
    });
}

// Graph requests -------------------------------------------------------------------

void SimulatedFacebook::request(const std::string& path, const std::string& method, const FacebookParams& params) {
    // Local refusals take the shape of a Graph error body, so the listener can read them like
    // those of the service.
    auto fail = [this](const std::string& why) {
        nlohmann::json error = {{"error", {{"message", why}, {"type", "OAuthException"}}}};
        emitLater(FacebookEvent::request(error.dump(), true));
    };
    if (session_.token.empty()) return fail("not logged in");
    if (!isGraphPath(path)) return fail("not a Graph path");
    // The comparison is exact, so "get" in small letters is refused.
    if (method != "GET" && method != "POST" && method != "DELETE") return fail("unknown method " + method);
    graph(method, path, params, [this](const HttpResponse& response) {
        // The body is passed on unchanged even on failure, so the listener sees the service's own
        // error text.
        emit(FacebookEvent::request(response.body, !succeeded(response)));
    });
}

void SimulatedFacebook::graph(std::string method, const std::string& path, const FacebookParams& params,
                              HttpCallback onDone) {
    HttpRequest request;
    // "me" and "/me" both end up as the base followed by "/me".
    request.url = options_.graphUrl + "/" + std::string(path.starts_with('/') ? path.substr(1) : path);
    FacebookParams fields = params;
    // The HTTP client speaks GET and POST; the Graph takes a deletion as a POST that says so.
    if (method == "DELETE") {
        // Replaces a field named "method" that the caller may have given; fields is a copy, so the
        // caller's params stay as they were.
        fields["method"] = "delete";
        method = "POST";
    }
    request.method = method;
    if (method == "GET") {
        if (!fields.empty()) request.url += "?" + formEncode(fields);
    } else {
        request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
        request.body = formEncode(fields);
    }
    // Sent whenever a token is held, which includes the profile lookup and token exchange of a
    // login that asks for further permissions.
    if (!session_.token.empty()) request.headers.push_back({"Authorization", "Bearer " + session_.token});
    // The id is known only after request() returns, so the callback reads it from a shared holder.
    // This relies on the callback not running inside request(): it would erase 0, and the finished
    // id would then stay in inFlight_.
    auto id = std::make_shared<RequestId>(0);
    *id = runtime_.http().request(std::move(request), [this, id, onDone = std::move(onDone)](const HttpResponse& r) {
        // Taken out first, so that a request already answered no longer counts as open while
        // onDone runs.
        inFlight_.erase(*id);
        onDone(r);
    });
    inFlight_.insert(*id);
}

// The app-request dialog -----------------------------------------------------------

void SimulatedFacebook::showDialog(const std::string& method, const FacebookParams& params) {
    if (method != "apprequests") return emitDialog(errorResult(100, "The " + method + " dialog is not offered here"));
    if (session_.token.empty()) return emitDialog(errorResult(190, "Not logged in"));
    // The dialog names the recipients, so it looks up the friends first.
    graph("GET", "me/friends", {}, [this, params](const HttpResponse& response) {
        auto answer = succeeded(response) ? parseJson(response.body) : std::nullopt;
        if (!answer || !answer->is_object() || !(*answer)["data"].is_array()) {
            // error_code is -1 when no answer came, otherwise the HTTP status, so a 500 gives
            // error_code=500.
            emitDialog(errorResult(response.isError ? -1 : response.status, "Could not load your friends"));
            return;
        }
        askToSend(params, (*answer)["data"]);
    });
}

void SimulatedFacebook::askToSend(const FacebookParams& params, const nlohmann::json& friends) {
    auto param = [&](const char* key) {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    std::map<std::string, std::string> names;
    std::vector<std::string> everyone;
    for (const auto& entry : friends) {
        // Entries that are not objects or have no usable id are skipped; a friend without a name
        // is listed by id.
        if (!entry.is_object()) continue;
        std::string id = idText(entry.value("id", nlohmann::json()));
        if (id.empty()) continue;
        everyone.push_back(id);
        auto name = entry.find("name");
        names[id] = name != entry.end() && name->is_string() ? name->get<std::string>() : id;
    }
    // Without recipients the SDK offers every friend; so does this dialog.
    std::vector<std::string> recipients = splitIds(param("to"));
    if (recipients.empty()) recipients = everyone;
    std::vector<std::string> shown;
    // Recipients need not be friends: an id missing from the list is shown as it is and still sent
    // to.
    for (const auto& id : recipients) shown.push_back(names.contains(id) ? names[id] : id);

    std::string title = param("title").empty() ? kDialogTitle : param("title");
    std::string message = param("message");
    // Reached only when the caller named nobody and the friend list is empty too.
    if (recipients.empty()) {
        alert(title, message + "\n\nYou have no friends to send this to.", {"Cancel"},
              [this](int button) { emitDialog(button == 0 ? kCutOffResult : cancelledResult()); });
        return;
    }
    // The title sent is the caller's, perhaps empty; the default title appears in the alert only.
    FacebookParams toSend = {{"message", message}, {"title", param("title")}, {"data", param("data")},
                             {"to", joined(recipients, ",")}};
    alert(title, message + "\n\nTo: " + joined(shown, ", "), {"Cancel", "Send"}, [this, toSend](int button) {
        if (button == 2) {
            sendRequests(toSend);
        } else if (button == 0) {
            emitDialog(kCutOffResult);
        } else {
            emitDialog(cancelledResult());
        }
    });
}

void SimulatedFacebook::sendRequests(const FacebookParams& params) {
    graph("POST", "me/apprequests", params, [this](const HttpResponse& response) {
        auto answer = succeeded(response) ? parseJson(response.body) : std::nullopt;
        if (!answer || !answer->is_object() || !(*answer)["to"].is_array()) {
            emitDialog(errorResult(response.isError ? -1 : response.status, "The request was not sent"));
            return;
        }
        std::string request = idText(answer->value("request", nlohmann::json()));
        std::string result = "fbconnect://success?request=" + percentEncode(request);
        // Counts only the ids written, so the indexes have no gaps: request 77 with to [5, null,
        // 6] gives "request=77&to%5B0%5D=5&to%5B1%5D=6".
        int n = 0;
        for (const auto& to : (*answer)["to"]) {
            std::string id = idText(to);
            if (!id.empty()) result += "&to%5B" + std::to_string(n++) + "%5D=" + percentEncode(id);
        }
        emitDialog(result);
    });
}

// Only writes to the log; no request is made and no event follows.
void SimulatedFacebook::publishInstall(const std::string& appId) {
    consoleLog("facebook: install published for app " + appId);
}

// Events ---------------------------------------------------------------------------

void SimulatedFacebook::emit(FacebookEvent event) {
    // A copy: the listener may log in again and replace itself.
    if (FacebookListener listener = listener_) listener(event);
}

// Answers that need no exchange still arrive later, never inside the caller's call.
void SimulatedFacebook::emitLater(FacebookEvent event) {
    // Timers that have run are dropped here, so pending_ does not grow with every event.
    std::erase_if(pending_, [](const TimerHandle& timer) { return !timer.active(); });
    // The listener is looked up when the timer fires, so a login() made in between receives this
    // event through its own listener.
    pending_.push_back(timer::performWithDelay(0, [this, event = std::move(event)](int) { emit(event); }));
}

// Sends at once and without a token; its callers already run in a request's or alert's callback,
// outside the app's login() call.
void SimulatedFacebook::emitSession(const std::string& phase) { emit(FacebookEvent::session(phase)); }

// Goes through the timer every time, because showDialog() also reports its refusals here while its
// caller is still waiting.
void SimulatedFacebook::emitDialog(std::string result) {
    emitLater(FacebookEvent::dialog(std::move(result)));
}

int SimulatedFacebook::alert(std::string title, std::string message, std::vector<std::string> buttons,
                             std::function<void(int)> onButton) {
    auto id = std::make_shared<int>(0);
    *id = runtime_.native().showAlert(std::move(title), std::move(message), std::move(buttons),
                                      [this, id, onButton = std::move(onButton)](int button) {
                                          // Forgotten before onButton runs, as the id is no longer
                                          // an open alert and onButton may lead on to further
                                          // steps. The shared id works as in graph().
                                          alerts_.erase(*id);
                                          onButton(button);
                                      });
    alerts_.insert(*id);
    return *id;
}

}  // namespace engine
