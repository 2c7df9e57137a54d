/*
 * Keeps users, friendships, tokens, app requests, scores and level totals in SQL that both
 * database drivers accept. Work runs as callbacks on a transaction or as single write statements,
 * and results leave the callbacks through captured locals. The schema has to be migrated before
 * anything else here is called, as the other queries assume its tables. Rules such as one best
 * score per player and level, or counting a report once, rest on primary keys and conflict clauses
 * rather than on locks in this code. The friends' leaderboard can also read from a replica, and
 * then corrects the player's own row from the primary.
 */
#include "server/store.h"

#include <algorithm>
#include <ctime>

#include "server/replica.h"

namespace glimmerly::server {

namespace {

// Each migration brings the schema from the version before it to its own; the statements
// are the same on both drivers.
const std::vector<std::vector<std::string>>& migrations() {
    // The position in this list is the version: entry 0 builds version 1, entry 1 builds version
    // 2. Add new entries at the end and leave earlier ones as they are, because a database that
    // has recorded a version does not run its statements again.
    static const std::vector<std::vector<std::string>> all = {
        {
            "CREATE TABLE users (id TEXT PRIMARY KEY, name TEXT NOT NULL, first_name TEXT NOT NULL,"
            " last_name TEXT NOT NULL, username TEXT NOT NULL, locale TEXT NOT NULL, gender TEXT NOT NULL,"
            " installed INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL)",
            "CREATE TABLE friendships (user_id TEXT NOT NULL REFERENCES users (id),"
            " friend_id TEXT NOT NULL REFERENCES users (id), PRIMARY KEY (user_id, friend_id))",
            "CREATE TABLE access_tokens (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users (id),"
            " app_id TEXT NOT NULL, issued_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)",
            "CREATE TABLE app_requests (id TEXT PRIMARY KEY, batch_id TEXT NOT NULL,"
            " from_id TEXT NOT NULL REFERENCES users (id), to_id TEXT NOT NULL REFERENCES users (id),"
            " message TEXT NOT NULL, title TEXT NOT NULL, data TEXT NOT NULL, created_at BIGINT NOT NULL)",
            "CREATE INDEX app_requests_to ON app_requests (to_id, created_at)",
            "CREATE TABLE scores (level INTEGER NOT NULL, user_id TEXT NOT NULL REFERENCES users (id),"
            " points BIGINT NOT NULL, time_ms BIGINT NOT NULL, stars INTEGER NOT NULL, updated_at BIGINT NOT NULL,"
            " PRIMARY KEY (level, user_id))",
            "CREATE INDEX scores_rank ON scores (level, points DESC, updated_at, user_id)",
            "CREATE INDEX scores_player ON scores (user_id, level)",
            "CREATE TABLE level_stats (level INTEGER PRIMARY KEY, num_played BIGINT NOT NULL,"
            " num_success BIGINT NOT NULL, total_score BIGINT NOT NULL, total_score_on_success BIGINT NOT NULL,"
            " total_moves_left_on_success BIGINT NOT NULL, total_time_left_on_success BIGINT NOT NULL,"
            " total_1_stars BIGINT NOT NULL, total_2_stars BIGINT NOT NULL, total_3_stars BIGINT NOT NULL)",
        },
        {
            // What operators do: bans, and the log of actions every instance follows to drop
            // what it has cached about a player.
            "ALTER TABLE users ADD COLUMN banned INTEGER NOT NULL DEFAULT 0",
            "CREATE TABLE admin_events (id BIGINT PRIMARY KEY, kind TEXT NOT NULL, subject TEXT NOT NULL,"
            " detail TEXT NOT NULL, at BIGINT NOT NULL)",
            "CREATE INDEX access_tokens_user ON access_tokens (user_id)",
            "CREATE INDEX access_tokens_expiry ON access_tokens (expires_at)",
            "CREATE INDEX app_requests_age ON app_requests (created_at)",
        },
        {
            "CREATE TABLE level_stats_reports (user_id TEXT NOT NULL, report_id TEXT NOT NULL,"
            " received_at BIGINT NOT NULL, PRIMARY KEY (user_id, report_id))",
            "CREATE INDEX level_stats_reports_age ON level_stats_reports (received_at)",
        },
    };
    return all;
}

// Query parameters are integers or strings, and the schema keeps its yes/no columns as INTEGER 0
// or 1.
std::int64_t flag(bool value) { return value ? 1 : 0; }

// The order is a contract: addLevelStats binds its values to $2 through $10 in this sequence, so a
// column added or moved here must be moved there too.
constexpr const char* kLevelStatsColumns[] = {"num_played", "num_success", "total_score", "total_score_on_success",
                                              "total_moves_left_on_success", "total_time_left_on_success",
                                              "total_1_stars", "total_2_stars", "total_3_stars"};


}  // namespace

// Reading the current version, applying the missing migrations and recording them share one write
// transaction, so a version row is not committed without the statements it stands for. Running it
// on an up-to-date database changes nothing, as the loop has no version left to apply.
void Store::migrate() {
    db_.write([](Transaction& tx) {
        tx.query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
        const auto current = tx.query("SELECT COALESCE(MAX(version), 0) FROM schema_version").at(0).integer(0);
        // A newer schema may have changed in ways these queries do not know, so the server refuses
        // it instead of working on it.
        if (current > kSchemaVersion) {
            throw DatabaseError("the database has schema version " + std::to_string(current) +
                                ", newer than this server's " + std::to_string(kSchemaVersion));
        }
        // With version 1 recorded, the loop starts at 2 and runs list entry 1. An empty version
        // table reads as 0, so a new database goes through the whole list. Raising kSchemaVersion
        // without adding an entry makes at() throw.
        for (auto version = current + 1; version <= kSchemaVersion; ++version) {
            for (const auto& statement : migrations().at(version - 1)) tx.query(statement);
            tx.query("INSERT INTO schema_version (version, applied_at) VALUES ($1, $2)",
                     {version, static_cast<std::int64_t>(std::time(nullptr))});
        }
    });
}

// Needs the version table, which migrate creates; 0 means the table is there but no migration is
// recorded.
int Store::schemaVersion() {
    int version = 0;
    db_.read([&](Transaction& tx) {
        version = static_cast<int>(tx.query("SELECT COALESCE(MAX(version), 0) FROM schema_version").at(0).integer(0));
    });
    return version;
}

// Inserts the user or overwrites the profile of the one with this id. The creation time and the
// ban are left out of the update, so saving a profile again neither resets its age nor lifts a
// ban. The installed flag is overwritten, so a caller passing false clears what setInstalled had
// set.
void Store::putUser(const User& user) {
    db_.write([&](Transaction& tx) {
        tx.query(
            "INSERT INTO users (id, name, first_name, last_name, username, locale, gender, installed, created_at)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (id) DO UPDATE SET name = excluded.name,"
            " first_name = excluded.first_name, last_name = excluded.last_name, username = excluded.username,"
            " locale = excluded.locale, gender = excluded.gender, installed = excluded.installed",
            {user.id, user.name, user.firstName, user.lastName, user.username, user.locale, user.gender,
             flag(user.installed), static_cast<std::int64_t>(std::time(nullptr))});
    });
}

std::optional<User> Store::user(const std::string& id) {
    std::optional<User> found;
    db_.read([&](Transaction& tx) {
        auto rows = tx.query(
            "SELECT id, name, first_name, last_name, username, locale, gender, installed FROM users WHERE id = $1", {id});
        if (rows.empty()) return;
        const auto& r = rows[0];
        found = User{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.integer(7) != 0};
    });
    return found;
}

void Store::setInstalled(const std::string& id) {
    // The second condition makes a repeated call match no row, so a user who already has the app
    // costs no row update.
    db_.writeOne("UPDATE users SET installed = 1 WHERE id = $1 AND installed = 0", {id});
}

// A friendship is two rows, one in each direction, written together. That lets the other queries
// look up user_id alone, and a lone row would show the friendship to one side only. Repeating the
// call is harmless, but both users must exist because the columns reference them.
void Store::befriend(const std::string& a, const std::string& b) {
    db_.write([&](Transaction& tx) {
        for (const auto& [one, other] : {std::pair{a, b}, std::pair{b, a}}) {
            tx.query("INSERT INTO friendships (user_id, friend_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {one, other});
        }
    });
}

void Store::unfriend(const std::string& a, const std::string& b) {
    db_.write([&](Transaction& tx) {
        // One statement removes both directions, whichever order the two ids are given in.
        tx.query("DELETE FROM friendships WHERE (user_id = $1 AND friend_id = $2) OR (user_id = $2 AND friend_id = $1)",
                 {a, b});
    });
}

std::vector<Friend> Store::friendsOf(const std::string& id) {
    std::vector<Friend> friends;
    db_.read([&](Transaction& tx) {
        // The id settles the order between friends of the same name, so the list does not shuffle
        // from call to call.
        for (const auto& r : tx.query("SELECT u.id, u.name, u.installed FROM friendships f JOIN users u ON u.id = f.friend_id"
                                      " WHERE f.user_id = $1 ORDER BY u.name, u.id",
                                      {id})) {
            friends.push_back({r.text(0), r.text(1), r.integer(2) != 0});
        }
    });
    return friends;
}

std::int64_t Store::friendsWithApp(const std::string& id) {
    std::int64_t count = 0;
    db_.read([&](Transaction& tx) {
        // COUNT returns a row even when nothing matches, so at(0) holds and a user without friends
        // gets 0.
        count = tx.query("SELECT COUNT(*) FROM friendships f JOIN users u ON u.id = f.friend_id"
                         " WHERE f.user_id = $1 AND u.installed = 1",
                         {id})
                    .at(0)
                    .integer(0);
    });
    return count;
}

// The hash is the primary key, so storing the same one twice fails instead of replacing the first
// grant. The user must already exist.
void Store::issueToken(const std::string& tokenHash, const TokenGrant& grant, std::int64_t now) {
    db_.write([&](Transaction& tx) {
        tx.query("INSERT INTO access_tokens (token_hash, user_id, app_id, issued_at, expires_at) VALUES ($1, $2, $3, $4, $5)",
                 {tokenHash, grant.userId, grant.appId, now, grant.expiresAt});
    });
}

// Unknown, expired and banned all come back as an empty result, so the caller cannot tell them
// apart. The expiry is exclusive: a token with expires_at 1000 works at 999 and is refused at
// 1000. The ban is read at each lookup, so it takes effect here without the user's token rows
// being deleted.
std::optional<TokenGrant> Store::tokenGrant(const std::string& tokenHash, std::int64_t now) {
    std::optional<TokenGrant> grant;
    db_.read([&](Transaction& tx) {
        auto rows = tx.query("SELECT t.user_id, t.app_id, t.expires_at FROM access_tokens t JOIN users u ON u.id = t.user_id"
                             " WHERE t.token_hash = $1 AND t.expires_at > $2 AND u.banned = 0",
                             {tokenHash, now});
        if (!rows.empty()) grant = TokenGrant{rows[0].text(0), rows[0].text(1), rows[0].integer(2)};
    });
    return grant;
}

// Sends to all the recipients or to none. The first loop checks every friendship before the second
// writes anything, so returning early leaves no partial batch behind. An empty recipient list
// counts as sent.
bool Store::createAppRequests(const NewAppRequests& requests, std::int64_t now) {
    bool sent = true;
    db_.write([&](Transaction& tx) {
        for (const auto& to : requests.to) {
            if (tx.query("SELECT 1 FROM friendships WHERE user_id = $1 AND friend_id = $2", {requests.fromId, to})
                    .empty()) {
                sent = false;
                return;
            }
        }
        for (const auto& to : requests.to) {
            // Each recipient gets a row of their own: batch "77" to user "12" has the id "77_12".
            // The ids in the list must be distinct, since a repeated one would give the same
            // primary key twice.
            tx.query("INSERT INTO app_requests (id, batch_id, from_id, to_id, message, title, data, created_at)"
                     " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                     {requests.batchId + "_" + to, requests.batchId, requests.fromId, to, requests.message,
                      requests.title, requests.data, now});
        }
    });
    return sent;
}

std::vector<AppRequest> Store::appRequestsTo(const std::string& userId, int limit) {
    std::vector<AppRequest> requests;
    db_.read([&](Transaction& tx) {
        // Users is joined twice, for the sender's and the recipient's name. Oldest requests come
        // first, so when there are more than the limit it is the newest that are left out.
        for (const auto& r :
             tx.query("SELECT r.id, r.from_id, f.name, r.to_id, t.name, r.message, r.title, r.data, r.created_at"
                      " FROM app_requests r JOIN users f ON f.id = r.from_id JOIN users t ON t.id = r.to_id"
                      " WHERE r.to_id = $1 ORDER BY r.created_at, r.id LIMIT $2",
                      {userId, static_cast<std::int64_t>(limit)})) {
            requests.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6), r.text(7),
                                r.integer(8)});
        }
    });
    return requests;
}

