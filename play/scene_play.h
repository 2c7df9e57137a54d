#pragma once

// The play scene: runs one level from its start to its end. It lays out the screen,
// sets up the board, runs the clock or counts the moves, turns every lifted finger into
// a scored move, applies the powerups, decides when and how the level ends and hands
// over to the map.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "play/game_event.h"

namespace glimmerly {

class App;
struct DirectLevel;
struct LevelSpec;
class GuageBox;
class PopupGroup;
class PowerupButtonBox;
class TutorialHand;

// How a level that ran its course was decided.
struct PlayResult {
    bool won = false;
    double score = 0;
    double timeLeft = 0;   // 0 unless a frenzy ran on the time gauge
    double movesLeft = 0;  // 0 unless a frenzy ran on the moves gauge
};

class ScenePlay : public engine::Scene {
public:
    static constexpr const char* NAME = "scene_play";
    static constexpr float HEADER_BAND = 33;
    static constexpr float FOOTER_HEIGHT = 50;
    static constexpr double FINGER_LIFT_DELAY = 10;
    static constexpr double END_CHECK_DELAY = 1;
    static constexpr double END_SEQUENCE_DELAY = 700;
    static constexpr double CLOCK_INTERVAL = 1000;
    static constexpr double POINTER_DELAY = 450;

    explicit ScenePlay(App& app);
    ~ScenePlay() override;

    void create(const nlohmann::json& params) override;
    void show(engine::ScenePhase phase, const nlohmann::json& params) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // Makes catalogue level `index` current and goes to the play scene, as the start
    // button of the level briefing does; with no lives the out-of-lives popup opens over
    // parent (the current scene when null) instead. False when the catalogue has no such level.
    static bool startLevel(App& app, int index, engine::Group* parent = nullptr);
    // --level-file FILE --level N: builds the catalogue from the document and starts
    // level N. False (with a log line) when the file or the level cannot be played.
    static bool openDirectLevel(App& app, const DirectLevel& level);
    // The play scene when it is on screen, else null.
    static ScenePlay* onScreen(App& app);

    // The finger-lift step: judges, removes, refills and scores the chain.
    void onFingerLifted();
    // _endGame: ends the level being played; ranItsCourse is false when abandoned.
    void endGame(bool ranItsCourse);

    // The actions handed to the result popup.
    void retry();
    void next();
    void close();

    // Length bonus of a chain of n: 0 up to 3, then floor(1.65^(n-2)) up to 50.
    static int lengthBonus(int n);
    // Seconds a loop of n adds to a timed level when `earned` bonus seconds were
    // earned before it; the thresholds halve and then quarter the bonus.
    struct NerfThresholds {
        double first = 240, second = 480;
    };
    static double loopTimeBonus(int n, double earned, const LevelSpec& level, NerfThresholds nerf);
    // Moves a loop of n gives back when `givenBack` moves were given back before it.
    static double loopMovesBack(int n, double givenBack, const LevelSpec& level);

    // For the automation driver: the `play` member of the snapshot, and the centre of
    // a board cell in content coordinates (none for a cell outside the board).
    nlohmann::json snapshot() const;
    std::optional<engine::Point> cellCentre(int index) const;

    const std::optional<PlayResult>& result() const { return result_; }
    GuageBox* scoreGuage() const { return scoreGuage_.get(); }
    GuageBox* timeGuage() const { return timeGuage_.get(); }
    GuageBox* movesGuage() const { return movesGuage_.get(); }
    PowerupButtonBox* powerupButton(int type) const;
    engine::Group* boardGroup() const { return boardGroup_.get(); }
    bool frenzyRunning() const { return frenzyRunning_; }

private:
    struct PerPlay {
        double bonusTimeEarned = 0;
        double movesGivenBack = 0;
        int loopsClosed = 0;
        int dotsRemoved = 0;
    };

    void layOutGuages();
    void makeFooter();
    void onPowerupPressed(int type);
    void powerupShortage(PowerupButtonBox& button);
    bool backgroundTouch(const engine::TouchEvent& event);
    void startLevelPlay();
    void placeBoard();
    void scoreMove();
    void showPointsText(int points, int color, const engine::Point& at);
    void sendMoveAchievements(const ChainMove& move);
    void endCheck();
    void endSequence(bool ranItsCourse);
    void showAllDoneBanner();
    void runFrenzy(GuageBox& left, double bonusPerUnit);
    void decide();
    void showResultNotice();
    void tearDownBoard();
    void goToMap(std::optional<int> levelToShow);

    engine::TimerHandle later(double ms, std::function<void()> action, int iterations = 1);
    engine::TransitionHandle animate(const std::shared_ptr<engine::DisplayObject>& object,
                                     engine::TransitionOptions options);
    void cancelPending();

    App& app_;
    std::shared_ptr<engine::Image> background_;
    std::shared_ptr<engine::Group> header_;
    std::shared_ptr<engine::Group> boardGroup_;
    std::shared_ptr<engine::Group> connectorGroup_;
    std::shared_ptr<engine::Group> footer_;
    std::shared_ptr<engine::Group> guageGroup_;
    std::shared_ptr<engine::Group> objectiveGroup_;
    std::shared_ptr<engine::Group> overlay_;
    std::shared_ptr<GuageBox> scoreGuage_, timeGuage_, movesGuage_;
    std::vector<std::shared_ptr<PowerupButtonBox>> powerupButtons_;
    std::shared_ptr<TutorialHand> pointer_;

    std::optional<int> timeLimit_, movesLimit_;
    PerPlay perPlay_;
    bool frenzyRunning_ = false;
    PlayResult leftOver_;  // what the frenzy turned into points
    std::optional<PlayResult> result_;
    std::weak_ptr<PopupGroup> resultNotice_;  // its buttons call back into this scene
    GameEvents::Subscription listening_;
    engine::TimerHandle clock_;
    std::vector<engine::TimerHandle> timers_;
    std::vector<engine::TransitionHandle> transitions_;
};

}  // namespace glimmerly
