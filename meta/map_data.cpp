/*
 * Works out where levels and path segments stand on a map page and builds their display objects. A
 * stage number picks one of the prepared layouts, whose grid places give both the screen positions
 * and the side from which the trail enters each level. Whether a level is unlocked then chooses
 * between full and empty circles and between solid and dashed segments, and only unlocked circles
 * listen for touches. That state is read when an object is built, so objects already on the map do
 * not follow later progress.
 */
#include "meta/map_data.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "lib/colors.h"
#include "lib/screen.h"
#include "lib/sounds.h"
#include "meta/meta_context.h"
#include "meta/progress.h"
#include "meta/level.h"

namespace glimmerly {

namespace {

using Layout = MapData::Layout;

// The three trail shapes: (column, row, line style into the level). Each level is a
// neighbour of the one before it; each shape ends in the row where the next begins.
constexpr Layout kShapeA = {{{1, 5, 5}, {2, 5, 5}, {3, 5, 3}, {3, 4, 2}, {2, 4, 2}, {1, 4, 3}, {1, 3, 4}, {1, 2, 5},
                             {1, 1, 3}, {2, 1, 2}, {2, 2, 2}, {2, 3, 3}, {3, 3, 3}, {3, 2, 2}, {3, 1, 3}}};
// Starts in row 1, where shape A ends, and ends in row 3, where shape C starts.
constexpr Layout kShapeB = {{{1, 1, 5}, {2, 1, 4}, {3, 1, 2}, {3, 2, 2}, {2, 2, 3}, {1, 2, 2}, {1, 3, 4}, {1, 4, 5},
                             {1, 5, 3}, {2, 5, 5}, {3, 5, 3}, {3, 4, 2}, {2, 4, 3}, {2, 3, 3}, {3, 3, 2}}};
// Ends in row 5, where shape A starts. Since 18 is a multiple of 3, the trail also joins up when
// stage 19 goes back to layout 1.
constexpr Layout kShapeC = {{{1, 3, 5}, {2, 3, 3}, {2, 2, 2}, {1, 2, 5}, {1, 1, 3}, {2, 1, 4}, {3, 1, 2}, {3, 2, 2},
                             {3, 3, 5}, {3, 4, 2}, {2, 4, 3}, {1, 4, 2}, {1, 5, 3}, {2, 5, 3}, {3, 5, 2}}};
// Where the later copies of shape A differ from layout 1: level 2's line style.
constexpr int kLaterShapeALevel2Style = 3;

std::array<Layout, MapData::kNumLayouts> makeLayouts() {
    std::array<Layout, MapData::kNumLayouts> layouts;
    for (int number = 1; number <= MapData::kNumLayouts; ++number) {
        const Layout* shapes[] = {&kShapeA, &kShapeB, &kShapeC};
        Layout layout = *shapes[(number - 1) % 3];
        // Layouts 1, 4, 7, 10, 13 and 16 are shape A, and all of them but the first get the other
        // style. layout[1] is level 2, as the array counts from 0.
        if ((number - 1) % 3 == 0 && number > 1) layout[1].lineStyle = kLaterShapeALevel2Style;
        layouts[static_cast<std::size_t>(number - 1)] = layout;
    }
    return layouts;
}

// File names count from 1 but positions from 0, so line style s is found at s - 1: style 3 is
// files[2], whose name ends in 3.png.
std::vector<std::string> numbered(const std::string& stem, int count) {
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i) files.push_back(stem + std::to_string(i) + ".png");
    return files;
}

// Takes any stage, but n must be 1 to 15, as the array access checks nothing.
const MapData::Place& placeOf(int stage, int n) {
    return MapData::layout(MapData::layoutNumberOfStage(stage))[static_cast<std::size_t>(n - 1)];
}

// Touch state of one circle: a choice is pending from the press until the finger slides
// away or lifts.
struct ChoiceState {
    bool pending = false;
    float startX = 0;
};

}  // namespace

std::shared_ptr<MapCircle> MapCircle::create(engine::Group* parent) {
    std::shared_ptr<MapCircle> circle(new MapCircle());
    engine::parentOrStage(parent).insert(circle);
    return circle;
}

const Layout& MapData::layout(int number) {
    // Built on the first call and kept for the whole run, so returned references stay valid. A
    // number out of range takes the nearest layout: 0 gives layout 1 and 20 gives layout 18.
    static const auto layouts = makeLayouts();
    return layouts[static_cast<std::size_t>(std::clamp(number, 1, kNumLayouts) - 1)];
}

