#pragma once

// The lives display: a heart with the number of lives and, beside it, "Full" or the time
// until the next life grows back. It refreshes itself every second from the progress
// store, so a life spent, granted by the clock or accepted from a friend shows within a
// second. The title and map keep one in their header; the out-of-lives popup shows one
// in red.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/timer.h"

namespace glimmerly {

struct ScreensContext;

class LivesDisplay : public engine::Group {
public:
    static constexpr double kRefreshMs = 1000;

    std::function<void()> touchCallback;  // none: the display ignores touches
    std::int64_t lives = 0;
    std::string time = "00:00";
    std::shared_ptr<engine::Image> heartObj;
    std::shared_ptr<engine::EmbossedText> livesObj;
    std::shared_ptr<engine::EmbossedText> timeObj;
    engine::TimerHandle countDownTimer;

    std::int64_t getLivesAmountDisplayed() const { return lives; }
    // Shows n and gives the display a short pop.
    void updateLivesDisplay(std::int64_t n);
    // The refresh: the store's lives, then "Full" or the time to the next life.
    void updateTimerDisplay();
    void destroy();

    // Whole seconds as minutes and seconds, each with at least two digits ("01:05").
    static std::string formatCountdown(std::int64_t seconds);

private:
    friend class HeartDisplay;
    explicit LivesDisplay(ScreensContext& app) : app_(app) {}
    bool touch(const engine::TouchEvent& event);
    void showTime(const std::string& text, float x);

    ScreensContext& app_;
    bool pressed_ = false;
    bool negativeLogged_ = false;
};

using LivesDisplayPtr = std::shared_ptr<LivesDisplay>;

class HeartDisplay {
public:
    explicit HeartDisplay(ScreensContext& app) : app_(app) {}

    // A lives display in parent (the stage when null), refreshed once and then every second.
    LivesDisplayPtr create(engine::Group* parent, std::function<void()> touchCallback = {}, bool redStyle = false);

private:
    ScreensContext& app_;
};

}  // namespace glimmerly
