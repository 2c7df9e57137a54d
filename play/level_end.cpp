/*
 * Carries a level from its last move to the result popup or back to the map. endGame stops play
 * and, after a delay, endSequence either abandons the level or lets the round start a frenzy;
 * decide then settles the outcome, clears the board, records the outcome and shows it. The waits
 * and banner animations run through PendingWork, so control passes from step to step in callbacks
 * that use this object. app_.inPlay acts as the latch that lets the sequence start only once.
 */
#include "play/level_end.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/shortfall.h"
#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/popups.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "meta/gamenetwork_utils.h"
#include "meta/leaderboards.h"
#include "meta/play_popups.h"
#include "meta/progress.h"
#include "play/board.h"
#include "play/gauge.h"
#include "meta/level.h"
#include "play/objective.h"
#include "play/pending_work.h"
#include "play/play_context.h"
#include "play/scene_play.h"
#include "play/tips.h"

namespace glimmerly {

namespace {

// The all-done banner grows in at the centre, then fades away.
constexpr float kAllDoneWidth = 177, kAllDoneHeight = 74;
constexpr float kBannerStartScale = 0.1f;
// The fade waits until 500 while growing ends at 300, so the banner stands at full size for 200 ms
// and is gone after 1000.
constexpr double kAllDoneGrowTime = 300, kAllDoneFadeDelay = 500, kAllDoneFadeTime = 500;
// The frenzy banner slides in from the left, waits and slides out to the right.
constexpr float kFrenzyWidth = 229, kFrenzyHeight = 81;
constexpr float kFrenzyOffScreen = 200;
// The slide in ends at 500 and the slide out starts at 2500, which leaves the banner resting for
// two seconds.
constexpr double kFrenzySlideTime = 500, kFrenzySlideOutDelay = 2500;
constexpr double kFrenzyDecisionPad = 500;
constexpr double kDecisionWithoutFrenzy = 1;

// Rounds up, so the last level of a stage still belongs to it and the next one opens a new stage.
int stageOfLevel(int index) { return (index + Progress::kLevelsPerStage - 1) / Progress::kLevelsPerStage; }

}  // namespace

LevelEnd::LevelEnd(PlayContext& app, ScenePlay& scene, PendingWork& pending, engine::TimerHandle& clock)
    : app_(app), scene_(scene), pending_(pending), clock_(clock), outcomeStep_(app) {}

// Clears the previous round's result and frenzy flag only; app_.inPlay is not touched here.
void LevelEnd::reset() {
    result_.reset();
    frenzyRunning_ = false;
}

void LevelEnd::check() {
    if (scene_.round().isOver()) endGame(true);
}

// A second call finds inPlay already false and returns, so a level cannot end twice. ranItsCourse
// is false when play was broken off, which also rules out the all-done banner.
void LevelEnd::endGame(bool ranItsCourse) {
    if (!app_.inPlay) return;
    app_.inPlay = false;
    clock_.pause();
    const auto& round = scene_.round();
    if (ranItsCourse && !round.objectives().empty() && round.allObjectivesMet()) {
        app_.sounds->play("dingding", 1, true);
        showAllDoneBanner();
    }
    pending_.later(kEndSequenceDelay, [this, ranItsCourse] { endSequence(ranItsCourse); });
}

void LevelEnd::showAllDoneBanner() {
    auto& screen = *app_.screen;
    auto banner = engine::Image::create(scene_.overlay(), {"images/banner_all_done.png", engine::BaseDir::resources,
                                                           kAllDoneWidth, kAllDoneHeight});
    banner->x = screen.centerX;
    banner->y = screen.centerY;
    banner->xScale = banner->yScale = kBannerStartScale;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1;
    grow.time = kAllDoneGrowTime;
    grow.easing = engine::Easing::outBack;
    pending_.animate(banner, grow);
    engine::TransitionOptions fade;
    fade.alpha = 0;
    fade.delay = kAllDoneFadeDelay;
    fade.time = kAllDoneFadeTime;
    pending_.animateAway(banner, fade);
}

void LevelEnd::endSequence(bool ranItsCourse) {
    // An abandoned level costs a life and goes straight to the map, with no frenzy, no decision
    // and no result popup.
    if (!ranItsCourse) {
        tearDownBoard();
        app_.analytics->logEvent("Game aborted");
        app_.progress->subtractLife();
        goToMap(std::nullopt);
        return;
    }
    app_.analytics->logEvent("Game end");
    if (auto plan = scene_.round().startFrenzy()) {
        runFrenzy(*plan);
        return;
    }
    pending_.later(kDecisionWithoutFrenzy, [this] { decide(); });
}

void LevelEnd::runFrenzy(const FrenzyPlan& plan) {
    auto& screen = *app_.screen;
    frenzyRunning_ = true;
    auto banner = engine::Image::create(scene_.overlay(), {"images/banner_popping_frenzy.png",
                                                           engine::BaseDir::resources, kFrenzyWidth, kFrenzyHeight});
    banner->x = screen.screenLeft - kFrenzyOffScreen;
    banner->y = screen.centerY;
    engine::TransitionOptions slideIn;
    slideIn.x = screen.centerX;
    slideIn.time = kFrenzySlideTime;
    slideIn.easing = engine::Easing::outQuad;
    pending_.animate(banner, slideIn);
    engine::TransitionOptions slideOut;
    slideOut.x = screen.screenRight + kFrenzyOffScreen;
    slideOut.delay = kFrenzySlideOutDelay;
    slideOut.time = kFrenzySlideTime;
    slideOut.easing = engine::Easing::inQuad;
    pending_.animateAway(banner, slideOut);

    auto* gauge = plan.onMoves ? scene_.movesGauge() : scene_.timeGauge();
    // The plan is captured by value because the one passed in is a local of endSequence and is
    // gone before the first burst. The gauge is held as a plain pointer and has to stay alive
    // until the bursts are over.
    pending_.later(
        plan.interval,
        [this, gauge, plan] {
            app_.sounds->play("pop", 1);
            scene_.round().frenzyBurst(plan);
            scene_.scoreGauge()->updateGauge();
            gauge->updateGauge();
            app_.board->frenzyBurst(static_cast<int>(plan.bonusPerUnit));
        },
        plan.units);
    // Timed to follow the bursts: 10 units at an interval of 200 give 2000 + 500, so the decision
    // comes at 2500.
    pending_.later(plan.units * plan.interval + kFrenzyDecisionPad, [this] {
        frenzyRunning_ = false;
        decide();
    });
}

// The order matters: settle supplies the score and the won flag that the following steps use, and
// the outcome is recorded before the popup shows it. What was missing is worked out only for a
// lost level.
void LevelEnd::decide() {
    result_ = scene_.round().decide();
    const auto& level = scene_.round().level();
    outcome_ = outcomeStep_.settle(level, *result_);
    if (!outcome_.won) outcome_.missing = whatWasMissing(scene_.round().objectives(), level, outcome_.score);
    // The game vouches for what its own rules decided; only such a score is reported.
    if (outcome_.won) app_.leaderboards->vouchForScore(levelId(level), outcome_.score);
    tearDownBoard();
    outcomeStep_.record(level, outcome_);
    showResult();
    app_.analytics->logEvent("Game played");
}

// The button callbacks use this object, so it must not go away while they can still be called.
void LevelEnd::showResult() {
    resultPopup_ = app_.popupResultQuarn->showResult(
        &scene_.view(), outcome_, [this] { retry(); }, [this] { next(); }, [this] { close(); });
}

// Pops only if the result is the top popup; otherwise another popup could be removed in its place.
void LevelEnd::leave() {
    // The scene may be replaced while its result is up; the result must not outlive it.
    if (auto popup = resultPopup_.lock(); popup && app_.popups->getTopPopup() == popup) app_.popups->pop();
    resultPopup_.reset();
}

void LevelEnd::tearDownBoard() {
    clock_.cancel();
    app_.board->clearAtEnd();
    app_.tips->removeTips();
}

// The level to show is set before the scene changes, and passing none clears an earlier request.
void LevelEnd::goToMap(std::optional<int> levelToShow) {
    app_.levelToAutoShow = levelToShow;
    app_.runtime.scenes().gotoScene("scene_map");
}

void LevelEnd::retry() {
    goToMap(app_.currentLevel ? std::optional<int>(app_.currentLevel->index) : std::nullopt);
}

void LevelEnd::next() {
    // Without a current level this is 0, which fails the range test below, as does the number
    // after the last level. Both lead to the plain map, and so does a level whose stage is still
    // locked.
    const int i = app_.currentLevel ? app_.currentLevel->index + 1 : 0;
    if (i >= 1 && i <= static_cast<int>(app_.level->levels.size()) && app_.progress->isStageUnlocked(stageOfLevel(i))) {
        app_.currentLevel = app_.level->getLevel(i);
        goToMap(i);
        return;
    }
    goToMap(std::nullopt);
}

void LevelEnd::close() { goToMap(std::nullopt); }

}  // namespace glimmerly
