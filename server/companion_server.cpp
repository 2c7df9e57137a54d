#include "server/companion_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "core/level.h"
#include "core/settings_defaults.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/static_site.h"

namespace glimmerly::server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kCatalogueFile = "master.jsp";
constexpr const char* kLanguageFile = "language.jsp";
constexpr const char* kCredentialsFile = "server.json";
constexpr const char* kDatabaseFile = "glimmerly.db";
constexpr const char* kReadyProbe = ".ready-probe";
constexpr const char* kBandsFile = "bands.json";
constexpr const char* kSimulationFile = "simulation.csv";
constexpr std::size_t kSecretBytes = 32;
constexpr auto kPrivateDir = fs::perms::owner_all;
constexpr auto kPrivateFile = fs::perms::owner_read | fs::perms::owner_write;

// What the log line of the request in hand on this worker records.
thread_local std::string requestCommand;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // Narrowed before the first byte goes in: the credentials are never readable by others.
        fs::permissions(temporary, kPrivateFile);
        file << text;
        if (!file.flush()) throw std::runtime_error(temporary.string() + ": cannot be written");
    }
    fs::rename(temporary, path);
}

std::optional<json> readJsonFile(const fs::path& path) {
    auto text = readFile(path);
    return text ? parseJson(*text) : std::nullopt;
}

std::vector<std::string> catalogueProblems(const std::string& text) {
    std::string refusal;
    auto document = parseJson(text, &refusal);
    if (!document) return {refusal.empty() ? "not a JSON document" : refusal};
    return reportProblems(validateCatalogueDocument(*document));
}

const char* kRatingPage = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Rate Glimmerly</title>
<style>body{font-family:sans-serif;background:#f6f1e7;color:#4a3b2a;text-align:center;padding:3em 1em}
h1{color:#d9803a}p{max-width:30em;margin:1em auto;line-height:1.5}</style></head>
<body><h1>Thank you for playing Glimmerly!</h1>
<p>Your rating helps other players find the game. Open your device's app store, find Glimmerly and tell
everyone what you think of it.</p></body></html>
)";

}  // namespace

fs::path defaultResourcesDir(const fs::path& programPath) {
    if (const char* env = std::getenv("GLIMMERLY_RESOURCES")) return env;
    std::error_code error;
    auto beside = fs::absolute(programPath, error).parent_path() / "resources";
    if (!error && fs::exists(beside / "data" / kCatalogueFile)) return beside;
    return GLIMMERLY_DEFAULT_RESOURCES;
}

fs::path defaultLevelReportsDir(const fs::path& programPath) {
    if (const char* env = std::getenv("GLIMMERLY_LEVEL_REPORTS")) return env;
    std::error_code error;
    auto beside = fs::absolute(programPath, error).parent_path() / "levels";
    if (!error && fs::exists(beside / kBandsFile)) return beside;
    return GLIMMERLY_DEFAULT_LEVEL_REPORTS;
}

