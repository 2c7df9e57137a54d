#pragma once

// The result popup that closes a level: passed or failed, the level's number and name,
// on success the stars landing one by one with rising chimes and the score. Opening it
// records the result (best score and stars, levels finished, a life taken on a loss, the
// level statistics) and reports it to the leaderboard and the game network; its buttons
// only close it and run what the play scene passed in.

#include <cstdint>
#include <functional>
#include <memory>

#include "lib/popups.h"
#include "play/play_popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

class App;
struct LevelSpec;
class LeaderboardStrip;
class LivesDisplay;

class PopupResultQuarn final : public ResultPopup {
public:
    static constexpr const char* MODULE = "popup_result_quarn";
    explicit PopupResultQuarn(App& app) : app_(app) {}

    // Builds the result of the current level into parent (the stage when null), records
    // and reports it, and returns the popup. onClose also runs when the back key pops it.
    PopupPtr show(engine::Group* parent, bool success, double score, std::function<void()> onRetry,
                  std::function<void()> onNext, std::function<void()> onClose, LivesDisplay* livesDisplay = nullptr,
                  double timeLeft = 0, double movesLeft = 0);

    // The play scene passes no lives display.
    PopupPtr showResult(engine::Group* parent, bool success, double score, std::function<void()> onRetry,
                        std::function<void()> onNext, std::function<void()> onClose, double timeLeft,
                        double movesLeft) override {
        return show(parent, success, score, std::move(onRetry), std::move(onNext), std::move(onClose), nullptr,
                    timeLeft, movesLeft);
    }

private:
    // The strip under the popup; a report's answer may show it while the popup is open.
    struct Strip {
        bool popupOpen = true;
        std::shared_ptr<LeaderboardStrip> shown;
    };
    struct Result;
    void buildSuccess(Result& result);
    void revealStars(Result& result, int stars);
    void recordSuccess(Result& result, int stars);
    void buildFailure(Result& result);
    void celebrate(Result& result);
    void showLeaderboard(engine::Group* parent, const LevelSpec& level, Strip& strip, bool forceFetch);
    std::int64_t wholeScore(double score) const;

    App& app_;
};

}  // namespace glimmerly
