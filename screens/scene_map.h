#pragma once

// The map of levels: a page of level circles, each starting its level, and the way
// back to the title. On arrival it starts the level the play scene asked for.

#include "engine/scene.h"

namespace glimmerly {

class App;

class SceneMap : public engine::Scene {
public:
    explicit SceneMap(App& app) : app_(app) {}
    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase, const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;

private:
    void createLevelCircles();
    App& app_;
};

}  // namespace glimmerly
