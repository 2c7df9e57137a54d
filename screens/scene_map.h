#pragma once

// The map of levels: the stages side by side as pages one screen wide, each with its
// 15 levels on the trail, their numbers, the stars earned, friends' faces and, after
// the last open stage, the padlock. The player swipes a page at a time and touches an
// open level for its start popup; the back button returns to the title. A page is built
// when it comes near the screen, so a long catalogue costs what the player sees of it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/events.h"
#include "engine/scene.h"

namespace glimmerly {

struct ScreensContext;
class MapCircle;
class MapPadlock;

class SceneMap : public engine::Scene {
public:
    static constexpr const char* kName = "scene_map";
    // A swipe turns the page once the pages were pulled further than this.
    static constexpr float kPageTurnDrag = 24;
    static constexpr double kSlideMs = 400;
    static constexpr double kFirstSlidePerPageMs = 400, kFirstSlideMinMs = 300, kFirstSlideMaxMs = 1200;
    static constexpr int kMaxBeep = 12;
    static constexpr int kMaxFacesPerLevel = 3;
    static constexpr float kFaceScale = 0.5f;

    explicit SceneMap(ScreensContext& app) : app_(app) {}
    ~SceneMap() override;
    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase, const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;

    // The map when it is on screen, else null.
    static SceneMap* onScreen(ScreensContext& app);
    // The `map` member of the automation driver's snapshot.
    nlohmann::json snapshot() const;

    int numPages() const { return static_cast<int>(pages_.size()); }
    float offset() const { return offset_; }

private:
    struct Page {
        std::shared_ptr<engine::Group> group;  // null until the page is built
        std::shared_ptr<engine::Group> paths, circles, stars, faces, lock;
    };
    struct CircleInfo {
        int level = 0, page = 0;
        bool unlocked = false;
        std::int64_t stars = 0;
        bool pulsing = false;
        std::vector<std::string> friends;
    };

    void listCircles();
    // Builds the pages on screen, and one either side, when the pages layer stands at `offset`.
    void buildPagesAround(float offset);
    void buildPage(int stage);
    // Stage open, the next locked: the page holds a padlock.
    bool locksNextStage(int stage);
    std::size_t pagePosition(int stage) const;
    void buildLevel(Page& page, int stage, int n);
    void addFaces(Page& page, const CircleInfo& info, float x, float y);
    void addMoreComingSoon(Page& page);
    void addPadlock(Page& page, int stage);
    void showFirstPage();
    void slideTo(double time);
    void stopSliding();
    bool onDrag(const engine::TouchEvent& event);
    void releaseDrag();
    void chooseLevel(int levelIndex);
    void removePages();

    ScreensContext& app_;
    std::shared_ptr<engine::Group> pagesLayer_;
    std::vector<Page> pages_;
    std::vector<CircleInfo> circles_;
    std::weak_ptr<MapPadlock> padlock_;
    std::optional<int> lockPage_;
    float offset_ = 0;
    float restingOffset_ = 0;
    std::optional<float> dragStart_;
    std::optional<int> dragFinger_;
    engine::ListenerId dragListener_ = 0;
    engine::ListenerId frameListener_ = 0;
};

}  // namespace glimmerly
