#pragma once

// What the desktop's local game network calls the game's achievements and its
// total-stars leaderboard, under this platform's identifiers.

#include "social/local_game_network.h"

namespace glimmerly {

class App;

GameNetworkTitles gameNetworkTitles(const App& app);

}  // namespace glimmerly
