#pragma once

// The leaderboard strip that stands under a level's popups (its start and its result),
// and the id the level's scores go by.

#include <memory>
#include <string>

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;
struct LevelSpec;
class LeaderboardStrip;

// "L_" and the level's number.
std::string levelId(const LevelSpec& level);

// The level's strip along the bottom of the screen, centred and in front of what is in
// parent (the stage when null); null when the leaderboards show none.
std::shared_ptr<LeaderboardStrip> showLevelLeaderboard(ScreensContext& app, engine::Group* parent, const LevelSpec& level,
                                                       bool forceFetch);

}  // namespace glimmerly
