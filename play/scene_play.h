#pragma once

// The play scene: runs one level from its start to its end. It lays out the screen,
// sets up the board, runs the clock, turns the touches on the board into chains and
// every lifted finger into a scored move (PlayScoring), applies the powerups, and hands
// the end of the level to LevelEnd, which decides it and leaves for the map.

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_event.h"
#include "core/round.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "play/level_end.h"
#include "play/pending_work.h"
#include "play/scoring.h"

namespace glimmerly {

struct PlayContext;
struct DirectLevel;
class GaugeBox;
class PowerupButtonBox;
class TutorialHand;

class ScenePlay : public engine::Scene {
public:
    static constexpr const char* kName = "scene_play";
    static constexpr float kHeaderBand = 33;
    static constexpr float kFooterHeight = 50;
    static constexpr double kFingerLiftDelay = 10;
    static constexpr double kClockInterval = 1000;
    static constexpr double kPointerDelay = 450;

    explicit ScenePlay(PlayContext& app);
    ~ScenePlay() override;

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase, const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // Makes catalogue level `index` current and goes to the play scene, as the start
    // button of the level briefing does; with no lives the out-of-lives popup opens over
    // parent (the current scene when null) instead. False when the catalogue has no such level.
    static bool startLevel(PlayContext& app, int index, engine::Group* parent = nullptr);
    // --level-file FILE --level N: builds the catalogue from the document and starts
    // level N. False (with a log line) when the file or the level cannot be played.
    static bool openDirectLevel(PlayContext& app, const DirectLevel& level);
    // The play scene when it is on screen, else null.
    static ScenePlay* onScreen(PlayContext& app);

    // The finger-lift step: judges the chain, scores it when it counts, and empties it.
    void onFingerLifted();

    LevelEnd& levelEnd() { return levelEnd_; }
    const LevelEnd& levelEnd() const { return levelEnd_; }

    // The centre of a board cell in content coordinates (none for a cell outside the board).
    std::optional<engine::Point> cellCentre(int index) const;
    // The play being shown; valid from the first showing on.
    const Round& round() const { return *round_; }
    Round& round() { return *round_; }
    GaugeBox* scoreGauge() const { return scoreGauge_.get(); }
    GaugeBox* timeGauge() const { return timeGauge_.get(); }
    GaugeBox* movesGauge() const { return movesGauge_.get(); }
    PowerupButtonBox* powerupButton(int type) const;
    engine::Group* boardGroup() const { return boardGroup_.get(); }
    // Banners and the points a move scored, above the board.
    engine::Group* overlay() const { return overlay_.get(); }
    bool pointerShown() const;

private:
    void layOutGauges();
    void makeFooter();
    void onPowerupPressed(int type);
    void powerupShortage(PowerupButtonBox& button);
    bool backgroundTouch(const engine::TouchEvent& event);
    void startLevelPlay();
    void placeBoard();
    void showPointsText(int points, int color, const engine::Point& at);

    PlayContext& app_;
    std::shared_ptr<engine::Image> background_;
    std::shared_ptr<engine::Group> header_;
    std::shared_ptr<engine::Group> boardGroup_;
    std::shared_ptr<engine::Group> connectorGroup_;
    // Bursts, over the board and beyond its clip.
    std::shared_ptr<engine::Group> effects_;
    std::shared_ptr<engine::Group> footer_;
    std::shared_ptr<engine::Group> objectiveGroup_;
    std::shared_ptr<engine::Group> overlay_;
    std::shared_ptr<GaugeBox> scoreGauge_, timeGauge_, movesGauge_;
    std::vector<std::shared_ptr<PowerupButtonBox>> powerupButtons_;
    std::shared_ptr<TutorialHand> pointer_;

    PendingWork pending_;
    engine::TimerHandle clock_;
    PlayScoring scoring_;
    bool startAsked_ = false;  // a count-up has finished since the scene was shown
    LevelEnd levelEnd_;
    std::optional<Round> round_;
    GameEvents::Subscription counting_, listening_;
};

}  // namespace glimmerly
