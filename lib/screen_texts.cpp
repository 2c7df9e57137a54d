#include "lib/screen_texts.h"

#include <cmath>

#include "engine/runtime.h"
#include "lib/lib_context.h"
#include "lib/popups.h"
#include "lib/screen.h"

namespace glimmerly {

namespace {

int channel(float component) { return static_cast<int>(std::lround(component * 255)); }

// Texts under object that can be seen: on the screen, and inside the clipping windows of
// the groups around them (window); popups inside it are left for their own turn.
void collect(const engine::DisplayObject& object, float alpha, engine::Bounds window, int layer, nlohmann::json& found) {
    alpha *= object.alpha;
    if (!object.isVisible || object.removed() || alpha <= 0) return;
    if (dynamic_cast<const PopupGroup*>(&object)) return;
    if (const auto* text = dynamic_cast<const engine::Text*>(&object)) {
        if (text->text().empty()) return;
        const auto box = text->contentBounds();
        const float x = (box.xMin + box.xMax) / 2, y = (box.yMin + box.yMax) / 2;
        // A page of the map scrolled off to the side, a row scrolled out of a list.
        if (!window.contains(x, y)) return;
        const auto scale = text->contentTransform();
        const float size = text->fontSize() * std::hypot(scale.c, scale.d);
        found.push_back({{"text", text->text()},
                         {"x", x},
                         {"y", y},
                         {"size", size},
                         {"w", box.width()},
                         {"h", box.height()},
                         {"layer", layer},
                         {"color", {channel(text->fillColor.r), channel(text->fillColor.g), channel(text->fillColor.b)}}});
        return;
    }
    if (!object.isGroup()) return;
    const auto& group = static_cast<const engine::Group&>(object);
    if (auto clip = group.contentClip()) window = window.intersection(*clip);
    for (const auto& child : group.children()) collect(*child, alpha, window, layer, found);
}

// The alpha an object is seen through from its ancestors.
float inheritedAlpha(const engine::DisplayObject& object) {
    float alpha = 1;
    for (const auto* parent = object.parent(); parent; parent = parent->parent()) alpha *= parent->alpha;
    return alpha;
}

}  // namespace

nlohmann::json textsSnapshot(LibContext& app) {
    auto found = nlohmann::json::array();
    if (!app.screen) return found;
    const Screen& screen = *app.screen;
    const engine::Bounds visible{screen.screenLeft, screen.screenTop, screen.screenRight, screen.screenBottom};
    if (auto* scene = app.runtime.scenes().current(); scene && scene->view().isShown()) {
        collect(scene->view(), inheritedAlpha(scene->view()), visible, 0, found);
    }
    int layer = 0;
    for (const auto& popup : app.popups->stack()) {
        ++layer;
        if (!popup->isShown()) continue;
        float alpha = inheritedAlpha(*popup) * popup->alpha;
        if (alpha <= 0) continue;
        for (const auto& child : popup->children()) collect(*child, alpha, visible, layer, found);
    }
    return found;
}

}  // namespace glimmerly
