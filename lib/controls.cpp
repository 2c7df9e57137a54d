#include "lib/controls.h"

#include <algorithm>

#include "engine/native.h"
#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/lib_context.h"
#include "lib/popups.h"
#include "lib/screen.h"

namespace glimmerly {

namespace {

// The part of a control's box a finger can reach inside the clipping windows above it,
// or nothing when its centre lies outside them (scrolled out of a list).
std::optional<engine::Bounds> reachablePart(engine::Bounds box, const std::optional<engine::Bounds>& window) {
    if (!window) return box;
    float cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    // The centre decides, not the overlap: a row 100 high with 40 showing is dropped, while one
    // with 60 showing is kept and its box cut to those 60.
    if (!window->contains(cx, cy)) return std::nullopt;
    return box.intersection(*window);
}

void collect(const engine::DisplayPtr& object, std::optional<engine::Bounds> window, std::vector<Control>& found) {
    if (!object->isVisible) return;
    if (auto* button = dynamic_cast<Button*>(object.get())) {
        auto box = reachablePart(object->contentBounds(), window);
        if (button->listens() && box)
            found.push_back({button->id.empty() ? button->name : button->id, object, button->enabled(), *box});
        // A button's own label, frame and picture are not searched, whether or not the button was
        // listed.
        return;
    }
    if (object->hasTouchListener() && !object->name.empty()) {
        const auto* tappable = dynamic_cast<const TappableControl*>(object.get());
        if (auto box = reachablePart(object->contentBounds(), window))
            found.push_back({object->name, object, !tappable || tappable->tapEnabled(), *box});
    }
    if (!object->isGroup()) return;
    auto& group = static_cast<engine::Group&>(*object);
    if (auto clip = group.contentClip()) {
        // The window is passed by value, so the narrowing applies to this group's children and not
        // to its siblings.
        window = window ? window->intersection(*clip) : *clip;
    }
    for (const auto& child : group.children()) collect(child, window, found);
}

}  // namespace

std::vector<Control> reachableControls(LibContext& app) {
    std::vector<Control> found;
    // An open alert takes every touch.
    if (!app.runtime.native().alerts().empty()) return found;
    // A control off the screen (a map page scrolled aside) is beyond a finger too.
    std::optional<engine::Bounds> screen;
    if (app.screen) screen = engine::Bounds{app.screen->screenLeft, app.screen->screenTop, app.screen->screenRight,
                                            app.screen->screenBottom};
    if (auto popup = app.popups->getTopPopup()) {
        if (popup->isShown()) collect(popup, screen, found);
        // What lies in front of the top popup takes taps too (the leaderboard strip under
        // a level's popups).
        if (auto* parent = popup->parent()) {
            const auto& siblings = parent->children();
            auto in = std::find(siblings.begin(), siblings.end(), popup);
            if (in != siblings.end()) {
                for (++in; in != siblings.end(); ++in)
                    if ((*in)->isShown()) collect(*in, screen, found);
            }
        }
        return found;
    }
    auto* scene = app.runtime.scenes().current();
    if (scene && scene->viewPtr()->isShown()) collect(scene->viewPtr(), screen, found);
    return found;
}

nlohmann::json controlsSnapshot(LibContext& app) {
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

std::optional<Control> findControl(LibContext& app, const std::string& id) {
    for (auto& control : reachableControls(app)) {
        if (control.id == id) return control;
    }
    return std::nullopt;
}

}  // namespace glimmerly
