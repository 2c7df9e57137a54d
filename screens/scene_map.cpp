/*
 * Shows the level map as a row of pages, one per stage, in a single layer that slides sideways. On
 * entry show lists the data of every circle, builds the pages with a padlock, slides to the
 * player's page and starts the touch and frame listeners; hide undoes this. Other pages are built
 * only when the layer comes near them. offset_ is the position the pages are heading for and
 * restingOffset_ the one they last settled on, while the layer's x runs the opposite way. A tapped
 * circle or a level waiting to be shown ends in chooseLevel, which opens the briefing.
 */
#include "screens/scene_map.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/runtime.h"
#include "lib/buttons.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/catalogue_loader.h"
#include "meta/facebook_session.h"
#include "meta/friends_progress.h"
#include "meta/map_data.h"
#include "meta/progress.h"
#include "meta/level.h"
#include "screens/map_padlock.h"
#include "screens/popup_ready.h"
#include "screens/scenery.h"
#include "screens/screens_context.h"
#include "screens/star_images.h"

namespace glimmerly {

namespace {

constexpr engine::Color kLockedNumberColor{190 / 255.0f, 190 / 255.0f, 190 / 255.0f, 1};
constexpr engine::Color kUnlockedNumberColor{255 / 255.0f, 241 / 255.0f, 148 / 255.0f, 1};
constexpr float kNumberXOffset = 0.5f;
constexpr float kNumberSizeDivisor = 2.5f;
constexpr float kStarsBelow = 25;
constexpr float kPadlockRightOfSegment = 5;
constexpr float kComingSoonInset = 10, kComingSoonHeightDivisor = 5, kComingSoonRadius = 8;
constexpr float kComingSoonAlpha = 0.8f;
constexpr float kComingSoonFontSize = 28;
// The transition stash's key of the pages' slide.
constexpr const char* kSlideKey = "makeMapActive";

// Friends' faces around a circle: offsets and rotation for each of 1, 2 or 3 faces shown.
struct FacePlace {
    float dx, dy, rotation;
};
// Any count but 1 or 2 gets the table of three, so callers must pass no more than three faces, and
// addFaces returns early for none.
const std::vector<FacePlace>& facePlaces(std::size_t shown) {
    static const std::vector<FacePlace> one = {{0, -36, 0}};
    static const std::vector<FacePlace> two = {{15, -35, 10}, {-15, -35, -10}};
    static const std::vector<FacePlace> three = {{0, -36, 0}, {-27, -32, -15}, {27, -32, 15}};
    return shown == 1 ? one : shown == 2 ? two : three;
}

// The clouds that drift over the map: size, start edge, height, time of one leg, alpha.
struct MapCloud {
    Scenery::Cloud cloud;
    float alpha;
};

}  // namespace

// Both listeners capture this and must not outlive the scene. After hide the ids are 0 and nothing
// is left to remove here.
SceneMap::~SceneMap() {
    if (dragListener_) app_.runtime.removeTouchListener(dragListener_);
    if (frameListener_) app_.runtime.removeFrameListener(frameListener_);
}

SceneMap* SceneMap::onScreen(ScreensContext& app) {
    auto& scenes = app.runtime.scenes();
    return scenes.currentName() == kName ? dynamic_cast<SceneMap*>(scenes.current()) : nullptr;
}

// The order of creation is the order of drawing: the pages go over the background and clouds, but
// under the header, the lives and the back button, which stay in place while the pages slide.
void SceneMap::create(const nlohmann::json& params) {
    const Screen& screen = *app_.screen;
    engine::Group& group = view();
    Scenery scenery(app_, group);
    scenery.fillScreen("images/map_background.png");
    const MapCloud clouds[] = {
        {{Scenery::kBigCloud, Scenery::Edge::left, screen.quarterHeight, 32000}, 0.6f},
        {{Scenery::kSmallCloud, Scenery::Edge::right, screen.halfHeight, 37000}, 0.55f},
        {{Scenery::kSmallCloud, Scenery::Edge::left, screen.threeQuarterHeight, 45000}, 0.5f},
    };
    for (const auto& [cloud, alpha] : clouds) scenery.drift(cloud)->alpha = alpha;
    pagesLayer_ = engine::Group::create(&group);
    scenery.header();
    scenery.livesDisplay();
    app_.buttons->newBackButton(&group, [this] { app_.runtime.scenes().gotoScene("scene_title"); });
}

void SceneMap::show(engine::ScenePhase phase, const nlohmann::json& params) {
    if (phase != engine::ScenePhase::did) return;
    // The loading message has done its work; a failure message stays for its time.
    if (app_.toast->text() == CatalogueLoader::kLoadingText) app_.toast->hide();
    const int numLevels = static_cast<int>(app_.level->levels.size());
    // Rounds the number of levels up to whole pages and adds one for the "More coming soon" page.
    // One level more than a full page gives 2 + 1 = 3 pages.
    pages_.assign(static_cast<std::size_t>((numLevels + MapData::kLevelsPerPage - 1) / MapData::kLevelsPerPage + 1), {});
    listCircles();
    // Pages with a padlock are built at once, wherever they are: the map reports its padlock.
    // They are the last open stage before the lowest locked one, and any stage opened beyond.
    const int lowestLocked = app_.progress->lowestStageStillLocked();
    // If stages 1 and 2 are open and 3 is locked, this builds page 2. If stage 4 was also opened
    // on record and 5 is locked, the loop below builds page 4 too. locksNextStage turns down
    // numbers out of range, such as 0.
    if (locksNextStage(lowestLocked - 1)) buildPage(lowestLocked - 1);
    for (int stage : app_.progress->stagesOpenedOnRecord()) {
        if (stage > lowestLocked && locksNextStage(stage)) buildPage(stage);
    }
    dragListener_ = app_.runtime.addTouchListener([this](const engine::TouchEvent& event) { return onDrag(event); });
    showFirstPage();
    // The layer still stands at 0 and has just been sent towards offset_, so both ends of the
    // slide are built now and the frame listener adds the pages passed on the way. showFirstPage
    // must run before this, as it sets offset_.
    buildPagesAround(0);
    buildPagesAround(offset_);
    frameListener_ = app_.runtime.addFrameListener([this] { buildPagesAround(-pagesLayer_->x); });
    // Emptied as it is read, so that the next visit does not open the same level again. This has
    // to wait until showFirstPage has used the value to choose the page.
    if (app_.levelToAutoShow) chooseLevel(*std::exchange(app_.levelToAutoShow, std::nullopt));
}

// The listeners are removed before the pages, so neither a touch nor a frame reaches the map once
// its lists are cleared. Setting the ids to 0 tells the destructor that the work is done.
void SceneMap::hide(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::will) return;
    app_.utils->cancelAllTimersAndTransitions();
    if (dragListener_) app_.runtime.removeTouchListener(std::exchange(dragListener_, 0));
    if (frameListener_) app_.runtime.removeFrameListener(std::exchange(frameListener_, 0));
    removePages();
}

