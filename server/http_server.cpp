/*
 * Serves HTTP, and TLS on the same port once it is enabled, over a fixed set of single-threaded
 * event loops. The first loop accepts sockets and deals them out in turn; each becomes a Session
 * that keeps itself alive through the shared pointers its callbacks capture. A request passes from
 * header to body to dispatch(), which runs the matching route on the loop's own thread, and then
 * to write(). Routes, TLS and the listening address have to be set before run(), which blocks
 * until stop() ends the loops.
 */
#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace glimmerly::server::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kFirstRead = 4096;
constexpr auto kAcceptBackOff = std::chrono::milliseconds(50);
constexpr auto kStopGrace = std::chrono::seconds(15);
// After refusing a request, what the client still sends is read and dropped for a moment, so
// it hears the answer instead of a reset.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 64 * 1024 * 1024;

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a holds. The casts are needed since std::tolower is undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isLoopback(const std::string& text) {
    boost::system::error_code error;
    auto address = asio::ip::make_address(text, error);
    if (error) return false;
    // A dual-stack socket reports an IPv4 client in mapped IPv6 form, which the IPv6 loopback test
    // would not recognise, so the IPv4 address is unwrapped first.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).is_loopback();
    }
    return address.is_loopback();
}

// Strips spaces and tabs at both ends only: "  a b " has its first kept character at 2 and its
// last at 4, so 3 characters remain, "a b".
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

// The first header of that name wins, whatever its case. An absent header and an empty one both
// give "".
std::string Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameText(key, name)) return value;
    }
    return "";
}

std::string Request::query() const {
    const auto question = target.find('?');
    return question == std::string::npos ? std::string() : target.substr(question + 1);
}

// Each worker runs one event loop of its own, and each connection lives on one of them: its
// reads and writes never block the loop, its handler runs there between them. A handler that
// waits (on the database) holds back only the connections of its own loop.
struct Server::Impl {
    explicit Impl(int workers) : loops(makeLoops(workers)) {}

    static std::vector<std::unique_ptr<asio::io_context>> makeLoops(int count) {
        std::vector<std::unique_ptr<asio::io_context>> loops;
        // At least one loop is made even for a count of 0, because io below binds to the front
        // one. The hint of 1 tells Asio that a single thread runs each loop.
        for (int i = 0; i < std::max(1, count); ++i) loops.push_back(std::make_unique<asio::io_context>(1));
        return loops;
    }

    // Deals the loops out in turn: with three of them, sockets go to 0, 1, 2, 0 and so on.
    asio::io_context& next() { return *loops[turn++ % loops.size()]; }

    // Must stay declared before io, acceptor and backOff: they are initialised from the first
    // loop, and are destroyed before it because members go in reverse order.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::size_t turn = 0;  // the accepting loop's alone
    asio::io_context& io = *loops.front();
    tcp::acceptor acceptor{io};
    asio::steady_timer backOff{io};
    std::optional<asio::ssl::context> tls;
    // Atomic because stop() sets it from its own thread while the loops read it.
    std::atomic<bool> stopping{false};
    // Requests read and not yet answered: stop() waits for them.
    std::mutex mutex;
    std::condition_variable answered;
    int inHand = 0;

    // Each call needs one matching ended(), which the completion of write() makes. A path that
    // counted a request in without writing an answer would hold stop() for its whole grace period.
    void began() {
        std::lock_guard lock(mutex);
        ++inHand;
    }
    void ended() {
        std::lock_guard lock(mutex);
        if (--inHand == 0) answered.notify_all();
    }
};

