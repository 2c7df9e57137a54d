/*
 * Forwards the leaderboards interface to the two modules held by the social context: the level id
 * and the scores go to fbLeaderboard, the strip to fbLeaderboardWidget. Both are looked up at the
 * time of the call, so they must exist before it.
 */
#include "social/fb_leaderboards.h"

#include "social/fb_leaderboard.h"
#include "social/fb_leaderboard_widget.h"
#include "social/social_context.h"

namespace glimmerly {

void FbLeaderboards::setLevelId(const std::string& levelId) { app_.fbLeaderboard->levelId = levelId; }

void FbLeaderboards::vouchForScore(const std::string& levelId, std::int64_t scorePoints) {
    app_.fbLeaderboard->vouchForScore(levelId, scorePoints);
}

void FbLeaderboards::reportScore(const std::string& levelId, std::int64_t scorePoints, double scoreTime, int stars,
                                 std::function<void()> onDone) {
    app_.fbLeaderboard->reportScore(levelId, scorePoints, scoreTime, stars, std::move(onDone));
}

std::shared_ptr<LeaderboardStrip> FbLeaderboards::show(engine::Group& parent, double fetchDelay, bool forceFetch) {
    return app_.fbLeaderboardWidget->show(parent, fetchDelay, forceFetch);
}

}  // namespace glimmerly
