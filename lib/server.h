#pragma once

// The envelope of every exchange with the game's servers: the command endpoint,
// the common device and install parameters, the shared headers, and the one place
// requests leave through. A request to a host that is not configured fails at once
// as a network error.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http.h"
#include "engine/timer.h"

namespace glimmerly {

struct LibContext;

// What the remote settings add to every request: the scheme, and the three exchange
// counters among the common parameters. The settings module loads after the envelope
// and attaches itself; until then requests go out over http without the counters.
class ServerSettings {
public:
    struct Counters {
        std::int64_t numServerCalls = 0;
        std::int64_t lastTimeShowedDialog = 0;
        std::int64_t noDialogStreak = 0;
    };
    virtual bool useSSL() const = 0;
    virtual Counters counters() const = 0;

protected:
    ~ServerSettings() = default;
};

class Server {
public:
    // A command's own fields, each written "&key=value": text values URL-encoded,
    // numbers as decimal, and identifiers of the game itself (product code, level
    // ids) as they stand.
    class Fields {
    public:
        Fields& add(std::string_view key, std::string_view text);
        Fields& add(std::string_view key, std::int64_t number);
        Fields& addPlain(std::string_view key, std::string_view identifier);
        // Another block of fields, appended as it stands.
        Fields& add(const Fields& more) {
            text_ += more.text_;
            return *this;
        }
        const std::string& str() const { return text_; }

    private:
        std::string text_;
    };

    explicit Server(LibContext& app);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Null detaches.
    void attachSettings(const ServerSettings* settings) { settings_ = settings; }

    // The command endpoint for "GET" or "POST".
    std::string getURL(std::string_view method) const;
    // The common parameters as one query string, without a leading "&".
    std::string getParametersForServer() const;

    // POST: body "Command=" + command + fields + "&" + common parameters.
    void post(std::string_view command, const Fields& fields, engine::HttpCallback callback);
    // GET: address + "?Command=" + command + fields + "&" + common parameters.
    void get(std::string_view command, const Fields& fields, engine::HttpCallback callback);
    // Any request to the game's hosts; adds the shared "Accept-Language" header.
    void send(engine::HttpRequest request, engine::HttpCallback callback);

    // The status member of a decoded answer object; nothing when there is none or it is
    // not a whole number.
    static std::optional<std::int64_t> statusOf(const nlohmann::json& answer);

private:
    void failAtOnce(engine::HttpCallback callback);

    LibContext& app_;
    const ServerSettings* settings_ = nullptr;
    std::set<engine::RequestId> inFlight_;
    std::vector<engine::TimerHandle> pendingFailures_;
};

}  // namespace glimmerly
