// The map's pieces that a player cannot see through the driver: where friends' faces
// stand, the on-screen notes when the map's pictures of progress disagree, and that
// nothing of the map outlives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/log.h"
#include "lib/popups.h"
#include "lib/saver.h"
#include "meta/friends_progress.h"
#include "meta/map_data.h"
#include "meta/progress.h"
#include "meta/level.h"
#include "screens/scene_map.h"
#include "screens/star_images.h"
#include "test_app.h"

namespace {

using glimmerly::SceneMap;
using nlohmann::json;

// Friends standing at levels, as the social features will report them.
class FriendsAt final : public glimmerly::FriendsProgress {
public:
    explicit FriendsAt(std::map<int, std::vector<std::string>> atLevel) : atLevel_(std::move(atLevel)) {}
    bool isDataStale() const override { return false; }
    void getFriendsProgress(std::function<void()> onSuccess, std::function<void()>) override { onSuccess(); }
    std::vector<Entry> getFriendsAtLevel(int levelIndex) const override {
        std::vector<Entry> entries;
        if (auto it = atLevel_.find(levelIndex); it != atLevel_.end())
            for (const auto& id : it->second) entries.push_back({id, levelIndex - 1});
        return entries;
    }

private:
    std::map<int, std::vector<std::string>> atLevel_;
};

class SceneMapTest : public ::testing::Test {
protected:
    // Starts the game for a player who won the first `finished` levels, one star each,
    // with a catalogue of `levels` and these stages opened with tickets.
    void launch(int levels, int finished, const std::vector<int>& unlocked = {}) {
        json won = json::object();
        for (int n = 1; n <= finished; ++n) won[std::to_string(n)] = {{"best", 100}, {"stars", 1}, {"when", 1}, {"avwr", 147}};
        json stages = json::object();
        for (int stage : unlocked) stages[std::to_string(stage)] = {{"unlocked", true}};
        glimmerly::Saver(t.documents.path(), app.config.saveDigestPrefix, app.config.saveDigestSuffix)
            .save({{"numLevelsFinished", finished}, {"levels", won}, {"stages", stages}}, "scores.txt");
        app.start();
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_title"; }));
        app.popups->popOffAll();
        json list = json::array();
        for (int n = 1; n <= levels; ++n)
            list.push_back({{"name", "L"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}});
        app.level->buildCatalogue(list);
    }

    SceneMap& openMap() {
        t.runtime->scenes().gotoScene(SceneMap::kName);
        t.step(1300);
        return *SceneMap::onScreen(app);
    }

    // The faces around a circle: their offsets from it, their turns and their scale.
    std::vector<std::vector<float>> facesAround(int level) {
        const auto at = app.mapData->getScreenCoords((level - 1) / 15 + 1, (level - 1) % 15 + 1);
        std::vector<std::vector<float>> faces;
        for (const auto* face : faceGroups(t.runtime->scenes().current()->view())) {
            if (std::abs(face->y - at.y) > 40 || std::abs(face->x - at.x) > 30) continue;
            faces.push_back({face->x - at.x, face->y - at.y, face->rotation, face->xScale});
        }
        return faces;
    }

    // Friends' pictures are the groups shown at half scale.
    static std::vector<const engine::DisplayObject*> faceGroups(const engine::Group& group) {
        std::vector<const engine::DisplayObject*> found;
        for (const auto& child : group.children()) {
            if (!child->isGroup()) continue;
            if (child->xScale == 0.5f) found.push_back(child.get());
            auto inner = faceGroups(static_cast<const engine::Group&>(*child));
            found.insert(found.end(), inner.begin(), inner.end());
        }
        return found;
    }

    // The levels whose circles are on the map's pages now.
    static std::vector<int> builtCircles(const engine::Group& group) {
        std::vector<int> levels;
        for (const auto& child : group.children()) {
            if (const auto* circle = dynamic_cast<const glimmerly::MapCircle*>(child.get())) {
                levels.push_back(circle->levelIndex);
            } else if (child->isGroup()) {
                auto inner = builtCircles(static_cast<const engine::Group&>(*child));
                levels.insert(levels.end(), inner.begin(), inner.end());
            }
        }
        std::sort(levels.begin(), levels.end());
        return levels;
    }
    std::vector<int> builtCircles() { return builtCircles(t.runtime->scenes().current()->view()); }

    bool logShows(const std::string& text, int row) {
        for (const auto& label : app.log->snapshot())
            if (label["text"] == text && label["row"] == row) return true;
        return false;
    }

