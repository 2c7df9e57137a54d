/*
 * Builds the heart, the number and the time text as one group and keeps them in step with the
 * progress store. HeartDisplay::create assembles the parts, refreshes once and starts the timers;
 * from then on updateTimerDisplay reads the store and rewrites the texts, so nothing has to tell
 * the display about a change. Timers and touch listener reach the display through weak pointers,
 * so neither keeps it alive. With a callback given, a press and release on the display calls it.
 */
#include "screens/heart_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/runtime.h"
#include "engine/transition.h"
#include "lib/colors.h"
#include "lib/fonts.h"
#include "lib/log.h"
#include "lib/sounds.h"
#include "lib/utils.h"
#include "meta/progress.h"
#include "screens/screens_context.h"

namespace glimmerly {

namespace {

constexpr float kHeartWidth = 34.67f, kHeartHeight = 28.89f;
constexpr float kHeartX = -10;
constexpr float kLivesX = -9;
constexpr float kLivesFontSize = 17;
constexpr float kTimeX = 15;       // rest position of the time text's left edge
constexpr float kFullShift = 6;    // "Full" stands this far left of it
constexpr float kTimeFontSize = 12;
constexpr float kTouchableTimeWidth = 40;  // "00:00" at the time's size, and a little
constexpr float kPopScale = 1.2f;
constexpr double kPopMs = 150;
constexpr engine::Color kEmbossHighlight = colors::rgba255(0, 0, 0, 200);
constexpr engine::Color kTimeHighlight = colors::rgba255(255, 255, 255, 200);

engine::TextOptions gameFontText(const ScreensContext& app, std::string text, float size, engine::Color color, float x) {
    engine::TextOptions options;
    options.text = std::move(text);
    options.font = app.fonts->ttfFont(Fonts::kGameFont);
    options.fontSize = size;
    options.color = color;
    options.x = x;
    // The font's vertical offset is a fraction of its size, so it is scaled to each text.
    options.y = app.fonts->ttfFontOffset(Fonts::kGameFont) * size;
    return options;
}

}  // namespace

std::string LivesDisplay::formatCountdown(std::int64_t seconds) {
    // Two digits are a minimum, not a limit: 65 gives "01:05" and 3725 gives "62:05", as minutes
    // do not roll over into hours.
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

void LivesDisplay::updateLivesDisplay(std::int64_t n) {
    lives = n;
    livesObj->setText(std::to_string(n));
    auto& stash = app_.utils->transitionStash;
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = kPopScale;
    grow.time = kPopMs;
    stash["hd grow"] = engine::transition::to(ptr(), grow);
    engine::TransitionOptions shrink;
    shrink.xScale = shrink.yScale = 1;
    shrink.time = kPopMs;
    // Starts 1 ms after the growth has ended, so the two transitions do not work on the scale at
    // once.
    shrink.delay = kPopMs + 1;
    stash["hd shrink"] = engine::transition::to(ptr(), shrink);
}

void LivesDisplay::updateTimerDisplay() {
    auto& progress = *app_.progress;
    auto stored = progress.getLives();
    if (stored < 0) {
        // Lives never go below 0 by the rules; a record that says so shows none.
        if (!negativeLogged_) app_.log->print("lives display: the record holds " + std::to_string(stored) + " lives");
        // This runs every second, so the flag keeps a bad record from filling the log.
        negativeLogged_ = true;
        stored = 0;
    }
    // Only a change pops the display, otherwise it would pop on each refresh. A new display starts
    // at 0, so it pops at once if the store holds any lives.
    if (stored != lives) updateLivesDisplay(stored);

    const auto anchor = progress.getLivesTimerAnchor();
    // An anchor of 0 means that no life is growing back.
    if (anchor == 0) {
        showTime("Full", kTimeX - kFullShift);
        return;
    }
    const double period = progress.getLivesRegrowthSeconds();
    // With a period of 1800 s and an anchor 100 s ago, 1700 s remain, shown as "28:20". With the
    // anchor 50 s ahead the sum gives 1850, which the cap brings back to 1800.
    const double now = std::floor(app_.runtime.wallTime());
    // An anchor in the future (a clock set back) counts as a period just begun.
    const double remaining = std::min(period, period - (now - static_cast<double>(anchor)));
    // The previous text stays until a later refresh; exactly 0 is still shown, as "00:00".
    if (remaining < 0) return;  // the store's clock is about to add a life
    showTime(formatCountdown(static_cast<std::int64_t>(std::floor(remaining))), kTimeX);
}

void LivesDisplay::showTime(const std::string& text, float x) {
    time = text;
    timeObj->setText(text);
    timeObj->x = x;
}

// Takes focus when the press begins and gives it back when it ends or is cancelled. Every phase
// returns true, so a touch on the display counts as handled even when it leads to nothing.
bool LivesDisplay::touch(const engine::TouchEvent& event) {
    switch (event.phase) {
        case engine::TouchPhase::began:
            app_.sounds->playFast("_button_click_fast");
            app_.runtime.setFocus(this, event.id);
            heartObj->setFillColor(colors::gray);
            pressed_ = true;
            return true;
        case engine::TouchPhase::moved:
            return true;
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled: {
            app_.runtime.setFocus(nullptr, event.id);
            heartObj->setFillColor(colors::white);
            // Clears the flag in the same step as reading it, so one press calls back at most
            // once, and a release without a press not at all.
            if (!std::exchange(pressed_, false) || event.phase == engine::TouchPhase::cancelled) return true;
            auto keep = ptr();  // the callback may take the display down
            // Called through a copy, so a callback that replaces touchCallback does not destroy
            // the function being run.
            auto callback = touchCallback;
            callback();
            return true;
        }
    }
    return true;
}

void LivesDisplay::destroy() {
    setTouchListener(nullptr);
    // This handle stands for whichever timer is pending, the single shot up to the beat or the
    // repeating one after it.
    countDownTimer.cancel();
    for (auto* part : {static_cast<engine::DisplayObject*>(heartObj.get()),
                       static_cast<engine::DisplayObject*>(livesObj.get()),
                       static_cast<engine::DisplayObject*>(timeObj.get())}) {
        if (part) part->removeSelf();
    }
    removeSelf();
}

LivesDisplayPtr HeartDisplay::create(engine::Group* parent, std::function<void()> touchCallback, bool redStyle) {
    LivesDisplayPtr display(new LivesDisplay(app_));
    engine::parentOrStage(parent).insert(display);
    display->name = "lives_display";
    display->touchCallback = std::move(touchCallback);

    engine::ImageOptions heart;
    heart.file = "images/heart.png";
    heart.width = kHeartWidth;
    heart.height = kHeartHeight;
    display->heartObj = engine::Image::create(display.get(), heart);
    display->heartObj->x = kHeartX;

    display->livesObj =
        engine::EmbossedText::create(display.get(), gameFontText(app_, "0", kLivesFontSize, colors::white, kLivesX));
    display->livesObj->setEmbossColor(kEmbossHighlight, colors::none);

    display->timeObj = engine::EmbossedText::create(
        display.get(), gameFontText(app_, display->time, kTimeFontSize, redStyle ? colors::red : colors::lumoBrown,
                                    kTimeX));
    display->timeObj->anchorX = 0;
    display->timeObj->setEmbossColor(redStyle ? colors::none : kTimeHighlight, colors::none);

    if (display->touchCallback) {
        // A finger between the number and the time still touches the display.
        const float left = kHeartX - kHeartWidth / 2, right = kTimeX + kTouchableTimeWidth;
        // Spans from the heart's left edge at about -27.3 to 55, as high as the heart.
        auto area = engine::Rect::create(display.get(), (left + right) / 2, 0, right - left, kHeartHeight);
        area->setFillColor(colors::none);
        area->toBack();
        // The display stores this listener, so a strong pointer in it would be a cycle that never
        // frees the display.
        std::weak_ptr<LivesDisplay> weak = display;
        display->setTouchListener([weak](const engine::TouchEvent& event) {
            auto target = weak.lock();
            return target && target->touch(event);
        });
    }
    // Replaces the placeholders "0" and "00:00" before the caller gets the display, rather than at
    // the first beat.
    display->updateTimerDisplay();
    // Every display refreshes on the same beat of the engine's clock, so two on screen at
    // once (the header's and the out-of-lives popup's) never show different times.
    std::weak_ptr<engine::DisplayObject> bound = display;
    std::weak_ptr<LivesDisplay> weak = display;
    auto refresh = [weak](int) {
        if (auto target = weak.lock()) target->updateTimerDisplay();
    };
    // At 12345 ms the next beat is 655 ms away; exactly on a beat the wait is a full 1000 ms,
    // never 0.
    const double untilBeat = LivesDisplay::kRefreshMs - std::fmod(app_.runtime.now(), LivesDisplay::kRefreshMs);
    // Two timers in turn: a single shot reaches the beat, refreshes and starts the repeating one,
    // whose handle replaces its own so that destroy can still cancel it.
    display->countDownTimer = engine::timer::performWithDelay(
        untilBeat,
        [weak, bound, refresh](int count) {
            refresh(count);
            if (auto target = weak.lock())
                target->countDownTimer = engine::timer::performWithDelay(LivesDisplay::kRefreshMs, refresh, 0, bound);
        },
        1, bound);
    return display;
}

}  // namespace glimmerly