// One connection: waits for a request, reads it within the limits, has a worker answer it,
// writes the answer, and waits again or closes.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    // `read` holds what was read from the connection before it was known to be TLS or not.
    template <class... Args>
    Session(Server& server, std::string peer, beast::flat_buffer read, Args&&... streamArgs)
        : server_(server),
          impl_(*server.impl_),
          stream_(std::forward<Args>(streamArgs)...),
          peer_(std::move(peer)),
          buffer_(std::move(read)) {
        ++server_.connections_;
    }
    ~Session() { --server_.connections_; }

    void start() {
        if constexpr (kSecure) {
            lowest().expires_after(server_.limits_.requestTimeout);
            // The bytes read while detecting TLS are the start of the client's handshake, so they
            // are passed in here. The handshake reports how many of them it used, and only those
            // are consumed.
            stream_.async_handshake(asio::ssl::stream_base::server, buffer_.data(),
                                    [self = this->shared_from_this()](beast::error_code error, std::size_t used) {
                                        if (error) return self->close();
                                        self->buffer_.consume(used);
                                        self->awaitRequest();
                                    });
        } else {
            awaitRequest();
        }
    }

private:
    // Fixed at compile time, so the plain stream never has to offer async_handshake.
    static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // A kept-alive connection has the idle time for the first byte of its next request.
    void awaitRequest() {
        if (impl_.stopping) return close();
        // A client may send its next request without waiting for the answer. Those bytes are
        // already in the buffer, and waiting on the socket for more could stall until the idle
        // timeout.
        if (buffer_.size() > 0) return readHeader();
        lowest().expires_after(server_.limits_.idleTimeout);
        stream_.async_read_some(buffer_.prepare(kFirstRead),
                                [self = this->shared_from_this()](beast::error_code error, std::size_t bytes) {
                                    if (error) return self->close();
                                    self->buffer_.commit(bytes);
                                    self->readHeader();
                                });
    }

    void readHeader() {
        started_ = std::chrono::steady_clock::now();
        // A Beast parser handles one message, so each request on a kept-alive connection gets a
        // new one, with its limits set before anything is read.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits_.maxHeaderBytes));
        parser_->body_limit(server_.limits_.maxBodyBytes);
        // Replaces the idle deadline with one for the whole request. It is not renewed in
        // readBody(), so a client that trickles its header and body has this one span for both.
        lowest().expires_after(server_.limits_.requestTimeout);
        wire::async_read_header(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->refuse(error);
            const bool waits = sameText(std::string(self->parser_->get()[wire::field::expect]), "100-continue");
            // Without a body there is nothing to invite, so no interim answer is sent.
            if (!waits || self->parser_->is_done()) return self->readBody();
            // The client holds its body back until it hears it is welcome.
            auto proceed = std::make_shared<wire::response<wire::empty_body>>(wire::status::continue_, 11);
            // The callback captures proceed because Beast holds only a reference to the message
            // until the write completes.
            wire::async_write(self->stream_, *proceed, [self, proceed](beast::error_code error, std::size_t) {
                if (error) return self->close();
                self->readBody();
            });
        });
    }

    void readBody() {
        if (parser_->is_done()) return handle();
        wire::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->refuse(error);
            self->handle();
        });
    }

    // A request that broke a limit or the protocol is answered when there is anything to
    // say, and the connection closed: what follows it cannot be trusted to be framed right.
    void refuse(beast::error_code error) {
        int status = 400;
        if (error == wire::error::header_limit) status = 431;
        else if (error == wire::error::body_limit) status = 413;
        else if (error == wire::error::end_of_stream || error == beast::error::timeout || error == asio::error::eof ||
                 error == asio::error::connection_reset || error == asio::error::operation_aborted) {
            return close();
        }
        Request request = describe();
        auto response = std::make_shared<Response>();
        response->status = status;
        // A refused request never reaches dispatch(), so the error body and the log entry are made
        // here, in the same order as there.
        server_.finishError(request, *response);
        if (server_.logger_) server_.logger_(request, *response, elapsedMs());
        impl_.began();
        // Set before write() so that its completion goes to linger() instead of closing at once.
        refused_ = true;
        write(response, false);
    }

    // The request as handlers see it; only the head when the body was refused.
    Request describe() {
        Request request;
        request.peerAddress = peer_;
        request.clientAddress = peer_;
        // A refusal may come before the head is whole: what of it was read is still told.
        if (!parser_) return request;
        auto& message = parser_->get();
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        // For "/a?x=1" the path is "/a". With no question mark, find gives npos and substr keeps
        // the whole target.
        request.path = request.target.substr(0, request.target.find('?'));
        for (const auto& field : message) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        const auto& proxies = server_.trustedProxies_;
        // The header counts only when the direct peer is a listed proxy, since any client can send
        // one. The entry after the last comma is taken, because a proxy appends the address it saw
        // to what the client sent: "a, b" gives "b".
        if (std::find(proxies.begin(), proxies.end(), peer_) != proxies.end()) {
            if (auto forwarded = request.header("X-Forwarded-For"); !forwarded.empty()) {
                const auto comma = forwarded.rfind(',');
                request.clientAddress = trimmed(comma == std::string::npos ? forwarded : forwarded.substr(comma + 1));
            }
        }
        // Judged after the forwarded address is in place, so a client reached through a proxy on
        // this machine is not taken for a local one when its address was passed on.
        request.clientIsLoopback = isLoopback(request.clientAddress);
        return request;
    }

    void handle() {
        auto request = std::make_shared<Request>(describe());
        // describe() leaves the body out, so it is moved in here, which spares a copy of a large
        // upload.
        request->body = std::move(parser_->get().body());
        const bool keepAlive = parser_->get().keep_alive();
        // Counted before the handler runs, so stop() also waits for a request whose handler is
        // still busy.
        impl_.began();
        auto response = std::make_shared<Response>();
        server_.dispatch(*request, *response);
        write(response, keepAlive);
    }

    void write(const std::shared_ptr<Response>& answer, bool keepAlive) {
        auto message = std::make_shared<wire::response<wire::string_body>>(static_cast<wire::status>(answer->status), 11);
        if (!answer->contentType.empty()) message->set(wire::field::content_type, answer->contentType);
        // insert() keeps repeated names, which headers such as Set-Cookie need; set() would leave
        // only the last.
        for (const auto& [name, value] : answer->headers) message->insert(name, value);
        message->body() = std::move(answer->body);
        // Once stopping, the answer itself tells the client that the connection will close.
        message->keep_alive(keepAlive && !impl_.stopping);
        // Derives Content-Length from the body, so it has to come after the body is in place.
        message->prepare_payload();
        lowest().expires_after(server_.limits_.requestTimeout);
        wire::async_write(stream_, *message, [self = this->shared_from_this(), message](beast::error_code error, std::size_t) {
            // Comes first and on failure too, so a client that left before its answer cannot hold
            // up stop().
            self->impl_.ended();
            if (!error && self->refused_) return self->linger();
            if (error || !message->keep_alive()) return self->close();
            self->awaitRequest();
        });
    }

    void linger() {
        beast::error_code ignored;
        // Closing only the sending side tells the client that the answer is complete, while its
        // remaining bytes can still be received.
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once for the whole drain: drain() does not renew it, so a client that keeps sending
        // is still cut off after kLingerTime.
        lowest().expires_after(kLingerTime);
        drain();
    }

    void drain() {
        buffer_.clear();
        // Reads below the TLS layer, since the bytes are thrown away and need no decrypting. Each
        // round takes up to 4096 * 16 = 65536 bytes, and the buffer is cleared first so it does
        // not grow.
        lowest().async_read_some(buffer_.prepare(kFirstRead * 16), [self = this->shared_from_this()](beast::error_code error, std::size_t bytes) {
            self->lingered_ += bytes;
            if (error || self->lingered_ > kLingerBytes) return self->close();
            self->drain();
        });
    }

    // Shutdown errors are ignored because the peer may already be gone. No new operation is
    // started, so the session is destroyed when the last callback holding it is released.
    void close() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().close();
    }

    double elapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    }

    Server& server_;
    Server::Impl& impl_;
    Stream stream_;
    std::string peer_;
    // Outlives a single request: bytes read beyond the end of one message stay here for the next.
    beast::flat_buffer buffer_;
    std::optional<wire::request_parser<wire::string_body>> parser_;
    std::chrono::steady_clock::time_point started_;
    bool refused_ = false;
    std::size_t lingered_ = 0;
};

