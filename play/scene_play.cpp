/*
 * Drives a level through events and delayed steps. show builds the round, gauges and groups, and
 * once a count-up ends startLevelPlay sets up the board and the clock. Touches build the chain,
 * onFingerLifted has it scored, and the resulting game event is counted by round_ before a delayed
 * check asks LevelEnd for a decision. Delayed steps wait in pending_, so hide can cancel them
 * before it takes down what they use. app_.inPlay gates touches, powerups and scoring.
 */
#include "play/scene_play.h"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/play_popups.h"
#include "meta/powerup_button.h"
#include "meta/progress.h"
#include "play/board.h"
#include "play/chain.h"
#include "play/direct_level.h"
#include "play/dot.h"
#include "play/gameplay_utils.h"
#include "play/gauge.h"
#include "meta/level.h"
#include "play/objective.h"
#include "play/play_context.h"
#include "play/tips.h"
#include "play/tutorial_pointer.h"

namespace glimmerly {

namespace {

// Height over width of the header: a screen 320 wide gets a header 92 high.
constexpr float kHeaderAspect = 207.0f / 720.0f;
constexpr float kGaugeY = 14.5f;
constexpr float kGaugeRightInset = 4;
constexpr float kObjectivesGap = 13;
constexpr float kBoardBelowCentre = 28;
constexpr float kPowerupBelowFooterCentre = 1.5f;
constexpr float kReshufflerInset = 5, kYinYangInset = 6;
constexpr float kForbiddenPowerupAlpha = 0.3f;
constexpr double kStartWithoutLimits = 250;
// A short wait still moves the start out of the gauge's own callback and into pending_, where hide
// can cancel it.
constexpr double kStartAfterCountUp = 1;
// Three buttons pop at 0, 175 and 350.
constexpr double kPowerupPopStagger = 175;
constexpr float kShakeAmount = 3;
// The points of a move rise from its last dot and fade.
constexpr float kPointsSize = 22;
constexpr float kPointsLeft = 2, kPointsAbove = 20, kPointsRise = 20;
constexpr float kPointsEndAlpha = 0.33f;
constexpr double kPointsRiseDelay = 150, kPointsRiseTime = 600;

}  // namespace

// levelEnd_ is built from pending_ and clock_, so the class must keep declaring those two before
// it.
ScenePlay::ScenePlay(PlayContext& app) : app_(app), scoring_(app), levelEnd_(app, *this, pending_, clock_) {}

ScenePlay::~ScenePlay() = default;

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
        // Leaving a level in play goes through endGame. During the count-up inPlay is still false,
        // so the scene just closes.
        if (app_.inPlay) {
            levelEnd_.endGame(false);
        } else {
            levelEnd_.close();
        }
    });
}

