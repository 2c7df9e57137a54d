#include "play/scene_play.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "engine/runtime.h"
#include "engine/util.h"
#include "lib/analytics.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/popups.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/progress.h"
#include "meta/settings.h"
#include "play/block.h"
#include "play/board.h"
#include "play/bubble.h"
#include "play/capture_obj.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/drop_obj.h"
#include "play/empty.h"
#include "play/game_event.h"
#include "play/gameplay_utils.h"
#include "play/guage.h"
#include "play/level.h"
#include "play/objective.h"
#include "play/play_popups.h"
#include "play/play_text.h"
#include "play/powerup_button.h"
#include "play/tips.h"
#include "play/tutorial_pointer.h"
#include "social/gamenetwork_utils.h"

namespace glimmerly {

namespace {

constexpr float kHeaderAspect = 207.0f / 720.0f;
constexpr float kGuageY = 14.5f;
constexpr float kGuageRightInset = 4;
constexpr float kObjectivesGap = 13;
constexpr float kBoardBelowCentre = 28;
constexpr float kPowerupBelowFooterCentre = 1.5f;
constexpr float kReshufflerInset = 5, kYinYangInset = 6;
constexpr double kStartWithoutLimits = 250;
constexpr double kStartAfterCountUp = 1;
constexpr double kPowerupPopStagger = 175;
constexpr float kShakeAmount = 3;
constexpr int kMaxLengthBonus = 50;
constexpr double kFrenzyDecisionPad = 500;
constexpr double kFrenzyBurstTime = 200;
constexpr double kPointsRiseDelay = 150, kPointsRiseTime = 600;
constexpr int kDotsAchievement = 1000;
constexpr int kLoopsAchievement = 80;

nlohmann::json indexList(const std::vector<int>& indices) {
    nlohmann::json list = nlohmann::json::array();
    for (int index : indices) list.push_back(index);
    return list;
}

template <class Piece>
nlohmann::json thicknessList(const std::vector<std::shared_ptr<Piece>>& pieces) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& piece : pieces) list.push_back({{"index", piece->index}, {"thickness", piece->thickness}});
    return list;
}

}  // namespace

ScenePlay::ScenePlay(App& app) : app_(app) {}

ScenePlay::~ScenePlay() { cancelPending(); }

// Scene steps ---------------------------------------------------------------------------

void ScenePlay::create(const nlohmann::json&) {
    auto& screen = *app_.screen;
    engine::ImageOptions background;
    background.file = "images/play_background.png";
    background.width = screen.screenWidth;
    background.height = screen.screenHeight;
    background_ = engine::Image::create(&view(), background);
    background_->x = screen.centerX;
    background_->y = screen.centerY;
    background_->setTouchListener([this](const engine::TouchEvent& event) { return backgroundTouch(event); });

    header_ = engine::Group::create(&view());
    engine::ImageOptions header;
    header.file = "images/play_header.png";
    header.width = screen.screenWidth;
    header.height = screen.screenWidth * kHeaderAspect;
    auto headerImage = engine::Image::create(header_.get(), header);
    headerImage->anchorY = 0;
    headerImage->x = screen.centerX;
    headerImage->y = screen.screenTop;

    app_.buttons->newBackButton(header_.get(), [this] {
        if (app_.inPlay) {
            endGame(false);
        } else {
            goToMap(std::nullopt);
        }
    });
}

