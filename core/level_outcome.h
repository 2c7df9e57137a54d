#pragma once

// What a decided level leaves on record: the one outcome step works it out and records
// it once; the result popup only shows it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace glimmerly {

struct LevelOutcome {
    bool won = false;
    // Whole numbers within what a record keeps.
    std::int64_t score = 0;
    std::int64_t timeLeft = 0, movesLeft = 0;
    int stars = 0;          // 0 for a lost level
    bool reported = false;  // a better result went to the leaderboard
    std::string missing;    // a lost level: what it lacked, in the player's words
    // What runs when the leaderboard answers that report; whoever shows the outcome sets it.
    std::shared_ptr<std::function<void()>> onReportAnswered = std::make_shared<std::function<void()>>();
};

}  // namespace glimmerly
