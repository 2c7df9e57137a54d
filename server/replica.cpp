#include "server/replica.h"

#include "server/log.h"

namespace glimmerly::server {

bool ReplicaReads::replicaInUse() const {
    const auto failed = failedAt_.load();
    return failed == 0 || std::chrono::steady_clock::now().time_since_epoch().count() - failed >=
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(kRetryAfter).count();
}

void ReplicaReads::read(const std::function<void(Transaction&)>& work) {
    if (replicaInUse()) {
        try {
            replica_->read(work);
            if (failedAt_.exchange(0) != 0) logEvent("replica", "answering again: leaderboard reads go to it");
            counts_.count(true);
            return;
        } catch (const DatabaseError& e) {
            if (failedAt_.exchange(std::chrono::steady_clock::now().time_since_epoch().count()) == 0) {
                logEvent("replica", std::string("failed, reads go to the primary: ") + e.what());
            }
        }
    }
    counts_.count(false);
    primary_.read(work);
}

}  // namespace glimmerly::server