void ScenePlay::show(engine::ScenePhase phase, const nlohmann::json&) {
    if (phase != engine::ScenePhase::did || !app_.currentLevel) return;
    const auto& level = *app_.currentLevel;
    auto& screen = *app_.screen;
    timeLimit_ = level.time_limit;
    movesLimit_ = level.moves_limit;
    app_.inPlay = false;
    result_.reset();
    frenzyRunning_ = false;

    layOutGuages();

    boardGroup_ = engine::Group::create(&view());
    connectorGroup_ = engine::Group::create(&view());
    app_.dot->disgroup_lines = connectorGroup_;

    if (!level.powerups.empty()) makeFooter();
    overlay_ = engine::Group::create(&view());
    header_->toFront();

    objectiveGroup_ = engine::Group::create(header_.get());
    app_.objective->createObjectivesFromLevelData(*objectiveGroup_, screen.screenTop + HEADER_BAND + kObjectivesGap);
    auto startSoon = [this] { later(kStartAfterCountUp, [this] { startLevelPlay(); }); };
    if (timeGuage_) timeGuage_->climbToValue(*timeLimit_, startSoon);
    if (movesGuage_) movesGuage_->climbToValue(*movesLimit_, startSoon);
    if (!timeGuage_ && !movesGuage_) later(kStartWithoutLimits, [this] { startLevelPlay(); });

    listening_ = app_.gameEvents->listen([this](const GameEvent&) { later(END_CHECK_DELAY, [this] { endCheck(); }); });
}

void ScenePlay::layOutGuages() {
    auto& screen = *app_.screen;
    const float y = screen.screenTop + kGuageY;
    scoreGuage_ = app_.guage->create(*header_, Guage::TYPE_SCORE);
    scoreGuage_->x = screen.centerX;
    scoreGuage_->y = y;
    auto placeRight = [&](GuageBox& gauge) {
        gauge.x = screen.screenRight - kGuageRightInset - gauge.boxWidth() / 2;
        gauge.y = y;
    };
    if (timeLimit_) {
        timeGuage_ = app_.guage->create(*header_, Guage::TYPE_TIME);
        placeRight(*timeGuage_);
    }
    if (movesLimit_) {
        movesGuage_ = app_.guage->create(*header_, Guage::TYPE_MOVES);
        placeRight(*movesGuage_);
    }
}

void ScenePlay::makeFooter() {
    auto& screen = *app_.screen;
    footer_ = engine::Group::create(&view());
    engine::ImageOptions strip;
    strip.file = "images/play_footer.png";
    strip.width = screen.screenWidth;
    strip.height = FOOTER_HEIGHT;
    auto image = engine::Image::create(footer_.get(), strip);
    image->x = screen.centerX;
    image->y = screen.screenBottom - FOOTER_HEIGHT / 2;

    const float y = screen.screenBottom - FOOTER_HEIGHT / 2 + kPowerupBelowFooterCentre;
    const float half = PowerupButtonBox::FRAME_WIDTH / 2;
    const std::array<float, 3> xs{screen.screenLeft + kReshufflerInset + half, screen.centerX,
                                  screen.screenRight - kYinYangInset - half};
    powerupButtons_.clear();
    for (int type = GameplayUtils::POWERUP_TYPE_RESHUFFLER; type <= GameplayUtils::POWERUP_TYPE_YINYANG; ++type) {
        const bool allowed = app_.gameplayUtils->isPowerupAllowed(type);
        std::function<void()> action;
        if (allowed) action = [this, type] { onPowerupPressed(type); };
        auto button = app_.powerupButton->create(*footer_, type, action, false);
        button->x = xs[static_cast<std::size_t>(type - 1)];
        button->y = y;
        button->alpha = allowed ? 1 : 0.3f;
        powerupButtons_.push_back(button);
    }
    app_.dot->disobj_powerup_pop = powerupButtons_[GameplayUtils::POWERUP_TYPE_POPPER - 1];
}

void ScenePlay::hide(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::will) return;
    app_.inPlay = false;
    app_.inPopperMode = false;
    // The scene may be replaced while its result notice is up; the notice must not outlive it.
    if (auto notice = resultNotice_.lock(); notice && app_.popups->getTopPopup() == notice) app_.popups->pop();
    resultNotice_.reset();
    listening_.reset();
    cancelPending();
    for (auto* gauge : {&scoreGuage_, &timeGuage_, &movesGuage_}) {
        if (*gauge) (*gauge)->destroy();
        gauge->reset();
    }
    if (pointer_) pointer_->destroy();
    pointer_.reset();
    powerupButtons_.clear();
    if (footer_) footer_->removeSelf();
    footer_.reset();

    app_.board->removeAll();
    app_.objective->remove_all(0);
    app_.tips->removeTips();
    for (auto* group : {&boardGroup_, &connectorGroup_, &objectiveGroup_, &overlay_}) {
        if (*group) (*group)->removeSelf();
        group->reset();
    }
}

