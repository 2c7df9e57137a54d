/*
 * Answers for the leaderboards without a Facebook user: a score is only logged and its callback
 * never run, and show returns null, so callers must test the strip before using it.
 */
#include "social/leaderboards.h"

#include "engine/util.h"

namespace glimmerly {

void NoLeaderboards::reportScore(const std::string& levelId, std::int64_t scorePoints, double, int,
                                 std::function<void()>) {
    engine::consoleLog("leaderboards: no Facebook user, " + levelId + " score " + std::to_string(scorePoints) +
                       " not reported");
}

std::shared_ptr<LeaderboardStrip> NoLeaderboards::show(engine::Group&, double, bool) {
    engine::consoleLog("leaderboards: no strip for " + levelId_ + " in this build");
    return nullptr;
}

}  // namespace glimmerly
