/*
 * Points the shared leaderboards at one level, has them show their strip and stands it at the
 * bottom centre of the screen.
 */
#include "screens/level_leaderboard.h"

#include "lib/screen.h"
#include "meta/leaderboards.h"
#include "meta/level.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

constexpr double kFetchDelay = 1;

}  // namespace

std::shared_ptr<LeaderboardStrip> showLevelLeaderboard(ScreensContext& app, engine::Group* parent, const LevelSpec& level,
                                                       bool forceFetch) {
    auto& leaderboards = *app.leaderboards;
    // Must come before show, which is not told the level.
    leaderboards.setLevelId(levelId(level));
    auto strip = leaderboards.show(engine::parentOrStage(parent), kFetchDelay, forceFetch);
    // No strip is a normal outcome, so callers must check for null.
    if (!strip) return nullptr;
    strip->x = app.screen->halfWidth;
    strip->y = app.screen->screenBottom;
    strip->toFront();
    return strip;
}

}  // namespace glimmerly
