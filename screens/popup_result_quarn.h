#pragma once

// The result popup that closes a level: passed or failed, the level's number and name,
// on success the stars landing one by one with rising chimes and the score, and the
// leaderboard strip. It shows an outcome the outcome step has already recorded; its
// buttons only close it and run what the play scene passed in.

#include <cstdint>
#include <functional>
#include <memory>

#include "lib/popups.h"
#include "meta/play_popups.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct ScreensContext;
struct LevelSpec;
class LeaderboardStrip;
class LivesDisplay;

class PopupResultQuarn final : public ResultPopup {
public:
    static constexpr const char* kModule = "popup_result_quarn";
    explicit PopupResultQuarn(ScreensContext& app) : app_(app) {}

    // Builds the outcome of the current level into parent (the stage when null) and
    // returns the popup. onClose also runs when the back key pops it.
    PopupPtr show(engine::Group* parent, const LevelOutcome& outcome, std::function<void()> onRetry,
                  std::function<void()> onNext, std::function<void()> onClose, LivesDisplay* livesDisplay = nullptr);

    // The play scene passes no lives display.
    PopupPtr showResult(engine::Group* parent, const LevelOutcome& outcome, std::function<void()> onRetry,
                        std::function<void()> onNext, std::function<void()> onClose) override {
        return show(parent, outcome, std::move(onRetry), std::move(onNext), std::move(onClose));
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
    void showSuccessLeaderboard(Result& result);
    void buildFailure(Result& result);
    void celebrate(Result& result);
    void showLeaderboard(engine::Group* parent, const LevelSpec& level, Strip& strip, bool forceFetch);

    ScreensContext& app_;
};

}  // namespace glimmerly
