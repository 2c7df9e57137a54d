/*
 * Puts the server together and answers its HTTP requests. The constructor fills the data
 * directory, opens and migrates the database, builds the services over it, installs the routes and
 * binds the port, later steps using what earlier ones left in the members. Requests run on worker
 * threads: a pre-routing handler starts the clock, a route calls a service, and the logger turns
 * thread-local state into a log line and metrics. Error answers that have no body get one from a
 * shared handler. run() serves on the calling thread, start() on a thread of its own, and stop()
 * ends either.
 */
#include "server/companion_server.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "core/level.h"
#include "core/settings_defaults.h"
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
constexpr const char* kBandsFile = "bands.json";
constexpr const char* kSimulationFile = "simulation.csv";
constexpr std::size_t kSecretBytes = 32;
constexpr std::size_t kKeepAliveRequests = 100'000;

// What the log line of the request in hand on this worker records.
thread_local std::chrono::steady_clock::time_point requestStart;
thread_local std::string requestCommand;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes beside the target and renames over it, so a reader finds the old text or the new, not
// half of one. When a write fails it throws before the rename, and the target keeps what it had.
void writeFile(const fs::path& path, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write |
                                                                                   fs::perms::group_read | fs::perms::others_read) {
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // Narrowed before the first byte goes in: the credentials are never readable by others.
        fs::permissions(temporary, perms);
        file << text;
        // An error met only when the stream is destroyed would pass unnoticed, and the rename
        // would then put a cut file in place.
        if (!file.flush()) throw std::runtime_error(temporary.string() + ": cannot be written");
    }
    fs::rename(temporary, path);
}

// Empty both for a file that cannot be opened and for one that does not parse; a caller that needs
// to tell them apart has to look for the file itself.
std::optional<json> readJsonFile(const fs::path& path) {
    auto text = readFile(path);
    return text ? parseJson(*text) : std::nullopt;
}

// A text that does not parse gives a list of one, with the parser's own reason when it left one.
// Only a parsed document goes on to the catalogue's rules.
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

// The environment variable wins without a look at the disk. The directory beside the program
// counts only when it holds the catalogue, so an unrelated "resources" directory is passed over
// for the built-in path.
fs::path defaultResourcesDir(const fs::path& programPath) {
    if (const char* env = std::getenv("GLIMMERLY_RESOURCES")) return env;
    // With an error code, a path that cannot be made absolute leads to the built-in default
    // instead of an exception.
    std::error_code error;
    auto beside = fs::absolute(programPath, error).parent_path() / "resources";
    if (!error && fs::exists(beside / "data" / kCatalogueFile)) return beside;
    return GLIMMERLY_DEFAULT_RESOURCES;
}

// Goes by the same order as defaultResourcesDir, with the bands file as the sign of the right
// directory. The simulation report is not looked for here.
fs::path defaultLevelReportsDir(const fs::path& programPath) {
    if (const char* env = std::getenv("GLIMMERLY_LEVEL_REPORTS")) return env;
    std::error_code error;
    auto beside = fs::absolute(programPath, error).parent_path() / "levels";
    if (!error && fs::exists(beside / kBandsFile)) return beside;
    return GLIMMERLY_DEFAULT_LEVEL_REPORTS;
}

CompanionServer::CompanionServer(ServerOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    // Has to come first: it creates the directory the SQLite file goes into and sets app_, which
    // the demo seed, the commands and the social provider take.
    prepareDataDir();
    const std::string location = options_.database.empty() ? (options_.dataDir / kDatabaseFile).string() : options_.database;
    db_ = Database::open(location, options_.threads);
    metrics_ = std::make_unique<Metrics>();
    // The database keeps this callback and runs it after each use of a connection, so the metrics
    // are made first and handed over as a plain pointer, with ownership staying in metrics_.
    db_->setObserver([metrics = metrics_.get()](bool writes, double seconds, double waited) {
        metrics->recordDatabase(writes, seconds, waited);
    });
    store_ = std::make_unique<Store>(*db_);
    // The replica gets a connection pool of its own, of the same size. Without the option replica_
    // stays null, which the cache sampler below tests for.
    if (!options_.replica.empty()) {
        replica_ = std::make_unique<ReplicaReads>(*db_, Database::open(options_.replica, options_.threads));
        store_->readLeaderboardsFrom(replica_.get());
    }
    // The schema has to be current before the demo seed writes to it and the services below start
    // to use it.
    store_->migrate();
    tokens_ = std::make_unique<Tokens>(*store_);
    if (options_.demo) seedDemo(*store_, app_, options_.clock());

    settings_ = std::make_unique<WatchedFile>(options_.dataDir / kSettingsFile,
                                              [](const std::string& text) { return jsonProblems(text, true); });
    catalogue_ = std::make_unique<WatchedFile>(options_.dataDir / kCatalogueFile, catalogueProblems);
    language_ = std::make_unique<WatchedFile>(options_.dataDir / kLanguageFile,
                                              [](const std::string& text) { return jsonProblems(text, false); });
    bands_ = std::make_unique<WatchedFile>(options_.dataDir / kBandsFile, [](const std::string& text) { return jsonProblems(text, true); });
    // The report is CSV, so there is no JSON to check and no text is reported as a problem.
    simulation_ = std::make_unique<WatchedFile>(options_.dataDir / kSimulationFile, [](const std::string&) { return std::vector<std::string>{}; });
    commands_ = std::make_unique<Commands>(*store_, *tokens_, *settings_, app_.appId, options_.clock);
    social_ = std::make_unique<SocialProvider>(*store_, *tokens_, app_, options_.clock);
    adminToken_ = std::make_unique<AdminToken>(AdminToken::inDataDir(options_.dataDir));
    operations_ = std::make_unique<Operations>(*db_);
    auto& boards = commands_->globalBoards();
    // The callbacks drop cached tokens of one user, the cached boards, or everything. Capturing
    // boards by reference binds to the object that commands_ owns, not to the local name, so the
    // callbacks still work after the constructor returns; commands_ must therefore not be replaced
    // later.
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

    http_ = std::make_unique<httplib::Server>();
    installRoutes();
    // With port 0 the system picks a port and the bind call returns it, or a negative number on
    // failure, hence the test for more than 0. With port 8080 the same number is stored and bound.
    // Either way port_ is what port() and baseUrl() report.
    const bool bound = options_.port == 0 ? (port_ = http_->bind_to_any_port("127.0.0.1")) > 0
                                          : http_->bind_to_port("127.0.0.1", port_ = options_.port);
    if (!bound) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
    logEvent("start", "database " + db_->kind() + ", schema " + std::to_string(store_->schemaVersion()) + ", port " +
                          std::to_string(port_));
}