// Builds everything that belongs to one showing; hide takes it down again. startLevel has to set
// currentLevel before the scene change, or nothing is built here. The round comes first because
// the gauges and objectives are handed a reference to it.
void ScenePlay::show(engine::ScenePhase phase, const nlohmann::json&) {
    if (phase != engine::ScenePhase::did || !app_.currentLevel) return;
    const auto& level = *app_.currentLevel;
    auto& screen = *app_.screen;
    // Touches and powerup presses are ignored until startLevelPlay sets this.
    app_.inPlay = false;
    levelEnd_.reset();
    // The round counts every event before anything shows it.
    round_.emplace(level);
    counting_ = app_.gameEvents->listen([this](const GameEvent& event) { round_->count(event); });

    layOutGauges();

    boardGroup_ = engine::Group::create(&view());
    connectorGroup_ = engine::Group::create(&view());
    // The dot module gets new groups at each showing, because hide removes the old ones.
    app_.dot->disgroupLines = connectorGroup_;
    effects_ = engine::Group::create(&view());
    app_.dot->effects = effects_;

    // Without a footer powerupButtons_ stays empty, and powerupButton returns null for any type.
    if (!level.powerups.empty()) makeFooter();
    overlay_ = engine::Group::create(&view());
    // The groups made above would otherwise lie over the header, which create made earlier. The
    // objectives go inside the header and so rise with it.
    header_->toFront();

    objectiveGroup_ = engine::Group::create(header_.get());
    app_.objective->createObjectivesFromLevelData(*objectiveGroup_, screen.screenTop + kHeaderBand + kObjectivesGap,
                                                  *round_);
    // The first count-up to finish starts the level. A later finish (the other gauge, or
    // one that a loop's bonus pushed past its limit) would start a level already over.
    startAsked_ = false;
    // exchange returns the old value: the first caller sees false and schedules the start, later
    // callers see true and leave.
    auto startSoon = [this] {
        if (std::exchange(startAsked_, true)) return;
        pending_.later(kStartAfterCountUp, [this] { startLevelPlay(); });
    };
    // layOutGauges makes these gauges only when the level has the limit, so the limits can be
    // dereferenced here.
    if (timeGauge_) timeGauge_->climbToValue(*level.timeLimit, startSoon);
    if (movesGauge_) movesGauge_->climbToValue(*level.movesLimit, startSoon);
    // With no gauge to count up, no callback would come, so the start is scheduled directly.
    if (!timeGauge_ && !movesGauge_) pending_.later(kStartWithoutLimits, [this] { startLevelPlay(); });

    // Every listener counts the event before the level is judged.
    listening_ = app_.gameEvents->listen(
        [this](const GameEvent&) { pending_.later(LevelEnd::kEndCheckDelay, [this] { levelEnd_.check(); }); });
}

void ScenePlay::layOutGauges() {
    const auto& level = *app_.currentLevel;
    auto& screen = *app_.screen;
    const float y = screen.screenTop + kGaugeY;
    scoreGauge_ = app_.gauge->create(*header_, Gauge::kTypeScore, *round_);
    scoreGauge_->x = screen.centerX;
    scoreGauge_->y = y;
    // x is the middle of the box, hence the half width. With the screen's right edge at 320 and a
    // box 80 wide, x is 320 - 4 - 40 = 276.
    auto placeRight = [&](GaugeBox& gauge) {
        gauge.x = screen.screenRight - kGaugeRightInset - gauge.boxWidth() / 2;
        gauge.y = y;
    };
    if (level.timeLimit) {
        timeGauge_ = app_.gauge->create(*header_, Gauge::kTypeTime, *round_);
        placeRight(*timeGauge_);
    }
    if (level.movesLimit) {
        movesGauge_ = app_.gauge->create(*header_, Gauge::kTypeMoves, *round_);
        placeRight(*movesGauge_);
    }
}

// Builds one button for each powerup type, allowed or not, so that a type's button is always found
// at type - 1.
void ScenePlay::makeFooter() {
    auto& screen = *app_.screen;
    footer_ = engine::Group::create(&view());
    engine::ImageOptions strip;
    strip.file = "images/play_footer.png";
    strip.width = screen.screenWidth;
    strip.height = kFooterHeight;
    auto image = engine::Image::create(footer_.get(), strip);
    image->x = screen.centerX;
    image->y = screen.screenBottom - kFooterHeight / 2;

    const float y = screen.screenBottom - kFooterHeight / 2 + kPowerupBelowFooterCentre;
    const float half = PowerupButtonBox::kFrameWidth / 2;
    // One place per type, left to right. The types must stay consecutive and run from 1 to 3 to
    // match this array.
    const std::array<float, 3> xs{screen.screenLeft + kReshufflerInset + half, screen.centerX,
                                  screen.screenRight - kYinYangInset - half};
    powerupButtons_.clear();
    for (int type = GameplayUtils::kPowerupTypeReshuffler; type <= GameplayUtils::kPowerupTypeYinyang; ++type) {
        const bool allowed = app_.gameplayUtils->isPowerupAllowed(type);
        std::function<void()> action;
        // A forbidden powerup keeps an empty action and is dimmed below, but still takes its place
        // in the row.
        if (allowed) action = [this, type] { onPowerupPressed(type); };
        auto button = app_.powerupButton->create(*footer_, type, action, false);
        button->x = xs[static_cast<std::size_t>(type - 1)];
        button->y = y;
        button->alpha = allowed ? 1 : kForbiddenPowerupAlpha;
        powerupButtons_.push_back(button);
    }
    // The popper's button is found by the same type - 1 rule, so this must follow the loop.
    app_.dot->disobjPowerupPop = powerupButtons_[GameplayUtils::kPowerupTypePopper - 1];
}

