/*
 * Switches between named scenes, one change at a time. gotoScene queues each request, and the
 * outermost call drains the queue through runChange, which hides the old scene, builds the new one
 * from its factory unless it was kept, and shows it. current_ names the scene on screen and also
 * guards it: removeScene refuses that name, so it has to be cleared before the scene can be
 * destroyed.
 */
#include "engine/scene.h"

#include <utility>

#include "engine/runtime.h"
#include "engine/util.h"

namespace engine {

namespace {

void destroyScene(std::unique_ptr<Scene> scene) {
    scene->destroy();
    scene->view().removeSelf();
}

}  // namespace

void SceneManager::registerScene(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

void SceneManager::gotoScene(const std::string& name, nlohmann::json params) {
    pending_.emplace_back(name, std::move(params));
    if (changing_) return;  // the change in progress runs this one when it is done
    changing_ = true;
    while (!pending_.empty()) {
        // Taken out of the queue before it runs: a callback inside runChange may call gotoScene
        // and grow pending_, which would invalidate a reference into it.
        auto [next, nextParams] = std::move(pending_.front());
        pending_.erase(pending_.begin());
        runChange(next, nextParams);
    }
    changing_ = false;
}

void SceneManager::runChange(const std::string& name, const nlohmann::json& params) {
    // Checked before anything is hidden, so an unknown name leaves the current scene showing.
    if (!scenes_.count(name) && !factories_.count(name)) {
        consoleLog("gotoScene: no scene \"" + name + "\"");
        return;
    }
    if (Scene* old = current()) {
        // Still on screen while it hides, so its own callbacks cannot destroy it under us.
        old->hide(ScenePhase::will);
        old->hide(ScenePhase::did);
        old->view().isVisible = false;
        // Emptied first because removeScene refuses the scene current_ names. Going to the scene
        // already showing therefore destroys and rebuilds it, unless keepPrevious is set.
        std::string leaving = std::exchange(current_, {});
        if (!keepPrevious) removeScene(leaving);
    }
    current_.clear();

    auto found = scenes_.find(name);
    if (found == scenes_.end()) {
        auto scene = factories_[name]();
        // The old scene is already hidden or destroyed here, so a null result leaves no scene
        // current.
        if (!scene) {
            consoleLog("gotoScene: the factory of \"" + name + "\" made nothing");
            return;
        }
        scene->name_ = name;
        scene->view_ = Group::create(&layer());
        found = scenes_.emplace(name, std::move(scene)).first;
        current_ = name;  // from here on screen: create() cannot remove it either
        found->second->create(params);
    }
    Scene& scene = *found->second;
    scene.view().isVisible = true;
    scene.view().toFront();
    current_ = name;
    scene.show(ScenePhase::will, params);
    scene.show(ScenePhase::did, params);
}

void SceneManager::removeScene(const std::string& name) {
    auto found = scenes_.find(name);
    if (found == scenes_.end()) return;
    if (name == current_) {
        consoleLog("removeScene: \"" + name + "\" is on screen");
        return;
    }
    // Out of the registry first, so its destroy() cannot reach itself through us.
    std::unique_ptr<Scene> scene = std::move(found->second);
    scenes_.erase(found);
    destroyScene(std::move(scene));
}

Scene* SceneManager::current() const { return find(current_); }

Group& SceneManager::layer() {
    if (!layer_ || layer_->removed()) {
        layer_ = Group::create(&Runtime::current().stage());
        layer_->toBack();
    }
    return *layer_;
}

Scene* SceneManager::find(const std::string& name) const {
    auto found = scenes_.find(name);
    return found == scenes_.end() ? nullptr : found->second.get();
}

// No hide steps run here. Starting from begin() on each pass keeps the loop valid when a destroy()
// removes other scenes.
void SceneManager::removeAll() {
    current_.clear();
    while (!scenes_.empty()) {
        std::unique_ptr<Scene> scene = std::move(scenes_.begin()->second);
        scenes_.erase(scenes_.begin());
        destroyScene(std::move(scene));
    }
}

}  // namespace engine