Server::Server(int workers, Limits limits) : limits_(limits), impl_(std::make_unique<Impl>(workers)) {}

Server::~Server() {
    stop();
    impl_.reset();  // the sessions it still holds count themselves out of connections_
}

// The pattern is compiled here, so a malformed one throws std::regex_error at registration. The
// loops read routes_ without a lock, so it must not change while run() is active.
void Server::route(const std::string& method, const std::string& pattern, Handler handler) {
    routes_.push_back({method, std::regex(pattern), std::move(handler)});
}

void Server::enableTls(const TlsFiles& files) {
    auto& context = impl_->tls.emplace(asio::ssl::context::tls_server);
    // With the older protocols switched off, TLS 1.2 is the lowest version a client can use.
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                        asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    beast::error_code error;
    context.use_certificate_chain_file(files.certificate.string(), error);
    if (error) throw std::runtime_error(files.certificate.string() + ": not a readable PEM certificate (" + error.message() + ")");
    context.use_private_key_file(files.key.string(), asio::ssl::context::pem, error);
    if (error) throw std::runtime_error(files.key.string() + ": not a readable PEM private key (" + error.message() + ")");
    if (SSL_CTX_check_private_key(context.native_handle()) != 1) {
        throw std::runtime_error(files.key.string() + ": the key does not belong to the certificate");
    }
}

