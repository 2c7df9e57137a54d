#pragma once

// The `play` member of the automation driver's snapshot: the level, the board and what
// stands on it, the chain, the gauges, the objectives, the tips, the pointer and the
// decision, as the play scene on screen holds them.

#include <nlohmann/json.hpp>

namespace glimmerly {

struct PlayContext;
class ScenePlay;

nlohmann::json playSnapshot(const PlayContext& app, const ScenePlay& scene);

}  // namespace glimmerly
