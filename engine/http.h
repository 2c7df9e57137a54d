#pragma once

// Non-blocking HTTP on libcurl's multi interface. Requests run in the background;
// poll() (called by the runtime between frames) delivers completions on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url{};
    Headers headers{};
    std::string body{};
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;
    // A longer answer is cut off and fails as an error; nothing of it is kept.
    std::size_t maxBytes = 8 * 1024 * 1024;
    // Download the body into this file instead of keeping it in memory.
    std::optional<std::filesystem::path> downloadTo{};
};

struct HttpResponse {
    // Transport failure: no connection, time-out, refused url, an answer over maxBytes,
    // a redirect to another host.
    bool isError = false;
    long status = 0;        // HTTP status, 0 on a transport failure
    std::string body;
    std::string error;      // readable reason when isError
    std::filesystem::path file;  // the downloaded file, when downloadTo was given
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using RequestId = std::uint64_t;

// One sent request as recorded for tests and the automation driver.
struct SentRequest {
    std::string method, url;
    Headers headers;
    std::string body;
    double time = 0;  // engine ms when sent
};

// Why a request is not sent at all (offline, an address that is not http or https, a method
// other than GET and POST), or nothing when it may go.
std::optional<std::string> refusalOf(const HttpRequest& request, bool offline);

class Http {
public:
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Only http and https addresses are sent; anything else completes as an error
    // on the next poll, as does every request while offline. Redirects are followed
    // (at most five) only to the same host and never from https to http.
    RequestId request(HttpRequest request, HttpCallback callback);
    void cancel(RequestId id);
    // Delivers finished requests. waitMs > 0 lets it wait that long for network activity.
    void poll(int waitMs = 0);
    std::size_t inFlight() const;

    // Everything sent since the last takeSent().
    std::vector<SentRequest> takeSent();
    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool offline_ = false;
};

}  // namespace engine