bool Store::deleteAppRequest(const std::string& id, const std::string& byUserId) {
    // The to_id condition lets only the recipient delete a request. RETURNING yields a row only if
    // one was deleted, so the result is false both for an unknown id and for a request addressed
    // to somebody else.
    return !db_.writeOne("DELETE FROM app_requests WHERE id = $1 AND to_id = $2 RETURNING id",
                         {id, byUserId})
                .empty();
}

// The direction matters: a friend is left out when this user holds a request from them, not when
// this user has sent them one. Friends who have the app come first, so the limit cuts the others
// before them.
std::vector<Friend> Store::friendsWithoutOpenRequest(const std::string& userId, int limit) {
    std::vector<Friend> friends;
    db_.read([&](Transaction& tx) {
        for (const auto& r : tx.query("SELECT u.id, u.name, u.installed FROM friendships f JOIN users u ON u.id = f.friend_id"
                                      " WHERE f.user_id = $1 AND NOT EXISTS (SELECT 1 FROM app_requests r"
                                      " WHERE r.to_id = $1 AND r.from_id = f.friend_id)"
                                      " ORDER BY u.installed DESC, u.id LIMIT $2",
                                      {userId, static_cast<std::int64_t>(limit)})) {
            friends.push_back({r.text(0), r.text(1), r.integer(2) != 0});
        }
    });
    return friends;
}

