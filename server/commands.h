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
#include "server/store.h"
#include "server/tokens.h"
#include "server/watched_file.h"

namespace glimmerly::server {

struct Answer {
    int http = 200;
    std::string body;
    std::string contentType = "application/json";
};

// Command answer statuses other than 0.
enum CommandStatus : int {
    kBadRequest = 1,
    kNotAuthenticated = 2,
    kForbidden = 3,
    kTooLarge = 4,
    kStorageFailed = 5,
};

Answer commandError(CommandStatus status, const std::string& message);

using Clock = std::function<std::int64_t()>;  // seconds since the epoch

class Commands {
public:
    static constexpr int kGlobalEntries = 25;
    static constexpr int kMaxAppRequests = 100;
    static constexpr int kMaxFakes = 3;
    static constexpr int kMaxLevelsPerReport = 1000;

    Commands(Store& store, Tokens& tokens, WatchedFile& settings, std::string appId, Clock clock);

    // Runs the form's command arrived by `method` ("GET" or "POST"); `command` receives its
    // name for the log. Only the settings are fetched by GET: every other command changes or
    // reveals a player's data and comes in a POST body, never in an address.
    Answer run(const std::string& method, const Form& form, std::string& command);
    // Whether `command` names a command this endpoint answers.
    bool knows(std::string_view command) const;
    GlobalBoards& globalBoards() { return globalBoards_; }

private:
    using Handler = nlohmann::json (Commands::*)(const Form&);

    // The verified player of a command, or nothing when it carries no identity at all.
    std::optional<std::string> optionalPlayer(const Form& form);
    std::string player(const Form& form);
    void checkGame(const Form& form);
    nlohmann::json ok();

    nlohmann::json reportLevelStats(const Form& form);
    nlohmann::json newUser(const Form& form);
    nlohmann::json getFriends(const Form& form);
    nlohmann::json getFriendsOverallProgress(const Form& form);
    nlohmann::json getAppRequests(const Form& form);
    nlohmann::json reportScore(const Form& form);
    nlohmann::json getLeaderboard(const Form& form);

    Store& store_;
    Tokens& tokens_;
    WatchedFile& settings_;
    std::string appId_;
    Clock clock_;
    std::map<std::string, Handler, std::less<>> handlers_;
    GlobalBoards globalBoards_;
};

}  // namespace glimmerly::server
