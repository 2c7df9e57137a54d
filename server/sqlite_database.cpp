// The SQLite driver: WAL with synchronous=NORMAL, so a commit is in the log file before it is
// acknowledged and survives any crash or kill of the server; only a power cut or an OS crash
// can take the last commits back (never corrupting the file). A sync at every commit cost five
// times the throughput of the mixed load; PostgreSQL keeps every commit through power cuts too.
// Prepared statements are kept per connection.

#include <sqlite3.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "server/database.h"

namespace glimmerly::server {

namespace {

constexpr int kBusyTimeoutMs = 10'000;
// The log is checkpointed once it holds this many pages (SQLite's own default), or every
// kCheckpointEvery.
constexpr int kCheckpointPages = 1000;
constexpr std::chrono::milliseconds kCheckpointEvery{500};

// "$1" becomes "?1": SQLite's numbered parameter, bound by the same index.
std::string sqliteText(std::string_view sql) {
    std::string text(sql);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = '?';
    }
    return text;
}

sqlite3* openFile(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw DatabaseError(path + ": " + message);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

}  // namespace

// A checkpoint copies the log into the file and syncs it: tens of milliseconds on a busy disk.
// Run by a commit, it held every other writer behind it; here a thread of its own does it
// while the writers go on.
class SqliteFile {
public:
    explicit SqliteFile(const std::string& path) : path_(path) {}

    ~SqliteFile() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        if (db_) sqlite3_close(db_);
    }

    std::mutex& writeLock() { return writeLock_; }

    // Starts the checkpoints once the file exists in WAL mode.
    void startCheckpoints() {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return;
        db_ = openFile(path_);
        thread_ = std::thread([this] { checkpoint(); });
    }

    static int walHook(void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) static_cast<SqliteFile*>(self)->wake_.notify_one();
        return SQLITE_OK;
    }

private:
    void checkpoint() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, kCheckpointEvery);
            if (stopping_) break;
            lock.unlock();
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    const std::string path_;
    std::mutex writeLock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    sqlite3* db_ = nullptr;
    std::thread thread_;
};

namespace {

class SqliteConnection final : public Connection, private Transaction {
public:
    SqliteConnection(const std::string& path, std::shared_ptr<SqliteFile> file) : file_(std::move(file)) {
        db_ = openFile(path);
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=NORMAL");
        execute("PRAGMA foreign_keys=ON");
        // Reads come straight from the mapped file and a cache of each connection's own.
        execute("PRAGMA mmap_size=17179869184");
        execute("PRAGMA cache_size=-16384");
        // Checkpoints are the file's thread's work, not a commit's.
        execute("PRAGMA wal_autocheckpoint=0");
        sqlite3_wal_hook(db_, &SqliteFile::walHook, file_.get());
        file_->startCheckpoints();
    }

    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    void transaction(bool writes, const std::function<void(Transaction&)>& work) override {
        // Writers of this process take turns here: SQLite's own busy wait sleeps whole
        // milliseconds, which would stretch every write that meets another.
        std::unique_lock<std::mutex> turn;
        if (writes) turn = std::unique_lock(file_->writeLock());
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
        std::lock_guard turn(file_->writeLock());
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

    std::shared_ptr<SqliteFile> file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::shared_ptr<SqliteFile> shareSqliteFile(const std::string& path) { return std::make_shared<SqliteFile>(path); }

std::unique_ptr<Connection> openSqlite(const std::string& path, std::shared_ptr<SqliteFile> file) {
    return std::make_unique<SqliteConnection>(path, std::move(file));
}

}  // namespace glimmerly::server
