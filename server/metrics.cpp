/*
 * Counts requests, database time and refusals in atomics, and turns them into Prometheus text when
 * scraped. A record call finds its series under a shared lock, or creates it under an exclusive
 * one, then updates it through a pointer after the lock is released. That pointer stays valid
 * because the maps hold series by unique_ptr and nothing here erases them. render keeps the shared
 * lock while it walks the maps and runs the samplers, so a sampler must not call anything here
 * that takes the exclusive lock.
 */
#include "server/metrics.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace glimmerly::server {

namespace {

// Negative durations become 0, since cast to unsigned they would wreck the running sum; 0.0015 s
// gives 1500000. Whole nanoseconds let the sums be plain integer additions.
std::uint64_t nanos(double seconds) { return static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * 1e9)); }

// Infinity is spelled out because printf would write "inf", while the last bucket's `le` label
// must read +Inf.
std::string number(double value) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void header(std::string& out, const std::string& name, const char* type, const char* help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n# TYPE ").append(name).append(" ").append(type).append("\n");
}

// Either side may be empty, and then no comma is written, so a histogram without labels still gets
// a valid set holding only `le`.
std::string joined(const std::string& labels, const std::string& more) {
    if (labels.empty()) return more;
    if (more.empty()) return labels;
    return std::string(labels).append(",").append(more);
}

