/*
 * Carries out operator actions on the store and lets each server instance learn of them through
 * the admin_events table. Score removal, bans and token revocation log their event in the same
 * transaction as the change, so neither stands without the other; a flush is an event alone, and
 * purge logs none. EventFollower polls the table on its own thread, keeps the last id it handled
 * in seen_, and calls the cache callbacks for newer events. It relies on growing ids and takes a
 * falling last id for a restored store.
 */
#include "server/operations.h"

#include "server/log.h"

namespace glimmerly::server {

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 3600;

}  // namespace

// The new id is one more than the larger of MAX(id) and `after`: with 41 logged, after 0 gives 42
// and after 90 gives 91. MAX without GROUP BY yields a row even for an empty table, so the first
// event gets id 1.
void Operations::appendEvent(Transaction& tx, const std::string& kind, const std::string& subject,
                             const std::string& detail, std::int64_t now, std::int64_t after) {
    // Ids follow each other without gaps; writers take turns on SQLite, and on PostgreSQL a
    // second operator acting at the same instant fails on the key and changes nothing.
    tx.query("INSERT INTO admin_events (id, kind, subject, detail, at)"
             " SELECT CASE WHEN COALESCE(MAX(id), 0) > CAST($5 AS BIGINT) THEN MAX(id) + 1 ELSE CAST($5 AS BIGINT) + 1 END,"
             " CAST($1 AS TEXT), CAST($2 AS TEXT), CAST($3 AS TEXT), CAST($4 AS BIGINT) FROM admin_events",
             {kind, subject, detail, now, after});
}

std::int64_t Operations::removeScores(const std::string& userId, std::optional<int> level, std::int64_t now) {
    std::int64_t removed = 0;
    db_.write([&](Transaction& tx) {
        auto rows = level ? tx.query("DELETE FROM scores WHERE user_id = $1 AND level = $2 RETURNING level",
                                     {userId, static_cast<std::int64_t>(*level)})
                          : tx.query("DELETE FROM scores WHERE user_id = $1 RETURNING level", {userId});
        // RETURNING gives one row per deleted score, hence the count; the event is logged even
        // when it is 0.
        removed = static_cast<std::int64_t>(rows.size());
        appendEvent(tx, "remove-scores", userId, level ? "L_" + std::to_string(*level) : "every level", now);
    });
    return removed;
}

bool Operations::setBanned(const std::string& userId, bool banned, const std::string& reason, std::int64_t now) {
    bool found = false;
    db_.write([&](Transaction& tx) {
        found = !tx.query("UPDATE users SET banned = $2 WHERE id = $1 RETURNING id", {userId, std::int64_t{banned ? 1 : 0}})
                     .empty();
        // An unknown player changes nothing and leaves no event.
        if (!found) return;
        if (banned) tx.query("DELETE FROM access_tokens WHERE user_id = $1", {userId});
        appendEvent(tx, banned ? "ban" : "unban", userId, reason, now);
    });
    return found;
}

std::int64_t Operations::revokeTokens(const std::string& userId, std::int64_t now) {
    std::int64_t revoked = 0;
    db_.write([&](Transaction& tx) {
        revoked = static_cast<std::int64_t>(
            tx.query("DELETE FROM access_tokens WHERE user_id = $1 RETURNING token_hash", {userId}).size());
        appendEvent(tx, "revoke-tokens", userId, std::to_string(revoked) + " tokens", now);
    });
    return revoked;
}

void Operations::flushCaches(const std::string& why, std::int64_t now, std::int64_t after) {
    db_.write([&](Transaction& tx) { appendEvent(tx, "flush-caches", "", why, now, after); });
}

// A token expiring exactly at `now` goes, but the age limit is strict: with requestDays 30 the
// cutoff is now minus 2592000 seconds, and a request created at that second stays.
PurgeResult Operations::purge(std::int64_t now, std::int64_t requestDays) {
    PurgeResult result;
    db_.write([&](Transaction& tx) {
        result.tokens = static_cast<std::int64_t>(
            tx.query("DELETE FROM access_tokens WHERE expires_at <= $1 RETURNING token_hash", {now}).size());
        result.requests = static_cast<std::int64_t>(
            tx.query("DELETE FROM app_requests WHERE created_at < $1 RETURNING id", {now - requestDays * kSecondsPerDay})
                .size());
    });
    return result;
}