// Adds one report to the totals of its levels and returns whether it counted. The report's key
// goes in first, within the same transaction as the totals, so a report sent again finds its key
// and adds nothing, while a failure among the entries takes the key back with them.
bool Store::addLevelStats(const std::string& userId, const std::string& reportId, const std::vector<LevelStatsEntry>& entries,
                          std::int64_t now) {
    // Built once, on the first call. $1 is the level, $2 to $10 are the added amounts and $11 is
    // the ceiling for a total.
    static const std::string upsert = [] {
        std::string sql = "INSERT INTO level_stats (level";
        for (const char* column : kLevelStatsColumns) sql += std::string(", ") + column;
        sql += ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (level) DO UPDATE SET ";
        for (const char* column : kLevelStatsColumns) {
            const std::string old = std::string("level_stats.") + column, added = std::string("excluded.") + column;
            // Compares pointers, not text: the loop variable is a copy of the array's own pointer,
            // so only the first column goes without a comma.
            if (column != kLevelStatsColumns[0]) sql += ", ";
            // The total stops at the ceiling instead of overflowing. Subtracting on the right
            // keeps the test itself in range: with a ceiling of 100 and 10 to add, an old total of
            // 95 is above 90 and becomes 100, while 80 becomes 90.
            sql += std::string(column) + " = CASE WHEN " + old + " > $11 - " + added + " THEN $11 ELSE " + old + " + " + added + " END";
        }
        return sql;
    }();
    bool counted = false;
    db_.write([&](Transaction& tx) {
        counted = !tx.query("INSERT INTO level_stats_reports (user_id, report_id, received_at) VALUES ($1, $2, $3)"
                            " ON CONFLICT DO NOTHING RETURNING user_id",
                            {userId, reportId, now})
                       .empty();
        if (!counted) return;
        for (const auto& e : entries) {
            tx.query(upsert, {static_cast<std::int64_t>(e.level), e.numPlayed, e.numSuccess, e.totalScore, e.totalScoreOnSuccess,
                              e.totalMovesLeftOnSuccess, e.totalTimeLeftOnSuccess, e.total1Stars, e.total2Stars, e.total3Stars,
                              kMaxLevelTotal});
        }
    });
    return counted;
}