int Server::bind(const std::string& address, int port) {
    beast::error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error) throw std::runtime_error(address + " is not an IP address");
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // Must precede bind(): it lets a restarted server take its port while connections of the
    // previous run are still winding down. Each step runs only if the one before succeeded, so the
    // message below reports the first failure.
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(limits_.backlog, error);
    if (error) throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message());
    // Asks the socket rather than returning the argument, since port 0 lets the system choose a
    // free one.
    return acceptor.local_endpoint().port();
}

namespace {

// Keeps one accept pending and starts the next from its own callback. The new socket belongs to
// the loop that next() picked, so the session's reads and writes complete there.
void accept(Server& server, Server::Impl& impl, const Limits& limits,
            const std::function<void(tcp::socket, std::string)>& open) {
    impl.acceptor.async_accept(impl.next(), [&server, &impl, &limits, open](beast::error_code error, tcp::socket socket) {
        // Returning without another accept() ends the chain.
        if (!impl.acceptor.is_open() || impl.stopping) return;
        if (error) {
            // Out of descriptors, most likely: the backlog waits while connections end.
            impl.backOff.expires_after(kAcceptBackOff);
            // The wait's result is ignored: if stop() cancels it, accept() runs once more on the
            // closed acceptor and the check above ends it.
            impl.backOff.async_wait([&server, &impl, &limits, open](beast::error_code) { accept(server, impl, limits, open); });
            return;
        }
        beast::error_code ignored;
        // Taking an error code keeps a client that has already disconnected from throwing inside
        // the callback.
        const auto remote = socket.remote_endpoint(ignored);
        if (server.connections() >= limits.maxConnections) {
            socket.close(ignored);
        } else {
            open(std::move(socket), remote.address().to_string());
        }
        accept(server, impl, limits, open);
    });
}

}  // namespace

