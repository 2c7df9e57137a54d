// glimmerly-server-seed: fills a companion server's database with a large synthetic world
// for load runs, and writes what the load scripts send (tokens, score reports).
//
//   glimmerly-server-seed --data DIR [--db postgresql://...] [--players N] [--levels N]
//                         [--scores N] [--friends N] [--big-friends N] [--token-players N] [--reports N]
//
// Player ids are 10000000 + i. Every player plays; player i is a friend of the next
// --friends / 2 players (so about --friends each), and player 10000000 also of the first
// --big-friends others. Scores are spread over the levels, most players on the first ones.
// The first --token-players players are logged in: DIR/load/players.txt holds
// "id token" lines and DIR/load/reports.txt --reports valid Games_ReportScore bodies, one a
// line, each a new best when they are sent in order.

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "core/json.h"
#include "core/score_check.h"
#include "server/database.h"
#include "server/form.h"
#include "server/store.h"
#include "server/tokens.h"

namespace {

using namespace glimmerly::server;

constexpr std::int64_t kFirstId = 10'000'000;
constexpr std::int64_t kSeededMaxPoints = 100'000;
constexpr std::size_t kRowsPerStatement = 500;
constexpr std::size_t kRowsPerTransaction = 100'000;

struct Options {
    std::filesystem::path data;
    std::string db;
    std::string appId;
    std::int64_t players = 1'000'000, levels = 100, scores = 10'000'000, friends = 10, bigFriends = 500, tokenPlayers = 20'000,
                 reports = 400'000;
};

// Inserts rows of `columns` values through multi-row statements, in large transactions.
class BulkInsert {
public:
    BulkInsert(Database& db, std::string table, std::vector<std::string> columns, std::string suffix = "")
        : db_(db), table_(std::move(table)), columns_(std::move(columns)), suffix_(std::move(suffix)) {}

    void add(std::vector<Value> row) {
        rows_.push_back(std::move(row));
        if (rows_.size() == kRowsPerTransaction) flush();
    }

    void flush() {
        if (rows_.empty()) return;
        db_.write([&](Transaction& tx) {
            for (std::size_t start = 0; start < rows_.size(); start += kRowsPerStatement) {
                const std::size_t count = std::min(kRowsPerStatement, rows_.size() - start);
                std::vector<Value> params;
                for (std::size_t i = 0; i < count; ++i) params.insert(params.end(), rows_[start + i].begin(), rows_[start + i].end());
                tx.query(statement(count), params);
            }
        });
        total_ += rows_.size();
        rows_.clear();
    }

    std::size_t total() const { return total_ + rows_.size(); }

private:
    std::string statement(std::size_t count) {
        std::string sql = "INSERT INTO " + table_ + " (";
        for (std::size_t c = 0; c < columns_.size(); ++c) sql += (c ? ", " : "") + columns_[c];
        sql += ") VALUES ";
        int n = 0;
        for (std::size_t r = 0; r < count; ++r) {
            sql += r ? ", (" : "(";
            for (std::size_t c = 0; c < columns_.size(); ++c) sql += (c ? ", $" : "$") + std::to_string(++n);
            sql += ")";
        }
        return sql + suffix_;
    }