std::optional<LevelStatsEntry> Store::levelStats(int level) {
    std::optional<LevelStatsEntry> entry;
    db_.read([&](Transaction& tx) {
        // The columns are read back by position into LevelStatsEntry, so this order must match the
        // fields filled below. A level without a row gives an empty result, not zeros.
        auto rows = tx.query("SELECT num_played, num_success, total_score, total_score_on_success,"
                             " total_moves_left_on_success, total_time_left_on_success, total_1_stars, total_2_stars,"
                             " total_3_stars FROM level_stats WHERE level = $1",
                             {static_cast<std::int64_t>(level)});
        if (rows.empty()) return;
        const auto& r = rows[0];
        entry = LevelStatsEntry{level,        r.integer(0), r.integer(1), r.integer(2), r.integer(3),
                                r.integer(4), r.integer(5), r.integer(6), r.integer(7), r.integer(8)};
    });
    return entry;
}

// Keeps a player's best result per level and returns whether this one was stored. The comparison
// is strict: against a stored 500, a report of 500 changes nothing and returns false, while 501
// replaces points, time and stars together. Leaving updated_at alone on an equal score preserves
// the player's place in ties, which go to whoever got there first.
bool Store::reportScore(const ScoreReport& report, std::int64_t now) {
    return !db_.writeOne("INSERT INTO scores (level, user_id, points, time_ms, stars, updated_at)"
                         " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (level, user_id) DO UPDATE SET"
                         " points = excluded.points, time_ms = excluded.time_ms, stars = excluded.stars,"
                         " updated_at = excluded.updated_at WHERE excluded.points > scores.points RETURNING 1",
                         {static_cast<std::int64_t>(report.level), report.userId, report.points, report.timeMs,
                          report.stars, now})
                .empty();
}

