#pragma once

// glimmerly-server in one object: the data directory, the database, the command endpoint,
// the level server, the web host and the social provider on one HTTP listener.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/commands.h"
#include "server/database.h"
#include "server/metrics.h"
#include "server/operations.h"
#include "server/operator_routes.h"
#include "server/replica.h"
#include "server/social_provider.h"
#include "server/store.h"
#include "server/tokens.h"
#include "server/watched_file.h"

namespace httplib {
class Server;
}

namespace glimmerly::server {

struct ServerOptions {
    std::filesystem::path dataDir;
    std::string database;  // "postgresql://..."; empty for SQLite in the data directory
    std::string replica;   // a streaming replica of that PostgreSQL database for leaderboard reads
    int port = 8080;       // 0: any free port
    // Worker threads, and as many database connections. A kept-alive connection holds its
    // worker while it waits, so there are more than a few clients' worth.
    int threads = 16;
    bool demo = false;
    std::filesystem::path resourcesDir;  // the game's built resources, for the first copies
    std::filesystem::path siteDir;       // the web build's page, served under /play/; none when empty
    // The level tool's bands and simulation report, for the first copies.
    std::filesystem::path levelReportsDir = GLIMMERLY_DEFAULT_LEVEL_REPORTS;
    Clock clock;                         // the system clock when empty
};

class CompanionServer {
public:
    static constexpr std::size_t kMaxRequestBytes = 1024 * 1024;

    // Prepares the data directory, opens and migrates the database, binds the port.
    // Throws std::runtime_error (DatabaseError among them) when any of that fails.
    explicit CompanionServer(ServerOptions options);
    ~CompanionServer();

    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    Store& store() { return *store_; }
    Tokens& tokens() { return *tokens_; }
    const AppCredentials& app() const { return app_; }
    // The rate limiter counts its refusals here.
    Metrics& metrics() { return *metrics_; }
    // Applies the operators' actions logged since the last look (a thread does it every
    // kFollowInterval); the number applied.
    int followAdminEvents() { return follower_->poll(); }

    static constexpr std::chrono::milliseconds kFollowInterval{1000};

    // Serves until stop(); the requests in hand are finished first.
    void run();
    // run() on a thread of its own, returning once the server answers.
    void start();
    void stop();

private:
    void prepareDataDir();
    void installRoutes();
    std::vector<std::string> notReady();

    ServerOptions options_;
    AppCredentials app_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<ReplicaReads> replica_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Tokens> tokens_;
    std::unique_ptr<WatchedFile> settings_, catalogue_, language_, bands_, simulation_;
    std::unique_ptr<Commands> commands_;
    std::unique_ptr<SocialProvider> social_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<Operations> operations_;
    std::unique_ptr<EventFollower> follower_;
    std::unique_ptr<AdminToken> adminToken_;
    std::atomic<bool> draining_{false};
    std::thread thread_;
    int port_ = 0;
};

// Seeds the demo social graph when it is not there yet.
void seedDemo(Store& store, const AppCredentials& app, std::int64_t now);

// The game's built resources: $GLIMMERLY_RESOURCES, "resources" beside the program, or the
// build's own.
std::filesystem::path defaultResourcesDir(const std::filesystem::path& programPath);
// The level tool's bands and simulation report: $GLIMMERLY_LEVEL_REPORTS, "levels" beside
// the program, or the source tree's.
std::filesystem::path defaultLevelReportsDir(const std::filesystem::path& programPath);

}  // namespace glimmerly::server
