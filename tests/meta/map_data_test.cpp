// The map layout: the page layouts and their trail, where circles and segments stand on a
// 320 by 480 screen, which look each takes, and a circle's touch.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/colors.h"
#include "meta/map_data.h"
#include "meta/progress.h"
#include "meta/level.h"
#include "started_app.h"

namespace {

using glimmerly::MapData;
using nlohmann::json;

// The layouts repeat every 18 stages, (stage - 1) % 18 + 1: stage 18 gives 18, stage 19 gives 1
// and stage 36 gives 18 again.
TEST(MapLayout, EachStageUsesItsLayoutFromEighteen) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {18, 18}, {19, 1}, {20, 2}, {36, 18}, {37, 1}};
    for (auto [stage, layout] : cases) EXPECT_EQ(MapData::layoutNumberOfStage(stage), layout) << stage;
}

TEST(MapLayout, EveryLayoutIsOneTrailAcrossTheGridThatRunsOnIntoTheNext) {
    for (int number = 1; number <= MapData::kNumLayouts; ++number) {
        // Adds the layout number to any failure below, as most of these checks do not print it.
        SCOPED_TRACE(number);
        const auto& layout = MapData::layout(number);
        std::set<std::pair<int, int>> places;
        for (std::size_t n = 0; n < layout.size(); ++n) {
            const auto& place = layout[n];
            EXPECT_TRUE(place.column >= 1 && place.column <= 3 && place.row >= 1 && place.row <= 5);
            EXPECT_TRUE(place.lineStyle >= 1 && place.lineStyle <= MapData::kNumLineStyles);
            places.insert({place.column, place.row});
            if (n > 0) {
                const auto& before = layout[n - 1];
                // A column step plus a row step of exactly 1 means a direct neighbour, so no
                // segment runs diagonally or skips a cell. The index n is 0-based, hence n + 1 in
                // the message.
                EXPECT_EQ(std::abs(place.column - before.column) + std::abs(place.row - before.row), 1) << "level " << n + 1;
            }
        }
        // The grid has 3 * 5 = 15 places, so fifteen different ones mean that no place is left
        // empty.
        EXPECT_EQ(places.size(), 15u);
        EXPECT_EQ(layout.front().column, 1);
        EXPECT_EQ(layout.back().column, 3);
        // The trail leaves on the right in the same row in which the next page takes it up on the
        // left. The modulo sends the last layout back to layout 1.
        const auto& next = MapData::layout(number % MapData::kNumLayouts + 1);
        EXPECT_EQ(layout.back().row, next.front().row);
    }
}

// Index 1 is level 2. Layout 1 has line style 5 there and the copies have 3; every other place
// must match in full, so an edit to the first shape has to be made in all of them.
TEST(MapLayout, TheLaterCopiesOfTheFirstShapeDifferOnlyInLevelTwosLine) {
    const auto& first = MapData::layout(1);
    EXPECT_EQ(first[1].lineStyle, 5);
    for (int number : {4, 7, 10, 13, 16}) {
        const auto& later = MapData::layout(number);
        for (std::size_t n = 0; n < first.size(); ++n) {
            EXPECT_EQ(later[n].column, first[n].column);
            EXPECT_EQ(later[n].row, first[n].row);
            EXPECT_EQ(later[n].lineStyle, n == 1 ? 3 : first[n].lineStyle) << number << " level " << n + 1;
        }
    }
}