int MapData::layoutNumberOfStage(int stage) {
    // The second remainder brings negative stages into range: -1 gives 17. Stage 19 gives 1, while
    // 18 and 36 give 0, which stands for layout 18.
    const int number = ((stage % kNumLayouts) + kNumLayouts) % kNumLayouts;
    return number == 0 ? kNumLayouts : number;
}

MapData::MapData(MetaContext& app)
    : circlesFull(kNumLayouts, "images/map_circle_full.png"),
      circlesEmpty(kNumLayouts, "images/map_circle_empty.png"),
      horizontalLinesFull(numbered("images/path_horizontal_", kNumLineStyles)),
      horizontalLinesDashed(numbered("images/path_horizontal_dashed_", kNumLineStyles)),
      verticalLinesFull(numbered("images/path_vertical_", kNumLineStyles)),
      verticalLinesDashed(numbered("images/path_vertical_dashed_", kNumLineStyles)),
      app_(app) {
    const Screen& screen = *app.screen;
    // On a 350 by 480 screen the spacings are 400 / 4 = 100 and 480 / 6 = 80, and the circle size
    // is 80 / 1.7, about 47. Taking the smaller spacing keeps neighbouring circles apart in both
    // directions.
    circleSpacingX = (screen.screenWidth + 50) / 4;
    circleSpacingY = screen.screenHeight / 6;
    circleSize = std::min(circleSpacingX, circleSpacingY) / 1.7f;
}

bool MapData::isUnlocked(int stage, int n) const {
    // With 17 levels finished the limit is index 18, which is level 3 of stage 2. n may be 16
    // here, as the outgoing segment asks, because no layout place is looked up.
    const int index = getLevelIndex(stage, n);
    return index <= app_.progress->getNumLevelsFinished() + 1 &&
           index <= static_cast<int>(app_.level->levels.size()) && app_.progress->isStageUnlocked(stage);
}

engine::Point MapData::getScreenCoords(int stage, int n) const {
    const Place& place = placeOf(stage, n);
    const Screen& screen = *app_.screen;
    // Column 2 and row 3 are the middle of the grid, so column 1, row 5 lies one spacing to the
    // left of the centre and two spacings below it, plus the shift of 10.
    return {screen.halfWidth + (place.column - 2) * circleSpacingX, screen.halfHeight + 10 + (place.row - 3) * circleSpacingY};
}

int MapData::getIncomingLinePosition(int stage, int n) {
    // The first level has no earlier place on its page to compare with, and n - 1 would be out of
    // range. The trail comes in from the page before, except on stage 1, where it begins.
    if (n == 1) return stage == 1 ? kLinePositionNone : kLinePositionLeft;
    const Place& here = placeOf(stage, n);
    const Place& before = placeOf(stage, n - 1);
    // In shape A, level 4 (column 3, row 4) follows level 3 (column 3, row 5), so its segment lies
    // below; level 5 (column 2, row 4) follows from column 3, so its segment lies to the right.
    if (here.row == before.row) return before.column < here.column ? kLinePositionLeft : kLinePositionRight;
    return before.row > here.row ? kLinePositionBelow : kLinePositionTop;
}

int MapData::getOutgoingLinePosition(int stage, int n) {
    return n == kLevelsPerPage ? kLinePositionRight : kLinePositionNone;
}

std::shared_ptr<MapCircle> MapData::getCircleDisplayObject(engine::Group* group, int stage, int n,
                                                           std::function<void(int)> onChosen) const {
    auto circle = MapCircle::create(group);
    circle->mapNumber = stage;
    circle->levelNumber = n;
    circle->levelIndex = getLevelIndex(stage, n);
    circle->isUnlocked = isUnlocked(stage, n);
    const auto& files = circle->isUnlocked ? circlesFull : circlesEmpty;
    const auto layoutIndex = static_cast<std::size_t>(layoutNumberOfStage(stage) - 1);
    circle->image = engine::Image::create(circle.get(), {files[layoutIndex], engine::BaseDir::resources,
                                                         circleSize, circleSize});
    const auto at = getScreenCoords(stage, n);
    circle->x = at.x;
    circle->y = at.y;
    // A locked circle takes no touch at all: it goes on to the map's drag.
    if (circle->isUnlocked) attachChoice(circle, std::move(onChosen));
    return circle;
}

