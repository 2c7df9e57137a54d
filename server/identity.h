#pragma once

// Who a player's access token belongs to. The simulated provider vouches for the tokens it
// issued itself (Tokens); a real provider is asked at its token-inspection endpoint.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/store.h"

namespace glimmerly::server {

struct AppCredentials {
    std::string appId, appSecret;
};

class IdentityProvider {
public:
    virtual ~IdentityProvider() = default;
    // The user and application of a token the provider vouches for now; nothing otherwise.
    // Throws std::runtime_error when the provider cannot be asked.
    virtual std::optional<TokenGrant> verify(const std::string& token, std::int64_t now) = 0;
};

// Asks GRAPH/debug_token with the application's token, as Facebook answers it:
// {"data":{"app_id","user_id","is_valid","expires_at"}}. A grant is remembered for a few
// minutes, so a revoked token stops working soon without asking at every command.
class GraphTokenInspector : public IdentityProvider {
public:
    static constexpr std::int64_t kRecheckSeconds = 300;
    static constexpr std::size_t kRemembered = 100'000;

    GraphTokenInspector(std::string graphUrl, AppCredentials app);
    std::optional<TokenGrant> verify(const std::string& token, std::int64_t now) override;

private:
    struct Known {
        TokenGrant grant;
        std::int64_t recheckAt = 0;
    };
    std::optional<TokenGrant> inspect(const std::string& token, std::int64_t now);

    std::string origin_, pathPrefix_;
    AppCredentials app_;
    std::mutex mutex_;
    std::unordered_map<std::string, Known> known_;  // by token hash
};

// Answers every token as unknown: no provider is configured.
class NoIdentityProvider : public IdentityProvider {
public:
    std::optional<TokenGrant> verify(const std::string&, std::int64_t) override { return std::nullopt; }
};

}  // namespace glimmerly::server