    Database& db_;
    std::string table_;
    std::vector<std::string> columns_;
    std::string suffix_;
    std::vector<std::vector<Value>> rows_;
    std::size_t total_ = 0;
};

std::string idOf(std::int64_t i) { return std::to_string(kFirstId + i); }

void report(const char* what, std::size_t count, std::chrono::steady_clock::time_point since) {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    std::cerr << what << ": " << count << " rows in " << s << " s\n";
}

int run(const Options& options) {
    std::filesystem::create_directories(options.data / "load");
    std::ifstream credentials(options.data / "server.json");
    std::stringstream text;
    text << credentials.rdbuf();
    auto record = glimmerly::parseJson(text.str());
    if (!record || !record->is_object() || !(*record)["fbAppId"].is_string()) {
        throw std::runtime_error("start glimmerly-server once on " + options.data.string() + " first: it writes server.json");
    }
    Options o = options;
    o.appId = (*record)["fbAppId"].get<std::string>();
    auto db = Database::open(o.db.empty() ? (o.data / "glimmerly.db").string() : o.db, 1);
    Store store(*db);
    store.migrate();
    std::mt19937_64 random(12345);
    const std::int64_t now = std::time(nullptr);
    auto start = std::chrono::steady_clock::now();
    {
        BulkInsert users(*db, "users", {"id", "name", "first_name", "last_name", "username", "locale", "gender", "installed", "created_at"});
        for (std::int64_t i = 0; i < o.players; ++i) {
            users.add({idOf(i), "Player " + std::to_string(i), "Player", std::to_string(i), "", "en_US", "", std::int64_t{1}, now});
        }
        users.flush();
        report("users", users.total(), start);
    }
    start = std::chrono::steady_clock::now();
    {
        BulkInsert friendships(*db, "friendships", {"user_id", "friend_id"}, " ON CONFLICT DO NOTHING");
        auto befriend = [&](std::int64_t a, std::int64_t b) {
            friendships.add({idOf(a), idOf(b)});
            friendships.add({idOf(b), idOf(a)});
        };
        for (std::int64_t i = 0; i < o.players; ++i) {
            for (std::int64_t k = 1; k <= o.friends / 2; ++k) befriend(i, (i + k) % o.players);
        }
        for (std::int64_t k = o.friends / 2 + 1; k <= o.bigFriends; ++k) befriend(0, k);
        friendships.flush();
        report("friendships", friendships.total(), start);
    }
    start = std::chrono::steady_clock::now();
    {
        // Level l holds about as many scores as a player population thinning with depth.
        BulkInsert scores(*db, "scores", {"level", "user_id", "points", "time_ms", "stars", "updated_at"});
        std::uniform_int_distribution<std::int64_t> points(100, kSeededMaxPoints), age(0, 3600 * 24 * 365);
        std::int64_t left = o.scores;
        for (std::int64_t level = 1; level <= o.levels && left > 0; ++level) {
            const std::int64_t share = std::min(left, level == o.levels ? left : o.scores / o.levels);
            const std::int64_t stride = std::max<std::int64_t>(1, o.players / std::max<std::int64_t>(1, share));
            std::int64_t added = 0;
            for (std::int64_t i = (level * 7919) % stride; added < share && i < o.players; i += stride, ++added) {
                scores.add({level, idOf(i), points(random), std::int64_t{0}, std::int64_t{0}, now - age(random)});
            }
            left -= added;
        }
        scores.flush();
        report("scores", scores.total(), start);
    }
    start = std::chrono::steady_clock::now();
    {
        BulkInsert tokens(*db, "access_tokens", {"token_hash", "user_id", "app_id", "issued_at", "expires_at"});
        BulkInsert requests(*db, "app_requests", {"id", "batch_id", "from_id", "to_id", "message", "title", "data", "created_at"});
        std::ofstream players(o.data / "load" / "players.txt");
        std::vector<std::pair<std::string, std::string>> loggedIn;
        for (std::int64_t i = 0; i < std::min(o.tokenPlayers, o.players); ++i) {
            const std::string token = randomHex(32);
            tokens.add({sha256Hex(token), idOf(i), o.appId, now, now + Tokens::kLifetimeSeconds});
            players << idOf(i) << " " << token << "\n";
            loggedIn.emplace_back(idOf(i), token);
            for (int n = 0; n < 3; ++n) {
                const std::string batch = std::to_string(1'000'000'000'000'000 + i * 3 + n);
                requests.add({batch + "_" + idOf(i), batch, idOf((i + 1) % o.players), idOf(i), "Can you please send me a free life?",
                              "Request a free life", "request.life", std::int64_t{now - n}});
            }
        }
        // Line n reports more points than any seeded score and any line before it, so read
        // in order every report is a new best: a real write, as in the game, which reports
        // only a better result.
        std::ofstream reports(o.data / "load" / "reports.txt");
        std::uniform_int_distribution<std::int64_t> r(glimmerly::ScoreCheck::kMinRandom, glimmerly::ScoreCheck::kMaxRandom),
            level(1, o.levels);
        std::uniform_int_distribution<std::size_t> who(0, loggedIn.size() - 1);
        for (std::int64_t n = 0; n < o.reports; ++n) {
            const auto& [id, token] = loggedIn[who(random)];
            const auto rr = r(random), pp = kSeededMaxPoints + 1 + n;
            reports << "Command=Games_ReportScore&faid=" << o.appId << "&fid=" << id << "&ftok=" << token << "&level_id=L_"
                    << level(random) << "&scorePoints=" << pp << "&scoreTime=0&stars=0&r=" << rr
                    << "&spr=" << glimmerly::ScoreCheck::spr(pp, rr) << "&str=" << glimmerly::ScoreCheck::str(0, rr) << "\n";
        }
        tokens.flush();
        requests.flush();
        report("tokens and app requests", tokens.total() + requests.total(), start);
    }
    // Fresh statistics, so the first load run is planned like the later ones.
    db->write([](Transaction& tx) { tx.query("ANALYZE"); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        for (int i = 1; i + 1 < argc; i += 2) {
            const std::string arg = argv[i], value = argv[i + 1];
            auto whole = [&](std::int64_t max) { return Form::parseWhole(arg, value, 1, max); };
            if (arg == "--data") o.data = value;
            else if (arg == "--db") o.db = value;
            else if (arg == "--players") o.players = whole(100'000'000);
            else if (arg == "--levels") o.levels = whole(99'999);
            else if (arg == "--scores") o.scores = whole(1'000'000'000);
            else if (arg == "--friends") o.friends = whole(1000);
            else if (arg == "--big-friends") o.bigFriends = whole(100'000);
            else if (arg == "--token-players") o.tokenPlayers = whole(10'000'000);
            else if (arg == "--reports") o.reports = whole(100'000'000);
            else throw BadField("unknown option " + arg);
        }
        if (o.data.empty() || argc % 2 == 0) throw BadField("--data DIR is required and every option takes a value");
        return run(o);
    } catch (const BadField& e) {
        std::cerr << "glimmerly-server-seed: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "glimmerly-server-seed: " << e.what() << "\n";
        return 1;
    }
}