CompanionServer::CompanionServer(ServerOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    prepareDataDir();
    const bool sqlite = options_.database.empty();
    const fs::path sqliteFile = options_.dataDir / kDatabaseFile;
    if (sqlite && !fs::exists(sqliteFile)) {
        // SQLite gives its log files the mode of the database file.
        const int fd = ::open(sqliteFile.c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0) ::close(fd);
    }
    db_ = Database::open(sqlite ? sqliteFile.string() : options_.database, options_.threads);
    metrics_ = std::make_unique<Metrics>();
    db_->setObserver([metrics = metrics_.get()](bool writes, double seconds, double waited) {
        metrics->recordDatabase(writes, seconds, waited);
    });
    store_ = std::make_unique<Store>(*db_);
    if (!options_.replica.empty()) {
        replica_ = std::make_unique<ReplicaReads>(*db_, Database::open(options_.replica, options_.threads));
        store_->readLeaderboardsFrom(replica_.get());
    }
    store_->migrate();
    tokens_ = std::make_unique<Tokens>(*store_);
    if (options_.demo) {
        logEvent("identity", "demo mode: the simulated social provider answers loopback clients");
    } else if (!options_.identityUrl.empty()) {
        identity_ = std::make_unique<GraphTokenInspector>(options_.identityUrl, app_);
        logEvent("identity", "user tokens are inspected at " + options_.identityUrl);
    } else {
        identity_ = std::make_unique<NoIdentityProvider>();
        logEvent("identity", "no identity provider: commands that act for a player are refused");
    }
    if (options_.seedDemo) seedDemo(*store_, app_, options_.clock());
    limiter_ = std::make_unique<RateLimiter>(options_.rateLimits);

    settings_ = std::make_unique<WatchedFile>(options_.dataDir / kSettingsFile,
                                              [](const std::string& text) { return jsonProblems(text, true); });
    catalogue_ = std::make_unique<WatchedFile>(options_.dataDir / kCatalogueFile, catalogueProblems);
    language_ = std::make_unique<WatchedFile>(options_.dataDir / kLanguageFile,
                                              [](const std::string& text) { return jsonProblems(text, false); });
    levelBounds_ = std::make_unique<LevelBounds>(*catalogue_);
    commands_ = std::make_unique<Commands>(*store_, identity(), *limiter_, *settings_, *levelBounds_, app_, options_.clock);
    if (options_.demo) social_ = std::make_unique<SocialProvider>(*store_, *tokens_, *limiter_, app_, options_.clock);
    bands_ = std::make_unique<WatchedFile>(options_.dataDir / kBandsFile, [](const std::string& text) { return jsonProblems(text, true); });
    simulation_ = std::make_unique<WatchedFile>(options_.dataDir / kSimulationFile, [](const std::string&) { return std::vector<std::string>{}; });
    adminToken_ = std::make_unique<AdminToken>(AdminToken::inDataDir(options_.dataDir));
    operations_ = std::make_unique<Operations>(*db_);
    auto& boards = commands_->globalBoards();
    follower_ = std::make_unique<EventFollower>(
        *operations_,
        EventFollower::Caches{[this](const std::string& user) { tokens_->forgetUser(user); }, [&boards] { boards.forgetAll(); },
                              [this, &boards] {
                                  tokens_->forgetAll();
                                  boards.forgetAll();
                              }},
        kFollowInterval);
    std::vector<std::pair<std::string, const CacheCounts*>> caches = {{"global_boards", &boards.counts()}, {"tokens", &tokens_->counts()}};
    // A "hit" is a read the replica answered, a "miss" one it left to the primary.
    if (replica_) caches.emplace_back("replica_reads", &replica_->counts());
    addCacheSampler(*metrics_, std::move(caches));

    http::Limits limits;
    limits.maxBodyBytes = kMaxRequestBytes;
    limits.maxHeaderBytes = kMaxHeaderBytes;
    http_ = std::make_unique<http::Server>(options_.threads, limits);
    http_->setTrustedProxies(options_.trustedProxies);
    if (!options_.tlsCertificate.empty() || !options_.tlsKey.empty()) {
        if (options_.tlsCertificate.empty() || options_.tlsKey.empty()) throw std::runtime_error("TLS needs both a certificate and a key");
        http_->enableTls({options_.tlsCertificate, options_.tlsKey});
    }
    installRoutes();
    port_ = http_->bind(options_.address, options_.port);
    logEvent("start", "database " + db_->kind() + ", schema " + std::to_string(store_->schemaVersion()) + ", " + baseUrl());
}

CompanionServer::~CompanionServer() { stop(); }

IdentityProvider& CompanionServer::identity() { return options_.demo ? static_cast<IdentityProvider&>(*tokens_) : *identity_; }

