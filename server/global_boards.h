#pragma once

// The global leaderboards, the answer most asked for, kept in memory per level: a board is
// read from the store again when a score reported here could enter it, and at the latest
// after kMaxAge, so several servers on one database show each other's scores soon after,
// and a player's own new best at once.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "server/metrics.h"
#include "server/store.h"

namespace glimmerly::server {

class GlobalBoards {
public:
    static constexpr std::chrono::milliseconds kMaxAge{2000};

    GlobalBoards(Store& store, int entries) : store_(store), entries_(entries) {}

    std::shared_ptr<const std::vector<LeaderboardEntry>> board(int level);
    // The board as the player must see it: their own best (read from the primary) in its
    // place, also when it was reported to another server since this one read the board.
    std::vector<LeaderboardEntry> boardFor(int level, const LeaderboardEntry& own);
    // A new best of `points` on the level was stored.
    void bestReported(int level, std::int64_t points);
    // Scores were removed or the store restored: every board is read again.
    void forgetAll();
    const CacheCounts& counts() const { return counts_; }

private:
    struct Cached {
        std::shared_ptr<const std::vector<LeaderboardEntry>> entries;
        std::chrono::steady_clock::time_point readAt;
        std::uint64_t generation = 0;  // bests reported so far
    };

    Store& store_;
    const int entries_;
    std::mutex mutex_;
    std::map<int, Cached> boards_;
    CacheCounts counts_;
};

}  // namespace glimmerly::server