void ScenePlay::destroy() {}

// Starting ------------------------------------------------------------------------------

bool ScenePlay::startLevel(App& app, int index, engine::Group* parent) {
    auto level = app.level->getLevel(index);
    if (!level) return false;
    app.currentLevel = level;
    if (app.progress->getLives() <= 0) {
        auto* scene = app.runtime.scenes().current();
        app.popupOol->show(parent ? parent : scene ? &scene->view() : nullptr);
        return true;
    }
    app.runtime.scenes().gotoScene(NAME);
    return true;
}

bool ScenePlay::openDirectLevel(App& app, const DirectLevel& direct) {
    std::ifstream file(direct.catalogueFile);
    std::stringstream text;
    text << file.rdbuf();
    if (!app.level->loadCatalogueDocument(text.str(), "--level-file " + direct.catalogueFile.string())) return false;
    if (!startLevel(app, direct.index)) {
        app.log->print("--level " + std::to_string(direct.index) + ": the catalogue has " +
                       std::to_string(app.level->levels.size()) + " levels");
        return false;
    }
    return true;
}

ScenePlay* ScenePlay::onScreen(App& app) {
    auto& scenes = app.runtime.scenes();
    return scenes.currentName() == NAME ? dynamic_cast<ScenePlay*>(scenes.current()) : nullptr;
}

void ScenePlay::startLevelPlay() {
    if (app_.inPlay) return;
    if (app_.progress->getLives() <= 0) {
        app_.popupOol->show(&view());
        return;
    }
    background_->setFillColor(GameplayUtils::getBgDefaultColorForPlaySetup());
    perPlay_ = {};
    app_.chain->reset();
    app_.inPlay = true;
    app_.inPopperMode = false;
    app_.analytics->logEvent("Game start");

    clock_.cancel();
    if (timeLimit_) {
        clock_ = later(CLOCK_INTERVAL, [this] { app_.gameEvents->dispatch(GameEvent::clockTick()); }, 0);
    }

    app_.toast->hide();
    for (std::size_t i = 0; i < powerupButtons_.size(); ++i) {
        std::weak_ptr<PowerupButtonBox> button = powerupButtons_[i];
        later(kPowerupPopStagger * static_cast<double>(i), [this, button] {
            if (auto target = button.lock()) app_.utils->pop(target);
        });
    }

    app_.board->setUp(*boardGroup_);

    const auto& path = app_.currentLevel->tutorialPointerPath;
    if (!path.empty()) {
        later(POINTER_DELAY, [this, path] {
            if (app_.inPlay && boardGroup_) pointer_ = app_.tutorialPointer->create(*boardGroup_, path);
        });
    }

    placeBoard();
}

void ScenePlay::placeBoard() {
    auto& screen = *app_.screen;
    auto& utils = *app_.gameplayUtils;
    const float half = utils.dotSize() / 2;
    auto first = utils.cellCentre(1, 1);
    auto last = utils.cellCentre(utils.columns(), utils.rows());
    boardGroup_->x = screen.centerX - (first.x + last.x) / 2;
    boardGroup_->y = screen.centerY + kBoardBelowCentre - (first.y + last.y) / 2;
    const float boardTop = boardGroup_->y + first.y - half;
    const float objectivesBottom =
        app_.objective->maxY >= 0 ? app_.objective->maxY : screen.screenTop + HEADER_BAND + kObjectivesGap;
    app_.tips->drawTips(view(), objectivesBottom, boardTop);
}

