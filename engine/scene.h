#pragma once

// Named scenes with create, show, hide and destroy steps; one scene on screen at a time.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace engine {

enum class ScenePhase { will, did };

class Scene {
public:
    virtual ~Scene() = default;
    // The scene's own group, inserted into the stage while the scene exists.
    Group& view() { return *view_; }
    const GroupPtr& viewPtr() const { return view_; }
    const std::string& sceneName() const { return name_; }

    // Called once, before the first show. params are those of gotoScene.
    virtual void create(const nlohmann::json& params) { (void)params; }
    virtual void show(ScenePhase phase, const nlohmann::json& params) { (void)phase; (void)params; }
    virtual void hide(ScenePhase phase) { (void)phase; }
    // Called before the view is removed.
    virtual void destroy() {}

private:
    friend class SceneManager;
    GroupPtr view_;
    std::string name_;
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    void registerScene(const std::string& name, Factory factory);
    // Hides the current scene (will, did), destroys it unless keepPrevious, then
    // creates the new one if needed and shows it (will, did). Safe to call from
    // any callback, including a scene's own show or hide: the change runs after
    // the current step of the change in progress.
    void gotoScene(const std::string& name, nlohmann::json params = nlohmann::json::object());
    // Destroys a scene that is not on screen.
    void removeScene(const std::string& name);
    // Name of the scene on screen, empty when none.
    const std::string& currentName() const { return current_; }
    Scene* current() const;
    Scene* find(const std::string& name) const;
    // Whether scenes are kept (hidden) after leaving the screen. Default false.
    bool keepPrevious = false;
    // Ends every scene (used when the app ends).
    void removeAll();

private:
    // Scene views live in one layer at the bottom of the stage, so whatever is put on the
    // stage itself (the on-screen log, toasts) stays above every scene.
    Group& layer();
    GroupPtr layer_;
    void runChange(const std::string& name, const nlohmann::json& params);
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::string current_;
    bool changing_ = false;
    std::vector<std::pair<std::string, nlohmann::json>> pending_;
};

}  // namespace engine