void line(std::string& out, const std::string& name, const std::string& labels, double value) {
    out.append(name);
    if (!labels.empty()) out.append("{").append(labels).append("}");
    out.append(" ").append(number(value)).append("\n");
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Returns the value with its quotes, so callers append it straight after `name=`. A quote or
// backslash gets a backslash before it and a newline becomes two characters; left raw, they would
// break the value or the line.
std::string labelValue(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

// Adds to one bucket only; write makes the counts cumulative. Bounds are inclusive upper limits:
// 0.003 s passes the five bounds up to 0.0025 and lands in index 5 (0.005), and anything above 5 s
// runs on into the extra last bucket.
void Histogram::observe(double seconds) {
    std::size_t bucket = 0;
    while (bucket < kBounds.size() && seconds > kBounds[bucket]) ++bucket;
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    sumNanos_.fetch_add(nanos(seconds), std::memory_order_relaxed);
}

void Histogram::write(std::string& out, const std::string& name, const std::string& labels) const {
    std::uint64_t cumulative = 0;
    // Goes one step past kBounds for the +Inf bucket. With 2, 0 and 3 in the first three buckets
    // their lines read 2, 2 and 5.
    for (std::size_t i = 0; i <= kBounds.size(); ++i) {
        cumulative += buckets_[i].load(std::memory_order_relaxed);
        const double bound = i < kBounds.size() ? kBounds[i] : INFINITY;
        line(out, name + "_bucket", joined(labels, "le=\"" + number(bound) + "\""), static_cast<double>(cumulative));
    }
    line(out, name + "_sum", labels, sumNanos_.load(std::memory_order_relaxed) / 1e9);
    line(out, name + "_count", labels, static_cast<double>(count_.load(std::memory_order_relaxed)));
}

Metrics::Metrics() : startTime_(wallSeconds()) {}

void Metrics::recordRequest(std::string_view what, int status, double seconds) {
    RequestSeries* series = nullptr;
    {
        std::shared_lock lock(mutex_);
        if (auto byWhat = requests_.find(what); byWhat != requests_.end()) {
            if (auto it = byWhat->second.find(status); it != byWhat->second.end()) series = it->second.get();
        }
    }
    if (!series) {
        // Another thread may have added the series between the two locks, so the lookup is
        // repeated and the slot filled only when empty; replacing it would free a series others
        // still update.
        std::unique_lock lock(mutex_);
        auto byWhat = requests_.find(what);
        if (byWhat == requests_.end()) byWhat = requests_.emplace(std::string(what), std::map<int, std::unique_ptr<RequestSeries>>{}).first;
        auto& slot = byWhat->second[status];
        if (!slot) slot = std::make_unique<RequestSeries>();
        series = slot.get();
    }
    series->count.fetch_add(1, std::memory_order_relaxed);
    series->latency.observe(seconds);
}

void Metrics::recordDatabase(bool writes, double seconds, double waitedSeconds) {
    database_[writes ? 1 : 0].observe(seconds);
    databaseWaitNanos_.fetch_add(nanos(waitedSeconds), std::memory_order_relaxed);
}

void Metrics::countRateLimitRefusal(std::string_view limit) {
    std::atomic<std::uint64_t>* counter = nullptr;
    {
        std::shared_lock lock(mutex_);
        if (auto it = refusals_.find(limit); it != refusals_.end()) counter = it->second.get();
    }
    if (!counter) {
        std::unique_lock lock(mutex_);
        // Tested again for the same reason as in recordRequest: the counter may have appeared
        // since the shared lookup.
        auto& slot = refusals_[std::string(limit)];
        if (!slot) slot = std::make_unique<std::atomic<std::uint64_t>>(0);
        counter = slot.get();
    }
    counter->fetch_add(1, std::memory_order_relaxed);
}

void Metrics::addSampler(std::string name, std::string type, std::string help, std::function<std::vector<Sample>()> sample) {
    std::unique_lock lock(mutex_);
    samplers_.push_back({std::move(name), std::move(type), std::move(help), std::move(sample)});
}

std::string Metrics::render() const {
    std::string out;
    std::shared_lock lock(mutex_);

    header(out, "glimmerly_requests_total", "counter", "Requests answered, by command (or route) and HTTP status.");
    for (const auto& [what, byStatus] : requests_)
        for (const auto& [status, series] : byStatus)
            line(out, "glimmerly_requests_total", "command=" + labelValue(what) + ",status=\"" + std::to_string(status) + "\"",
                 static_cast<double>(series->count.load(std::memory_order_relaxed)));
    // requests_ is walked a second time because the format wants the lines of one metric together
    // under its header.
    header(out, "glimmerly_request_duration_seconds", "histogram",
           "Time from a request's arrival to its answer, by command (or route) and HTTP status.");
    for (const auto& [what, byStatus] : requests_)
        for (const auto& [status, series] : byStatus)
            series->latency.write(out, "glimmerly_request_duration_seconds",
                                  "command=" + labelValue(what) + ",status=\"" + std::to_string(status) + "\"");

    header(out, "glimmerly_database_operation_seconds", "histogram",
           "Time a database operation (transaction or statement) held its connection.");
    database_[0].write(out, "glimmerly_database_operation_seconds", "kind=\"read\"");
    database_[1].write(out, "glimmerly_database_operation_seconds", "kind=\"write\"");
    header(out, "glimmerly_database_wait_seconds_total", "counter", "Time spent waiting for a free database connection.");
    line(out, "glimmerly_database_wait_seconds_total", "", databaseWaitNanos_.load(std::memory_order_relaxed) / 1e9);

    header(out, "glimmerly_rate_limit_refusals_total", "counter", "Requests refused by a rate limit, by limit.");
    for (const auto& [limit, counter] : refusals_)
        line(out, "glimmerly_rate_limit_refusals_total", "limit=" + labelValue(limit),
             static_cast<double>(counter->load(std::memory_order_relaxed)));

    // Samplers run with mutex_ held shared, so a slow one delays the first record of a new series.
    for (const auto& sampler : samplers_) {
        header(out, sampler.name, sampler.type.c_str(), sampler.help.c_str());
        for (const auto& sample : sampler.sample()) line(out, sampler.name, sample.labels, sample.value);
    }

    header(out, "glimmerly_start_time_seconds", "gauge", "When this server started, seconds since the epoch.");
    line(out, "glimmerly_start_time_seconds", "", startTime_);
    return out;
}

}  // namespace glimmerly::server
