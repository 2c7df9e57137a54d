#include "lib/controls.h"

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/popups.h"

namespace glimmerly {

namespace {

void collect(const engine::DisplayPtr& object, std::vector<Control>& found) {
    if (!object->isVisible) return;
    if (auto* button = dynamic_cast<Button*>(object.get())) {
        if (button->listens()) {
            found.push_back({button->id.empty() ? button->name : button->id, object, button->enabled(),
                             object->contentBounds()});
        }
        return;
    }
    if (object->hasTouchListener() && !object->name.empty()) {
        const auto* tappable = dynamic_cast<const TappableControl*>(object.get());
        found.push_back({object->name, object, !tappable || tappable->tapEnabled(), object->contentBounds()});
    }
    if (!object->isGroup()) return;
    for (const auto& child : static_cast<engine::Group&>(*object).children()) collect(child, found);
}

}  // namespace

std::vector<Control> reachableControls(App& app) {
    engine::DisplayPtr root = app.popups->getTopPopup();
    if (!root) {
        auto* scene = app.runtime.scenes().current();
        if (!scene) return {};
        root = scene->viewPtr();
    }
    std::vector<Control> found;
    if (root->isShown()) collect(root, found);
    return found;
}

nlohmann::json controlsSnapshot(App& app) {
    auto list = nlohmann::json::array();
    for (const auto& control : reachableControls(app)) {
        auto centre = control.centre();
        list.push_back({{"id", control.id},
                        {"x", centre.x},
                        {"y", centre.y},
                        {"w", control.bounds.width()},
                        {"h", control.bounds.height()},
                        {"enabled", control.enabled}});
    }
    return list;
}

std::optional<Control> findControl(App& app, const std::string& id) {
    for (auto& control : reachableControls(app)) {
        if (control.id == id) return control;
    }
    return std::nullopt;
}

}  // namespace glimmerly
