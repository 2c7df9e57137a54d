// The PostgreSQL driver (libpqxx): one session per connection, statements prepared on
// their first use under a name of their own, parameters sent apart from the text.

#include <pqxx/pqxx>

#include <map>

#include "server/database.h"

namespace glimmerly::server {

namespace {

// Owns one session and the names of the statements prepared on it. Queries run through a Session,
// which borrows the connection and the open pqxx transaction, so it must not be used after the
// work it was passed to returns.
class PostgresConnection final : public Connection {
public:
    // The function try block is what catches a failure to connect, since connection_ is opened in
    // the initializer list, before the body.
    explicit PostgresConnection(const std::string& url) try : connection_(url) {
    } catch (const std::exception& e) {
        throw DatabaseError(std::string("postgresql: ") + e.what());
    }

    void transaction(bool writes, const std::function<void(Transaction&)>& work) override {
        try {
            // Every read the store makes is one statement: it needs no BEGIN and COMMIT of its own.
            if (writes) {
                pqxx::work txn(connection_);
                Session session(*this, txn);
                work(session);
                // If work throws, this is not reached and txn is destroyed uncommitted, which
                // rolls it back.
                txn.commit();
            } else {
                pqxx::nontransaction txn(connection_);
                Session session(*this, txn);
                work(session);
            }
        } catch (const DatabaseError&) {
            // Passed on as it is, so the prefix is not added twice; other standard exceptions,
            // also those thrown by work itself, become DatabaseError below.
            throw;
        } catch (const std::exception& e) {
            throw DatabaseError(std::string("postgresql: ") + e.what());
        }
    }

    Rows statement(std::string_view sql, const std::vector<Value>& params) override {
        Rows rows;
        try {
            pqxx::nontransaction txn(connection_);
            rows = Session(*this, txn).query(sql, params);
        } catch (const std::exception& e) {
            throw DatabaseError(std::string("postgresql: ") + e.what());
        }
        return rows;
    }

private:
    class Session final : public Transaction {
    public:
        Session(PostgresConnection& owner, pqxx::transaction_base& txn) : owner_(owner), txn_(txn) {}

        Rows query(std::string_view sql, const std::vector<Value>& params) override {
            std::vector<std::string> texts;
            texts.reserve(params.size());
            for (const auto& value : params) {
                // Integers go as decimal text too; PostgreSQL converts a parameter to the type it
                // has in the statement.
                texts.push_back(std::holds_alternative<std::int64_t>(value) ? std::to_string(std::get<std::int64_t>(value))
                                                                            : std::get<std::string>(value));
            }
            pqxx::result result = txn_.exec_prepared(owner_.statementName(sql), pqxx::prepare::make_dynamic_params(texts));
            Rows rows;
            rows.reserve(result.size());
            for (const auto& row : result) {
                std::vector<std::optional<std::string>> cells;
                cells.reserve(row.size());
                for (const auto& field : row) {
                    // NULL becomes an empty optional and not an empty string, so Row::isNull can
                    // tell the two apart.
                    if (field.is_null()) cells.emplace_back();
                    else cells.emplace_back(std::string(field.c_str(), field.size()));
                }
                rows.emplace_back(std::move(cells));
            }
            return rows;
        }

    private:
        PostgresConnection& owner_;
        pqxx::transaction_base& txn_;
    };

    // The first text prepared is named s0, the next s1. A prepared statement belongs to its
    // session, so names are kept per connection; entries are not dropped, and each distinct SQL
    // text adds one.
    const std::string& statementName(std::string_view sql) {
        auto it = names_.find(sql);
        if (it != names_.end()) return it->second;
        std::string name = "s" + std::to_string(names_.size());
        connection_.prepare(name, std::string(sql));
        // Stored after prepare has succeeded: a text whose prepare throws is left out and is
        // prepared again next time.
        return names_.emplace(std::string(sql), std::move(name)).first->second;
    }

    pqxx::connection connection_;
    std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace glimmerly::server
