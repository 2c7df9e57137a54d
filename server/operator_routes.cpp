/*
 * Registers the operator's HTTP handlers and manages the admin token they check.
 * AdminToken::inDataDir loads or creates the token; /metrics and /admin/liveops.json refuse a
 * request before gathering data unless allows accepts it, while health and the bare page need no
 * token. metricName and addCacheSampler supply what /metrics prints: one reduces a request to a
 * limited set of names, the other exposes cache counters. The handlers share one OperatorContext,
 * whose references must outlive the server.
 */
#include "server/operator_routes.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <fstream>
#include <sstream>

#include "server/liveops.h"
#include "server/log.h"
#include "server/tokens.h"

namespace glimmerly::server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kTokenBytes = 32;
// Inline script and style may run and fetches may go to the page's own origin; an external script,
// a font or a frame added to the page would be blocked until this is widened.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void refuse(httplib::Response& res) {
    res.status = 401;
    res.set_header("WWW-Authenticate", "Bearer realm=\"glimmerly-admin\"");
    res.set_content(json({{"error", "the admin token is missing or wrong"}}).dump(), "application/json");
}

void noStore(httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
}

// Drops the newline that ends the token file. The cast matters, as isspace is undefined for
// negative char values.
std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

AdminToken AdminToken::inDataDir(const fs::path& dataDir) {
    const fs::path path = dataDir / kFile;
    if (!fs::exists(path)) {
        const fs::path temporary = path.string() + ".new";
        {
            std::ofstream file(temporary, std::ios::trunc);
            // Permissions are narrowed while the file is still empty, before the token goes in.
            fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write);
            file << randomHex(kTokenBytes) << "\n";
            if (!file.flush()) throw std::runtime_error(temporary.string() + ": cannot be written");
        }
        // Another instance sharing the directory may have written one first: theirs stays.
        std::error_code error;
        // A hard link fails if the name exists, so a token already there is kept, and the name
        // appears only with the full text behind it. The error is dropped because the file is read
        // back below: a missing one gives an empty token, which the length check rejects.
        fs::create_hard_link(temporary, path, error);
        fs::remove(temporary);
    }
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto token = trimmed(text.str());
    if (token.size() < 16) throw std::runtime_error(path.string() + ": the admin token must be at least 16 characters");
    // The mask covers group and others: 0640 leaves 0040 and is narrowed, 0600 leaves nothing.
    if ((fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
        logEvent("admin", path.string() + ": readable by others than its owner; narrowed to 0600");
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
    return AdminToken(std::move(token));
}

// Sizes must be equal first, since CRYPTO_memcmp reads token_.size() bytes from both sides; its
// time does not depend on where they differ.
bool AdminToken::matches(std::string_view presented) const {
    return presented.size() == token_.size() && CRYPTO_memcmp(presented.data(), token_.data(), token_.size()) == 0;
}

bool AdminToken::allows(const httplib::Request& request) const {
    const auto header = request.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    // An absent header reads as an empty string and fails the prefix test.
    return header.starts_with(kScheme) && matches(std::string_view(header).substr(kScheme.size()));
}

std::string metricName(const std::string& path, const std::string& command, const std::function<bool(std::string_view)>& known) {
    // Commands come from the client, so only known ones are reported by name; otherwise each
    // invented one would add a series that Metrics keeps for good.
    if (path.starts_with("/es/s/")) return command.empty() ? "no-command" : known(command) ? command : "unknown-command";
    static const std::vector<std::pair<std::string_view, const char*>> routes = {
        {"/graph/", "graph"},         {"/glimmerly/", "catalogue"},          {"/quarn/language.jsp", "language"},
        {"/quarn_rate_this.jsp", "rating"}, {"/health", "health"},         {"/metrics", "metrics"},
        {"/admin/", "admin"},         {"/play/", "play"},
    };
    // The first matching prefix wins: /health/ready counts as "health".
    for (const auto& [prefix, name] : routes)
        if (path.starts_with(prefix)) return name;
    return "other";
}

void addCacheSampler(Metrics& metrics, std::vector<std::pair<std::string, const CacheCounts*>> caches) {
    // The list is copied into the sampler but the CacheCounts are only pointed to, so they must
    // outlive the last render.
    metrics.addSampler("glimmerly_cache_lookups_total", "counter", "Cache lookups, by cache and whether they hit.", [caches] {
        std::vector<Sample> samples;
        for (const auto& [name, counts] : caches) {
            samples.push_back({"cache=" + labelValue(name) + ",result=\"hit\"", static_cast<double>(counts->hits.load())});
            samples.push_back({"cache=" + labelValue(name) + ",result=\"miss\"", static_cast<double>(counts->misses.load())});
        }
        return samples;
    });
}

void installOperatorRoutes(httplib::Server& http, OperatorContext context) {
    // Handlers run after this call has returned, so they share ownership of the context.
    auto ctx = std::make_shared<OperatorContext>(std::move(context));

    // Live: the process answers. Ready: it can serve players (the load balancer's check).
    http.Get("/health/live", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(json({{"status", "live"}}).dump(), "application/json");
    });
    http.Get("/health/ready", [ctx](const httplib::Request&, httplib::Response& res) {
        // While draining, notReady is not called at all.
        auto reasons = ctx->draining.load() ? std::vector<std::string>{"stopping"} : ctx->notReady();
        if (reasons.empty()) {
            res.set_content(json({{"status", "ready"}, {"database", ctx->databaseKind}}).dump(), "application/json");
            return;
        }
        res.status = 503;
        res.set_content(json({{"status", "not ready"}, {"reasons", reasons}}).dump(), "application/json");
    });

    http.Get("/metrics", [ctx](const httplib::Request& req, httplib::Response& res) {
        // Set before the token check so that the 401 carries these headers too.
        noStore(res);
        if (!ctx->adminToken.allows(req)) return refuse(res);
        res.set_content(ctx->metrics.render(), Metrics::kContentType);
    });

    // The page holds no data: it fetches it with the token, so serving it needs none.
    http.Get("/admin/liveops", [](const httplib::Request&, httplib::Response& res) {
        noStore(res);
        res.set_header("Content-Security-Policy", kPagePolicy);
        res.set_header("Referrer-Policy", "no-referrer");
        res.set_content(LiveOps::page(), "text/html; charset=utf-8");
    });
    http.Get("/admin/liveops.json", [ctx](const httplib::Request& req, httplib::Response& res) {
        noStore(res);
        if (!ctx->adminToken.allows(req)) return refuse(res);
        try {
            // The results stay in locals so that the raw pointers passed to LiveOps::data remain
            // valid during the call.
            auto catalogue = ctx->catalogue.current();
            auto bands = ctx->bands.current();
            auto simulation = ctx->simulation.current();
            const auto data = LiveOps::data(catalogue.get(), bands.get(), simulation.get(), ctx->operations.levelStats());
            // The replace handler swaps invalid UTF-8 for U+FFFD; the default would throw an
            // exception that the catch below does not handle.
            res.set_content(data.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
        } catch (const DatabaseError& e) {
            logEvent("database", e.what());
            res.status = 503;
            res.set_content(json({{"error", "the database failed"}}).dump(), "application/json");
        }
    });
}

}  // namespace glimmerly::server