std::vector<LeaderboardEntry> Store::globalLeaderboard(int level, int limit) {
    std::vector<LeaderboardEntry> entries;
    db_.read([&](Transaction& tx) {
        // Equal points rank by the earlier time, then by id. The scores_rank index is declared in
        // this same order within a level.
        for (const auto& r : tx.query("SELECT s.user_id, u.name, s.points FROM scores s JOIN users u ON u.id = s.user_id"
                                      " WHERE s.level = $1 ORDER BY s.points DESC, s.updated_at, s.user_id LIMIT $2",
                                      {static_cast<std::int64_t>(level), static_cast<std::int64_t>(limit)})) {
            entries.push_back({r.text(0), r.text(1), r.integer(2)});
        }
    });
    return entries;
}

// Ranks the player together with those friends who have the app. Somebody without a score on the
// level is still listed, with 0 points and the largest 64-bit time, which puts them behind anyone
// who really scored 0. The player appears even without the app installed.
std::vector<LeaderboardEntry> Store::friendsLeaderboard(int level, const std::string& userId) {
    struct Ranked {
        LeaderboardEntry entry;
        std::int64_t scoredAt = 0;
    };
    std::vector<Ranked> ranked;
    auto query = [&](Transaction& tx) {
        // Starting from empty keeps a repeated run of this callback from listing everybody twice.
        ranked.clear();
        for (const auto& r : tx.query(
                 "SELECT u.id, u.name, COALESCE(s.points, 0) AS points,"
                 " COALESCE(s.updated_at, 9223372036854775807) AS scored_at"
                 " FROM (SELECT friend_id AS id FROM friendships WHERE user_id = $2 UNION ALL SELECT CAST($2 AS TEXT)) f"
                 " JOIN users u ON u.id = f.id LEFT JOIN scores s ON s.level = $1 AND s.user_id = f.id"
                 " WHERE u.installed = 1 OR u.id = $2 ORDER BY points DESC, scored_at, u.id",
                 {static_cast<std::int64_t>(level), userId})) {
            ranked.push_back({{r.text(0), r.text(1), r.integer(2)}, r.integer(3)});
        }
    };
    if (!replica_) {
        db_.read(query);
    } else {
        replica_->read(query);
        // The replica may not have the player's newest best yet: theirs comes from the primary.
        db_.read([&](Transaction& tx) {
            auto own = tx.query("SELECT points, updated_at FROM scores WHERE level = $1 AND user_id = $2",
                                {static_cast<std::int64_t>(level), userId});
            // Without a score on the primary there is nothing to correct, and the row stays as the
            // replica gave it.
            if (own.empty()) return;
            for (auto& r : ranked) {
                if (r.entry.uid != userId) continue;
                r.entry.points = own[0].integer(0);
                r.scoredAt = own[0].integer(1);
            }
        });
        // The corrected score can change the player's rank: with 200 on the replica against a
        // friend's 300, a new best of 350 moves them to the top. The comparison repeats the
        // query's ORDER BY, so a change to either must be made in both.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            if (a.entry.points != b.entry.points) return a.entry.points > b.entry.points;
            if (a.scoredAt != b.scoredAt) return a.scoredAt < b.scoredAt;
            return a.entry.uid < b.entry.uid;
        });
    }
    std::vector<LeaderboardEntry> entries;
    entries.reserve(ranked.size());
    for (auto& r : ranked) entries.push_back(std::move(r.entry));
    return entries;
}

// A friend's progress is the highest level on which they have a score, or 0 before their first.
// Friends without the app are left out, and the scores_player index covers the lookup by user and
// level.
std::vector<FriendProgress> Store::friendsProgress(const std::string& userId) {
    std::vector<FriendProgress> progress;
    db_.read([&](Transaction& tx) {
        for (const auto& r :
             tx.query("SELECT u.id, u.name, COALESCE((SELECT MAX(s.level) FROM scores s WHERE s.user_id = u.id), 0)"
                      " FROM friendships f JOIN users u ON u.id = f.friend_id"
                      " WHERE f.user_id = $1 AND u.installed = 1 ORDER BY u.id",
                      {userId})) {
            progress.push_back({r.text(0), r.text(1), r.integer(2)});
        }
    });
    return progress;
}

}  // namespace glimmerly::server
