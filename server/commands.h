#pragma once

// The command endpoint: each command the game sends, read from its form fields, acted on
// in the store and answered as one JSON object. A command that acts for a player needs an
// access token this server issued to that player; a rejected command changes nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "server/form.h"
#include "server/global_boards.h"
#include "server/identity.h"
#include "server/level_bounds.h"
#include "server/rate_limit.h"
#include "server/store.h"
#include "server/tokens.h"
#include "server/watched_file.h"

namespace glimmerly::server {

struct Answer {
    int http = 200;
    std::string body;
    std::string contentType = "application/json";
    std::int64_t retryAfter = 0;  // seconds, for a 429
};

// Command answer statuses other than 0.
enum CommandStatus : int {
    kBadRequest = 1,
    kNotAuthenticated = 2,
    kForbidden = 3,
    kTooLarge = 4,
    kStorageFailed = 5,
    kTooManyRequests = 6,
};

// Who sent a request, as far as the connection tells.
struct Caller {
    std::string address;
};

Answer commandError(CommandStatus status, const std::string& message);
// 429 with the seconds to wait in Retry-After.
Answer tooManyRequests(std::int64_t waitSeconds);

using Clock = std::function<std::int64_t()>;  // seconds since the epoch

class Commands {
public:
    static constexpr int kGlobalEntries = 25;
    static constexpr int kMaxAppRequests = 100;
    static constexpr int kMaxFakes = 3;
    static constexpr int kMaxLevelsPerReport = 1000;

    Commands(Store& store, IdentityProvider& identity, RateLimiter& limiter, WatchedFile& settings, LevelBounds& levels,
             AppCredentials app, Clock clock);

    // Runs the form's command arrived by `method` ("GET" or "POST"); `command` receives its
    // name for the log. Only the settings are fetched by GET: every other command changes or
    // reveals a player's data and comes in a POST body, never in an address. A command that
    // writes counts against its player's and its address's rate.
    Answer run(const std::string& method, const Form& form, const Caller& caller, std::string& command);
    // Whether `command` names a command this endpoint answers.
    bool knows(std::string_view command) const;
    GlobalBoards& globalBoards() { return globalBoards_; }

private:
    using Handler = nlohmann::json (Commands::*)(const Form&);
    struct Route {
        Handler handler;
        bool writes = false;
    };

    // The verified player of a command, or nothing when it carries no identity at all.
    std::optional<std::string> optionalPlayer(const Form& form);
    std::string player(const Form& form);
    void checkGame(const Form& form);
    // Refuses the write when its player or address is over its rate.
    void limitRate(const std::optional<std::string>& player, const Caller& caller);
    nlohmann::json ok();

    nlohmann::json reportLevelStats(const Form& form);
    nlohmann::json newUser(const Form& form);
    nlohmann::json newInstall(const Form& form);
    nlohmann::json getFriends(const Form& form);
    nlohmann::json getFriendsOverallProgress(const Form& form);
    nlohmann::json getAppRequests(const Form& form);
    nlohmann::json reportScore(const Form& form);
    nlohmann::json getLeaderboard(const Form& form);

    Store& store_;
    IdentityProvider& identity_;
    RateLimiter& limiter_;
    WatchedFile& settings_;
    LevelBounds& levels_;
    AppCredentials app_;
    Clock clock_;
    std::map<std::string, Route, std::less<>> routes_;
    GlobalBoards globalBoards_;
};

}  // namespace glimmerly::server
