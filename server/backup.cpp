/*
 * Copies a whole SQLite database from one file to another through SQLite's backup API. Both
 * directions open the two files with openFile and run the same copy; they differ in what protects
 * the target. A backup is built under a temporary name and renamed once complete, while a restore
 * first checks the source and then writes into the existing database in place. Failures of SQLite
 * are thrown as DatabaseError, and the handles close themselves on each path out.
 */
#include "server/backup.h"

#include <sqlite3.h>

#include <memory>

#include "server/database.h"

namespace glimmerly::server {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 10'000;

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// SQLite usually returns a handle even when opening fails, and it must still be closed. It is
// therefore wrapped before the result is tested; only a null handle means that memory ran out.
Handle openFile(const fs::path& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    Handle handle(db, sqlite3_close);
    if (rc != SQLITE_OK) throw DatabaseError(path.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return handle;
}

// The whole copy in one step: the source's snapshot stays fixed while it runs, and
// writers in WAL mode go on meanwhile.
void copy(sqlite3* source, sqlite3* destination, const fs::path& what) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) throw DatabaseError(what.string() + ": " + sqlite3_errmsg(destination));
    int rc = SQLITE_OK;
    do {
        // -1 asks for all remaining pages at once. Busy and locked are passing states, so the step
        // is tried again after 5 ms; any other error ends the loop.
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(5);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finishing releases the backup object on success and failure alike, so it comes before the
    // throw. The step's own result is kept in rc for the message.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw DatabaseError(what.string() + ": " + sqlite3_errstr(rc));
}

// MAX over an empty table still yields a row, holding NULL, which reads as 0. A file without the
// table and one with no version recorded are thus both refused.
void checkIsOurs(sqlite3* db, const fs::path& path) {
    sqlite3_stmt* statement = nullptr;
    const bool prepared = sqlite3_prepare_v2(db, "SELECT MAX(version) FROM schema_version", -1, &statement, nullptr) == SQLITE_OK;
    const bool ours = prepared && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (!ours) throw DatabaseError(path.string() + ": not a database of this server");
}

}  // namespace

void backupSqlite(const fs::path& from, const fs::path& to) {
    auto source = openFile(from, SQLITE_OPEN_READONLY);
    const fs::path partial = to.string() + ".partial";
    // Clears what an interrupted backup may have left, so the copy starts from a new file.
    fs::remove(partial);
    {
        auto destination = openFile(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The mode is narrowed while the file is still empty, before any player data reaches it.
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write);
        copy(source.get(), destination.get(), from);
        // A backup is one self-contained file.
        if (sqlite3_exec(destination.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw DatabaseError(partial.string() + ": " + sqlite3_errmsg(destination.get()));
        }
    }
    // The inner block has closed the destination by now, so the finished file is what gets
    // renamed. If anything threw earlier, a previous backup at this path is still intact.
    fs::rename(partial, to);
}

void restoreSqlite(const fs::path& from, const fs::path& to) {
    auto source = openFile(from, SQLITE_OPEN_READONLY);
    // Comes before the target is opened, so naming the wrong file leaves the store untouched.
    checkIsOurs(source.get(), from);
    auto destination = openFile(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copy(source.get(), destination.get(), to);
}

}  // namespace glimmerly::server