// Touches -------------------------------------------------------------------------------

bool ScenePlay::backgroundTouch(const engine::TouchEvent& event) {
    if (!app_.inPlay) return false;
    auto& chain = *app_.chain;
    if (pointer_) {
        pointer_->destroy();
        pointer_.reset();
    }
    switch (event.phase) {
        case engine::TouchPhase::began:
            if (chain.beganTouchWithoutEnd) onFingerLifted();
            chain.beganTouchWithoutEnd = true;
            break;
        case engine::TouchPhase::moved:
            if (!chain.empty()) chain.drawToFinger({event.x, event.y});
            break;
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled:
            chain.beganTouchWithoutEnd = false;
            later(FINGER_LIFT_DELAY, [this] { onFingerLifted(); });
            break;
    }
    return false;
}

// The finger-lift step ---------------------------------------------------------------------

int ScenePlay::lengthBonus(int n) {
    if (n <= 3) return 0;
    return std::min(kMaxLengthBonus, static_cast<int>(std::floor(std::pow(1.65, n - 2))));
}

double ScenePlay::loopTimeBonus(int n, double earned, const LevelSpec& level, NerfThresholds nerf) {
    if (level.max_time_bonus && earned >= *level.max_time_bonus) return 0;
    double bonus = std::ceil((n - 2) / level.time_bonus_nerf);
    if (earned > nerf.second) return std::ceil(bonus / 4);
    if (earned > nerf.first) return std::ceil(bonus / 2);
    return bonus;
}

double ScenePlay::loopMovesBack(int n, double givenBack, const LevelSpec& level) {
    return givenBack < level.max_moves_bonus ? std::floor(n / 4.0) + 1 : 0;
}

void ScenePlay::onFingerLifted() {
    auto& chain = *app_.chain;
    if (chain.dots.size() >= 2 && !chain.isMixedUp() && app_.inPlay) scoreMove();
    chain.clear();
}

void ScenePlay::scoreMove() {
    const auto& level = *app_.currentLevel;
    const auto chain = app_.chain->dots;
    const bool loop = app_.chain->judgeLoop();
    const int entries = static_cast<int>(chain.size());
    const int n = loop ? entries - 1 : entries;
    const int color = chain.front()->color;
    const auto lastDotAt = chain.back()->getStageCoords();
    const auto dimensions = app_.dot->getDimensionsOfCurrentSequence();

    ChainMove move;
    move.color = color;
    move.chainLength = n;
    move.loop = loop;
    move.chainWidth = dimensions.width;
    move.chainHeight = dimensions.height;
    RemovalCount removal;
    std::vector<CaptureObjPtr> captured;
    const bool animalsOnBoard = app_.captureObj->numberOnScreen > 0;
    if (loop) {
        app_.sounds->play("loop", static_cast<float>(std::max(1.0, std::ceil(4 - (entries - 2) / 2.0))));
        if (animalsOnBoard) captured = app_.captureObj->getAllInsideCurrentLoop();
        removal = app_.dot->remove_all_of_color(color, 100);
        if (timeLimit_) {
            move.bonusTime = loopTimeBonus(n, perPlay_.bonusTimeEarned, level,
                                           {app_.settings->getNumber("nerf_time_threshold1"),
                                            app_.settings->getNumber("nerf_time_threshold2")});
            perPlay_.bonusTimeEarned += move.bonusTime;
        }
        if (movesLimit_) {
            move.movesBack = loopMovesBack(n, perPlay_.movesGivenBack, level);
            perPlay_.movesGivenBack += move.movesBack;
        }
        if (animalsOnBoard) move.captured = pieceRefs(captured);
    } else {
        removal = app_.dot->remove_all_in_sequence(100);
    }
    move.dots = removal.dots;
    move.bubbles = removal.bubbles;
    move.points = removal.dots + lengthBonus(n);
    for (const auto& animal : captured) animal->remove(0);
    showPointsText(move.points, color, lastDotAt);

    move.drops = pieceRefs(app_.dot->dropToFillInGaps());
    move.deadlocked =
        app_.dot->newDotsToFillInGaps(*boardGroup_, loop ? std::optional<int>(color) : std::nullopt, true);
    app_.board->bringOnCupcakes(*boardGroup_);
    app_.board->bringOnAnimals(*boardGroup_);

    app_.gameEvents->dispatch(GameEvent::ofChain(move));
    sendMoveAchievements(move);
}

