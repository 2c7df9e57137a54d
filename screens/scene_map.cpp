#include "screens/scene_map.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/screen.h"
#include "lib/utils.h"
#include "play/level.h"
#include "play/scene_play.h"

namespace glimmerly {

namespace {

constexpr int kLevelsPerPage = 15;
constexpr int kColumns = 3;
constexpr float kCircleSize = 58;
constexpr float kColumnSpacing = 84;
constexpr float kRowSpacing = 70;
constexpr float kGridCentreBelowMiddle = 20;
constexpr float kTitleFontSize = 26;
constexpr float kNumberFontSize = 22;

}  // namespace

void SceneMap::create(const nlohmann::json& params) {
    const Screen& screen = *app_.screen;
    engine::Group& group = view();
    auto background = engine::Rect::create(&group, screen.centerX, screen.centerY, screen.screenWidth,
                                           screen.screenHeight);
    background->setFillColor(colors::lumo_tan);

    engine::Text::create(&group, defaultFontText(app_, "Levels", kTitleFontSize, colors::lumo_brown2,
                                                 screen.centerX, screen.screenTop + Buttons::kBackButtonHeight / 2));

    app_.buttons->newBackButton(&group, [this] { app_.runtime.scenes().gotoScene("scene_title"); });

    createLevelCircles();
}

// The first page of the catalogue, row by row; a circle starts its level.
void SceneMap::createLevelCircles() {
    const Screen& screen = *app_.screen;
    const int count = std::min(kLevelsPerPage, static_cast<int>(app_.level->levels.size()));
    const int rows = (count + kColumns - 1) / kColumns;
    const float firstRowY = screen.centerY + kGridCentreBelowMiddle - (rows - 1) * kRowSpacing / 2;
    for (int index = 1; index <= count; ++index) {
        ButtonOptions circle;
        circle.id = "level_" + std::to_string(index);
        circle.text = std::to_string(index);
        circle.fontSize = kNumberFontSize;
        circle.emboss = true;
        circle.fixedWidth = kCircleSize;
        circle.fixedHeight = kCircleSize;
        circle.group = &view();
        auto button = app_.buttons->newGraphical(
            "images/map_level.png", [this, index] { ScenePlay::startLevel(app_, index); }, circle);
        const int column = (index - 1) % kColumns;
        const int row = (index - 1) / kColumns;
        button->x = screen.centerX + (column - (kColumns - 1) / 2.0f) * kColumnSpacing;
        button->y = firstRowY + row * kRowSpacing;
    }
}

void SceneMap::show(engine::ScenePhase phase, const nlohmann::json& params) {
    if (phase != engine::ScenePhase::did || !app_.levelToAutoShow) return;
    const int index = *std::exchange(app_.levelToAutoShow, std::nullopt);
    ScenePlay::startLevel(app_, index);
}

void SceneMap::hide(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::will) app_.utils->cancelAllTimersAndTransitions();
}

}  // namespace glimmerly
