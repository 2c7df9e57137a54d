#include "server/social_provider.h"

#include "server/http_server.h"

#include <openssl/crypto.h>

#include <set>

#include "server/form.h"
#include "server/log.h"
#include "server/picture.h"

namespace glimmerly::server {

namespace {

using nlohmann::json;

// Counted after duplicates are dropped.
constexpr int kMaxRecipients = 50;
constexpr int kMaxPictureSide = 1024;
constexpr int kDefaultPictureSide = 50;
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxMessageBytes = 1000;
constexpr std::size_t kMaxDataBytes = 255;
constexpr std::size_t kUserIdDigits = 15;
constexpr std::size_t kBatchIdDigits = 16;

struct GraphError : std::runtime_error {
    GraphError(int http, const char* type, int code, const std::string& message, std::int64_t retryAfter = 0)
        : std::runtime_error(message), http(http), type(type), code(code), retryAfter(retryAfter) {}
    int http;
    const char* type;
    int code;
    std::int64_t retryAfter;
};

GraphError oauthError(const std::string& message) { return {401, "OAuthException", 190, message}; }
GraphError badParameter(const std::string& message) { return {400, "GraphMethodException", 100, message}; }
GraphError unknownObject(const std::string& message) { return {404, "GraphMethodException", 100, message}; }
GraphError forbidden(const std::string& message) { return {403, "OAuthException", 10, message}; }
GraphError overRate(std::int64_t wait) {
    return {429, "OAuthException", 4, "too many requests: try again in " + std::to_string(wait) + " s", wait};
}

void answerJson(http::Response& res, int status, const json& body) {
    res.status = status;
    res.setContent(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// The query's fields and, for a form body, the body's; a field in both is refused.
Form formOf(const http::Request& req) {
    std::string text = req.query();
    if (!req.body.empty() && req.header("Content-Type").starts_with("application/x-www-form-urlencoded")) {
        text += "&" + req.body;
    }
    return Form::parse(text);
}

std::string tokenOf(const http::Request& req, const Form& form) {
    const std::string authorization = req.header("Authorization");
    auto fromForm = form.optionalText("access_token", 1024);
    if (authorization.starts_with("Bearer ")) {
        if (fromForm) throw badParameter("the access token is given twice");
        return authorization.substr(7);
    }
    if (!fromForm) throw oauthError("an access token is required");
    return *fromForm;
}

json profileOf(const User& user) {
    return {{"id", user.id},         {"name", user.name},     {"first_name", user.firstName},
            {"last_name", user.lastName}, {"username", user.username}, {"locale", user.locale},
            {"gender", user.gender}};
}

// The sizes go first because CRYPTO_memcmp reads the same number of bytes from both buffers. Its
// time does not depend on where the bytes differ, so a wrong token does not show how much of it
// matched.
bool sameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Splits a comma-separated list, checks each id and keeps the first mention of each in order:
// "7,8,7" gives 7 and 8. The "<=" in the loop lets an empty list or a trailing comma hand an empty
// id to checkUserId instead of dropping it silently.
std::vector<std::string> recipientsOf(const std::string& list) {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start <= list.size()) {
        const auto comma = list.find(',', start);
        std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        checkUserId("to", id);
        if (seen.insert(id).second) ids.push_back(id);
        // Tested after the duplicate check, so 51 entries with one repeat still pass.
        if (ids.size() > kMaxRecipients) throw badParameter("more than 50 recipients");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return ids;
}

}  // namespace

SocialProvider::SocialProvider(Store& store, Tokens& tokens, RateLimiter& limiter, AppCredentials app, Clock clock)
    : store_(store), tokens_(tokens), limiter_(limiter), app_(std::move(app)), clock_(std::move(clock)) {}

void SocialProvider::install(http::Server& http) {
    // Every route runs through here: bad fields, token faults and database failures all
    // become Graph errors, and a failure changes nothing.
    auto route = [](auto body) {
        return [body](const http::Request& req, http::Response& res) {
            try {
                body(req, res, formOf(req));
            } catch (const GraphError& e) {
                answerJson(res, e.http, {{"error", {{"message", e.what()}, {"type", e.type}, {"code", e.code}}}});
                if (e.retryAfter > 0) res.setHeader("Retry-After", std::to_string(e.retryAfter));
            } catch (const BadField& e) {
                answerJson(res, 400, {{"error", {{"message", e.what()}, {"type", "GraphMethodException"}, {"code", 100}}}});
            } catch (const DatabaseError& e) {
                logEvent("database", e.what());
                answerJson(res, 500, {{"error", {{"message", "the database failed"}, {"type", "GraphMethodException"}, {"code", 2}}}});
            }
        };
    };
    // The user a token names, after checking it is ours, unexpired and for this application.
    auto me = [this](const http::Request& req, const Form& form) {
        auto grant = tokens_.verify(tokenOf(req, form), clock_());
        if (!grant || grant->appId != app_.appId) throw oauthError("the access token is invalid or has expired");
        auto user = store_.user(grant->userId);
        if (!user) throw oauthError("the access token's user no longer exists");
        return *user;
    };
    auto limitRate = [this](const std::string& player, const http::Request& req) {
        if (auto wait = limiter_.take(player, req.clientAddress, clock_())) throw overRate(wait);
    };
    auto requireAppToken = [this](const http::Request& req, const Form& form) {
        if (!sameSecret(tokenOf(req, form), app_.appId + "|" + app_.appSecret)) {
            throw oauthError("this needs the application's access token");
        }
    };

    http.post("/graph/oauth/access_token", route([this, limitRate](const auto& req, auto& res, const Form& form) {
        // The stand-in for the provider's own login page, where the player says who they are.
        if (!req.clientIsLoopback) throw forbidden("the simulated login answers this machine only");
        limitRate("", req);
        if (form.text("client_id", 64) != app_.appId) throw badParameter("unknown application id");
        const auto userId = form.text("user_id", 32);
        checkUserId("user_id", userId);
        if (auto scope = form.optionalText("scope", 256);
            scope && scope->find_first_not_of("abcdefghijklmnopqrstuvwxyz_,") != std::string::npos) {
            throw badParameter("\"scope\" is not a list of permissions");
        }
        if (!store_.user(userId)) throw unknownObject("unknown user " + userId);
        const auto token = tokens_.issue(userId, app_.appId, clock_());
        answerJson(res, 200,
                   {{"access_token", token}, {"token_type", "bearer"}, {"expires_in", Tokens::kLifetimeSeconds}, {"user_id", userId}});
    }));

    // The provider's token inspection, as a real provider answers it for the server.
    http.get("/graph/debug_token", route([this, requireAppToken](const auto& req, auto& res, const Form& form) {
        requireAppToken(req, form);
        auto grant = tokens_.verify(form.text("input_token", 1024), clock_());
        if (!grant || grant->appId != app_.appId) {
            answerJson(res, 200, {{"data", {{"is_valid", false}, {"error", {{"code", 190}, {"message", "the token is invalid or has expired"}}}}}});
            return;
        }
        answerJson(res, 200, {{"data", {{"app_id", grant->appId}, {"type", "USER"}, {"is_valid", true},
                                        {"expires_at", grant->expiresAt}, {"user_id", grant->userId}}}});
    }));

    http.get("/graph/me", route([me](const auto& req, auto& res, const Form& form) { answerJson(res, 200, profileOf(me(req, form))); }));

    // A user's public profile: what the login dialog greets them by, before there is a token.
    http.get(R"(/graph/([0-9]{1,32}))", route([this](const auto& req, auto& res, const Form&) {
        const std::string id = req.matches[1];
        auto user = store_.user(id);
        if (!user) throw unknownObject("unknown user " + id);
        answerJson(res, 200, {{"id", user->id}, {"name", user->name}});
    }));

    http.get("/graph/me/friends", route([this, me](const auto& req, auto& res, const Form& form) {
        json data = json::array();
        for (const auto& f : store_.friendsOf(me(req, form).id)) {
            data.push_back({{"id", f.id}, {"name", f.name}, {"installed", f.installed}});
        }
        answerJson(res, 200, {{"data", data}, {"summary", {{"total_count", data.size()}}}});
    }));

    http.get(R"(/graph/([0-9]{1,32})/picture)", route([this](const auto& req, auto& res, const Form& form) {
        const std::string id = req.matches[1];
        const int width = static_cast<int>(form.optionalWhole("width", 1, kMaxPictureSide).value_or(kDefaultPictureSide));
        const int height = static_cast<int>(form.optionalWhole("height", 1, kMaxPictureSide).value_or(width));
        form.optionalText("type", 16);  // any size class: the width and height decide
        if (!store_.user(id)) throw unknownObject("unknown user " + id);
        res.setHeader("Cache-Control", "max-age=86400");
        res.setContent(*pictures_.png(id, width, height), "image/png");
    }));

    http.post("/graph/me/apprequests", route([this, me, limitRate](const auto& req, auto& res, const Form& form) {
        NewAppRequests requests;
        requests.fromId = me(req, form).id;
        limitRate(requests.fromId, req);
        requests.to = recipientsOf(form.text("to", 50 * 33));
        requests.message = form.optionalText("message", kMaxMessageBytes).value_or("");
        requests.title = form.optionalText("title", kMaxMessageBytes).value_or("");
        requests.data = form.optionalText("data", kMaxDataBytes).value_or("");
        requests.batchId = randomDigits(kBatchIdDigits);
        if (std::find(requests.to.begin(), requests.to.end(), requests.fromId) != requests.to.end()) {
            throw badParameter("a request cannot be sent to oneself");
        }
        if (!store_.createAppRequests(requests, clock_())) throw badParameter("every recipient must be a friend");
        answerJson(res, 200, {{"request", requests.batchId}, {"to", requests.to}});
    }));

    http.get("/graph/me/apprequests", route([this, me](const auto& req, auto& res, const Form& form) {
        json data = json::array();
        for (const auto& r : store_.appRequestsTo(me(req, form).id, Commands::kMaxAppRequests)) {
            data.push_back({{"id", r.id},
                            {"from", {{"id", r.fromId}, {"name", r.fromName}}},
                            {"to", {{"id", r.toId}, {"name", r.toName}}},
                            {"message", r.message},
                            {"title", r.title},
                            {"data", r.data},
                            {"created_time", r.createdAt}});
        }
        answerJson(res, 200, {{"data", data}});
    }));

    auto deleteRequest = route([this, me, limitRate](const auto& req, auto& res, const Form& form) {
        if (req.method == "POST" && form.text("method", 8) != "delete") throw badParameter("unsupported method");
        const auto player = me(req, form).id;
        limitRate(player, req);
        if (!store_.deleteAppRequest(req.matches[1], player)) throw unknownObject("no such request");
        answerJson(res, 200, {{"success", true}});
    });
    http.del(R"(/graph/([0-9]{1,32}_[0-9]{1,32}))", deleteRequest);
    http.post(R"(/graph/([0-9]{1,32}_[0-9]{1,32}))", deleteRequest);

    http.post(R"(/graph/([0-9]{1,32})/accounts/test-users)",
              route([this, requireAppToken](const auto& req, auto& res, const Form& form) {
                  requireAppToken(req, form);
                  if (req.matches[1] != app_.appId) throw unknownObject("unknown application");
                  User user;
                  user.id = form.optionalText("id", 32).value_or(randomDigits(kUserIdDigits));
                  checkUserId("id", user.id);
                  user.name = form.text("name", kMaxNameBytes);
                  if (user.name.empty()) throw badParameter("\"name\" is empty");
                  const auto space = user.name.find(' ');
                  user.firstName = form.optionalText("first_name", kMaxNameBytes).value_or(user.name.substr(0, space));
                  user.lastName = form.optionalText("last_name", kMaxNameBytes)
                                       .value_or(space == std::string::npos ? "" : user.name.substr(space + 1));
                  user.username = form.optionalText("username", kMaxNameBytes).value_or("");
                  user.locale = form.optionalText("locale", 16).value_or("en_US");
                  user.gender = form.optionalText("gender", 16).value_or("");
                  user.installed = form.flag("installed", false);
                  store_.putUser(user);
                  answerJson(res, 200, {{"id", user.id}});
              }));

    auto friendship = route([this, requireAppToken](const auto& req, auto& res, const Form& form) {
        requireAppToken(req, form);
        const std::string a = req.matches[1], b = req.matches[2];
        if (a == b) throw badParameter("a user cannot befriend themselves");
        for (const auto& id : {a, b}) {
            if (!store_.user(id)) throw unknownObject("unknown user " + id);
        }
        if (req.method == "DELETE") store_.unfriend(a, b);
        else store_.befriend(a, b);
        answerJson(res, 200, {{"success", true}});
    });
    http.post(R"(/graph/([0-9]{1,32})/friends/([0-9]{1,32}))", friendship);
    http.del(R"(/graph/([0-9]{1,32})/friends/([0-9]{1,32}))", friendship);
}

}  // namespace glimmerly::server
