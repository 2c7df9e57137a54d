#pragma once

// The server's HTTP/1.1 listener (Boost.Beast on Asio): each worker thread runs an event loop
// that reads and writes its share of the connections without blocking and runs their handlers
// between, one request of a connection at a time and in arrival order, so no connection holds
// a worker while it waits or dribbles. Every request is bounded in header bytes, body bytes
// and the time it takes to arrive; idle connections are closed; pipelined requests are
// answered in order.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace glimmerly::server::http {

struct Request {
    std::string method, target, path, body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> matches;  // the path, then the route's groups
    std::string peerAddress;           // the connection's far end
    std::string clientAddress;         // the peer, or whom a trusted proxy forwarded for
    bool clientIsLoopback = false;

    // The first header of that name, any case; "" when absent.
    std::string header(std::string_view name) const;
    // The query's text after "?", "" when none.
    std::string query() const;
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;

    void setContent(std::string text, std::string type) {
        body = std::move(text);
        contentType = std::move(type);
    }
    void setHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

struct Limits {
    std::size_t maxHeaderBytes = 16 * 1024;  // the request line and every header together
    std::size_t maxBodyBytes = 1024 * 1024;
    std::chrono::milliseconds idleTimeout{5000};     // a kept-alive connection's wait for its next request
    std::chrono::milliseconds requestTimeout{10000};  // from a request's first byte to its last
    std::size_t maxConnections = 10000;               // beyond it a new connection is closed at once
    int backlog = 4096;
};

struct TlsFiles {
    std::filesystem::path certificate, key;  // PEM: the chain, then the private key
};

using Handler = std::function<void(const Request&, Response&)>;

class Server {
public:
    Server(int workers, Limits limits);
    ~Server();

    void get(const std::string& pattern, Handler handler) { route("GET", pattern, std::move(handler)); }
    void post(const std::string& pattern, Handler handler) { route("POST", pattern, std::move(handler)); }
    void del(const std::string& pattern, Handler handler) { route("DELETE", pattern, std::move(handler)); }
    // The whole path must match the pattern (an ECMAScript regular expression).
    void route(const std::string& method, const std::string& pattern, Handler handler);

    // Fills an error answer (404, 413, 431, ...) left without a body.
    void setErrorBody(Handler handler) { errorBody_ = std::move(handler); }
    // Answers a handler that threw; the exception is the current one.
    void setExceptionAnswer(Handler handler) { exceptionAnswer_ = std::move(handler); }
    void setLogger(std::function<void(const Request&, const Response&, double ms)> logger) { logger_ = std::move(logger); }
    // Requests whose peer is one of these take their client from the last X-Forwarded-For entry.
    void setTrustedProxies(std::vector<std::string> addresses) { trustedProxies_ = std::move(addresses); }

    // Throws std::runtime_error when the files cannot be read or do not pair.
    void enableTls(const TlsFiles& files);
    // Binds and listens; port 0 picks a free one. Returns the port. Throws when it cannot.
    int bind(const std::string& address, int port);

    // Serves until stop(); the requests in hand are answered first.
    void run();
    void stop();
    bool running() const { return running_; }
    std::size_t connections() const { return connections_; }

    struct Impl;

private:
    template <class Stream>
    friend class Session;

    void dispatch(Request& request, Response& response);
    void finishError(const Request& request, Response& response);

    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    Limits limits_;
    std::unique_ptr<Impl> impl_;
    std::vector<Route> routes_;
    Handler errorBody_, exceptionAnswer_;
    std::function<void(const Request&, const Response&, double)> logger_;
    std::vector<std::string> trustedProxies_;
    std::atomic<bool> running_{false};
    std::atomic<std::size_t> connections_{0};
};

}  // namespace glimmerly::server::http