CompanionServer::~CompanionServer() { stop(); }

// An empty list means ready. Reading the schema version serves as the probe of the database; its
// value is not used. Both checks run, so one answer can name two reasons.
std::vector<std::string> CompanionServer::notReady() {
    std::vector<std::string> reasons;
    try {
        store_->schemaVersion();
    } catch (const DatabaseError&) {
        reasons.push_back("database unavailable");
    }
    if (!catalogue_->current()) reasons.push_back("no level catalogue passes its checks");
    return reasons;
}

// Fills gaps and leaves files that are already there alone, so an operator's edits outlive a
// restart. Missing level reports are tolerated, while a missing catalogue, language table or app
// id stops the start.
void CompanionServer::prepareDataDir() {
    fs::create_directories(options_.dataDir);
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
        // The type test comes after is_object() and contains(), since indexing a document of
        // another kind would throw a JSON error instead of the message below.
        const bool hasId = config && config->is_object() && config->contains("fbAppId") && (*config)["fbAppId"].is_string();
        if (!hasId) throw std::runtime_error("the game's config.json names no fbAppId");
        // The id comes from the game's own configuration, so client and server agree on it. The
        // secret is drawn at random once and kept in the file, so later starts read the same one.
        json record = {{"fbAppId", (*config)["fbAppId"].get<std::string>()}, {"fbAppSecret", randomHex(kSecretBytes)}};
        writeFile(credentials, record.dump(2) + "\n", fs::perms::owner_read | fs::perms::owner_write);
    }
    // Read back even when just written, so a new file and a hand-edited one pass through the same
    // check.
    auto record = readJsonFile(credentials);
    // Indexing a non-const object adds a null for a missing member, so a missing name and one that
    // is not text both fail is_string() here.
    if (!record || !record->is_object() || !(*record)["fbAppId"].is_string() || !(*record)["fbAppSecret"].is_string()) {
        throw std::runtime_error(credentials.string() + ": needs the text members fbAppId and fbAppSecret");
    }
    app_ = {record->at("fbAppId").get<std::string>(), record->at("fbAppSecret").get<std::string>()};
}