void MapData::attachChoice(const std::shared_ptr<MapCircle>& circle, std::function<void(int)> onChosen) const {
    circle->name = "level_" + std::to_string(circle->levelIndex);
    auto state = std::make_shared<ChoiceState>();
    // The circle holds this listener, so a strong pointer in it would be a cycle that keeps the
    // circle alive for good.
    std::weak_ptr<MapCircle> weak = circle;
    MetaContext& app = app_;
    circle->setTouchListener([&app, weak, state, onChosen = std::move(onChosen)](const engine::TouchEvent& event) {
        auto self = weak.lock();
        if (!self) return false;
        auto& runtime = app.runtime;
        auto letGo = [&] {
            state->pending = false;
            // Ends the hold on this finger that the press took; otherwise its later events would
            // still be directed at the circle.
            runtime.setFocus(nullptr, event.id);
            self->image->fillColor = colors::white;
        };
        switch (event.phase) {
            case engine::TouchPhase::began:
                app.sounds->playFast("_button_click_fast");
                runtime.setFocus(self.get(), event.id);
                self->image->fillColor = colors::gray;
                state->pending = true;
                state->startX = event.x;
                return true;
            case engine::TouchPhase::moved:
                if (!state->pending) return false;
                // Only sideways movement counts. From a press at 100, a move to 112 keeps the
                // choice and a move to 113 drops it; returning false then leaves the touch to the
                // map, and with pending cleared the later events are refused too.
                if (std::fabs(event.x - state->startX) > kChoiceSlop) {
                    letGo();
                    return false;
                }
                return true;
            case engine::TouchPhase::ended:
                if (!state->pending) return false;
                // The press is undone before the callback runs, so focus and colour are already
                // restored whatever the callback does to the map.
                letGo();
                onChosen(self->levelIndex);
                return true;
            case engine::TouchPhase::cancelled:
                if (!state->pending) return false;
                letGo();
                return true;
        }
        return false;
    });
}

std::shared_ptr<engine::Image> MapData::getIncomingLineDisplayObject(engine::Group* group, int stage, int n) const {
    const int position = getIncomingLinePosition(stage, n);
    if (position == kLinePositionNone) return nullptr;
    const int style = placeOf(stage, n).lineStyle;
    // A style outside 1 to 5 falls back to 1, since it becomes an index into the file lists. The
    // segment follows the lock of the level it leads into, so a solid one meets a full circle.
    return lineDisplayObject(group, stage, n, position, style >= 1 && style <= kNumLineStyles ? style : 1,
                             isUnlocked(stage, n));
}

std::shared_ptr<engine::Image> MapData::getOutgoingLineDisplayObject(engine::Group* group, int stage, int n) const {
    // For level 15 of stage 2 the test below uses n = 16, index 31, which is also level 1 of stage
    // 3; the stage lock it reads is that of stage 2.
    const int position = getOutgoingLinePosition(stage, n);
    if (position == kLinePositionNone) return nullptr;
    // Reached once the next stage's first level could be played, whatever that stage's lock.
    return lineDisplayObject(group, stage, n, position, kOutgoingLineStyle, isUnlocked(stage, kLevelsPerPage + 1));
}

std::shared_ptr<engine::Image> MapData::lineDisplayObject(engine::Group* group, int stage, int n, int position,
                                                          int style, bool reached) const {
    const bool horizontal = position == kLinePositionLeft || position == kLinePositionRight;
    const auto& files = horizontal ? (reached ? horizontalLinesFull : horizontalLinesDashed)
                                   : (reached ? verticalLinesFull : verticalLinesDashed);
    engine::ImageOptions options;
    options.file = files[static_cast<std::size_t>(style - 1)];
    // Length runs along the trail: a horizontal segment is 64 by 25, a vertical one 25 by 64.
    options.width = horizontal ? kLineLength : kLineThickness;
    options.height = horizontal ? kLineThickness : kLineLength;
    auto segment = engine::Image::create(group, options);
    auto at = getScreenCoords(stage, n);
    switch (position) {
        // Half a spacing from the level's centre is the midpoint between two neighbouring circles,
        // where the segment is centred.
        case kLinePositionLeft: at.x -= circleSpacingX / 2; break;
        case kLinePositionRight: at.x += circleSpacingX / 2; break;
        case kLinePositionBelow: at.y += circleSpacingY / 2; break;
        case kLinePositionTop: at.y -= circleSpacingY / 2; break;
    }
    segment->x = at.x;
    segment->y = at.y;
    return segment;
}

}  // namespace glimmerly
