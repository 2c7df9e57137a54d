#pragma once

// Rate limits on writes: one token bucket per player and one per client address; a write
// goes through only when both have a token left, and otherwise learns how long to wait.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace glimmerly::server {

struct RateLimit {
    double perSecond = 0;  // refill; 0 turns the limit off
    double burst = 0;      // the bucket's size
};

struct RateLimits {
    RateLimit player{2, 60};
    RateLimit address{50, 500};
};

class RateLimiter {
public:
    static constexpr std::size_t kMaxBuckets = 200'000;

    explicit RateLimiter(RateLimits limits) : limits_(limits) {}

    // 0 when the write may go ahead (and is counted); else the whole seconds to wait. An empty
    // player is a write that names none.
    std::int64_t take(const std::string& player, const std::string& address, std::int64_t now);

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t at = 0;
    };
    // Refills the bucket to now; the bucket, new ones full.
    Bucket& refilled(std::unordered_map<std::string, Bucket>& buckets, const std::string& key, const RateLimit& limit,
                     std::int64_t now);
    static std::int64_t wait(const Bucket& bucket, const RateLimit& limit);

    RateLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> players_, addresses_;
};

}  // namespace glimmerly::server
