/*
 * Lends pooled connections to callers and reads result cells. run() and writeOne() both go through
 * withConnection(), which waits for an idle connection, hands it to the work, reports the times
 * and puts it back.
 */
#include "server/database.h"

#include <charconv>
#include <chrono>

namespace glimmerly::server {

// Null reads as an empty text. The static string lets a reference be returned in both cases.
const std::string& Row::text(std::size_t i) const {
    static const std::string empty;
    const auto& cell = cells_.at(i);
    return cell ? *cell : empty;
}

// Null reads as 0. The whole cell must be a number: "42" gives 42, while "42x", an empty text or
// an overflow throws.
std::int64_t Row::integer(std::size_t i) const {
    const auto& cell = cells_.at(i);
    if (!cell) return 0;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
    if (error != std::errc() || end != cell->data() + cell->size()) throw DatabaseError("not a whole number: " + *cell);
    return value;
}

std::unique_ptr<Database> Database::open(const std::string& location, int connections) {
    const bool postgres = location.starts_with("postgresql://") || location.starts_with("postgres://");
    std::vector<std::unique_ptr<Connection>> pool;
    auto file = postgres ? nullptr : shareSqliteFile(location);
    for (int i = 0; i < std::max(1, connections); ++i) {
        pool.push_back(postgres ? openPostgres(location) : openSqlite(location, file));
    }
    return std::unique_ptr<Database>(new Database(postgres ? "postgresql" : "sqlite", std::move(pool)));
}

Database::Database(std::string kind, std::vector<std::unique_ptr<Connection>> connections)
    : kind_(std::move(kind)), idle_(std::move(connections)) {}

void Database::run(bool writes, const std::function<void(Transaction&)>& work) {
    withConnection(writes, [&](Connection& connection) { connection.transaction(writes, work); });
}

Rows Database::writeOne(std::string_view sql, const std::vector<Value>& params) {
    Rows rows;
    withConnection(true, [&](Connection& connection) { rows = connection.statement(sql, params); });
    return rows;
}

// Work must not ask the same database for another connection: it holds one while it waits, and
// with a pool of 1 it would wait forever.
void Database::withConnection(bool writes, const std::function<void(Connection&)>& use) {
    using Clock = std::chrono::steady_clock;
    const auto asked = Clock::now();
    std::unique_ptr<Connection> connection;
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return !idle_.empty(); });
        connection = std::move(idle_.back());
        idle_.pop_back();
    }
    // Returns the connection from a destructor, so it also comes back when the work throws.
    struct GiveBack {
        Database& db;
        std::unique_ptr<Connection>& connection;
        bool writes;
        Clock::time_point asked, lent;
        ~GiveBack() {
            // Asked at 0.0, lent at 0.2 and done at 0.5 seconds reports 0.3 of use and 0.2 of
            // waiting.
            if (db.observer_) {
                const auto done = Clock::now();
                db.observer_(writes, std::chrono::duration<double>(done - lent).count(),
                             std::chrono::duration<double>(lent - asked).count());
            }
            {
                std::lock_guard lock(db.mutex_);
                db.idle_.push_back(std::move(connection));
            }
            // One connection came back, so one waiter is woken, after the lock is released.
            db.returned_.notify_one();
        }
    } giveBack{*this, connection, writes, asked, Clock::now()};
    use(*connection);
}

}  // namespace glimmerly::server
