#include "screens/level_leaderboard.h"

#include "app/app.h"
#include "lib/screen.h"
#include "play/level.h"
#include "meta/leaderboards.h"

namespace glimmerly {

namespace {

constexpr double kFetchDelay = 1;

}  // namespace

std::string levelId(const LevelSpec& level) { return "L_" + std::to_string(level.index); }

std::shared_ptr<LeaderboardStrip> showLevelLeaderboard(App& app, engine::Group* parent, const LevelSpec& level,
                                                       bool forceFetch) {
    auto& leaderboards = *app.leaderboards;
    leaderboards.setLevelId(levelId(level));
    auto strip = leaderboards.show(engine::parentOrStage(parent), kFetchDelay, forceFetch);
    if (!strip) return nullptr;
    strip->x = app.screen->W2;
    strip->y = app.screen->screenBottom;
    strip->toFront();
    return strip;
}

}  // namespace glimmerly