// Pages ---------------------------------------------------------------------------------

// What every circle of every page shows, built or not: the map's report lists them all.
void SceneMap::listCircles() {
    const MapData& map = *app_.mapData;
    for (int stage = 1; stage <= numPages(); ++stage) {
        for (int n = 1; n <= MapData::kLevelsPerPage; ++n) {
            CircleInfo info;
            info.level = MapData::getLevelIndex(stage, n);
            info.page = stage;
            info.unlocked = map.isUnlocked(stage, n);
            info.stars = app_.progress->getLevelProgress(info.level).stars;
            info.pulsing = info.unlocked && info.stars == 0;
            auto friends = app_.friendsProgress->getFriendsAtLevel(info.level);
            // Cut here and not when drawing, so that snapshot reports the same friends whose faces
            // appear.
            if (friends.size() > kMaxFacesPerLevel) friends.resize(kMaxFacesPerLevel);
            for (const auto& friendAtLevel : friends) info.friends.push_back(friendAtLevel.id);
            circles_.push_back(std::move(info));
        }
    }
}

void SceneMap::buildPagesAround(float offset) {
    const float shown = std::clamp(offset / app_.screen->screenWidth, -1.0f, static_cast<float>(numPages()));
    const int left = static_cast<int>(std::floor(shown)) + 1, right = static_cast<int>(std::ceil(shown)) + 1;
    for (int stage = left - 1; stage <= right + 1; ++stage) buildPage(stage);
}

