#pragma once

// Reads that may go to a streaming replica of the PostgreSQL primary: the friends'
// leaderboards, the heaviest read of all. A replica that fails is left alone for
// kRetryAfter, its reads going to the primary meanwhile; a replica lagging behind is
// harmless because each player's own score is always read from the primary.

#include <atomic>
#include <chrono>
#include <memory>

#include "server/database.h"
#include "server/metrics.h"

namespace glimmerly::server {

class ReplicaReads {
public:
    static constexpr std::chrono::seconds kRetryAfter{2};

    ReplicaReads(Database& primary, std::unique_ptr<Database> replica) : primary_(primary), replica_(std::move(replica)) {}

    // Runs `work` on the replica, or on the primary while the replica is failing.
    void read(const std::function<void(Transaction&)>& work);
    bool replicaInUse() const;

    // Reads the replica answered (hits) and reads it left to the primary (misses).
    const CacheCounts& counts() const { return counts_; }

private:
    Database& primary_;
    std::unique_ptr<Database> replica_;
    std::atomic<std::chrono::steady_clock::rep> failedAt_{0};  // 0: not failing
    CacheCounts counts_;
};

}  // namespace glimmerly::server