void Server::run() {
    running_ = true;
    auto& impl = *impl_;
    accept(*this, impl, limits_, [this, &impl](tcp::socket socket, std::string peer) {
        if (!impl.tls) {
            std::make_shared<Session<beast::tcp_stream>>(*this, std::move(peer), beast::flat_buffer(), std::move(socket))->start();
            return;
        }
        // TLS and plain HTTP share the port: a game asks its first settings over http, and
        // they are what turn its https on.
        auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
        auto read = std::make_shared<beast::flat_buffer>();
        stream->expires_after(limits_.idleTimeout);
        // Detection consumes bytes from the socket into read, so the buffer goes on to the session
        // with the stream; otherwise the start of the request or handshake would be lost. The
        // callback's shared pointers keep both alive until then.
        beast::async_detect_ssl(*stream, *read, [this, &impl, stream, read, peer = std::move(peer)](beast::error_code error, bool tls) {
            if (error) {
                beast::error_code ignored;
                stream->socket().close(ignored);
                return;
            }
            if (tls) {
                std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, peer, std::move(*read), std::move(*stream), *impl.tls)
                    ->start();
            } else {
                std::make_shared<Session<beast::tcp_stream>>(*this, peer, std::move(*read), std::move(*stream))->start();
            }
        });
    });
    // A loop without connections yet waits for them instead of returning (stop() ends it).
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
    for (auto& loop : impl.loops) keep.push_back(asio::make_work_guard(*loop));
    std::vector<std::thread> others;
    // Starts at 1 because the calling thread runs the first loop itself: four loops take three
    // extra threads.
    for (std::size_t i = 1; i < impl.loops.size(); ++i) others.emplace_back([&impl, i] { impl.loops[i]->run(); });
    impl.io.run();
    for (auto& thread : others) thread.join();
    running_ = false;
}

// The exchange lets only the first caller through. Call it from outside the handlers: a handler's
// own request is still in hand, so the wait below would last the full kStopGrace.
void Server::stop() {
    if (!impl_ || impl_->stopping.exchange(true)) return;
    auto& impl = *impl_;
    // An acceptor and a timer must not be used from two threads at once, so they are closed on the
    // loop that owns them.
    asio::post(impl.io, [&impl] {
        beast::error_code ignored;
        impl.acceptor.close(ignored);
        impl.backOff.cancel();
    });
    {
        std::unique_lock lock(impl.mutex);
        // Idle connections are not counted and do not delay this. Requests still unanswered after
        // the grace period are dropped when the loops stop.
        impl.answered.wait_for(lock, kStopGrace, [&impl] { return impl.inHand == 0; });
    }
    for (auto& loop : impl.loops) loop->stop();
}

void Server::dispatch(Request& request, Response& response) {
    const auto start = std::chrono::steady_clock::now();
    bool found = false;
    for (const auto& route : routes_) {
        std::smatch match;
        // The whole path must match, and the first registered route that fits wins. A known path
        // with another method counts as not found and gets 404.
        if (route.method != request.method || !std::regex_match(request.path, match, route.pattern)) continue;
        // Entry 0 is the whole path and the groups follow: "/a/([0-9]+)" on "/a/7" gives "/a/7"
        // and "7".
        request.matches.assign(match.begin(), match.end());
        found = true;
        try {
            route.handler(request, response);
        } catch (...) {
            // Clears whatever the handler had filled in before it threw. exceptionAnswer_ runs
            // inside the catch block, so it can rethrow the current exception to find out its
            // type, and may replace the 500.
            response = {};
            response.status = 500;
            if (exceptionAnswer_) exceptionAnswer_(request, response);
        }
        break;
    }
    if (!found) response.status = 404;
    // Runs before the logger so that the log sees the answer as it will be sent.
    finishError(request, response);
    if (logger_) logger_(request, response, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void Server::finishError(const Request& request, Response& response) {
    // A handler that wrote its own error text keeps it; only an empty body is filled in.
    if (response.status >= 400 && response.body.empty() && errorBody_) errorBody_(request, response);
}

}  // namespace glimmerly::server::http
