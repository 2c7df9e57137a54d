/*
 * Runs a cpp-httplib server in a background thread, turns what arrives into a RecordedRequest and
 * passes it through answer(), which logs it and picks the reply. Server threads and the test
 * thread share the handlers, the default answer, the log and the release flag, all under one
 * mutex. The test scripts its answers first, then drives the runtime with waitUntil() while
 * replies come in.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <httplib.h>

namespace testing_support {

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = req.method;
        request.path = req.path;
        // The query is cut from the raw target, so percent escapes stay as they were sent:
        // "/cmd?x=%20" is recorded as "x=%20".
        if (auto mark = req.target.find('?'); mark != std::string::npos) request.query = req.target.substr(mark + 1);
        request.headers.insert(req.headers.begin(), req.headers.end());
        request.body = req.body;
        ScriptedAnswer reply = answer(request);
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (!reply.chunked) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // Called again with a growing offset until done(). A body of 10000 bytes goes out as 4096,
        // 4096 and 1808; an empty one writes nothing and finishes on the first call.
        res.set_chunked_content_provider(reply.contentType, [body = reply.body](size_t offset, httplib::DataSink& sink) {
            constexpr size_t kChunk = 4096;
            if (offset < body.size()) sink.write(body.data() + offset, std::min(kChunk, body.size() - offset));
            if (offset + kChunk >= body.size()) sink.done();
            return true;
        });
    };
    server_->Get(".*", serve);
    server_->Post(".*", serve);
    server_->Put(".*", serve);
    server_->Delete(".*", serve);
    // One request per connection: a kept-alive connection would hold the server's stop for seconds.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Set when listening returns, so the constructor's wait also ends if the server fails to
        // start.
        listenEnded_ = true;
    });
    // stop() only reaches a server that is already running.
    while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    // Held answers must go first: their threads would otherwise wait for ever and the join below
    // would never return.
    release();
    server_->stop();
    thread_.join();
}

std::string LoopbackServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::setDefault(ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    default_ = std::move(answer);
}

void LoopbackServer::on(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

void LoopbackServer::release() {
    {
        std::lock_guard lock(mutex_);
        releaseAll_ = true;
    }
    released_.notify_all();
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

ScriptedAnswer LoopbackServer::answer(const RecordedRequest& request) {
    Handler handler;
    ScriptedAnswer reply;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any delay or hold, so a test can see a request that is still unanswered.
        requests_.push_back(request);
        auto it = handlers_.find(request.path);
        if (it != handlers_.end())
            handler = it->second;
        else
            reply = default_;
    }
    // Runs outside the lock, so a handler may itself call on() or requests() without deadlock.
    if (handler) reply = handler(request);
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    if (reply.hold) {
        std::unique_lock lock(mutex_);
        // The flag is tested before sleeping, so a release() that came earlier lets this answer
        // through at once.
        released_.wait(lock, [this] { return releaseAll_; });
    }
    return reply;
}

std::string LoopbackServer::refusingUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so bind picks a free one and getsockname reads back which.
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);  // closed before it ever listened: the port now refuses connections
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

bool waitUntil(engine::Runtime& runtime, const std::function<bool()>& condition, double maxMs) {
    auto realStart = std::chrono::steady_clock::now();
    double engineStart = runtime.now();
    // The condition is tested before the limits, so it still counts if it came true in the last
    // frame. With maxMs 40 and quick frames, the tests fall at 0, 16, 32 and 48 ms of engine time,
    // and the last one gives up.
    while (!condition()) {
        std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - realStart;
        if (real.count() >= maxMs || runtime.now() - engineStart >= maxMs) return false;
        runtime.step(16);
    }
    return true;
}

bool waitUntil(TestRuntime& runtime, const std::function<bool()>& condition, double maxMs) {
    return waitUntil(*runtime.runtime, condition, maxMs);
}

}  // namespace testing_support