// Takes the showing down as soon as the scene starts to leave. Subscriptions and pending work go
// first, so no late event or timer reaches the gauges and groups removed below. The background and
// header stay, as create makes them and show does not. round_ stays too, which keeps round() valid
// afterwards.
void ScenePlay::hide(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::will) return;
    app_.inPlay = false;
    app_.inPopperMode = false;
    levelEnd_.leave();
    counting_.reset();
    listening_.reset();
    pending_.cancelAll();
    // The loop runs over the addresses of the members, so reset empties the members themselves and
    // not copies.
    for (auto* gauge : {&scoreGauge_, &timeGauge_, &movesGauge_}) {
        if (*gauge) (*gauge)->destroy();
        gauge->reset();
    }
    if (pointer_) pointer_->destroy();
    pointer_.reset();
    powerupButtons_.clear();
    if (footer_) footer_->removeSelf();
    footer_.reset();

    // The modules clear their own content while the groups it was placed in still exist.
    app_.board->removeAll();
    app_.objective->removeAll(0);
    app_.tips->removeTips();
    for (auto* group : {&boardGroup_, &connectorGroup_, &effects_, &objectiveGroup_, &overlay_}) {
        if (*group) (*group)->removeSelf();
        group->reset();
    }
}

// Nothing is left to do here: hide clears what a showing built, and shared pointers hold the rest.
void ScenePlay::destroy() {}

// Starting ------------------------------------------------------------------------------

bool ScenePlay::startLevel(PlayContext& app, int index, engine::Group* parent) {
    // An unknown index leaves the current level as it was.
    auto level = app.level->getLevel(index);
    if (!level) return false;
    app.currentLevel = level;
    // The level is already current at this point, even when the popup opens in place of the scene.
    // The answer is still true, because it tells only whether the level exists.
    if (app.progress->getLives() <= 0) {
        auto* scene = app.runtime.scenes().current();
        // The parent given comes first, then the view of the current scene, then null when there
        // is no scene.
        app.popupOol->show(parent ? parent : scene ? &scene->view() : nullptr);
        return true;
    }
    // Nothing of the screens before belongs over the board.
    app.popups->popOffAll();
    app.runtime.scenes().gotoScene(kName);
    return true;
}

