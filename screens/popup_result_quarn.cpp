/*
 * Builds the popup that ends a level, on a success or a failure panel, from an outcome handed in
 * complete. show opens the popup, adds what both endings share, then hands over to buildSuccess or
 * buildFailure for the sound, pictures, texts and buttons of that ending. They work on one Result
 * that lives only while show runs, so whatever happens later (chimes, landings, a report's answer,
 * the closing) needs captures of its own. The Strip is shared for that reason: a late answer may
 * fill it, and closing the popup marks it closed and takes the leaderboard down.
 */
#include "screens/popup_result_quarn.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/timer.h"
#include "engine/transition.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/popup_parts.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/string_extensions.h"
#include "lib/utils.h"
#include "meta/leaderboards.h"
#include "meta/progress.h"
#include "meta/level.h"
#include "screens/heart_display.h"
#include "screens/level_leaderboard.h"
#include "screens/screens_context.h"
#include "screens/star_images.h"

namespace glimmerly {

namespace {

constexpr float kLift = 30;
constexpr float kPanelSize = 280;
constexpr float kCloseX = 120, kCloseY = -130;
constexpr float kNumberY = -115, kNumberSize = 14;
constexpr float kNameY = -90, kNameSize = 19, kNameWidth = 240;
constexpr float kStarsY = -30, kStarsWidth = 175, kStarsHeight = 64;
// Star i begins to land at 500 * i ms, and its chime is started 50 ms before that, or 250 ms on
// Android. Star 2 thus lands from 1000 ms, with its chime started at 950 or 750.
constexpr double kStarEvery = 500, kStarFadeMs = 200;
constexpr double kChimeEarly = 50, kChimeEarlyAndroid = 250;
constexpr float kScoreY = 20, kScoreSize = 32;
constexpr float kButtonsY = 75, kButtonsApart = 55;
constexpr float kFailedY = -20, kFailedWidth = 113.6f, kFailedHeight = 32.8f;
constexpr float kFailedRetryY = 60;
// What was missing, between the lettering and Retry, in the panel's dark wood.
constexpr float kMissingY = 17, kMissingSize = 14, kMissingWidth = 220;
constexpr engine::Color kMissingInk = colors::rgba255(0x4A, 0x2E, 0x14);
// A win rains confetti of the dots' colours and gold behind the panel.
constexpr int kConfetti = 70;
constexpr float kConfettiWidth = 8, kConfettiHeight = 12;
constexpr double kConfettiFallMin = 1800, kConfettiFallMax = 2800, kConfettiStagger = 700;
constexpr engine::Color kConfettiGold = colors::rgba255(0xFF, 0xC6, 0x29);
constexpr float kPulseBigger = 1.05f, kPulseSmaller = 1;

// Where each star sits on the stars picture, as fractions of its size, and how large it
// is there: the middle one stands higher and larger.
struct StarPlace {
    float x, y, size;
};
constexpr StarPlace kStarPlaces[] = {{46 / 219.0f, 50 / 80.0f, 48 / 80.0f},
                                     {109.5f / 219.0f, 36 / 80.0f, 62 / 80.0f},
                                     {173 / 219.0f, 50 / 80.0f, 48 / 80.0f}};
constexpr float kLandFrom = 2.2f;
constexpr double kRingMs = 350;
constexpr float kRingGrowth = 1.9f;

const PillButton kRetryButton{"images/button_wood.png", 92.25f, 43, "Retry", "retry_button"};
const PillButton kNextButton{"images/button_orange.png", 92.25f, 43, "Next", "next_button"};
const PillButton kFailedRetryButton{"images/button_gold.png", 92.25f, 43, "Retry", "retry_button",
                                    colors::rgba255(94, 59, 28)};

void pulse(ScreensContext& app, const ButtonPtr& button) {
    auto& fields = app.utils->fields(button);
    fields.scaleBigger = kPulseBigger;
    fields.scaleSmaller = kPulseSmaller;
    app.utils->pulseToBigger(button);
}

}  // namespace

// What one opening of the popup works with. The strip outlives the building: a report's
// answer may show it later, while the popup is still open.
struct PopupResultQuarn::Result {
    engine::Group* parent = nullptr;
    // Borrowed from app_.currentLevel, which show checks first. A callback that runs after show
    // must hold app_.currentLevel itself, as the one in showSuccessLeaderboard does.
    const LevelSpec* level = nullptr;
    PopupParts parts;
    LevelOutcome outcome;
    std::function<void()> onRetry, onNext;
    LivesDisplay* livesDisplay = nullptr;
    std::shared_ptr<Strip> strip = std::make_shared<Strip>();
};

PopupPtr PopupResultQuarn::show(engine::Group* parent, const LevelOutcome& outcome, std::function<void()> onRetry,
                                std::function<void()> onNext, std::function<void()> onClose,
                                LivesDisplay* livesDisplay) {
    if (!app_.currentLevel) {
        app_.log->print("popup_result_quarn: no current level");
        return nullptr;
    }
    Result result;
    result.parent = parent;
    result.level = app_.currentLevel.get();
    result.outcome = outcome;
    result.onRetry = std::move(onRetry);
    result.onNext = std::move(onNext);
    result.livesDisplay = livesDisplay;
    result.parts = popup_parts::open(app_, kModule, parent, 2);
    auto& body = *result.parts.body;
    const auto& level = *result.level;
    const bool success = outcome.won;

    engine::ImageOptions panel;
    panel.file = success ? "images/popup_result_success.png" : "images/popup_result_failure.png";
    panel.width = panel.height = kPanelSize;
    engine::Image::create(&body, panel);
    // This must come before onClose is moved into onPopped below, which leaves the parameter
    // without its function.
    popup_parts::closeButton(app_, body, kCloseX, kCloseY, popup_parts::closing(result.parts.popup, onClose));
    popup_parts::text(app_, body, "Level " + std::to_string(level.index), kNumberSize,
                      success ? colors::gray : colors::lightgray, 0, kNumberY);
    if (level.name.empty()) app_.log->print("popup_result_quarn: level " + std::to_string(level.index) + " has no name");
    const std::string& font = app_.fonts->ttfFont(app_.globals.defaultFont);
    popup_parts::text(app_, body, level.name,
                      static_cast<float>(getFontSizeThatFit(level.name, static_cast<int>(kNameSize), kNameWidth, font)),
                      colors::black, 0, kNameY);

    if (success) {
        buildSuccess(result);
    } else {
        buildFailure(result);
    }

    result.parts.popup->y -= kLift;
    // Runs however the popup goes. Clearing popupOpen keeps a later report answer from putting a
    // leaderboard on a screen whose popup has gone. onClose runs here for the back key only: the
    // close button already runs it through closing, and Retry and Next are not meant to trigger
    // it.
    result.parts.popup->onPopped = [strip = result.strip, onClose = std::move(onClose)](bool usedHardwareBackButton) {
        strip->popupOpen = false;
        if (strip->shown) strip->shown->close();
        if (usedHardwareBackButton && onClose) onClose();
    };
    popup_parts::growIn(result.parts);
    return result.parts.popup;
}

// Next is the only button here that pulses. The confetti depends on motionIsCalm, while the stars
// land either way.
void PopupResultQuarn::buildSuccess(Result& result) {
    auto& body = *result.parts.body;
    app_.sounds->play("reveal", 1, true);
    if (!app_.utils->motionIsCalm()) celebrate(result);
    revealStars(result, result.outcome.stars);
    popup_parts::text(app_, body, "Score: " + std::to_string(result.outcome.score), kScoreSize, colors::mediumgreen, 0,
                      kScoreY);
    showSuccessLeaderboard(result);
    popup_parts::pillButton(app_, body, kRetryButton, -kButtonsApart, kButtonsY,
                            popup_parts::closing(result.parts.popup, result.onRetry));
    auto next = popup_parts::pillButton(app_, body, kNextButton, kButtonsApart, kButtonsY,
                                        popup_parts::closing(result.parts.popup, result.onNext));
    pulse(app_, next);
}

// The pictures of 0 to S stars lie on top of each other and fade in one after another,
// each new star landing on its place with its chime, one note higher each time.
// Confetti falls over the whole screen behind the panel, each piece turning as it goes.
void PopupResultQuarn::celebrate(Result& result) {
    const Screen& screen = *app_.screen;
    auto rain = engine::Group::create(nullptr);
    result.parts.popup->insert(1, rain);  // over the dimming, under the panel
    auto& random = app_.cosmeticRandom;
    std::uniform_real_distribution<float> across(screen.screenLeft, screen.screenRight), unit(0, 1);
    constexpr engine::Color kColours[] = {colors::rgba255(0x4F, 0x9D, 0xF5), colors::rgba255(0x4C, 0xB0, 0x50),
                                          colors::rgba255(0xA5, 0x5E, 0xE0), colors::rgba255(0xE8, 0x48, 0x3C),
                                          kConfettiGold};
    for (int i = 0; i < kConfetti; ++i) {
        engine::ImageOptions look;
        look.file = "images/confetti.png";
        look.width = kConfettiWidth;
        look.height = kConfettiHeight;
        auto piece = engine::Image::create(rain.get(), look);
        // The five colours are dealt in turn, so 70 pieces give 14 of each.
        piece->setFillColor(kColours[static_cast<std::size_t>(i) % std::size(kColours)]);
        piece->x = across(random);
        // Each piece starts wholly above the screen, up to 30% of the screen's height further up,
        // so that the pieces come into view spread out and not as one row.
        piece->y = screen.screenTop - kConfettiHeight - unit(random) * screen.screenHeight * 0.3f;
        piece->rotation = unit(random) * 360;
        engine::TransitionOptions fall;
        // Sideways drift is at most 40 either way and the turn at most one full circle either way.
        // With the longest delay and the longest fall, the last piece is gone by 700 + 2800 = 3500
        // ms.
        fall.x = piece->x + (unit(random) - 0.5f) * 80;
        fall.y = screen.screenBottom + kConfettiHeight;
        fall.rotation = piece->rotation + (unit(random) - 0.5f) * 720;
        fall.delay = unit(random) * kConfettiStagger;
        fall.time = kConfettiFallMin + unit(random) * (kConfettiFallMax - kConfettiFallMin);
        fall.easing = engine::Easing::inQuad;
        engine::transition::toThenRemove(piece, fall);
    }
}

// Two layers run in step: picture i, showing i stars, fades in during the same 200 ms in which a
// single loose star shrinks onto the i-th place. With stars = 2, pictures start at 0, 500 and 1000
// ms and loose stars at 500 and 1000. With 0 only the empty picture appears, without chime or
// landing. stars must not exceed 3, the number of entries in kStarPlaces.
void PopupResultQuarn::revealStars(Result& result, int stars) {
    auto& body = *result.parts.body;
    const double chimeEarly = app_.device.platform.android ? kChimeEarlyAndroid : kChimeEarly;
    std::weak_ptr<engine::Image> beneath;
    for (int i = 0; i <= stars; ++i) {
        auto picture = getStarsImage(&body, i, kStarsWidth, kStarsHeight);
        picture->y = kStarsY;
        picture->alpha = 0;
        engine::TransitionOptions fade;
        fade.alpha = 1;
        fade.delay = kStarEvery * i;
        fade.time = kStarFadeMs;
        // Once in, a picture covers the one beneath, whose empty places would only darken its own.
        fade.onComplete = [beneath] {
            if (auto covered = beneath.lock()) covered->isVisible = false;
        };
        engine::transition::to(picture, fade);
        // Updated only after the callback above has copied the old value, so picture i hides
        // picture i - 1. For picture 0 the copy is empty and nothing is hidden.
        beneath = picture;
        if (i == 0) continue;
        engine::timer::performWithDelay(
            kStarEvery * i - chimeEarly, [this, i](int) { app_.sounds->playEntry("successSounds", i, 3); }, 1, picture);

        const StarPlace& place = kStarPlaces[i - 1];
        engine::ImageOptions star;
        star.file = "images/star.png";
        star.width = star.height = kStarsHeight * place.size;
        auto landing = engine::Image::create(&body, star);
        // Turns a fraction of the picture, measured from its top left, into an offset from its
        // centre. The first star gets x = (46/219 - 0.5) * 175, about -50.7, and y = -30 + (0.625
        // - 0.5) * 64 = -22, with a size of 64 * 0.6 = 38.4.
        landing->x = (place.x - 0.5f) * kStarsWidth;
        landing->y = kStarsY + (place.y - 0.5f) * kStarsHeight;
        landing->xScale = landing->yScale = kLandFrom;
        landing->alpha = 0;
        engine::TransitionOptions land;
        land.xScale = land.yScale = 1;
        land.alpha = 1;
        land.delay = kStarEvery * i;
        land.time = kStarFadeMs;
        land.easing = engine::Easing::inQuad;
        // Held weakly so that the callback does not keep the star alive. If the star is gone by
        // the end of the landing, no ring is drawn.
        std::weak_ptr<engine::Image> weakLanding = landing;
        land.onComplete = [weakLanding] {
            auto star = weakLanding.lock();
            if (!star) return;
            auto* parent = star->parent();
            auto ring = engine::Circle::create(parent, star->x, star->y, star->width() / 2);
            ring->fillColor = colors::none;
            ring->strokeColor = colors::rgba255(255, 198, 41);
            ring->strokeWidth = 3;
            engine::TransitionOptions spread;
            spread.xScale = spread.yScale = kRingGrowth;
            spread.alpha = 0;
            spread.time = kRingMs;
            spread.easing = engine::Easing::outQuad;
            engine::transition::toThenRemove(ring, spread);
            // Last, because the ring takes its parent, place and radius from the star. The star
            // can go now: picture i has finished fading in and shows it in the same place.
            star->removeSelf();
        };
        engine::transition::to(landing, land);
    }
}

// The strip waits for the answer to a report of a better result, else shows at once.
void PopupResultQuarn::showSuccessLeaderboard(Result& result) {
    // With a report under way, the strip is left to the callback set below. It is stored through
    // the onReportAnswered pointer, so it reaches the slot that the outcome's copies share, and
    // that pointer must not be null when reported is set.
    if (!result.outcome.reported) {
        showLeaderboard(result.parent, *result.level, *result.strip, true);
        return;
    }
    *result.outcome.onReportAnswered = [this, strip = result.strip, parent = result.parent, level = app_.currentLevel] {
        // The callback may come after the popup has closed, or more than once. Both tests are
        // needed: one drops a late answer, the other keeps a second strip from replacing the
        // first, which onPopped could then no longer close.
        if (strip->popupOpen && !strip->shown) showLeaderboard(parent, *level, *strip, true);
    };
}

// Offers Retry alone, beside the shared close button. An empty missing text adds no line between
// the lettering and the button.
void PopupResultQuarn::buildFailure(Result& result) {
    auto& body = *result.parts.body;
    app_.sounds->play("fail", 3, true);
    engine::ImageOptions failed;
    failed.file = "images/result_failed.png";
    failed.width = kFailedWidth;
    failed.height = kFailedHeight;
    engine::Image::create(&body, failed)->y = kFailedY;
    auto retry = popup_parts::pillButton(app_, body, kFailedRetryButton, 0, kFailedRetryY,
                                         popup_parts::closing(result.parts.popup, result.onRetry));
    pulse(app_, retry);
    if (const std::string& missing = result.outcome.missing; !missing.empty()) {
        const std::string& font = app_.fonts->ttfFont(app_.globals.defaultFont);
        const auto size =
            static_cast<float>(getFontSizeThatFit(missing, static_cast<int>(kMissingSize), kMissingWidth, font));
        popup_parts::text(app_, body, missing, size, kMissingInk, 0, kMissingY);
    }

    // Null when the popup comes through showResult. The count is read from progress at this
    // moment, so a lost life must be recorded before show is called.
    if (result.livesDisplay) result.livesDisplay->updateLivesDisplay(app_.progress->getLives());
    showLeaderboard(result.parent, *result.level, *result.strip, false);
}

// Leaves strip.shown empty when the level has no leaderboard or none was made; otherwise stores it
// there, where onPopped finds it to close it.
void PopupResultQuarn::showLeaderboard(engine::Group* parent, const LevelSpec& level, Strip& strip, bool forceFetch) {
    if (!level.enableLeaderboard) return;
    if (auto shown = showLevelLeaderboard(app_, parent, level, forceFetch)) strip.shown = shown;
}

}  // namespace glimmerly