void CompanionServer::installRoutes() {
    auto& http = *http_;
    const int threads = std::max(1, options_.threads);
    // A pool without workers would serve nobody, so 0 or a negative count becomes 1. The HTTP
    // library takes ownership of the pool.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // A larger body is answered with 413, which the error handler below gives its text.
    http.set_payload_max_length(kMaxRequestBytes);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // Answers are small: without this, each waits out the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);

    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        requestCommand.clear();
        // Unhandled lets the request go on to its route; Handled would end it here.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // A request refused before the pre-routing handler, such as one with a malformed first
        // line, has no start time. It is logged with 0 ms instead of the time since the clock's
        // epoch.
        const bool timed = requestStart != std::chrono::steady_clock::time_point{};
        const double ms = timed ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count() : 0;
        logRequest({req.method, req.path, requestCommand, res.status, ms, res.body.size()});
        // The log line takes milliseconds and the metrics seconds: 250 ms is recorded as 0.25.
        metrics_->recordRequest(metricName(req.path, requestCommand, [this](std::string_view c) { return commands_->knows(c); }),
                                res.status, ms / 1000);
        // A worker goes on to other requests. Without the reset, one refused before the
        // pre-routing handler would be logged with this one's start time and command.
        requestStart = {};
        requestCommand.clear();
    });
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        // A route that wrote its own error body keeps it; the texts below are for those that set a
        // status alone.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        // The 413 comes before any route runs, so the path decides the form: Graph clients get a
        // Graph error object, the rest a command error.
        if (res.status == 413 && req.path.starts_with("/graph/")) {
            res.set_content(json({{"error", {{"message", "the request is larger than 1 MiB"}, {"type", "GraphMethodException"}, {"code", 100}}}})
                                .dump(),
                            "application/json");
        } else if (res.status == 413) {
            auto answer = commandError(kTooLarge, "the request is larger than 1 MiB");
            res.set_content(answer.body, answer.contentType);
        } else {
            const char* what = res.status == 404 ? "not found" : res.status == 405 ? "method not allowed" : "bad request";
            res.set_content(json({{"error", what}}).dump(), "application/json");
        }
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        std::string what = "unknown";
        // Rethrowing is the way to reach the message of an exception_ptr. The text goes to the
        // log, while the client is told only of an internal error.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        logEvent("error", what);
        res.status = 500;
        res.set_content(json({{"error", "internal error"}}).dump(), "application/json");
    });

    // Reads the schema version on each call, so "ok" means the database has just answered. Other
    // exceptions than DatabaseError go to the exception handler and end as 500.
    http.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
        try {
            json body = {{"status", "ok"}, {"database", db_->kind()}, {"schema", store_->schemaVersion()}};
            res.set_content(body.dump(), "application/json");
        } catch (const DatabaseError& e) {
            logEvent("database", e.what());
            res.status = 503;
            res.set_content(json({{"status", "database unavailable"}}).dump(), "application/json");
        }
    });

    auto command = [this](const httplib::Request& req, httplib::Response& res) {
        Answer answer;
        try {
            // Takes the raw query from the target, so that Form::parse does the decoding for query
            // and body alike.
            const auto question = req.target.find('?');
            std::string text = question == std::string::npos ? std::string() : req.target.substr(question + 1);
            // A POST may carry fields in both places: body "a=1" and query "b=2" become "a=1&b=2".
            if (req.method == "POST") text = req.body + (text.empty() ? "" : "&" + text);
            answer = commands_->run(req.method, Form::parse(text), requestCommand);
        } catch (const BadField& e) {
            answer = commandError(kBadRequest, e.what());
        }
        res.status = answer.http;
        if (!answer.body.empty()) res.set_content(answer.body, answer.contentType);
    };
    http.Get("/es/s/Ctrl", command);
    http.Post("/es/s/CP", command);

    http.Get(R"(/glimmerly/([A-Za-z0-9_-]{1,64})\.jsp)", [this](const httplib::Request& req, httplib::Response& res) {
        // The pattern admits other names, but only "master" has a document. The bare 404 gets its
        // body from the error handler.
        if (req.matches[1] != "master") {
            res.status = 404;
            return;
        }
        if (auto text = catalogue_->current()) {
            res.set_content(*text, "application/json");
        } else {
            res.status = 503;
            res.set_content(json({{"error", "the level catalogue does not pass its checks"}}).dump(), "application/json");
        }
    });
    http.Get("/quarn/language.jsp", [this](const httplib::Request&, httplib::Response& res) {
        if (auto text = language_->current()) {
            res.set_content(*text, "application/json");
        } else {
            res.status = 503;
            res.set_content(json({{"error", "the translation table is not valid JSON"}}).dump(), "application/json");
        }
    });
    http.Get("/quarn_rate_this.jsp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kRatingPage, "text/html; charset=utf-8");
    });

    social_->install(http);
    installOperatorRoutes(http, {*metrics_, *operations_, *adminToken_, [this] { return notReady(); }, db_->kind(), *catalogue_,
                                 *bands_, *simulation_, draining_});

    if (!options_.siteDir.empty()) {
        http.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect(StaticSite::kPrefix); });
        // The site is held by value in the handler, so it lives as long as the route does.
        http.Get(R"(/play/(.*))", [site = StaticSite(options_.siteDir)](const httplib::Request& req, httplib::Response& res) {
            StaticAnswer answer =
                site.answer(req.matches[1], req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match"));
            res.status = answer.status;
            for (const auto& [name, value] : answer.headers) res.set_header(name, value);
            // Other answers carry headers and a status alone. A 304 goes out empty, and a 404 gets
            // its JSON text from the error handler.
            if (answer.status == 200) res.set_content(std::move(answer.body), answer.contentType);
        });
    }
}

void CompanionServer::run() {
    // The port was bound in the constructor; this blocks until stop() is called.
    http_->listen_after_bind();
    logEvent("stop", "no longer listening");
}

// Yields until the listener reports that it is running, so a caller can send requests as soon as
// this returns. The thread is joined in stop().
void CompanionServer::start() {
    thread_ = std::thread([this] { run(); });
    while (!http_->is_running() && thread_.joinable()) std::this_thread::yield();
}

// Called by the destructor too, so it may run twice; joinable() is false after the first join. The
// draining flag goes up before the listener is told to stop. It must not be called from the thread
// that start() made, which cannot join itself.
void CompanionServer::stop() {
    draining_ = true;
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace glimmerly::server
