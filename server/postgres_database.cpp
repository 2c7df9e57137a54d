// The PostgreSQL driver (libpqxx): one session per connection, statements prepared on
// their first use under a name of their own, parameters sent apart from the text. A
// session the database dropped (a restart, a fail-over) is opened again at its next use.

#include <pqxx/pqxx>

#include <map>
#include <memory>

#include "server/database.h"

namespace glimmerly::server {

namespace {

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(const std::string& url) : url_(url) {
        try {
            live();
        } catch (const std::exception& e) {
            throw DatabaseError(std::string("postgresql: ") + e.what());
        }
    }

    void transaction(bool writes, const std::function<void(Transaction&)>& work) override {
        try {
            // Every read the store makes is one statement: it needs no BEGIN and COMMIT of its own.
            if (writes) {
                pqxx::work txn(live());
                Session session(*this, txn);
                work(session);
                txn.commit();
            } else {
                pqxx::nontransaction txn(live());
                Session session(*this, txn);
                work(session);
            }
        } catch (const DatabaseError&) {
            throw;
        } catch (const std::exception& e) {
            fail(e);
        }
    }

    Rows statement(std::string_view sql, const std::vector<Value>& params) override {
        Rows rows;
        try {
            pqxx::nontransaction txn(live());
            rows = Session(*this, txn).query(sql, params);
        } catch (const std::exception& e) {
            fail(e);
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

    const std::string& statementName(std::string_view sql) {
        auto it = names_.find(sql);
        if (it != names_.end()) return it->second;
        std::string name = "s" + std::to_string(names_.size());
        connection_->prepare(name, std::string(sql));
        return names_.emplace(std::string(sql), std::move(name)).first->second;
    }

    pqxx::connection& live() {
        if (!connection_ || !connection_->is_open()) {
            connection_.reset();
            names_.clear();
            connection_ = std::make_unique<pqxx::connection>(url_);
        }
        return *connection_;
    }

    // The operation fails; a lost session is dropped so that the next one connects afresh.
    [[noreturn]] void fail(const std::exception& e) {
        if (dynamic_cast<const pqxx::broken_connection*>(&e) || !connection_ || !connection_->is_open()) {
            connection_.reset();
            names_.clear();
        }
        throw DatabaseError(std::string("postgresql: ") + e.what());
    }

    std::string url_;
    std::unique_ptr<pqxx::connection> connection_;
    std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace glimmerly::server
