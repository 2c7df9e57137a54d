#include "screens/scene_title.h"

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/screen.h"
#include "lib/utils.h"

namespace glimmerly {

namespace {

constexpr float kTitleFontSize = 44;
constexpr float kDotRadius = 9;
constexpr float kDotSpacing = 30;
const engine::Color kDotColors[] = {colors::blue, colors::green, colors::purple, colors::red, colors::yellow};

}  // namespace

void SceneTitle::create(const nlohmann::json& params) {
    app_.currentLevel.reset();
    app_.levelToAutoShow.reset();

    const Screen& screen = *app_.screen;
    engine::Group& group = view();
    auto background = engine::Rect::create(&group, screen.centerX, screen.centerY, screen.screenWidth,
                                           screen.screenHeight);
    background->setFillColor(colors::verydarkblue);

    const int font = app_.globals.defaultFont;
    engine::TextOptions title;
    title.text = Globals::APP_NAME;
    title.font = app_.fonts->ttf_font(font);
    title.fontSize = kTitleFontSize;
    title.color = colors::faintyellow;
    title.x = screen.centerX;
    title.y = screen.H4 + app_.fonts->ttf_font_offset(font) * kTitleFontSize;
    engine::Text::create(&group, title);

    const float firstX = screen.centerX - kDotSpacing * 2;
    for (int i = 0; i < 5; ++i) {
        auto dot = engine::Circle::create(&group, firstX + kDotSpacing * i, screen.H4 + 50, kDotRadius);
        dot->setFillColor(kDotColors[i]);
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

void SceneTitle::onPlay() { app_.runtime.scenes().gotoScene("scene_map"); }

}  // namespace glimmerly
