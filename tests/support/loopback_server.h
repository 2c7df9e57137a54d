#pragma once

// A real HTTP server on 127.0.0.1 for tests of anything that talks to the network.
//
//   LoopbackServer server;                        // listening on a free port at once
//   server.setDefault({.body = "{}"});            // what every path answers (200 "" at first)
//   server.on("/cmd", [](const RecordedRequest& r) { return ScriptedAnswer{.status = 500}; });
//   ... request server.baseUrl() + "/cmd?x=1" ...
//   waitUntil(runtime, [&] { return done; });     // steps the runtime until the answer came
//   server.requests()[0].query == "x=1"
//
// An answer can be delayed by real time (delayMs) or held until release(), to test answers
// that come after a time limit. Everything runs in background threads of cpp-httplib;
// requests are recorded in the order they arrived.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_app.h"

namespace httplib {
class Server;
}

namespace testing_support {

struct RecordedRequest {
    std::string method, path, query;  // query: the raw text after '?', empty when none
    std::multimap<std::string, std::string> headers;
    std::string body;
    // The first value of a header (names compare without case), or empty.
    std::string header(const std::string& name) const;
};

struct ScriptedAnswer {
    int status = 200;
    std::string body{};
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers{};
    int delayMs = 0;    // real time before answering
    bool hold = false;  // answer only after release() (or when the server stops)
    bool chunked = false;  // sent in chunks without a Content-Length: the size is not told ahead
};

using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string baseUrl() const;  // "http://127.0.0.1:PORT"
    int port() const { return port_; }

    void setDefault(ScriptedAnswer answer);
    // Answers for one path (without the query); the rest get the default.
    void on(const std::string& path, Handler handler);
    // Lets every held answer go, now and from now on.
    void release();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;

    // An address on 127.0.0.1 where nothing listens (connections are refused).
    static std::string refusingUrl();

private:
    ScriptedAnswer answer(const RecordedRequest& request);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_ = false;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releaseAll_ = false;
    ScriptedAnswer default_;
    std::map<std::string, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
};

// Steps the runtime in 16 ms frames until the condition holds; false when it did not within
// maxMs of real time or of engine time, whichever ends first. While requests are in flight
// the runtime's network pacing makes each frame wait on the sockets, not sleep.
bool waitUntil(engine::Runtime& runtime, const std::function<bool()>& condition, double maxMs = 5000);
bool waitUntil(TestRuntime& runtime, const std::function<bool()>& condition, double maxMs = 5000);

}  // namespace testing_support
