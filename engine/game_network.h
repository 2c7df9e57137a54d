#pragma once

// The bridge to the platform's game network (Game Center, Google Play Games services):
// initialising a provider, sign-in, scores by leaderboard, achievements by identifier
// and the network's own screens. Listeners are called on the engine's thread, never
// inside the call that was given them. A mobile build puts the platform's SDK behind
// this interface; the desktop has a local game network.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct GameNetworkEvent {
    enum class Type { init, login, setHighScore } type = Type::init;
    // init: the signed-in player's alias, empty when nobody is signed in.
    std::string player{};
    bool isError = false;
};

using GameNetworkListener = std::function<void(const GameNetworkEvent& event)>;

class GameNetwork {
public:
    virtual ~GameNetwork() = default;
    // provider: "gamecenter", "google", or the desktop's "local". The listener, when
    // given, hears the init event and, later, one more each time a player signs in.
    virtual void init(const std::string& provider, GameNetworkListener listener) = 0;
    virtual bool isConnected() const = 0;
    // Ends in one login event, whether or not a player signed in.
    virtual void login(bool userInitiated, GameNetworkListener listener) = 0;
    // localPlayerScore: category (the leaderboard's identifier) and value.
    virtual void setHighScore(const std::string& category, std::int64_t value, GameNetworkListener listener) = 0;
    virtual void unlockAchievement(const std::string& identifier, double percentComplete,
                                   bool showsCompletionBanner) = 0;
    // "leaderboards" or "achievements".
    virtual void show(const std::string& screen) = 0;
};

}  // namespace engine