// Does nothing for a page that already stands, which is why the frame listener can call it on
// every frame.
void SceneMap::buildPage(int stage) {
    if (stage < 1 || stage > numPages()) return;
    Page& page = pages_[static_cast<std::size_t>(stage - 1)];
    if (page.group) return;
    const bool locksNext = locksNextStage(stage);
    // Of several lock pages, the last is the one the map keeps.
    if (locksNext && (!lockPage_ || stage > *lockPage_)) lockPage_ = stage;
    page.group = engine::Group::create();
    pagesLayer_->insert(pagePosition(stage), page.group);
    // One layer for each kind of thing, made from back to front, so that a path of one level
    // cannot cross over the circle of another, and faces lie over stars.
    for (auto* layer : {&page.paths, &page.circles, &page.stars, &page.faces, &page.lock}) {
        *layer = engine::Group::create(page.group.get());
    }
    for (int n = 1; n <= MapData::kLevelsPerPage; ++n) buildLevel(page, stage, n);
    if (stage == numPages()) {
        addMoreComingSoon(page);
    } else if (locksNext) {
        addPadlock(page, stage);
    }
    page.group->x = static_cast<float>(stage - 1) * app_.screen->screenWidth;
}

bool SceneMap::locksNextStage(int stage) {
    return stage >= 1 && stage < numPages() && app_.progress->isStageUnlocked(stage) &&
           !app_.progress->isStageUnlocked(stage + 1);
}

// Pages stand in page order, the lock page in front of them all: its padlock overhangs the next page.
std::size_t SceneMap::pagePosition(int stage) const {
    // Added at the end, in front. Other pages count the built pages before them but leave out the
    // lock page, whose place does not follow its number. With 1 and 3 built and lock page 2 in
    // front, page 4 gets position 2, just behind the lock page.
    if (lockPage_ == stage) return pagesLayer_->numChildren();
    std::size_t position = 0;
    for (int before = 1; before < stage; ++before) {
        if (pages_[static_cast<std::size_t>(before - 1)].group && lockPage_ != before) ++position;
    }
    return position;
}

void SceneMap::buildLevel(Page& page, int stage, int n) {
    const MapData& map = *app_.mapData;
    const int level = MapData::getLevelIndex(stage, n);
    const CircleInfo& info = circles_[static_cast<std::size_t>(level - 1)];
    const auto at = map.getScreenCoords(stage, n);
    map.getIncomingLineDisplayObject(page.paths.get(), stage, n);
    map.getOutgoingLineDisplayObject(page.paths.get(), stage, n);

    auto circle = map.getCircleDisplayObject(page.circles.get(), stage, n, [this](int index) { chooseLevel(index); });
    const auto colour = circle->isUnlocked ? kUnlockedNumberColor : kLockedNumberColor;
    // The number is a child of the circle, so it stands where the circle is: (x + 0.5, y).
    engine::Text::create(circle.get(), defaultFontText(app_, std::to_string(level), map.circleSize / kNumberSizeDivisor,
                                                       colour, kNumberXOffset, 0));

    if (auto strip = getStarsImageForMap(page.stars.get(), static_cast<int>(info.stars))) {
        strip->x = at.x;
        strip->y = at.y + kStarsBelow;
    }
    if (info.pulsing) app_.utils->pulseToBigger(circle);
    addFaces(page, info, at.x, at.y);
}

