/*
 * Builds a JSON object for a request or an event and writes it to standard error through
 * writeLine, whose one mutex keeps lines of different threads apart.
 */
#include "server/log.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

namespace glimmerly::server {

namespace {

double now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

void writeLine(const nlohmann::json& record) {
    static std::mutex mutex;
    // Bytes that are not valid UTF-8, as a request path may hold, are replaced; the default
    // handler would throw.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void logRequest(const RequestLine& line) {
    nlohmann::json record = {{"ts", now()}, {"method", line.method}, {"path", line.path}};
    if (!line.command.empty()) record["command"] = line.command;
    record["status"] = line.status;
    // Keeps two decimals: 12.3456 is logged as 12.35.
    record["ms"] = std::round(line.ms * 100) / 100;
    record["bytes"] = line.bytes;
    writeLine(record);
}

void logEvent(const std::string& event, const std::string& message) {
    writeLine({{"ts", now()}, {"event", event}, {"message", message}});
}

}  // namespace glimmerly::server