void ScenePlay::showPointsText(int points, int color, const engine::Point& at) {
    auto text = engine::EmbossedText::create(
        overlay_.get(), defaultFontText(app_, "+" + std::to_string(points), 22, GameplayUtils::getDotColor(color),
                                        at.x - 2, at.y - 20));
    text->setEmbossColor(colors::rgba255(0, 0, 0, 200), colors::none);
    engine::TransitionOptions rise;
    rise.y = text->y - 20;
    rise.alpha = 0.33f;
    rise.delay = kPointsRiseDelay;
    rise.time = kPointsRiseTime;
    rise.easing = engine::Easing::inQuad;
    std::weak_ptr<engine::EmbossedText> weakText = text;
    rise.onComplete = [weakText] {
        if (auto t = weakText.lock()) t->removeSelf();
    };
    animate(text, rise);
}

void ScenePlay::sendMoveAchievements(const ChainMove& move) {
    auto& network = *app_.gamenetworkUtils;
    const auto& g = app_.globals;
    if (move.captured && move.captured->size() >= 2) network.sendAchievementProgress(g.ACH_ID_CAPTURES_2, 100);
    if (move.drops.size() >= 2) network.sendAchievementProgress(g.ACH_ID_DROPS_2, 100);
    if (move.bubbles >= 15) network.sendAchievementProgress(g.ACH_ID_BUBBLES_15, 100);
    if (move.loop && ++perPlay_.loopsClosed == kLoopsAchievement) network.sendAchievementProgress(g.ACH_ID_LOOPS_80, 100);
    if (perPlay_.dotsRemoved < kDotsAchievement && perPlay_.dotsRemoved + move.dots >= kDotsAchievement) {
        network.sendAchievementProgress(g.ACH_ID_DOTS_1000, 100);
    }
    perPlay_.dotsRemoved += move.dots;
}

// Powerups ------------------------------------------------------------------------------

PowerupButtonBox* ScenePlay::powerupButton(int type) const {
    if (type < 1 || type > static_cast<int>(powerupButtons_.size())) return nullptr;
    return powerupButtons_[static_cast<std::size_t>(type - 1)].get();
}

void ScenePlay::onPowerupPressed(int type) {
    if (!app_.inPlay) return;
    auto* button = powerupButton(type);
    auto& progress = *app_.progress;
    switch (type) {
        case GameplayUtils::POWERUP_TYPE_RESHUFFLER:
            if (progress.getPowerupReshuffleCount() <= 0) return powerupShortage(*button);
            progress.setPowerupReshuffleCount(progress.getPowerupReshuffleCount() - 1, button);
            app_.dot->reshuffleBoard(*boardGroup_, true);
            app_.analytics->logEvent("Used Reshuffler");
            return;
        case GameplayUtils::POWERUP_TYPE_POPPER:
            if (app_.inPopperMode) {
                app_.dot->exitPopperMode();
            } else if (progress.getPowerupPopCount() > 0) {
                app_.dot->enterPopperMode();
            } else {
                powerupShortage(*button);
            }
            return;
        case GameplayUtils::POWERUP_TYPE_YINYANG:
            if (progress.getPowerupYinyangCount() <= 0) return powerupShortage(*button);
            progress.setPowerupYinyangCount(progress.getPowerupYinyangCount() - 1, button);
            app_.dot->yinYangBoard(*boardGroup_);
            app_.analytics->logEvent("Used Yin Yang");
            return;
        default:
            return;
    }
}