void SceneMap::addFaces(Page& page, const CircleInfo& info, float x, float y) {
    if (info.friends.empty()) return;
    const auto& places = facePlaces(info.friends.size());
    for (std::size_t i = 0; i < info.friends.size(); ++i) {
        auto face = app_.fbUtils->getFacebookPicAsDisplayObject(page.faces.get(), info.friends[i], colors::orange);
        face->xScale = face->yScale = kFaceScale;
        face->x = x + places[i].dx;
        face->y = y + places[i].dy;
        face->rotation = places[i].rotation;
    }
}

// Made after the page's layers, directly in its group, so the panel lies over the circles, which
// show faintly through it.
void SceneMap::addMoreComingSoon(Page& page) {
    const Screen& screen = *app_.screen;
    auto panel = engine::RoundedRect::create(page.group.get(), screen.halfWidth, screen.halfHeight, screen.screenWidth - kComingSoonInset,
                                             screen.screenWidth / kComingSoonHeightDivisor, kComingSoonRadius);
    panel->setFillColor(colors::black);
    panel->alpha = kComingSoonAlpha;
    engine::Text::create(page.group.get(),
                         defaultFontText(app_, "More coming soon", kComingSoonFontSize, colors::white, screen.halfWidth, screen.halfHeight));
}

void SceneMap::addPadlock(Page& page, int stage) {
    const MapData& map = *app_.mapData;
    const auto last = map.getScreenCoords(stage, MapData::kLevelsPerPage);
    auto padlock = MapPadlock::create(app_, page.lock.get(), stage + 1,
                                      last.x + map.circleSpacingX / 2 + kPadlockRightOfSegment, last.y);
    // Several pages can carry a padlock, but only the one on lockPage_ is remembered for the
    // report.
    if (lockPage_ == stage) padlock_ = padlock;
    const int lastLevel = MapData::getLevelIndex(stage, MapData::kLevelsPerPage);
    // The padlock stays inactive until the last level of its own page has a star.
    if (app_.progress->getLevelProgress(lastLevel).stars <= 0) return;
    ScreensContext& app = app_;
    // Captures the app and not this scene, so the callback does not depend on the scene object
    // still being there. Going to the map again makes show rebuild the pages with the stage open.
    padlock->activate([&app] { app.runtime.scenes().gotoScene(kName); });
    // This happens when a later stage was opened on record while an earlier one is still locked:
    // the padlock on page 4 stands for stage 5, but the lowest locked stage may be 3.
    const int lowest = app_.progress->lowestStageStillLocked();
    if (lowest != stage + 1) {
        LogOptions options;
        options.textColor = colors::red;
        options.pos = 1;
        app_.log->show("stageNeedingToBeUnlocked ~= " + std::to_string(lowest), options);
    }
}

void SceneMap::removePages() {
    if (pages_.empty()) {
        app_.log->show("ERROR: maps was nil");
        return;
    }
    for (auto page = pages_.rbegin(); page != pages_.rend(); ++page) {
        if (page->group) page->group->removeSelf();
    }
    pages_.clear();
    circles_.clear();
    // The next show starts its slide from the first page again.
    pagesLayer_->x = 0;
}

// Moving between pages ----------------------------------------------------------------------

void SceneMap::showFirstPage() {
    const int target = app_.levelToAutoShow ? *app_.levelToAutoShow
                                            : static_cast<int>(app_.progress->getNumLevelsFinished()) + 1;
    int page = (target - 1) / MapData::kLevelsPerPage + 1;
    if (!app_.progress->isStageUnlocked(page)) --page;
    if (page < 1 || page > numPages()) {
        app_.log->print("ERROR currentMapShowing = " + std::to_string(page));
        return;
    }
    offset_ = static_cast<float>(page - 1) * app_.screen->screenWidth;
    // A page further along gets a longer slide, within the two limits. offset_ must be set
    // already, as slideTo takes its target from it.
    slideTo(std::clamp(page * kFirstSlidePerPageMs, kFirstSlideMinMs, kFirstSlideMaxMs));
    restingOffset_ = offset_;
}

