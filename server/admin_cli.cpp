/*
 * Parses the operator's command line and carries out one command on the SQLite file or the
 * PostgreSQL database. runAdmin separates the options from the command words and checks that a
 * usable store was named, then run dispatches on the first word. Backup and restore work on the
 * SQLite file itself and branch off early; the other commands share one connection, migrated
 * first, and go through Operations. Errors travel as exceptions up to runAdmin, which turns them
 * into the exit status.
 */
#include "server/admin_cli.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "server/backup.h"
#include "server/form.h"
#include "server/operations.h"
#include "server/store.h"

namespace glimmerly::server {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: glimmerly-server admin --data DIR [--db postgresql://...] COMMAND\n"
    "  remove-scores PLAYER [L_N]      the player's scores (on one level)\n"
    "  ban PLAYER [REASON]             revoke the player's tokens and refuse new ones\n"
    "  unban PLAYER\n"
    "  revoke-tokens PLAYER            the player logs in again\n"
    "  level-stats [L_N]               the statistics the game reported\n"
    "  purge [DAYS]                    expired tokens, app requests older than DAYS (30)\n"
    "  events [N]                      the last N operators' actions (20)\n"
    "  flush-caches                    every server reads everything again\n"
    "  backup FILE                     an online copy of the SQLite store\n"
    "  restore FILE                    the SQLite store replaced by a copy, while serving\n"
    "PostgreSQL is backed up with pg_dump and restored with pg_restore (docs/SERVER.md).\n";

// Marks a mistake in the command line, as opposed to a failure of the work itself: runAdmin
// answers it with the usage text and status 2, other exceptions with status 1.
struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Returns a reference into words, so the result lives only as long as that vector. Index 0 is the
// command and its operands start at 1.
const std::string& arg(const std::vector<std::string>& words, std::size_t i, const char* what) {
    if (i >= words.size()) throw Usage(std::string(what) + " is missing");
    return words[i];
}

// The form checks of the server are reused here and throw BadField; rethrowing it as Usage gives a
// malformed id the usage text and status 2. The helpers level and whole do the same.
std::string player(const std::vector<std::string>& words) {
    const auto& id = arg(words, 1, "PLAYER");
    try {
        checkUserId("PLAYER", id);
    } catch (const BadField& e) {
        throw Usage(e.what());
    }
    return id;
}

int level(const std::string& id) {
    try {
        return parseLevelId("L_N", id);
    } catch (const BadField& e) {
        throw Usage(e.what());
    }
}

std::int64_t whole(const std::string& text, const char* what, std::int64_t low, std::int64_t high) {
    try {
        return Form::parseWhole(what, text, low, high);
    } catch (const BadField& e) {
        throw Usage(e.what());
    }
}

void printStats(const std::vector<LevelStatsEntry>& entries) {
    std::printf("%-6s %9s %9s %8s %12s %12s %10s %10s %8s %8s %8s\n", "level", "played", "won", "win", "score/play",
                "moves/win", "secs/win", "1 star", "2 stars", "3 stars", "");
    for (const auto& e : entries) {
        // Doubles keep the divisions below from truncating: 8 plays with 6 wins print 75.0%. The
        // averages per play or per win print 0 when there were none, instead of dividing by zero.
        const double played = static_cast<double>(e.numPlayed), won = static_cast<double>(e.numSuccess);
        std::printf("L_%-4d %9lld %9lld %7.1f%% %12.1f %12.2f %10.2f %10lld %8lld %8lld\n", e.level,
                    static_cast<long long>(e.numPlayed), static_cast<long long>(e.numSuccess), played ? 100 * won / played : 0,
                    played ? e.totalScore / played : 0, won ? e.totalMovesLeftOnSuccess / won : 0,
                    won ? e.totalTimeLeftOnSuccess / won : 0, static_cast<long long>(e.total1Stars),
                    static_cast<long long>(e.total2Stars), static_cast<long long>(e.total3Stars));
    }
}

int run(const fs::path& dataDir, const std::string& database, const std::vector<std::string>& words) {
    const std::string& command = arg(words, 0, "COMMAND");
    const bool sqlite = database.empty();
    const fs::path sqliteFile = dataDir / "glimmerly.db";

    // These two are handled before the shared connection below is opened, since they copy the
    // database file as a whole and manage their own connections.
    if (command == "backup" || command == "restore") {
        if (!sqlite) throw Usage("a PostgreSQL store is backed up with pg_dump and restored with pg_restore");
        const fs::path file = arg(words, 1, "FILE");
        if (command == "backup") {
            backupSqlite(sqliteFile, file);
            std::cout << "backed up " << sqliteFile.string() << " to " << file.string() << "\n";
            return 0;
        }
        auto before = Database::open(sqliteFile.string(), 1);
        // The restore replaces the event log along with everything else, so the last event id is
        // read while the old contents are still there and is handed to flushCaches afterwards.
        const auto lastEvent = Operations(*before).lastEventId();
        // Gives up this connection before the restore writes to the same file.
        before.reset();
        restoreSqlite(file, sqliteFile);
        auto after = Database::open(sqliteFile.string(), 1);
        // The copy may come from an older schema, so it is migrated before Operations writes its
        // event into it.
        Store(*after).migrate();
        Operations(*after).flushCaches("restored from " + file.string(), now(), lastEvent);
        std::cout << "restored " << sqliteFile.string() << " from " << file.string() << "\n";
        return 0;
    }

    auto db = Database::open(sqlite ? sqliteFile.string() : database, 1);
    Store(*db).migrate();
    Operations operations(*db);
    if (command == "remove-scores") {
        const auto id = player(words);
        std::optional<int> only;
        // Without a level the option stays empty and removeScores is asked for no particular one.
        if (words.size() > 2) only = level(words[2]);
        std::cout << "removed " << operations.removeScores(id, only, now()) << " scores of " << id << "\n";
    } else if (command == "ban" || command == "unban") {
        const auto id = player(words);
        std::string reason;
        // The shell has split the reason into words; they are joined again with single spaces, so
        // "ban ID rude name" records "rude name".
        for (std::size_t i = 2; i < words.size(); ++i) reason += (reason.empty() ? "" : " ") + words[i];
        // Both commands share this call, the flag telling them apart. A false result means the
        // player is unknown, which is a failure (1) and not a usage error (2).
        if (!operations.setBanned(id, command == "ban", reason, now())) {
            std::cerr << "glimmerly-server admin: no player " << id << "\n";
            return 1;
        }
        std::cout << (command == "ban" ? "banned " : "unbanned ") << id << "\n";
    } else if (command == "revoke-tokens") {
        const auto id = player(words);
        std::cout << "revoked " << operations.revokeTokens(id, now()) << " tokens of " << id << "\n";
    } else if (command == "level-stats") {
        std::optional<int> only;
        if (words.size() > 1) only = level(words[1]);
        printStats(operations.levelStats(only));
    } else if (command == "purge") {
        const auto days = words.size() > 1 ? whole(words[1], "DAYS", 0, 36500) : Operations::kDefaultRequestDays;
        const auto purged = operations.purge(now(), days);
        std::cout << "purged " << purged.tokens << " expired tokens and " << purged.requests << " app requests older than "
                  << days << " days\n";
    } else if (command == "events") {
        const auto count = words.size() > 1 ? whole(words[1], "N", 1, 100000) : 20;
        // Starts N ids before the newest: with last id 50 and N = 20 it asks for events after 30,
        // that is 31 to 50. The floor of 0 covers a log shorter than N.
        for (const auto& e : operations.eventsAfter(std::max<std::int64_t>(0, operations.lastEventId() - count), static_cast<int>(count))) {
            std::cout << e.id << " " << e.at << " " << e.kind << " " << (e.subject.empty() ? "-" : e.subject) << " " << e.detail << "\n";
        }
    } else if (command == "flush-caches") {
        operations.flushCaches("asked by an operator", now());
        std::cout << "every server reads its caches again within a second\n";
    } else {
        throw Usage("unknown command " + command);
    }
    return 0;
}

}  // namespace

int runAdmin(const std::vector<std::string>& args) {
    fs::path dataDir;
    std::string database;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Options may stand before, between or after the command words, and a repeated option
        // takes its last value. An option name with nothing after it is kept as an ordinary word.
        if (args[i] == "--data" && i + 1 < args.size()) {
            dataDir = args[++i];
        } else if (args[i] == "--db" && i + 1 < args.size()) {
            database = args[++i];
        } else if (args[i] == "--help") {
            std::cout << kUsage;
            return 0;
        } else {
            words.push_back(args[i]);
        }
    }
    try {
        // Either option is enough. When both are given, --db wins and the data directory is not
        // used.
        if (database.empty() && dataDir.empty()) throw Usage("--data DIR (SQLite) or --db postgresql://... is required");
        if (!database.empty() && !database.starts_with("postgresql://") && !database.starts_with("postgres://")) {
            throw Usage("--db takes a postgresql:// address");
        }
        // Stops a mistyped directory before anything is opened. It holds for restore too, which
        // needs an existing store to replace.
        if (database.empty() && !fs::exists(dataDir / "glimmerly.db")) throw Usage((dataDir / "glimmerly.db").string() + " does not exist");
        return run(dataDir, database, words);
    } catch (const Usage& e) {
        // Usage derives from std::runtime_error, so this handler has to come before the general
        // one or a bad command line would end with status 1.
        std::cerr << "glimmerly-server admin: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "glimmerly-server admin: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace glimmerly::server