std::vector<LevelStatsEntry> Operations::levelStats(std::optional<int> level) {
    std::vector<LevelStatsEntry> entries;
    db_.read([&](Transaction& tx) {
        const std::string columns =
            "SELECT level, num_played, num_success, total_score, total_score_on_success, total_moves_left_on_success,"
            " total_time_left_on_success, total_1_stars, total_2_stars, total_3_stars FROM level_stats";
        auto rows = level ? tx.query(columns + " WHERE level = $1", {static_cast<std::int64_t>(*level)})
                          : tx.query(columns + " ORDER BY level");
        for (const auto& r : rows) {
            // Columns are read by position, so the SELECT list and this initialiser must keep the
            // same order.
            entries.push_back({static_cast<int>(r.integer(0)), r.integer(1), r.integer(2), r.integer(3), r.integer(4),
                               r.integer(5), r.integer(6), r.integer(7), r.integer(8), r.integer(9)});
        }
    });
    return entries;
}

bool Operations::banned(const std::string& userId) {
    bool banned = false;
    db_.read([&](Transaction& tx) {
        auto rows = tx.query("SELECT banned FROM users WHERE id = $1", {userId});
        banned = !rows.empty() && rows[0].integer(0) != 0;
    });
    return banned;
}

// Oldest first, so a caller can go on from the last id it got; at the default limit a backlog of
// 2500 takes three calls.
std::vector<AdminEvent> Operations::eventsAfter(std::int64_t id, int limit) {
    std::vector<AdminEvent> events;
    db_.read([&](Transaction& tx) {
        for (const auto& r : tx.query("SELECT id, kind, subject, detail, at FROM admin_events WHERE id > $1 ORDER BY id LIMIT $2",
                                      {id, static_cast<std::int64_t>(limit)})) {
            events.push_back({r.integer(0), r.text(1), r.text(2), r.text(3), r.integer(4)});
        }
    });
    return events;
}

std::int64_t Operations::lastEventId() {
    std::int64_t id = 0;
    db_.read([&](Transaction& tx) { id = tx.query("SELECT COALESCE(MAX(id), 0) FROM admin_events").at(0).integer(0); });
    return id;
}

// Begins at the log's present end, so older events are not replayed. The thread starts in the
// body, once the members it uses are initialised.
EventFollower::EventFollower(Operations& operations, Caches caches, std::chrono::milliseconds interval)
    : operations_(operations), caches_(std::move(caches)), interval_(interval), seen_(operations_.lastEventId()) {
    thread_ = std::thread([this] { follow(); });
}

EventFollower::~EventFollower() {
    {
        // Without the mutex, follow could test the flag, miss the notify and sleep a whole
        // interval.
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void EventFollower::follow() {
    std::unique_lock lock(wakeMutex_);
    // A timeout returns false and leads to a poll; true means stopping_ is set. The mutex is
    // released while polling so that the destructor can set the flag meanwhile.
    while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
        lock.unlock();
        try {
            poll();
        } catch (const DatabaseError& e) {
            logEvent("database", std::string("following the operators' actions: ") + e.what());
        }
        lock.lock();
    }
}

int EventFollower::poll() {
    // Guards seen_, since poll is public and also runs on the follower's thread.
    std::lock_guard lock(pollMutex_);
    const auto last = operations_.lastEventId();
    if (last < seen_) {
        // The store was restored from an older copy: nothing cached can be trusted.
        caches_.forgetAll();
        // Follow the restored log from its own end: with 90 seen and 60 restored, event 61 is
        // next.
        seen_ = last;
        return 1;
    }
    int applied = 0;
    for (const auto& event : operations_.eventsAfter(seen_)) {
        if (event.kind == "flush-caches") {
            caches_.forgetAll();
        } else {
            caches_.forgetPlayer(event.subject);
            if (event.kind == "remove-scores") caches_.forgetBoards();
        }
        // Moved on only after the callbacks, so an exception leaves seen_ at the last event fully
        // applied.
        seen_ = event.id;
        ++applied;
    }
    return applied;
}

}  // namespace glimmerly::server
