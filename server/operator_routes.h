#pragma once

// The operator's side of the HTTP listener: health for load balancers (/health/live,
// /health/ready), /metrics, and the live-ops page. Everything but health needs the admin
// token as `Authorization: Bearer TOKEN`; the token lives in the data directory (mode
// 0600), is compared in constant time and never logged.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "server/metrics.h"
#include "server/operations.h"
#include "server/watched_file.h"

namespace httplib {
class Server;
struct Request;
}

namespace glimmerly::server {

class AdminToken {
public:
    static constexpr const char* kFile = "admin.token";

    // Reads DIR/admin.token, writing a new random token first when there is none.
    static AdminToken inDataDir(const std::filesystem::path& dataDir);

    bool matches(std::string_view presented) const;
    // Whether the request carries the token as a bearer credential.
    bool allows(const httplib::Request& request) const;

private:
    explicit AdminToken(std::string token) : token_(std::move(token)) {}
    std::string token_;
};

struct OperatorContext {
    Metrics& metrics;
    Operations& operations;
    const AdminToken& adminToken;
    // Whether the store answers and the catalogue is in service: the reasons it is not ready.
    std::function<std::vector<std::string>()> notReady;
    std::string databaseKind;
    WatchedFile& catalogue;
    WatchedFile& bands;
    WatchedFile& simulation;
    const std::atomic<bool>& draining;
};

void installOperatorRoutes(httplib::Server& http, OperatorContext context);

// The caches' hits and misses as one sampled counter, by cache name.
void addCacheSampler(Metrics& metrics, std::vector<std::pair<std::string, const CacheCounts*>> caches);

// The bounded name a request is counted under in the metrics: the command's name on the
// command endpoint (`known` says whether it is one), else its route's.
std::string metricName(const std::string& path, const std::string& command, const std::function<bool(std::string_view)>& known);

}  // namespace glimmerly::server
