#include "play/level_end.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/popups.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "meta/progress.h"
#include "play/board.h"
#include "play/guage.h"
#include "play/level.h"
#include "play/objective.h"
#include "play/pending_work.h"
#include "meta/play_popups.h"
#include "play/scene_play.h"
#include "play/tips.h"
#include "meta/gamenetwork_utils.h"

namespace glimmerly {

namespace {

// The all-done banner grows in at the centre, then fades away.
constexpr float kAllDoneWidth = 177, kAllDoneHeight = 74;
constexpr float kBannerStartScale = 0.1f;
constexpr double kAllDoneGrowTime = 300, kAllDoneFadeDelay = 500, kAllDoneFadeTime = 500;
// The frenzy banner slides in from the left, waits and slides out to the right.
constexpr float kFrenzyWidth = 229, kFrenzyHeight = 81;
constexpr float kFrenzyOffScreen = 200;
constexpr double kFrenzySlideTime = 500, kFrenzySlideOutDelay = 2500;
constexpr double kFrenzyDecisionPad = 500;
constexpr double kDecisionWithoutFrenzy = 1;
constexpr double kPointsAchievement = 2000;
constexpr double kAchieved = 100;  // percent

int stageOfLevel(int index) { return (index + Progress::kLevelsPerStage - 1) / Progress::kLevelsPerStage; }

}  // namespace

LevelEnd::LevelEnd(App& app, ScenePlay& scene, PendingWork& pending, engine::TimerHandle& clock)
    : app_(app), scene_(scene), pending_(pending), clock_(clock) {}

void LevelEnd::reset() {
    result_.reset();
    frenzyRunning_ = false;
}

PlayTally LevelEnd::tally() const {
    const auto& objectives = *app_.objective;
    PlayTally tally;
    tally.objectives = objectives.numObjectives();
    tally.allObjectivesMet = objectives.areAllObjectivesCompleted();
    tally.oneObjectiveFailed = objectives.hasOneObjectiveFailedPermanently();
    if (auto* moves = scene_.movesGuage()) tally.movesLeft = moves->getValue();
    if (auto* time = scene_.timeGuage()) tally.timeLeft = time->getValue();
    return tally;
}

void LevelEnd::check() {
    if (Round::isOver(tally())) endGame(true);
}

void LevelEnd::endGame(bool ranItsCourse) {
    if (!app_.inPlay) return;
    app_.inPlay = false;
    clock_.pause();
    auto& objectives = *app_.objective;
    if (ranItsCourse && objectives.numObjectives() > 0 && objectives.areAllObjectivesCompleted()) {
        app_.sounds->play("dingding", 1, true);
        showAllDoneBanner();
    }
    pending_.later(END_SEQUENCE_DELAY, [this, ranItsCourse] { endSequence(ranItsCourse); });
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
    if (!ranItsCourse) {
        tearDownBoard();
        app_.analytics->logEvent("Game aborted");
        app_.progress->subtractLife();
        goToMap(std::nullopt);
        return;
    }
    app_.analytics->logEvent("Game end");
    leftOver_ = {};
    if (auto plan = Round::frenzyPlan(*app_.currentLevel, tally())) {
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

    if (plan.onMoves) {
        leftOver_.movesLeft = plan.units;
    } else {
        leftOver_.timeLeft = plan.units;
    }
    auto* gauge = plan.onMoves ? scene_.movesGuage() : scene_.timeGuage();
    const double bonusPerUnit = plan.bonusPerUnit;
    pending_.later(
        plan.interval,
        [this, gauge, bonusPerUnit] {
            auto* score = scene_.scoreGuage();
            app_.sounds->play("pop", 1);
            score->setValue(score->getValue() + bonusPerUnit);
            gauge->setValue(gauge->getValue() - 1);
            app_.board->frenzyBurst(static_cast<int>(bonusPerUnit));
        },
        plan.units);
    pending_.later(plan.units * plan.interval + kFrenzyDecisionPad, [this] {
        frenzyRunning_ = false;
        decide();
    });
}

void LevelEnd::decide() {
    const double score = scene_.scoreGuage()->getValue();
    result_ = leftOver_;
    result_->score = score;
    result_->won = Round::isWon(*app_.currentLevel, score, app_.objective->areAllObjectivesCompleted());
    tearDownBoard();
    showResult();
    if (score >= kPointsAchievement)
        app_.gamenetworkUtils->sendAchievementProgress(app_.globals.ACH_ID_POINTS_2000, kAchieved);
    app_.progress->incrementNumGamesPlayed();
    app_.analytics->logEvent("Game played");
}

void LevelEnd::showResult() {
    resultPopup_ = app_.popupResultQuarn->showResult(
        &scene_.view(), result_->won, result_->score, [this] { retry(); }, [this] { next(); }, [this] { close(); },
        result_->timeLeft, result_->movesLeft);
}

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

void LevelEnd::goToMap(std::optional<int> levelToShow) {
    app_.levelToAutoShow = levelToShow;
    app_.runtime.scenes().gotoScene("scene_map");
}

void LevelEnd::retry() {
    goToMap(app_.currentLevel ? std::optional<int>(app_.currentLevel->index) : std::nullopt);
}

void LevelEnd::next() {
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