void ScenePlay::powerupShortage(PowerupButtonBox& button) {
    app_.sounds->play("clang", 3);
    app_.utils->shakeGroup(button.ptr(), kShakeAmount);
}

// Ending --------------------------------------------------------------------------------

void ScenePlay::endCheck() {
    auto& objectives = *app_.objective;
    if (objectives.numObjectives() > 0 &&
        (objectives.areAllObjectivesCompleted() || objectives.hasOneObjectiveFailedPermanently())) {
        endGame(true);
    } else if (movesGuage_ && movesGuage_->shouldEndGame()) {
        endGame(true);
    } else if (timeGuage_ && timeGuage_->shouldEndGame()) {
        endGame(true);
    }
}

void ScenePlay::endGame(bool ranItsCourse) {
    if (!app_.inPlay) return;
    app_.inPlay = false;
    clock_.pause();
    auto& objectives = *app_.objective;
    if (ranItsCourse && objectives.numObjectives() > 0 && objectives.areAllObjectivesCompleted()) {
        app_.sounds->play("dingding", 1, true);
        showAllDoneBanner();
    }
    later(END_SEQUENCE_DELAY, [this, ranItsCourse] { endSequence(ranItsCourse); });
}

void ScenePlay::showAllDoneBanner() {
    auto& screen = *app_.screen;
    engine::ImageOptions options;
    options.file = "images/banner_all_done.png";
    options.width = 177;
    options.height = 74;
    auto banner = engine::Image::create(overlay_.get(), options);
    banner->x = screen.centerX;
    banner->y = screen.centerY;
    banner->xScale = banner->yScale = 0.1f;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1;
    grow.time = 300;
    grow.easing = engine::Easing::outBack;
    animate(banner, grow);
    engine::TransitionOptions fade;
    fade.alpha = 0;
    fade.delay = 500;
    fade.time = 500;
    std::weak_ptr<engine::Image> weakBanner = banner;
    fade.onComplete = [weakBanner] {
        if (auto b = weakBanner.lock()) b->removeSelf();
    };
    animate(banner, fade);
}

void ScenePlay::endSequence(bool ranItsCourse) {
    if (!ranItsCourse) {
        tearDownBoard();
        app_.analytics->logEvent("Game aborted");
        app_.progress->subtractLife();
        goToMap(std::nullopt);
        return;
    }
    app_.analytics->logEvent("Game end");
    const auto& level = *app_.currentLevel;
    leftOver_ = {};
    if (app_.objective->areAllObjectivesCompleted()) {
        GuageBox* left = nullptr;
        double bonusPerUnit = 0;
        if (timeGuage_ && timeGuage_->getValue() > 0) {
            left = timeGuage_.get();
            bonusPerUnit = level.bonusPointsForExtraTime;
        }
        if (movesGuage_ && movesGuage_->getValue() > 0) {
            left = movesGuage_.get();
            bonusPerUnit = level.bonusPointsForExtraMoves;
        }
        if (left) {
            runFrenzy(*left, bonusPerUnit);
            return;
        }
    }
    later(1, [this] { decide(); });
}

