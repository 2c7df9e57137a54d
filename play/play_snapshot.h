#pragma once

// The `play` member of the automation driver's snapshot: the level, the board and what
// stands on it, the chain, the gauges, the objectives, the tips, the pointer and the
// decision, as the play scene on screen holds them.

#include <nlohmann/json.hpp>

namespace glimmerly {

class App;
class ScenePlay;

nlohmann::json playSnapshot(const App& app, const ScenePlay& scene);

}  // namespace glimmerly
