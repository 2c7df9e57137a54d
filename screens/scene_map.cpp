#include "screens/scene_map.h"

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/screen.h"
#include "lib/utils.h"

namespace glimmerly {

void SceneMap::create(const nlohmann::json& params) {
    const Screen& screen = *app_.screen;
    engine::Group& group = view();
    auto background = engine::Rect::create(&group, screen.centerX, screen.centerY, screen.screenWidth,
                                           screen.screenHeight);
    background->setFillColor(colors::lumo_tan);

    ButtonOptions back;
    back.id = "back_button";
    back.fontSize = 18;
    back.group = &group;
    auto button = app_.buttons->newPlainText("Back", [this] { app_.runtime.scenes().gotoScene("scene_title"); }, back);
    button->x = screen.screenLeft + 10 + button->width() / 2;
    button->y = screen.screenTop + 10 + button->height() / 2;
}

void SceneMap::hide(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::will) app_.utils->cancelAllTimersAndTransitions();
}

}  // namespace glimmerly