std::string CompanionServer::baseUrl() const {
    std::string host = options_.address;
    if (host == "0.0.0.0") host = "127.0.0.1";
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    const bool secure = !options_.tlsCertificate.empty();
    return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

std::vector<std::string> CompanionServer::notReady() {
    std::vector<std::string> reasons;
    try {
        store_->schemaVersion();
    } catch (const DatabaseError&) {
        reasons.push_back("database unavailable");
    }
    if (!catalogue_->current()) reasons.push_back("no level catalogue passes its checks");
    // Writes to the data directory are what a read-only or full disk refuses first.
    const fs::path probe = options_.dataDir / kReadyProbe;
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const bool written = fd >= 0 && ::write(fd, "ok", 2) == 2;
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
    if (!written) reasons.push_back("the data directory cannot be written");
    return reasons;
}

void CompanionServer::prepareDataDir() {
    fs::create_directories(options_.dataDir);
    // Users, requests and token hashes: for the server's own account only.
    fs::permissions(options_.dataDir, kPrivateDir);
    for (const auto& entry : fs::directory_iterator(options_.dataDir)) {
        if (entry.is_regular_file()) fs::permissions(entry.path(), kPrivateFile);
    }
    const auto packaged = [&](const char* name) { return readFile(options_.resourcesDir / "data" / name); };

    if (!fs::exists(options_.dataDir / kSettingsFile)) {
        writeFile(options_.dataDir / kSettingsFile, settingsDefaults().dump(2) + "\n");
    }
    // The level tool's reports are what the live-ops page compares with; without them it
    // shows the reported plays alone.
    for (const char* name : {kBandsFile, kSimulationFile}) {
        if (fs::exists(options_.dataDir / name)) continue;
        if (auto copy = readFile(options_.levelReportsDir / name)) writeFile(options_.dataDir / name, *copy);
    }
    for (const char* name : {kCatalogueFile, kLanguageFile}) {
        if (fs::exists(options_.dataDir / name)) continue;
        auto copy = packaged(name);
        if (!copy) throw std::runtime_error((options_.resourcesDir / "data" / name).string() + ": the packaged copy is missing");
        writeFile(options_.dataDir / name, *copy);
    }

    const fs::path credentials = options_.dataDir / kCredentialsFile;
    if (!fs::exists(credentials)) {
        auto config = readJsonFile(options_.resourcesDir / "data" / "config.json");
        const bool hasId = config && config->is_object() && config->contains("fbAppId") && (*config)["fbAppId"].is_string();
        if (!hasId) throw std::runtime_error("the game's config.json names no fbAppId");
        json record = {{"fbAppId", (*config)["fbAppId"].get<std::string>()}, {"fbAppSecret", randomHex(kSecretBytes)}};
        writeFile(credentials, record.dump(2) + "\n");
    }
    auto record = readJsonFile(credentials);
    if (!record || !record->is_object() || !(*record)["fbAppId"].is_string() || !(*record)["fbAppSecret"].is_string()) {
        throw std::runtime_error(credentials.string() + ": needs the text members fbAppId and fbAppSecret");
    }
    app_ = {record->at("fbAppId").get<std::string>(), record->at("fbAppSecret").get<std::string>()};
    if (!options_.appId.empty()) app_.appId = options_.appId;
    if (!options_.appSecret.empty()) app_.appSecret = options_.appSecret;
}

void CompanionServer::installRoutes() {
    auto& server = *http_;
    server.setLogger([this](const http::Request& req, const http::Response& res, double ms) {
        logRequest({req.method, req.path, requestCommand, res.status, ms, res.body.size()});
        metrics_->recordRequest(metricName(req.path, requestCommand, [this](std::string_view c) { return commands_->knows(c); }),
                                res.status, ms / 1000);
        requestCommand.clear();
    });
    server.setErrorBody([](const http::Request& req, http::Response& res) {
        if (res.status == 413 && req.path.starts_with("/graph/")) {
            res.setContent(json({{"error", {{"message", "the request is larger than 1 MiB"}, {"type", "GraphMethodException"}, {"code", 100}}}})
                               .dump(),
                           "application/json");
        } else if (res.status == 413) {
            auto answer = commandError(kTooLarge, "the request is larger than 1 MiB");
            res.setContent(answer.body, answer.contentType);
        } else {
            const char* what = res.status == 404   ? "not found"
                               : res.status == 431 ? "the request's headers are larger than 16 KiB"
                               : res.status == 500 ? "internal error"
                                                   : "bad request";
            res.setContent(json({{"error", what}}).dump(), "application/json");
        }
    });
    server.setExceptionAnswer([](const http::Request&, http::Response& res) {
        std::string what = "unknown";
        try {
            throw;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        logEvent("error", what);
        res.status = 500;
        res.setContent(json({{"error", "internal error"}}).dump(), "application/json");
    });

    server.get("/health", [this](const http::Request&, http::Response& res) {
        if (const auto reasons = notReady(); !reasons.empty()) {
            res.status = 503;
            res.setContent(json({{"status", "not ready"}, {"reasons", reasons}}).dump(), "application/json");
            return;
        }
        json body = {{"status", "ok"}, {"database", db_->kind()}, {"schema", store_->schemaVersion()}};
        res.setContent(body.dump(), "application/json");
    });

    auto command = [this](const http::Request& req, http::Response& res) {
        Answer answer;
        try {
            std::string text = req.query();
            if (req.method == "POST") text = req.body + (text.empty() ? "" : "&" + text);
            answer = commands_->run(req.method, Form::parse(text), {req.clientAddress}, requestCommand);
        } catch (const BadField& e) {
            answer = commandError(kBadRequest, e.what());
        }
        res.status = answer.http;
        if (answer.retryAfter > 0) res.setHeader("Retry-After", std::to_string(answer.retryAfter));
        if (!answer.body.empty()) res.setContent(answer.body, answer.contentType);
    };
    server.get("/es/s/Ctrl", command);
    server.post("/es/s/CP", command);

    server.get(R"(/glimmerly/([A-Za-z0-9_-]{1,64})\.jsp)", [this](const http::Request& req, http::Response& res) {
        if (req.matches[1] != "master") {
            res.status = 404;
            return;
        }
        if (auto text = catalogue_->current()) {
            res.setContent(*text, "application/json");
        } else {
            res.status = 503;
            res.setContent(json({{"error", "the level catalogue does not pass its checks"}}).dump(), "application/json");
        }
    });
    server.get("/quarn/language.jsp", [this](const http::Request&, http::Response& res) {
        if (auto text = language_->current()) {
            res.setContent(*text, "application/json");
        } else {
            res.status = 503;
            res.setContent(json({{"error", "the translation table is not valid JSON"}}).dump(), "application/json");
        }
    });
    server.get("/quarn_rate_this.jsp", [](const http::Request&, http::Response& res) {
        res.setContent(kRatingPage, "text/html; charset=utf-8");
    });

    if (social_) social_->install(server);
    installOperatorRoutes(server, {*metrics_, *operations_, *adminToken_, [this] { return notReady(); }, db_->kind(), *catalogue_,
                                   *bands_, *simulation_, draining_});

    if (!options_.siteDir.empty()) {
        server.get("/play", [](const http::Request&, http::Response& res) {
            res.status = 302;
            res.setHeader("Location", StaticSite::kPrefix);
        });
        server.get(R"(/play/(.*))", [site = StaticSite(options_.siteDir)](const http::Request& req, http::Response& res) {
            StaticAnswer answer = site.answer(req.matches[1], req.header("Accept-Encoding"), req.header("If-None-Match"));
            res.status = answer.status;
            for (const auto& [name, value] : answer.headers) res.setHeader(name, value);
            if (answer.status == 200) res.setContent(std::move(answer.body), answer.contentType);
        });
    }
}

void CompanionServer::run() {
    http_->run();
    logEvent("stop", "no longer listening");
}

void CompanionServer::start() {
    thread_ = std::thread([this] { run(); });
    while (!http_->running() && thread_.joinable()) std::this_thread::yield();
}

void CompanionServer::stop() {
    draining_ = true;
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace glimmerly::server
