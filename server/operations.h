#pragma once

// What an operator does to the store: remove a cheater's scores, ban and unban, revoke
// tokens, read a level's statistics, purge what has expired. Each action is one
// transaction that also appends to `admin_events`, the log every server instance follows
// (EventFollower) to drop what it has cached about that player; the log is the audit
// trail as well.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace glimmerly::server {

struct AdminEvent {
    std::int64_t id = 0;
    std::string kind;     // "remove-scores", "ban", "unban", "revoke-tokens", "flush-caches"
    std::string subject;  // the player, or "" for all
    std::string detail;
    std::int64_t at = 0;
};

struct PurgeResult {
    std::int64_t tokens = 0, requests = 0;
};

class Operations {
public:
    static constexpr std::int64_t kDefaultRequestDays = 30;

    explicit Operations(Database& db) : db_(db) {}

    // The player's scores on every level, or on one; how many went.
    std::int64_t removeScores(const std::string& userId, std::optional<int> level, std::int64_t now);
    // A ban revokes every token and refuses the player's tokens until unbanned. False for an
    // unknown player.
    bool setBanned(const std::string& userId, bool banned, const std::string& reason, std::int64_t now);
    std::int64_t revokeTokens(const std::string& userId, std::int64_t now);
    // Tells every instance to read everything again. After a restore, `after` is the last
    // event id before it, so the new event comes after whatever an instance saw.
    void flushCaches(const std::string& why, std::int64_t now, std::int64_t after = 0);
    // Tokens past their expiry and app requests older than `requestDays` days.
    PurgeResult purge(std::int64_t now, std::int64_t requestDays);

    // Every level's statistics (or one level's), by level.
    std::vector<LevelStatsEntry> levelStats(std::optional<int> level = std::nullopt);
    bool banned(const std::string& userId);

    std::vector<AdminEvent> eventsAfter(std::int64_t id, int limit = 1000);
    std::int64_t lastEventId();

private:
    void appendEvent(Transaction& tx, const std::string& kind, const std::string& subject, const std::string& detail,
                     std::int64_t now, std::int64_t after = 0);

    Database& db_;
};

// Follows the event log for one server instance, on a thread of its own: each new event
// drops the caches it concerns. A log whose last id falls back (a restored store) drops
// every cache.
class EventFollower {
public:
    struct Caches {
        std::function<void(const std::string& userId)> forgetPlayer;
        std::function<void()> forgetBoards;
        std::function<void()> forgetAll;
    };

    EventFollower(Operations& operations, Caches caches, std::chrono::milliseconds interval);
    ~EventFollower();
    // Applies the events logged since the last look; the number applied.
    int poll();

private:
    void follow();

    Operations& operations_;
    Caches caches_;
    const std::chrono::milliseconds interval_;
    std::mutex pollMutex_;
    std::int64_t seen_ = 0;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace glimmerly::server
