#pragma once

// The map of stages and levels.

#include "engine/scene.h"

namespace glimmerly {

class App;

class SceneMap : public engine::Scene {
public:
    explicit SceneMap(App& app) : app_(app) {}
    void create(const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;

private:
    App& app_;
};

}  // namespace glimmerly
