/*
 * Answers leaderboard requests from an in-memory copy per level and goes to the store when that
 * copy is absent or too old. mutex_ guards the map but is released during the store read, so a
 * generation counter tells whether a report or a reset came meanwhile. Boards are handed out as
 * shared const vectors, so dropping one from the map does not disturb a reader still using it.
 */
#include "server/global_boards.h"

#include <algorithm>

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
        // The time was taken before the read, so a slow read counts towards kMaxAge.
        cached.readAt = now;
    }
    return fresh;
}

std::vector<LeaderboardEntry> GlobalBoards::boardFor(int level, const LeaderboardEntry& own) {
    auto entries = *board(level);
    auto mine = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.uid == own.uid; });
    if (mine != entries.end() && mine->points == own.points) return entries;
    if (mine != entries.end()) entries.erase(mine);
    if (own.points <= 0) return entries;
    // A best newer than the board comes after the equal scores it holds (ties go to the earlier).
    auto place = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.points < own.points; });
    // With 900, 700, 500 on the board and an own score of 700, this gives 900, 700, 700, 500.
    entries.insert(place, own);
    if (static_cast<int>(entries.size()) > entries_) entries.resize(entries_);
    return entries;
}

void GlobalBoards::bestReported(int level, std::int64_t points) {
    std::lock_guard lock(mutex_);
    auto& cached = boards_[level];
    // With no copy held, a read may be under way, so the generation must still move.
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