// The pages stand at their rest positions in one layer, which slides.
void SceneMap::slideTo(double time) {
    engine::TransitionOptions options;
    options.x = -offset_;
    options.time = time;
    options.easing = engine::Easing::outBack;
    app_.utils->transitionStash[kSlideKey] = engine::transition::to(pagesLayer_, options);
}

// A finger on the pages takes them over from a slide still under way.
void SceneMap::stopSliding() {
    auto& stash = app_.utils->transitionStash;
    if (auto it = stash.find(kSlideKey); it != stash.end()) it->second.cancel();
}

// Touches that nothing on the map took: the swipe between pages.
bool SceneMap::onDrag(const engine::TouchEvent& event) {
    if (dragFinger_ && *dragFinger_ != event.id) return false;
    switch (event.phase) {
        case engine::TouchPhase::began:
            dragFinger_ = event.id;
            dragStart_ = event.x;
            return true;
        case engine::TouchPhase::moved: {
            dragFinger_ = event.id;
            if (!dragStart_) dragStart_ = event.x;
            stopSliding();
            const float moved = event.x - *dragStart_;
            // A finger going from 200 to 170 moves the layer by -30 and offset_ by +30, towards
            // the next page. dragStart_ then follows the finger, so each event adds only its own
            // step.
            pagesLayer_->x += moved;
            offset_ -= moved;
            dragStart_ = event.x;
            return true;
        }
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled:
            releaseDrag();
            return true;
    }
    return false;
}

void SceneMap::releaseDrag() {
    const float width = app_.screen->screenWidth;
    const float max = static_cast<float>(numPages() - 1) * width;
    bool turned = false;
    // The two edges are tested first, so a pull beyond the first or last page falls back without a
    // sound. Between them the drag is measured from restingOffset_, so one release turns at most
    // one page, and a drag of no more than kPageTurnDrag slides back.
    if (offset_ <= 0) {
        offset_ = 0;
    } else if (offset_ >= max) {
        offset_ = max;
    } else if (restingOffset_ - offset_ > kPageTurnDrag) {
        offset_ = restingOffset_ - width;
        turned = true;
    } else if (restingOffset_ - offset_ < -kPageTurnDrag) {
        offset_ = restingOffset_ + width;
        turned = true;
    } else {
        offset_ = restingOffset_;
    }
    if (turned) {
        // With a width of 320, an offset of 640 gives page 3. Pages beyond kMaxBeep share its
        // beep.
        const int page = static_cast<int>(std::lround(offset_ / width)) + 1;
        app_.sounds->playEntry("dotBeeps", std::min(page, kMaxBeep), 3);
    }
    slideTo(kSlideMs);
    restingOffset_ = offset_;
    dragStart_.reset();
    dragFinger_.reset();
}

// Serves both a tapped circle and the automatic opening. The current level must be set first,
// because the briefing is built from it; if no level is found, it is left empty and no popup
// opens.
void SceneMap::chooseLevel(int levelIndex) {
    app_.currentLevel = app_.level->getLevel(levelIndex);
    if (app_.currentLevel) app_.popupReady->show(&view());
}

// Driver ----------------------------------------------------------------------------------

nlohmann::json SceneMap::snapshot() const {
    auto circles = nlohmann::json::array();
    for (const auto& c : circles_) {
        circles.push_back({{"level", c.level},
                           {"page", c.page},
                           {"unlocked", c.unlocked},
                           {"stars", c.stars},
                           {"pulsing", c.pulsing},
                           {"friends", c.friends}});
    }
    // padlock_ does not keep the padlock alive, so once its page is removed the report gives null
    // for it.
    auto padlock = padlock_.lock();
    return {{"pages", numPages()},
            {"currentPage", offset_ / app_.screen->screenWidth + 1},
            {"offset", offset_},
            {"restingOffset", restingOffset_},
            {"lockPage", lockPage_ ? nlohmann::json(*lockPage_) : nlohmann::json()},
            {"padlock", padlock ? nlohmann::json{{"stage", padlock->stage()}, {"active", padlock->active()}}
                                : nlohmann::json()},
            {"circles", std::move(circles)}};
}

}  // namespace glimmerly
