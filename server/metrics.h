#pragma once

// What an operator's Prometheus scrapes from /metrics: every request answered, by what it
// asked for and the HTTP status, with its latency; the database's time; the caches' hits;
// the rate limiter's refusals; and whatever else registers a sampler. Recording takes no
// lock once a series exists, so it stays off the workers' path.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace glimmerly::server {

// A latency histogram with fixed buckets, in seconds.
class Histogram {
public:
    static constexpr std::array<double, 13> kBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                       0.025,  0.05,    0.1,    0.25,  1,      5};

    void observe(double seconds);
    // Prometheus lines of the series `name` with `labels` (`a="b",...`, may be empty).
    void write(std::string& out, const std::string& name, const std::string& labels) const;

private:
    std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets_{};  // the last is +Inf
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> sumNanos_{0};
};

// The value of one labelled series, read when scraped.
struct Sample {
    std::string labels;  // `a="b",...`
    double value = 0;
};

class Metrics {
public:
    Metrics();

    // One answered request: `what` is the command's name on the command endpoint, else
    // the route's; the caller keeps it to a bounded set.
    void recordRequest(std::string_view what, int status, double seconds);
    // One database operation (a transaction or a single statement) and the time it held
    // its connection.
    void recordDatabase(bool writes, double seconds, double waitedSeconds);
    // A request the rate limiter refused, by the limit's name.
    void countRateLimitRefusal(std::string_view limit);

    // A counter or gauge whose samples are read at every scrape.
    void addSampler(std::string name, std::string type, std::string help, std::function<std::vector<Sample>()> sample);

    // The exposition, in Prometheus' text format 0.0.4.
    std::string render() const;

    static constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";

private:
    struct RequestSeries {
        std::atomic<std::uint64_t> count{0};
        Histogram latency;
    };
    struct Sampler {
        std::string name, type, help;
        std::function<std::vector<Sample>()> sample;
    };

    mutable std::shared_mutex mutex_;
    std::map<std::string, std::map<int, std::unique_ptr<RequestSeries>>, std::less<>> requests_;  // by what, status
    std::map<std::string, std::unique_ptr<std::atomic<std::uint64_t>>, std::less<>> refusals_;
    std::array<Histogram, 2> database_;  // reads, writes
    std::atomic<std::uint64_t> databaseWaitNanos_{0};
    std::vector<Sampler> samplers_;
    const double startTime_;
};

// Hits and misses of one cache, for its sampler.
struct CacheCounts {
    std::atomic<std::uint64_t> hits{0}, misses{0};
    void count(bool hit) { (hit ? hits : misses).fetch_add(1, std::memory_order_relaxed); }
};

// A label value escaped for the exposition.
std::string labelValue(std::string_view text);

}  // namespace glimmerly::server