void ScenePlay::runFrenzy(GuageBox& left, double bonusPerUnit) {
    auto& screen = *app_.screen;
    frenzyRunning_ = true;
    engine::ImageOptions options;
    options.file = "images/banner_popping_frenzy.png";
    options.width = 229;
    options.height = 81;
    auto banner = engine::Image::create(overlay_.get(), options);
    banner->x = screen.screenLeft - 200;
    banner->y = screen.centerY;
    engine::TransitionOptions slideIn;
    slideIn.x = screen.centerX;
    slideIn.time = 500;
    slideIn.easing = engine::Easing::outQuad;
    animate(banner, slideIn);
    engine::TransitionOptions slideOut;
    slideOut.x = screen.screenRight + 200;
    slideOut.delay = 2500;
    slideOut.time = 500;
    slideOut.easing = engine::Easing::inQuad;
    std::weak_ptr<engine::Image> weakBanner = banner;
    slideOut.onComplete = [weakBanner] {
        if (auto b = weakBanner.lock()) b->removeSelf();
    };
    animate(banner, slideOut);

    const auto r = static_cast<int>(left.getValue());
    const double interval = std::clamp(std::ceil(8000.0 / r), 250.0, 500.0);
    if (&left == movesGuage_.get()) {
        leftOver_.movesLeft = r;
    } else {
        leftOver_.timeLeft = r;
    }
    auto* gauge = &left;
    later(interval, [this, gauge, bonusPerUnit] {
        app_.sounds->play("pop", 1);
        scoreGuage_->setValue(scoreGuage_->getValue() + bonusPerUnit);
        gauge->setValue(gauge->getValue() - 1);
        for (const auto& dot : app_.dot->getRandomDots(static_cast<int>(bonusPerUnit))) {
            dot->popAndRemove(kFrenzyBurstTime, false);
        }
        app_.dot->dropToFillInGaps();
        app_.dot->newDotsToFillInGaps(*boardGroup_, std::nullopt, true);
    }, r);
    later(r * interval + kFrenzyDecisionPad, [this] {
        frenzyRunning_ = false;
        decide();
    });
}

void ScenePlay::decide() {
    const auto& level = *app_.currentLevel;
    const double score = scoreGuage_->getValue();
    const double firstThreshold = level.star_thresholds.empty() ? 0 : level.star_thresholds.front();
    result_ = leftOver_;
    result_->score = score;
    result_->won = score >= firstThreshold && app_.objective->areAllObjectivesCompleted();
    tearDownBoard();
    app_.log->show(std::string(result_->won ? "Level won" : "Level lost") + " with " + formatCount(score) +
                   " points");
    showResultNotice();
    if (score >= 2000) app_.gamenetworkUtils->sendAchievementProgress(app_.globals.ACH_ID_POINTS_2000, 100);
    app_.progress->incrementNumGamesPlayed();
    app_.analytics->logEvent("Game played");
}

// Stands in for the result popup until it is built: the decision with the actions
// that popup offers (Next and Retry after a win, Retry after a loss; the back key closes).
void ScenePlay::showResultNotice() {
    MessagePopupOptions options;
    options.type = "result";
    options.title = result_->won ? "Level passed!" : "Level failed";
    options.text = "Score: " + formatCount(result_->score);
    options.okText = result_->won ? "Next" : "Retry";
    options.okCallBackFn = [this, won = result_->won] { won ? next() : retry(); };
    if (result_->won) {
        options.cancelText = "Retry";
        options.cancelCallBackFn = [this] { retry(); };
    }
    auto popup = app_.popups->create(options);
    resultNotice_ = popup;
    popup->onPopped = [this, dismiss = popup->onPopped](bool usedHardwareBackButton) {
        if (dismiss) dismiss(usedHardwareBackButton);
        if (usedHardwareBackButton) close();
    };
}

void ScenePlay::tearDownBoard() {
    clock_.cancel();
    app_.board->clearAtEnd();
    app_.tips->removeTips();
}

// Leaving -------------------------------------------------------------------------------

void ScenePlay::goToMap(std::optional<int> levelToShow) {
    app_.levelToAutoShow = levelToShow;
    app_.runtime.scenes().gotoScene("scene_map");
}

void ScenePlay::retry() { goToMap(app_.currentLevel ? std::optional<int>(app_.currentLevel->index) : std::nullopt); }

void ScenePlay::next() {
    const int i = app_.currentLevel ? app_.currentLevel->index + 1 : 0;
    const int stage = (i + 14) / 15;
    if (i >= 1 && i <= static_cast<int>(app_.level->levels.size()) && app_.progress->isStageUnlocked(stage)) {
        app_.currentLevel = app_.level->getLevel(i);
        goToMap(i);
        return;
    }
    goToMap(std::nullopt);
}