    testing_support::TestApp t;
    glimmerly::App& app = *t.app;
};

TEST_F(SceneMapTest, FriendsFacesStandAboveTheirLevelThreeAtMost) {
    launch(15, 1);
    app.friendsProgress = std::make_unique<FriendsAt>(std::map<int, std::vector<std::string>>{
        {2, {"a"}}, {4, {"a", "b"}}, {6, {"a", "b", "c", "d"}}});
    auto snapshot = openMap().snapshot();
    EXPECT_EQ(snapshot["circles"][1]["friends"], json({"a"}));
    EXPECT_EQ(snapshot["circles"][5]["friends"], json({"a", "b", "c"}));
    using Faces = std::vector<std::vector<float>>;
    EXPECT_EQ(facesAround(2), (Faces{{0, -36, 0, 0.5f}}));
    EXPECT_EQ(facesAround(4), (Faces{{15, -35, 10, 0.5f}, {-15, -35, -10, 0.5f}}));
    EXPECT_EQ(facesAround(6), (Faces{{0, -36, 0, 0.5f}, {-27, -32, -15, 0.5f}, {27, -32, 15, 0.5f}}));
}

TEST_F(SceneMapTest, AnActivePadlockOnAStageThatIsNotTheLowestLockedSaysSo) {
    // Stage 4 locked, stage 5 open, stage 6 locked: padlocks after stages 3 and 5.
    launch(90, 74, {5});
    auto s = openMap().snapshot();
    EXPECT_EQ(s["padlock"], json({{"stage", 6}, {"active", false}}));  // the last one is kept
    EXPECT_FALSE(logShows("stageNeedingToBeUnlocked ~= 4", 1));

    app.progress->recordLevelProgress(75, 100, 2);
    s = openMap().snapshot();
    EXPECT_EQ(s["padlock"], json({{"stage", 6}, {"active", true}}));
    EXPECT_TRUE(logShows("stageNeedingToBeUnlocked ~= 4", 1));
}

std::vector<int> levelsFromTo(int first, int last) {
    std::vector<int> levels;
    for (int n = first; n <= last; ++n) levels.push_back(n);
    return levels;
}

TEST_F(SceneMapTest, ALongCatalogueBuildsThePagesNearTheOneShownAndMoreAsThePlayerPages) {
    launch(3000, 44);  // opens on page 3, sliding from page 1; stage 4 is locked
    auto& map = openMap();
    EXPECT_EQ(builtCircles(), levelsFromTo(1, 60));
    auto snapshot = map.snapshot();
    EXPECT_EQ(snapshot["pages"], 201);
    ASSERT_EQ(snapshot["circles"].size(), 201u * 15);
    EXPECT_EQ(snapshot["circles"][2999], json({{"level", 3000}, {"page", 200}, {"unlocked", false}, {"stars", 0},
                                               {"pulsing", false}, {"friends", json::array()}}));
    EXPECT_EQ(snapshot["lockPage"], 3);
    EXPECT_EQ(snapshot["padlock"], json({{"stage", 4}, {"active", false}}));

    // Page 5 is built as soon as the finger brings page 4 into view, before the page turns.
    t.runtime->dispatchTouch(engine::TouchPhase::began, 250, 300);
    t.runtime->dispatchTouch(engine::TouchPhase::moved, 190, 300);
    t.step(16);
    EXPECT_EQ(builtCircles(), levelsFromTo(1, 75));
    t.runtime->dispatchTouch(engine::TouchPhase::ended, 190, 300);
    t.step(600);
    EXPECT_EQ(map.snapshot()["currentPage"], 4);
    EXPECT_EQ(map.snapshot()["circles"].size(), 201u * 15);
}

TEST_F(SceneMapTest, APadlockFarFromThePageShownIsReportedAllTheSame) {
    // Stage 4 locked, stage 15 opened with tickets, stage 16 locked; the map opens on page 1.
    launch(300, 14, {15});
    auto s = openMap().snapshot();
    EXPECT_EQ(s["lockPage"], 15);
    EXPECT_EQ(s["padlock"], json({{"stage", 16}, {"active", false}}));
    EXPECT_EQ(s["currentPage"], 1);
}

TEST_F(SceneMapTest, AFirstPageBeyondTheMapLeavesPageOneInView) {
    launch(15, 30);  // level 31 is in stage 3, beyond a map of two pages
    testing::internal::CaptureStderr();
    auto& map = openMap();
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("ERROR currentMapShowing = 3"), std::string::npos) << console;
    EXPECT_EQ(map.offset(), 0);
    EXPECT_EQ(map.numPages(), 2);
}

TEST_F(SceneMapTest, TouchesAfterLeavingTheMapNoLongerReachIt) {
    launch(15, 3);
    openMap();
    t.runtime->scenes().gotoScene("scene_title");
    app.popups->popOffAll();
    t.runtime->dispatchTouch(engine::TouchPhase::began, 200, 200);
    t.runtime->dispatchTouch(engine::TouchPhase::moved, 100, 200);
    t.runtime->dispatchTouch(engine::TouchPhase::ended, 100, 200);
    t.step(500);
    EXPECT_EQ(t.runtime->scenes().currentName(), "scene_title");
}

TEST(StarImagesTest, TheMapsStripIsOnlyForOneToThreeStars) {
    EXPECT_EQ(glimmerly::getStarsImageForMap(nullptr, 0), nullptr);
    EXPECT_EQ(glimmerly::getStarsImageForMap(nullptr, 4), nullptr);
}

}  // namespace
