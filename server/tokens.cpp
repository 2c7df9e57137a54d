/*
 * Makes access tokens, stores them by their SHA-256, and answers whom a presented token belongs
 * to. A lookup goes first to an in-memory map of grants and then to the store, whose answer is
 * remembered. The store is asked with the mutex released, so a counter of forgets tells whether a
 * grant read meanwhile may still be remembered.
 */
#include "server/tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace glimmerly::server {

namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kMaxTokenBytes = 512;

std::vector<unsigned char> randomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes available");
    return bytes;
}

std::string hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    auto random = randomBytes(bytes);
    return hex(random.data(), random.size());
}

std::string randomDigits(std::size_t count) {
    auto random = randomBytes(count);
    std::string digits;
    // A byte of 200 gives '3' in first place (200 % 9 = 2, added to '1') and '0' in a later one
    // (200 % 10 = 0).
    for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>((i == 0 ? '1' : '0') + random[i] % (i == 0 ? 9 : 10)));
    return digits;
}

std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return hex(digest, size);
}

std::string Tokens::issue(const std::string& userId, const std::string& appId, std::int64_t now) {
    std::string token = randomHex(kTokenBytes);
    store_.issueToken(sha256Hex(token), {userId, appId, now + kLifetimeSeconds}, now);
    return token;
}

std::optional<TokenGrant> Tokens::verify(const std::string& token, std::int64_t now) {
    // An issued token is 64 hex characters; the limit keeps oversized input from being hashed.
    if (token.empty() || token.size() > kMaxTokenBytes) return std::nullopt;
    const std::string hash = sha256Hex(token);
    std::uint64_t forgets = 0;
    {
        std::lock_guard lock(mutex_);
        forgets = forgets_;
        auto it = known_.find(hash);
        counts_.count(it != known_.end());
        if (it != known_.end()) {
            if (it->second.expiresAt > now) return it->second;
            known_.erase(it);
            return std::nullopt;
        }
    }
    auto grant = store_.tokenGrant(hash, now);
    if (grant) {
        std::lock_guard lock(mutex_);
        // A forget that ran during the store call may concern this grant: it answers this one call
        // but is not put back in the map.
        if (forgets != forgets_) return grant;
        // A full map is emptied whole, which costs only fresh store lookups.
        if (known_.size() >= kRemembered) known_.clear();
        known_.emplace(hash, *grant);
    }
    return grant;
}

void Tokens::forgetUser(const std::string& userId) {
    std::lock_guard lock(mutex_);
    ++forgets_;
    std::erase_if(known_, [&](const auto& entry) { return entry.second.userId == userId; });
}

void Tokens::forgetAll() {
    std::lock_guard lock(mutex_);
    ++forgets_;
    known_.clear();
}

}  // namespace glimmerly::server
