#include "screens/scene_title.h"

#include "app/app.h"
#include "engine/runtime.h"
#include "engine/timer.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/screen.h"
#include "lib/utils.h"
#include "meta/progress.h"
#include "play/level.h"

namespace glimmerly {

namespace {

constexpr const char* kCatalogue = "data/master.jsp";
constexpr float kTitleFontSize = 44;
constexpr float kDotSize = 26;
constexpr float kDotSpacing = 30;
const char* const kDotImages[] = {"images/dot_blue.png", "images/dot_green.png", "images/dot_purple.png",
                                  "images/dot_red.png", "images/dot_yellow.png"};

}  // namespace

void SceneTitle::create(const nlohmann::json& params) {
    app_.currentLevel.reset();
    app_.levelToAutoShow.reset();

    const Screen& screen = *app_.screen;
    engine::Group& group = view();
    auto background = engine::Rect::create(&group, screen.centerX, screen.centerY, screen.screenWidth,
                                           screen.screenHeight);
    background->setFillColor(colors::verydarkblue);

    engine::Text::create(&group, defaultFontText(app_, Globals::APP_NAME, kTitleFontSize, colors::faintyellow,
                                                 screen.centerX, screen.H4));

    const float firstX = screen.centerX - kDotSpacing * 2;
    for (int i = 0; i < 5; ++i) {
        auto dot = engine::Image::create(&group, {kDotImages[i], engine::BaseDir::resources, kDotSize, kDotSize});
        dot->x = firstX + kDotSpacing * i;
        dot->y = screen.H4 + 50;
    }

    ButtonOptions play;
    play.id = "play_button";
    play.fontSize = 30;
    play.group = &group;
    auto button = app_.buttons->newPlainText("Play", [this] { onPlay(); }, play);
    button->x = screen.centerX;
    button->y = screen.centerY + 40;
    app_.utils->fields(button).scaleBigger = 1.06f;
    app_.utils->fields(button).scaleSmaller = 1.0f;
    app_.utils->pulseToBigger(button);
}

void SceneTitle::hide(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::will) app_.utils->cancelAllTimersAndTransitions();
}

// The packaged catalogue stands in for the server's until the catalogue loader joins.
void SceneTitle::onPlay() {
    auto document = app_.runtime.files().readResource(kCatalogue);
    app_.level->loadCatalogueDocument(document.value_or(""), kCatalogue);
    app_.levelToAutoShow.reset();
    if (app_.progress->getNumLevelsFinished() == 0 && app_.level->getLevel(1)) app_.levelToAutoShow = 1;
    engine::timer::performWithDelay(
        1, [&app = app_](int) { app.runtime.scenes().gotoScene("scene_map"); }, 1, viewPtr());
}

}  // namespace glimmerly
