#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace glimmerly::server {

RateLimiter::Bucket& RateLimiter::refilled(std::unordered_map<std::string, Bucket>& buckets, const std::string& key,
                                           const RateLimit& limit, std::int64_t now) {
    // A table this full holds mostly buckets long refilled: forgetting them forgives nothing.
    if (buckets.size() >= kMaxBuckets) buckets.clear();
    auto [it, created] = buckets.try_emplace(key, Bucket{limit.burst, now});
    auto& bucket = it->second;
    if (!created && now > bucket.at) {
        bucket.tokens = std::min(limit.burst, bucket.tokens + static_cast<double>(now - bucket.at) * limit.perSecond);
        bucket.at = now;
    }
    return bucket;
}

std::int64_t RateLimiter::wait(const Bucket& bucket, const RateLimit& limit) {
    if (bucket.tokens >= 1) return 0;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((1 - bucket.tokens) / limit.perSecond)));
}

std::int64_t RateLimiter::take(const std::string& player, const std::string& address, std::int64_t now) {
    const bool byPlayer = limits_.player.perSecond > 0 && !player.empty();
    const bool byAddress = limits_.address.perSecond > 0 && !address.empty();
    if (!byPlayer && !byAddress) return 0;
    std::lock_guard lock(mutex_);
    Bucket* one = byPlayer ? &refilled(players_, player, limits_.player, now) : nullptr;
    Bucket* other = byAddress ? &refilled(addresses_, address, limits_.address, now) : nullptr;
    const std::int64_t waitSeconds = std::max(one ? wait(*one, limits_.player) : 0, other ? wait(*other, limits_.address) : 0);
    if (waitSeconds > 0) return waitSeconds;
    if (one) one->tokens -= 1;
    if (other) other->tokens -= 1;
    return 0;
}

}  // namespace glimmerly::server
