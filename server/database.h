#pragma once

// A small SQL connection interface with two drivers, SQLite and PostgreSQL, so the store
// writes its SQL once. Statements use $1, $2, ... placeholders on both drivers and every
// value is bound, never written into the text. Connections are pooled, one in use per
// worker thread at a time.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glimmerly::server {

using Value = std::variant<std::int64_t, std::string>;

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Row {
public:
    explicit Row(std::vector<std::optional<std::string>> cells) : cells_(std::move(cells)) {}
    bool isNull(std::size_t i) const { return !cells_.at(i); }
    const std::string& text(std::size_t i) const;  // "" for NULL
    std::int64_t integer(std::size_t i) const;      // 0 for NULL

private:
    std::vector<std::optional<std::string>> cells_;
};

using Rows = std::vector<Row>;

// One open transaction.
class Transaction {
public:
    virtual ~Transaction() = default;
    virtual Rows query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs work in one transaction: committed when it returns, rolled back when it throws.
    // A writing transaction takes the write lock at its start (SQLite) so it never fails
    // half-way for a lock another writer holds.
    // A reading transaction may see each statement's own snapshot (PostgreSQL runs it
    // without BEGIN): readers make one statement each.
    virtual void transaction(bool writes, const std::function<void(Transaction&)>& work) = 0;
    // One writing statement, atomic on its own: no BEGIN and COMMIT around it.
    virtual Rows statement(std::string_view sql, const std::vector<Value>& params) = 0;
};

class Database {
public:
    // "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is the path
    // of an SQLite file. Throws DatabaseError when it cannot be opened.
    static std::unique_ptr<Database> open(const std::string& location, int connections);

    const std::string& kind() const { return kind_; }  // "sqlite" or "postgresql"

    void read(const std::function<void(Transaction&)>& work) { run(false, work); }
    void write(const std::function<void(Transaction&)>& work) { run(true, work); }
    Rows writeOne(std::string_view sql, const std::vector<Value>& params);

    // Told of every operation: whether it wrote, how long it held its connection and how
    // long it waited for one (seconds). Set before the first operation.
    using Observer = std::function<void(bool writes, double seconds, double waitedSeconds)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    Database(std::string kind, std::vector<std::unique_ptr<Connection>> connections);
    void run(bool writes, const std::function<void(Transaction&)>& work);
    // Lends a connection to `use` and takes it back.
    void withConnection(bool writes, const std::function<void(Connection&)>& use);

    std::string kind_;
    Observer observer_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// What the connections to one SQLite file share: its write lock, and the thread that
// checkpoints its log away from the writers.
class SqliteFile;
std::shared_ptr<SqliteFile> shareSqliteFile(const std::string& path);
std::unique_ptr<Connection> openSqlite(const std::string& path, std::shared_ptr<SqliteFile> file);
std::unique_ptr<Connection> openPostgres(const std::string& url);

}  // namespace glimmerly::server
