#pragma once

// A companion server on 127.0.0.1 for each test, on SQLite or on a fresh database of a
// throwaway PostgreSQL cluster (started once per run; the PostgreSQL cases are skipped
// when PostgreSQL is not installed). Requests go over real HTTP.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/companion_server.h"
#include "test_app.h"

namespace server_test {

struct Reply {
    int status = 0;
    nlohmann::json body;  // null when the body is not JSON
    std::string text;
};

// The database a test runs on: an empty location for SQLite, else a postgresql:// address;
// nothing when PostgreSQL is not installed.
std::optional<std::string> freshDatabase(const std::string& backend);

class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts, on the same data) the server.
    void startServer(bool demo = false);
    void stopServer();

    glimmerly::server::CompanionServer& server() { return *server_; }
    glimmerly::server::Store& store() { return server_->store(); }
    std::filesystem::path dataDir() const { return dataDir_.empty() ? dir_.path() / "data" : dataDir_; }
    // "" for SQLite (in dataDir()), else the postgresql:// address.
    const std::string& database() const { return database_; }
    std::filesystem::path scratchDir() const { return dir_.path(); }
    // The same server on another store: "" is SQLite in `dataDir`.
    void startServerOn(const std::string& database, const std::filesystem::path& dataDir);
    // The same server with its leaderboard reads on `replica` ("" for none).
    void startServerWithReplica(const std::string& replica);

    // A command through the POST endpoint; `fields` without the leading "&".
    Reply command(const std::string& name, const std::string& fields = "");
    Reply getCommand(const std::string& name, const std::string& fields = "");
    Reply get(const std::string& path, const httplib::Headers& headers = {});
    Reply post(const std::string& path, const std::string& body, const httplib::Headers& headers = {});
    Reply del(const std::string& path, const httplib::Headers& headers = {});

    // A user of the social graph, optionally a player.
    void addUser(const std::string& id, const std::string& name, bool installed = true);
    void befriend(const std::string& a, const std::string& b);
    // Logs the user in through the provider; the token.
    std::string login(const std::string& id);
    // "&fid=...&ftok=..." for a logged-in user.
    std::string identity(const std::string& id);
    std::string appToken() const;

    static std::string encode(const std::string& text);

    std::atomic<std::int64_t> now_ = 1'700'000'000;

private:
    Reply wrap(const httplib::Result& result);

    testing_support::TempDir dir_;
    std::string database_;
    std::filesystem::path dataDir_;
    std::string replica_;
    std::unique_ptr<glimmerly::server::CompanionServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

// The fields of a Games_ReportScore of `points` on `level` whose check passes.
std::string score(const std::string& level, std::int64_t points, std::int64_t r = 4242);

// The common device parameters the game adds to every command.
inline const char* kCommonParameters =
    "av=147&platform=win&model=Desktop+PC&platformVersion=10&ctry=US&lang=en&ftu=1700000000&avwi=147&tslu=0"
    "&nsc=1&ltsd=0&nds=0&kindle=false&nook=false&ifa=&ifate=&ifv=&fps=60&did=abc&realAppLovinPlugin=true"
    "&realChartboostPlugin=true";

}  // namespace server_test
