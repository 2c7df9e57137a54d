#pragma once

// The title screen: the game's name and the way into the map.

#include "engine/scene.h"

namespace glimmerly {

class App;

class SceneTitle : public engine::Scene {
public:
    explicit SceneTitle(App& app) : app_(app) {}
    void create(const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;

private:
    void onPlay();
    App& app_;
};

}  // namespace glimmerly
