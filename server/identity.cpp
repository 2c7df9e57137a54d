/*
 * Asks a token-inspection endpoint over HTTP whether an access token belongs to the configured
 * application, and remembers the grants it gets. verify() refuses tokens of impossible size, looks
 * the rest up by hash, and calls inspect() for those it does not know or whose entry has gone
 * stale. The mutex covers the map alone, so a slow provider does not hold up callers whose tokens
 * are remembered.
 */
#include "server/identity.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "server/tokens.h"

namespace glimmerly::server {

namespace {

constexpr int kTimeoutSeconds = 5;
constexpr std::int64_t kMaxTokenBytes = 1024;

// Keeps letters, digits and "-_.~" and writes other bytes as two hex digits, so "|" (0x7C) becomes
// "%7C". The loop variable must be unsigned: a negative char would index digits out of range.
std::string percentEncoded(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out += {'%', digits[c >> 4], digits[c & 15]};
        }
    }
    return out;
}

}  // namespace

GraphTokenInspector::GraphTokenInspector(std::string graphUrl, AppCredentials app) : app_(std::move(app)) {
    const auto scheme = graphUrl.find("://");
    if (scheme == std::string::npos || (!graphUrl.starts_with("http://") && !graphUrl.starts_with("https://"))) {
        throw std::runtime_error("the identity provider's address is not an http:// or https:// address: " + graphUrl);
    }
    const auto path = graphUrl.find('/', scheme + 3);
    origin_ = graphUrl.substr(0, path);
    pathPrefix_ = path == std::string::npos ? "" : graphUrl.substr(path);
    while (pathPrefix_.ends_with("/")) pathPrefix_.pop_back();
}

std::optional<TokenGrant> GraphTokenInspector::verify(const std::string& token, std::int64_t now) {
    if (token.empty() || token.size() > kMaxTokenBytes) return std::nullopt;
    const std::string hash = sha256Hex(token);
    {
        std::lock_guard lock(mutex_);
        if (auto it = known_.find(hash); it != known_.end()) {
            // Both times must lie ahead, so a grant that expires before its recheck is not served
            // past its end.
            if (it->second.recheckAt > now && it->second.grant.expiresAt > now) return it->second.grant;
            known_.erase(it);
        }
    }
    // Runs unlocked, so two callers with the same new token may both ask; the later answer
    // overwrites the earlier.
    auto grant = inspect(token, now);
    if (grant) {
        std::lock_guard lock(mutex_);
        // Emptying the whole map bounds its memory; the cost is that forgotten tokens are asked
        // about once more.
        if (known_.size() >= kRemembered) known_.clear();
        known_[hash] = {*grant, now + kRecheckSeconds};
    }
    return grant;
}

std::optional<TokenGrant> GraphTokenInspector::inspect(const std::string& token, std::int64_t now) {
    httplib::Client client(origin_);
    client.set_connection_timeout(kTimeoutSeconds);
    client.set_read_timeout(kTimeoutSeconds);
    client.enable_server_certificate_verification(true);
    const std::string path = pathPrefix_ + "/debug_token?input_token=" + percentEncoded(token) +
                             "&access_token=" + percentEncoded(app_.appId + "|" + app_.appSecret);
    auto result = client.Get(path.c_str());
    // Failures to get an answer throw, which keeps them apart from a refusal; neither is
    // remembered.
    if (!result) throw std::runtime_error("the identity provider cannot be reached: " + httplib::to_string(result.error()));
    if (result->status >= 500) throw std::runtime_error("the identity provider answered " + std::to_string(result->status));
    // With exceptions off, malformed text gives a discarded value, which fails the is_object()
    // test below.
    auto answer = nlohmann::json::parse(result->body, nullptr, false);
    if (!answer.is_object() || !answer["data"].is_object()) return std::nullopt;
    const auto& data = answer["data"];
    const auto text = [&](const char* key) {
        const auto& value = data.value(key, nlohmann::json());
        // Ids may come as strings or as whole numbers; both are compared and returned as text.
        return value.is_string() ? value.get<std::string>() : value.is_number_integer() ? std::to_string(value.get<std::int64_t>()) : "";
    };
    if (data.value("is_valid", false) != true || text("app_id") != app_.appId || text("user_id").empty()) return std::nullopt;
    // 0 is a token that does not expire; it is still asked about again after a while.
    std::int64_t expiresAt = data.value("expires_at", nlohmann::json(0)).is_number_integer() ? data["expires_at"].get<std::int64_t>() : 0;
    if (expiresAt == 0) expiresAt = now + kRecheckSeconds;
    if (expiresAt <= now) return std::nullopt;
    return TokenGrant{text("user_id"), app_.appId, expiresAt};
}

}  // namespace glimmerly::server
