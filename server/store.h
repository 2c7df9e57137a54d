#pragma once

// Everything the companion server keeps: the social graph and its access tokens and app
// requests, the players' best scores, the level statistics. Each operation is one
// transaction on either database driver; a failing one changes nothing and throws
// DatabaseError.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"

namespace glimmerly::server {

struct User {
    std::string id, name, firstName, lastName, username, locale, gender;
    bool installed = false;  // plays the game
};

struct Friend {
    std::string id, name;
    bool installed = false;
};

struct AppRequest {
    std::string id, fromId, fromName, toId, toName, message, title, data;
    std::int64_t createdAt = 0;
};

struct NewAppRequests {
    std::string batchId, fromId;
    std::vector<std::string> to;
    std::string message, title, data;
};

struct LevelStatsEntry {
    int level = 0;
    std::int64_t numPlayed = 0, numSuccess = 0, totalScore = 0, totalScoreOnSuccess = 0, totalMovesLeftOnSuccess = 0,
                 totalTimeLeftOnSuccess = 0, total1Stars = 0, total2Stars = 0, total3Stars = 0;
};

struct ScoreReport {
    std::string userId;
    int level = 0;
    std::int64_t points = 0, timeMs = 0, stars = 0;
};

struct LeaderboardEntry {
    std::string uid, name;
    std::int64_t points = 0;
};

struct FriendProgress {
    std::string id, name;
    std::int64_t highestLevelCompleted = 0;
};

struct TokenGrant {
    std::string userId, appId;
    std::int64_t expiresAt = 0;
};

class ReplicaReads;

class Store {
public:
    static constexpr int kSchemaVersion = 3;
    static constexpr std::int64_t kMaxLevelTotal = 4'000'000'000'000'000'000;

    explicit Store(Database& db) : db_(db) {}

    // Creates or brings the schema up to kSchemaVersion.
    void migrate();
    int schemaVersion();

    // Social graph.
    void putUser(const User& user);  // creates, or updates every field
    std::optional<User> user(const std::string& id);
    void setInstalled(const std::string& id);
    void befriend(const std::string& a, const std::string& b);
    void unfriend(const std::string& a, const std::string& b);
    std::vector<Friend> friendsOf(const std::string& id);  // by name
    std::int64_t friendsWithApp(const std::string& id);

    // Access tokens, by the hash of the token.
    void issueToken(const std::string& tokenHash, const TokenGrant& grant, std::int64_t now);
    // Nothing for a banned user's token.
    std::optional<TokenGrant> tokenGrant(const std::string& tokenHash, std::int64_t now);

    // App requests. Sends none and answers false when a recipient is not the sender's friend.
    bool createAppRequests(const NewAppRequests& requests, std::int64_t now);
    std::vector<AppRequest> appRequestsTo(const std::string& userId, int limit);  // oldest first
    // Deletes a request addressed to the player; false when there is none.
    bool deleteAppRequest(const std::string& id, const std::string& byUserId);
    // Friends with no request open to the player, those who play first, up to limit.
    std::vector<Friend> friendsWithoutOpenRequest(const std::string& userId, int limit);

    // The game's data.
    // Adds a player's report, named by its id; a report already counted adds nothing (false).
    // Each total stops at kMaxLevelTotal rather than overflow.
    bool addLevelStats(const std::string& userId, const std::string& reportId, const std::vector<LevelStatsEntry>& entries,
                       std::int64_t now);
    std::optional<LevelStatsEntry> levelStats(int level);
    // Keeps the best score per player and level (a tie keeps the earlier); true for a new best.
    bool reportScore(const ScoreReport& report, std::int64_t now);
    std::vector<LeaderboardEntry> globalLeaderboard(int level, int limit);
    // The player and every friend who plays, best first, 0 points for those with none.
    std::vector<LeaderboardEntry> friendsLeaderboard(int level, const std::string& userId);
    std::vector<FriendProgress> friendsProgress(const std::string& userId);  // friends who play, by id

    Database& database() { return db_; }
    // The friends' leaderboards are read there from now on (null: the primary).
    void readLeaderboardsFrom(ReplicaReads* replica) { replica_ = replica; }

private:
    Database& db_;
    ReplicaReads* replica_ = nullptr;
};

}  // namespace glimmerly::server