// A file that cannot be opened leaves the text empty, and the loader's answer then decides. True
// does not prove that the play scene opened, since startLevel also returns true when it shows the
// out-of-lives popup.
bool ScenePlay::openDirectLevel(PlayContext& app, const DirectLevel& direct) {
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

ScenePlay* ScenePlay::onScreen(PlayContext& app) {
    auto& scenes = app.runtime.scenes();
    return scenes.currentName() == kName ? dynamic_cast<ScenePlay*>(scenes.current()) : nullptr;
}

// Runs once per showing in the normal course; a call while the level is in play does nothing.
// Lives are checked again here, because the check in startLevel came before the scene change and
// the count-up. The scoring counts and the chain are reset before inPlay lets touches through.
void ScenePlay::startLevelPlay() {
    if (app_.inPlay) return;
    if (app_.progress->getLives() <= 0) {
        app_.popupOol->show(&view());
        return;
    }
    background_->setFillColor(GameplayUtils::getBgDefaultColorForPlaySetup());
    scoring_.startPlay();
    app_.chain->reset();
    app_.inPlay = true;
    app_.inPopperMode = false;
    app_.analytics->logEvent("Game start");

    // A clock left over from before would tick beside the new one and use up the time twice as
    // fast.
    clock_.cancel();
    if (app_.currentLevel->timeLimit) {
        // The tick changes no time by itself. It goes out as an event, which round_ counts and
        // which also leads to an end check.
        clock_ = pending_.later(kClockInterval, [this] { app_.gameEvents->dispatch(GameEvent::clockTick()); }, 0);
    }

    app_.toast->hide();
    for (std::size_t i = 0; i < powerupButtons_.size(); ++i) {
        // The weak pointer keeps a waiting pop from holding a button that hide has already let go.
        std::weak_ptr<PowerupButtonBox> button = powerupButtons_[i];
        pending_.later(kPowerupPopStagger * static_cast<double>(i), [this, button] {
            if (auto target = button.lock()) app_.utils->pop(target);
        });
    }

    app_.board->setUp(*boardGroup_);

    const auto& path = app_.currentLevel->tutorialPointerPath;
    if (!path.empty()) {
        // The path is captured by copy, so the delayed step does not depend on the level still
        // being current. If play has ended by then, no pointer is made.
        pending_.later(kPointerDelay, [this, path] {
            if (app_.inPlay && boardGroup_) pointer_ = app_.tutorialPointer->create(*boardGroup_, path);
        });
    }

    placeBoard();
}

// Centres the grid by the midpoint between its first and last cell centres, which works for any
// number of columns and rows. If those centres lie at x 20 and 220, the midpoint is 120, and a
// screen centre of 160 puts the group at 40.
void ScenePlay::placeBoard() {
    auto& screen = *app_.screen;
    auto& utils = *app_.gameplayUtils;
    const float half = utils.dotSize() / 2;
    auto first = utils.cellCentre(1, 1);
    auto last = utils.cellCentre(utils.columns(), utils.rows());
    boardGroup_->x = screen.centerX - (first.x + last.x) / 2;
    boardGroup_->y = screen.centerY + kBoardBelowCentre - (first.y + last.y) / 2;
    const float boardTop = boardGroup_->y + first.y - half;
    // A negative maxY is read as no objectives laid out; the line where they would start then
    // serves as the upper limit for the tips.
    const float objectivesBottom =
        app_.objective->maxY >= 0 ? app_.objective->maxY : screen.screenTop + kHeaderBand + kObjectivesGap;
    app_.tips->drawTips(view(), objectivesBottom, boardTop);
}

// Touches -------------------------------------------------------------------------------

bool ScenePlay::backgroundTouch(const engine::TouchEvent& event) {
    auto& chain = *app_.chain;
    // Play must be running and the chain must accept the touch; otherwise even the tutorial
    // pointer stays.
    if (!app_.inPlay || !chain.takesTouch(event)) return false;
    // The first accepted touch removes the tutorial pointer for the rest of the showing.
    if (pointer_) {
        pointer_->destroy();
        pointer_.reset();
    }
    switch (event.phase) {
        case engine::TouchPhase::began:
            // This finger's last touch never ended: its chain is judged now.
            if (chain.held()) onFingerLifted();
            chain.hold(event.id);
            break;
        case engine::TouchPhase::moved:
            // A finger that has not started a chain draws nothing by moving.
            if (!chain.empty()) chain.drawToFinger({event.x, event.y});
            break;
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled:
            // The chain is let go at once but judged a moment later through pending_. A cancelled
            // touch is judged like a lifted one.
            chain.release();
            pending_.later(kFingerLiftDelay, [this] { onFingerLifted(); });
            break;
    }
    return false;
}

// The finger-lift step ---------------------------------------------------------------------

void ScenePlay::onFingerLifted() {
    // A chain counts with two or more entries, when it is not mixed up and the level is still in
    // play. The last test matters because the level can end between the lift and this delayed
    // step.
    auto& chain = *app_.chain;
    if (chain.dots.size() >= 2 && !chain.isMixedUp() && app_.inPlay) {
        // The place is read before scoring, since playing the chain may take the last dot off the
        // board.
        const auto lastDotAt = chain.dots.back()->getStageCoords();
        const auto move = scoring_.scoreChain();
        showPointsText(move.points, move.color, lastDotAt);
    }
    // Chains that did not count are emptied too, so the next one starts from nothing.
    chain.clear();
}

void ScenePlay::showPointsText(int points, int color, const engine::Point& at) {
    auto text = engine::EmbossedText::create(
        overlay_.get(), defaultFontText(app_, "+" + std::to_string(points), kPointsSize,
                                        GameplayUtils::getDotColor(color), at.x - kPointsLeft, at.y - kPointsAbove));
    text->setEmbossColor(colors::rgba255(0, 0, 0, 200), colors::none);
    // The rise is measured from text->y, which already includes the font correction. With no
    // correction, a dot at y 300 has its points start at 280 and end at 260, after 150 of delay
    // and 600 of movement.
    engine::TransitionOptions rise;
    rise.y = text->y - kPointsRise;
    rise.alpha = kPointsEndAlpha;
    rise.delay = kPointsRiseDelay;
    rise.time = kPointsRiseTime;
    rise.easing = engine::Easing::inQuad;
    pending_.animateAway(text, rise);
}

// Powerups ------------------------------------------------------------------------------

PowerupButtonBox* ScenePlay::powerupButton(int type) const {
    // Types count from 1 while the vector counts from 0.
    if (type < 1 || type > static_cast<int>(powerupButtons_.size())) return nullptr;
    return powerupButtons_[static_cast<std::size_t>(type - 1)].get();
}

void ScenePlay::onPowerupPressed(int type) {
    // A new deal would throw away the chain another finger is drawing.
    if (!app_.inPlay || app_.chain->held()) return;
    // Presses come from the footer's buttons, so the button exists whenever an action runs.
    auto* button = powerupButton(type);
    auto& progress = *app_.progress;
    switch (type) {
        case GameplayUtils::kPowerupTypeReshuffler:
            if (progress.getPowerupReshuffleCount() <= 0) return powerupShortage(*button);
            // The reshuffler is paid for before the board changes; the button is passed along with
            // the new count.
            progress.setPowerupReshuffleCount(progress.getPowerupReshuffleCount() - 1, button);
            app_.board->reshuffle(true);
            app_.analytics->logEvent("Used Reshuffler");
            return;
        case GameplayUtils::kPowerupTypePopper:
            // A second press leaves popper mode again. Entering takes nothing off the count here,
            // so leaving has nothing to give back.
            if (app_.inPopperMode) {
                app_.dot->exitPopperMode();
            } else if (progress.getPowerupPopCount() > 0) {
                app_.dot->enterPopperMode();
            } else {
                powerupShortage(*button);
            }
            return;
        case GameplayUtils::kPowerupTypeYinyang:
            if (progress.getPowerupYinyangCount() <= 0) return powerupShortage(*button);
            progress.setPowerupYinyangCount(progress.getPowerupYinyangCount() - 1, button);
            app_.board->yinYang();
            app_.analytics->logEvent("Used Yin Yang");
            return;
        default:
            return;
    }
}

// The answer to a press with none left: a sound and a shake, with the count and the board
// untouched.
void ScenePlay::powerupShortage(PowerupButtonBox& button) {
    app_.sounds->play("clang", 3);
    app_.utils->shakeGroup(button.ptr(), kShakeAmount);
}

// For the automation driver ------------------------------------------------------------------

std::optional<engine::Point> ScenePlay::cellCentre(int index) const {
    // The board group exists only between show and hide; outside that time there is no position to
    // give.
    if (!boardGroup_ || !app_.currentLevel) return std::nullopt;
    auto& utils = *app_.gameplayUtils;
    // Indices start at 1: a board of 7 columns and 8 rows accepts 1 to 56.
    if (index < 1 || index > utils.columns() * utils.rows()) return std::nullopt;
    auto cell = utils.getMatrixColumnRow(index);
    auto local = utils.cellCentre(cell.column, cell.row);
    // The cell centre is local to the board group, so this conversion adds where placeBoard put
    // the group.
    return boardGroup_->localToContent(local.x, local.y);
}

// A pointer may exist without being shown, so both are asked.
bool ScenePlay::pointerShown() const { return pointer_ && pointer_->shown(); }

}  // namespace glimmerly