void ScenePlay::close() { goToMap(std::nullopt); }

// Pending work --------------------------------------------------------------------------

engine::TimerHandle ScenePlay::later(double ms, std::function<void()> action, int iterations) {
    std::erase_if(timers_, [](const engine::TimerHandle& t) { return !t.active(); });
    auto handle = engine::timer::performWithDelay(ms, [action = std::move(action)](int) { action(); }, iterations);
    timers_.push_back(handle);
    return handle;
}

engine::TransitionHandle ScenePlay::animate(const std::shared_ptr<engine::DisplayObject>& object,
                                            engine::TransitionOptions options) {
    std::erase_if(transitions_, [](const engine::TransitionHandle& t) { return !t.active(); });
    auto handle = engine::transition::to(object, std::move(options));
    transitions_.push_back(handle);
    return handle;
}

void ScenePlay::cancelPending() {
    clock_.cancel();
    for (auto& timer : timers_) timer.cancel();
    for (auto& transition : transitions_) transition.cancel();
    timers_.clear();
    transitions_.clear();
}

// For the automation driver ------------------------------------------------------------------

std::optional<engine::Point> ScenePlay::cellCentre(int index) const {
    if (!boardGroup_ || !app_.currentLevel) return std::nullopt;
    auto& utils = *app_.gameplayUtils;
    if (index < 1 || index > utils.columns() * utils.rows()) return std::nullopt;
    auto cell = utils.getMatrixColumnRow(index);
    auto local = utils.cellCentre(cell.column, cell.row);
    return boardGroup_->localToContent(local.x, local.y);
}

nlohmann::json ScenePlay::snapshot() const {
    using nlohmann::json;
    if (!app_.currentLevel) return nullptr;
    const auto& level = *app_.currentLevel;
    json dots = json::array();
    for (const auto& dot : app_.dot->dotsInIndexOrder())
        dots.push_back({{"index", dot->index}, {"color", dot->color}, {"alpha", dot->alpha}});
    std::vector<int> empties;
    for (const auto& empty : app_.empty->emptiesInIndexOrder()) empties.push_back(empty->index);
    json chain = json::array();
    for (const auto& dot : app_.chain->dots) chain.push_back(dot->index);
    auto gaugeValue = [](const std::shared_ptr<GuageBox>& gauge) { return gauge ? json(gauge->getValue()) : json(); };
    json result;
    if (result_) {
        result = {{"won", result_->won},
                  {"score", result_->score},
                  {"timeLeft", result_->timeLeft},
                  {"movesLeft", result_->movesLeft}};
    }
    json tips = json::array();
    for (const auto& line : app_.tips->shown()) tips.push_back(line);
    return {{"inPlay", app_.inPlay},
            {"popperMode", app_.inPopperMode},
            {"level", {{"index", level.index}, {"name", level.name}}},
            {"columns", level.columns},
            {"rows", level.rows},
            {"dotSize", app_.gameplayUtils->dotSize()},
            {"dots", dots},
            {"empties", indexList(empties)},
            {"blocks", thicknessList(app_.block->blocksInIndexOrder())},
            {"bubbles", thicknessList(app_.bubble->bubblesInIndexOrder())},
            {"animals", toJson(pieceRefs(app_.captureObj->captureObjsInIndexOrder()))},
            {"cupcakes", toJson(pieceRefs(app_.dropObj->dropObjsInIndexOrder()))},
            {"chain", chain},
            {"gauges", {{"score", gaugeValue(scoreGuage_)}, {"time", gaugeValue(timeGuage_)},
                        {"moves", gaugeValue(movesGuage_)}}},
            {"objectives", app_.objective->snapshot()},
            {"tips", tips},
            {"pointer", pointer_ && pointer_->shown()},
            {"result", result}};
}

}  // namespace glimmerly
