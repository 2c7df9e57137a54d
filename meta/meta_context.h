#pragma once

// What a module of meta/ may reach: the library's context, what the player has and what
// the server tunes, the level catalogue, the services the screens, play and social layers
// share through interfaces declared here, and the app-wide state of the level in hand.

#include <memory>
#include <optional>

#include "lib/lib_context.h"

namespace glimmerly {

class CatalogueLoader;
class FriendRequests;
class FriendsProgress;
class GamenetworkUtils;
class Leaderboards;
class LevelModule;
class LevelStats;
class MapData;
class OutOfLivesPopup;
class PowerupButton;
class Progress;
class Rating;
class Settings;
struct LevelSpec;

struct MetaContext : LibContext {
    std::unique_ptr<Settings>& settings;
    std::unique_ptr<Rating>& rating;
    // Social services, as the layers beside social/ see them.
    std::unique_ptr<FriendRequests>& friendRequests;
    std::unique_ptr<Leaderboards>& leaderboards;
    std::unique_ptr<FriendsProgress>& friendsProgress;
    std::unique_ptr<GamenetworkUtils>& gamenetworkUtils;
    std::unique_ptr<LevelModule>& level;
    std::unique_ptr<CatalogueLoader>& catalogueLoader;
    std::unique_ptr<LevelStats>& levelStats;
    std::unique_ptr<Progress>& progress;
    std::unique_ptr<MapData>& mapData;
    std::unique_ptr<PowerupButton>& powerupButton;  // the powerup stock's buttons
    // Play's out-of-lives popup, which screens/ implements and opens too.
    std::unique_ptr<OutOfLivesPopup>& popupOol;

    std::shared_ptr<LevelSpec>& currentLevel;
    std::optional<int>& levelToAutoShow;
    bool& inPlay;
};

}  // namespace glimmerly