// The position says on which side of its circle a segment lies. Level 4 at (3,4) follows level 3
// at (3,5), and row 5 is the lower one, so its segment is below; level 11 at (2,2) follows (2,1),
// so its segment is on top.
TEST(MapLayout, IncomingSegmentsComeFromThePreviousLevel) {
    // Shape A: 1 (1,5), 2 (2,5), 3 (3,5), 4 (3,4), 5 (2,4), ... 9 (1,1), 10 (2,1), 11 (2,2).
    EXPECT_EQ(MapData::getIncomingLinePosition(1, 1), MapData::kLinePositionNone);
    EXPECT_EQ(MapData::getIncomingLinePosition(4, 1), MapData::kLinePositionLeft);  // from the page before
    EXPECT_EQ(MapData::getIncomingLinePosition(1, 2), MapData::kLinePositionLeft);
    EXPECT_EQ(MapData::getIncomingLinePosition(1, 4), MapData::kLinePositionBelow);
    EXPECT_EQ(MapData::getIncomingLinePosition(1, 5), MapData::kLinePositionRight);
    EXPECT_EQ(MapData::getIncomingLinePosition(1, 11), MapData::kLinePositionTop);
    // Each level has the segment leading to it, so only the last level of a page needs one leading
    // out; the others would draw it twice.
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(MapData::getOutgoingLinePosition(1, n),
                  n == 15 ? MapData::kLinePositionRight : MapData::kLinePositionNone);
}

class MapDataTest : public testing_support::StartedAppTest {
protected:
    const MapData& map() const { return *app.mapData; }

    // Builds count valid levels, which sets how far the map can go whatever the progress says.
    void catalogueOf(int count) {
        json levels = json::array();
        for (int n = 1; n <= count; ++n)
            levels.push_back({{"name", "L"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}});
        app.level->buildCatalogue(levels);
    }

    // Adds to the levels already finished rather than setting the number: finish(15) followed by
    // finish(30) makes 45.
    void finish(int levels) {
        for (int n = 0; n < levels; ++n) app.progress->incrementNumLevelsFinished();
    }

    // Gives "none" for a null image, so a segment that was not made shows up as a failed
    // comparison instead of a crash.
    std::string file(const std::shared_ptr<engine::Image>& image) const { return image ? image->file() : "none"; }

    // The map functions take a plain pointer, so the fixture keeps the group alive for the length
    // of the test.
    std::shared_ptr<engine::Group> group = engine::Group::create();
};

TEST_F(MapDataTest, CirclesStandOnTheGridOfTheScreen) {
    EXPECT_FLOAT_EQ(map().circleSpacingX, 92.5f);
    EXPECT_FLOAT_EQ(map().circleSpacingY, 80);
    EXPECT_NEAR(map().circleSize, 47.06, 0.01);
    // Sets collapse equal coordinates, so three stages with different layouts must still give only
    // three x and five y values. The middle column is at 160, half of 320, and the others 92.5 to
    // either side; the rows are 80 apart.
    std::set<float> xs, ys;
    for (int stage = 1; stage <= 3; ++stage)
        for (int n = 1; n <= 15; ++n) {
            auto at = map().getScreenCoords(stage, n);
            xs.insert(at.x);
            ys.insert(at.y);
        }
    EXPECT_EQ(xs, (std::set<float>{67.5f, 160, 252.5f}));
    EXPECT_EQ(ys, (std::set<float>{90, 170, 250, 330, 410}));
}

// The 60 levels make four stages of 15. With 15 finished, level 16 is next, which is the first of
// stage 2, so both halves of the way there are solid.
TEST_F(MapDataTest, TheWayIntoTheNextStageIsSolidOnceItsFirstLevelCouldBePlayed) {
    catalogueOf(60);
    finish(15);
    const auto solidOut = map().getOutgoingLineDisplayObject(group.get(), 1, 15);
    EXPECT_EQ(file(solidOut), "images/path_horizontal_4.png");
    // The outgoing segment is centred half a column spacing to the right of the last circle, 252.5
    // + 46.25 = 298.75, and in the same row.
    EXPECT_FLOAT_EQ(solidOut->x, 252.5f + 92.5f / 2);
    EXPECT_FLOAT_EQ(solidOut->y, 90);
    EXPECT_TRUE(map().isUnlocked(2, 1));
    EXPECT_EQ(file(map().getIncomingLineDisplayObject(group.get(), 2, 1)), "images/path_horizontal_5.png");

    // Stage 4 is locked: the way out of stage 3 is solid all the same, but the first
    // level of stage 4 is an empty circle behind a dashed segment.
    finish(30);
    EXPECT_EQ(file(map().getOutgoingLineDisplayObject(group.get(), 3, 15)), "images/path_horizontal_4.png");
    EXPECT_FALSE(map().isUnlocked(4, 1));
    EXPECT_EQ(map().getCircleDisplayObject(group.get(), 4, 1, {})->image->file(), "images/map_circle_empty.png");
    EXPECT_EQ(file(map().getIncomingLineDisplayObject(group.get(), 4, 1)), "images/path_horizontal_dashed_5.png");
}

