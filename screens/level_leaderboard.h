#pragma once

// The leaderboard strip that stands under a level's popups (its start and its result).

#include <memory>

#include "core/level.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;
class LeaderboardStrip;

// The level's strip along the bottom of the screen, centred and in front of what is in
// parent (the stage when null); null when the leaderboards show none.
std::shared_ptr<LeaderboardStrip> showLevelLeaderboard(ScreensContext& app, engine::Group* parent, const LevelSpec& level,
                                                       bool forceFetch);

}  // namespace glimmerly
