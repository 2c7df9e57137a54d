#pragma once

// The padlock after the last open stage. Once the last level of that stage is won it
// pulses and takes touches: a touch grants the tickets that time has earned and either
// opens the next stage or tells the player how far it is from opening.

#include <functional>
#include <memory>

#include "engine/display.h"

namespace glimmerly {

struct ScreensContext;

// Tickets granted by time to the locked stage: one for each full fake_ticket_timer
// minutes since the last request or grant, at most one per friend asked, up to three
// in all. Returns how many were added.
int grantTicketsByTime(ScreensContext& app, int stage);

class MapPadlock : public engine::Group {
public:
    static constexpr float kSize = 36.57f;
    static constexpr int kTicketsToOpen = 3;
    static constexpr double kRebuildDelayMs = 60;

    // The padlock of `stage` (the locked one) in the group at (x, y), not yet active.
    static std::shared_ptr<MapPadlock> create(ScreensContext& app, engine::Group* parent, int stage, float x, float y);

    // Pulses and handles touches; onStageOpened runs after the outcome popup closed
    // with the stage open.
    void activate(std::function<void()> onStageOpened);

    int stage() const { return stage_; }
    bool active() const { return active_; }

private:
    MapPadlock(ScreensContext& app, int stage) : app_(app), stage_(stage) {}
    bool onTouch(const engine::TouchEvent& event);
    void onReleased();
    void showOutcome(bool opened);

    ScreensContext& app_;
    int stage_;
    bool active_ = false;
    bool pressed_ = false;
    std::shared_ptr<engine::Image> image_;
    std::function<void()> onStageOpened_;
};

}  // namespace glimmerly