// Touches go through the runtime at screen positions, as a finger's would, so the hit test of the
// circle is covered as well. The circle is gray while pressed and white again once the press ends
// or is given up.
TEST_F(MapDataTest, APressChoosesItsLevelUnlessTheFingerSlidesMoreThanTwelvePointsSideways) {
    catalogueOf(3);
    std::vector<int> chosen;
    auto circle = map().getCircleDisplayObject(group.get(), 1, 1, [&](int index) { chosen.push_back(index); });
    EXPECT_EQ(circle->name, "level_1");
    const float x = circle->x, y = circle->y;
    auto touch = [&](engine::TouchPhase phase, float atX, float atY) { t.runtime->dispatchTouch(phase, atX, atY); };

    touch(engine::TouchPhase::began, x, y);
    EXPECT_EQ(circle->image->fillColor, glimmerly::colors::gray);
    touch(engine::TouchPhase::moved, x + 12, y + 20);  // 12 sideways and any distance up or down
    touch(engine::TouchPhase::ended, x + 12, y + 20);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(circle->image->fillColor, glimmerly::colors::white);

    // At 13 points the press is given up during the move, before the finger is lifted; the later
    // end must then choose nothing, so chosen still holds the single 1.
    touch(engine::TouchPhase::began, x, y);
    touch(engine::TouchPhase::moved, x - 13, y);
    EXPECT_EQ(circle->image->fillColor, glimmerly::colors::white);
    touch(engine::TouchPhase::ended, x - 13, y);
    EXPECT_EQ(chosen, std::vector<int>{1});

    // A locked circle takes no touch at all.
    auto locked = map().getCircleDisplayObject(group.get(), 1, 3, [&](int index) { chosen.push_back(index); });
    // Level 3 is in the catalogue of three, so it is the missing progress that locks it.
    EXPECT_FALSE(locked->hasTouchListener());
}

// A circle is full only if the level exists and progress has reached it. With one level finished,
// level 2 is open and level 3 is not.
TEST_F(MapDataTest, ALevelBeyondTheCatalogueOrTheLevelsFinishedIsAnEmptyCircleBehindADashedSegment) {
    catalogueOf(3);
    finish(1);
    EXPECT_EQ(map().getCircleDisplayObject(group.get(), 1, 2, {})->image->file(), "images/map_circle_full.png");
    EXPECT_EQ(file(map().getIncomingLineDisplayObject(group.get(), 1, 2)), "images/path_horizontal_5.png");
    EXPECT_EQ(map().getCircleDisplayObject(group.get(), 1, 3, {})->image->file(), "images/map_circle_empty.png");
    EXPECT_EQ(file(map().getIncomingLineDisplayObject(group.get(), 1, 3)), "images/path_horizontal_dashed_3.png");
    // Six levels are finished by now, enough for level 4, but the catalogue ends at 3 and so it
    // stays empty.
    finish(5);
    EXPECT_EQ(map().getCircleDisplayObject(group.get(), 1, 4, {})->image->file(), "images/map_circle_empty.png");
    const auto vertical = map().getIncomingLineDisplayObject(group.get(), 1, 4);
    EXPECT_EQ(file(vertical), "images/path_vertical_dashed_2.png");
    // Halfway between level 4 in row 4, at y 330, and level 3 in row 5, at y 410.
    EXPECT_FLOAT_EQ(vertical->y, 330 + 40);
    EXPECT_EQ(map().getIncomingLineDisplayObject(group.get(), 1, 1), nullptr);
}

}  // namespace
