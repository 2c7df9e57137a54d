#pragma once

// Access tokens of the simulated social provider: 256-bit random values handed out once;
// only their SHA-256 is stored, so a copy of the database grants nobody anything.

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <string>

#include "server/metrics.h"
#include "server/store.h"

namespace glimmerly::server {

class Tokens {
public:
    static constexpr std::int64_t kLifetimeSeconds = 60 * 24 * 3600;
    static constexpr std::size_t kRemembered = 100'000;

    explicit Tokens(Store& store) : store_(store) {}

    // A new token for the user in the application.
    std::string issue(const std::string& userId, const std::string& appId, std::int64_t now);
    // Who a token was issued to, when it is one of ours and has not expired.
    std::optional<TokenGrant> verify(const std::string& token, std::int64_t now);
    // The user's tokens were revoked or the user banned: their grants are looked up again.
    void forgetUser(const std::string& userId);
    void forgetAll();
    const CacheCounts& counts() const { return counts_; }

private:
    Store& store_;
    // Grants already looked up, by token hash: a token never changes owner, so only its
    // expiry needs checking again.
    std::mutex mutex_;
    std::unordered_map<std::string, TokenGrant> known_;
    std::uint64_t forgets_ = 0;  // a grant read before a forget is not remembered
    CacheCounts counts_;
};

// Hex text of n random bytes from the system's generator.
std::string randomHex(std::size_t bytes);
// n random decimal digits, the first not 0.
std::string randomDigits(std::size_t count);
std::string sha256Hex(const std::string& text);

}  // namespace glimmerly::server
