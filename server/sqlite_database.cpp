// The SQLite driver: WAL with synchronous=NORMAL, so a commit is in the log file before it is
// acknowledged and survives any crash or kill of the server; only a power cut or an OS crash
// can take the last commits back (never corrupting the file). A sync at every commit cost five
// times the throughput of the mixed load; PostgreSQL keeps every commit through power cuts too.
// Prepared statements are kept per connection.

#include <sqlite3.h>

#include <map>
#include <mutex>

#include "server/database.h"

namespace glimmerly::server {

namespace {

constexpr int kBusyTimeoutMs = 10'000;

// "$1" becomes "?1": SQLite's numbered parameter, bound by the same index.
std::string sqliteText(std::string_view sql) {
    std::string text(sql);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = '?';
    }
    return text;
}

class SqliteConnection final : public Connection, private Transaction {
public:
    SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writeLock) : writeLock_(std::move(writeLock)) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError(path + ": " + message);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=NORMAL");
        execute("PRAGMA foreign_keys=ON");
        // Reads come straight from the mapped file and a cache of each connection's own.
        execute("PRAGMA mmap_size=17179869184");
        execute("PRAGMA cache_size=-16384");
    }

    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    void transaction(bool writes, const std::function<void(Transaction&)>& work) override {
        // Writers of this process take turns here: SQLite's own busy wait sleeps whole
        // milliseconds, which would stretch every write that meets another.
        std::unique_lock<std::mutex> turn;
        if (writes) turn = std::unique_lock(*writeLock_);
        execute(writes ? "BEGIN IMMEDIATE" : "BEGIN");
        try {
            work(*this);
            execute("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    Rows statement(std::string_view sql, const std::vector<Value>& params) override {
        std::lock_guard turn(*writeLock_);
        return query(sql, params);
    }

private:
    Rows query(std::string_view sql, const std::vector<Value>& params) override {
        sqlite3_stmt* statement = prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            int rc = std::holds_alternative<std::int64_t>(params[i])
                         ? sqlite3_bind_int64(statement, index, std::get<std::int64_t>(params[i]))
                         : sqlite3_bind_text(statement, index, std::get<std::string>(params[i]).data(),
                                             static_cast<int>(std::get<std::string>(params[i]).size()),
                                             SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) fail("bind");
        }
        Rows rows;
        const int columns = sqlite3_column_count(statement);
        for (;;) {
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(statement);
                fail("step");
            }
            std::vector<std::optional<std::string>> cells;
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    cells.emplace_back();
                } else {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    cells.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
                }
            }
            rows.emplace_back(std::move(cells));
        }
        sqlite3_reset(statement);
        return rows;
    }

    sqlite3_stmt* prepared(std::string_view sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        sqlite3_stmt* statement = nullptr;
        const std::string text = sqliteText(sql);
        if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            fail("prepare");
        }
        return statements_.emplace(std::string(sql), statement).first->second;
    }

    void execute(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }

    [[noreturn]] void fail(const std::string& what) { throw DatabaseError("sqlite " + what + ": " + sqlite3_errmsg(db_)); }

    std::shared_ptr<std::mutex> writeLock_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, std::shared_ptr<std::mutex> writeLock) {
    return std::make_unique<SqliteConnection>(path, std::move(writeLock));
}

}  // namespace glimmerly::server
