#include "server/global_boards.h"

namespace glimmerly::server {

std::shared_ptr<const std::vector<LeaderboardEntry>> GlobalBoards::board(int level) {
    const auto now = std::chrono::steady_clock::now();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        const auto& cached = boards_[level];
        const bool fresh = cached.entries && now - cached.readAt < kMaxAge;
        counts_.count(fresh);
        if (fresh) return cached.entries;
        generation = cached.generation;
    }
    auto fresh = std::make_shared<const std::vector<LeaderboardEntry>>(store_.globalLeaderboard(level, entries_));
    // A best reported while this read ran may be missing from it: then it is not kept.
    std::lock_guard lock(mutex_);
    auto& cached = boards_[level];
    if (cached.generation == generation) {
        cached.entries = fresh;
        cached.readAt = now;
    }
    return fresh;
}

void GlobalBoards::bestReported(int level, std::int64_t points) {
    std::lock_guard lock(mutex_);
    auto& cached = boards_[level];
    const bool mayEnter = !cached.entries || static_cast<int>(cached.entries->size()) < entries_ ||
                          points >= cached.entries->back().points;
    if (!mayEnter) return;
    cached.entries.reset();
    ++cached.generation;
}

void GlobalBoards::forgetAll() {
    std::lock_guard lock(mutex_);
    for (auto& [level, cached] : boards_) {
        cached.entries.reset();
        ++cached.generation;
    }
}

}  // namespace glimmerly::server
