/*
 * Runs the padlock on the map, from touch to opened stage. A release first grants the tickets that
 * waiting has earned, then counts them, unlocks the stage if there are enough, and shows the
 * matching popup. When that popup closes with the stage open, the callback given to activate runs
 * after a short delay. Ticket counts and unlocking live in the progress store; the padlock itself
 * keeps only its press state and callback.
 */
#include "screens/map_padlock.h"

#include <cstdint>
#include <string>

#include "engine/runtime.h"
#include "lib/colors.h"
#include "lib/record_values.h"
#include "lib/utils.h"
#include "meta/progress.h"
#include "meta/settings.h"
#include "screens/popup_congrats_all_tickets.h"
#include "screens/popup_tickets.h"
#include "screens/screens_context.h"

namespace glimmerly {

int grantTicketsByTime(ScreensContext& app, int stage) {
    Progress& progress = *app.progress;
    const int fake = progress.getNumberOfFakeTickets(stage);
    const int missing = MapPadlock::kTicketsToOpen - static_cast<int>(progress.getTicketsForStage(stage).size());
    const std::int64_t anchor = progress.getTicketsTimerAnchor(stage);
    const auto now = records::nowOrNotSet(app.runtime);
    // Without an anchor no time has passed, so nothing is granted.
    const double since = anchor == 0 ? 0 : static_cast<double>(now - anchor);
    const std::int64_t asked = progress.getNumTicketsRequested(stage);
    const double period = app.settings->getMinutes("fake_ticket_timer") * 60;
    int granted = 0;
    for (int k = 1; k <= missing; ++k) {
        // The elapsed time is taken once, before the loop, so a single call can grant several.
        // With a period of 3600 s, 8000 s elapsed, no fake tickets yet and 2 asked, k = 1 and 2
        // pass and k = 3 fails. The anchor then moves to now, so the 800 s left over do not count
        // towards the next ticket.
        if (period * k < since && fake + k <= asked) {
            // Numbering goes on from the fake tickets already there: with 1 present, the next two
            // get -2 and -3.
            progress.addTicketsToStage(stage, static_cast<std::int64_t>(-(fake + k)));
            progress.setTicketsTimerAnchor(stage, now);
            ++granted;
        }
    }
    return granted;
}

std::shared_ptr<MapPadlock> MapPadlock::create(ScreensContext& app, engine::Group* parent, int stage, float x, float y) {
    std::shared_ptr<MapPadlock> padlock(new MapPadlock(app, stage));
    engine::parentOrStage(parent).insert(padlock);
    padlock->image_ = engine::Image::create(padlock.get(), {"images/padlock.png", engine::BaseDir::resources, kSize, kSize});
    padlock->x = x;
    padlock->y = y;
    return padlock;
}

void MapPadlock::activate(std::function<void()> onStageOpened) {
    active_ = true;
    onStageOpened_ = std::move(onStageOpened);
    name = "padlock";
    setTouchListener([this](const engine::TouchEvent& event) { return onTouch(event); });
    app_.utils->pulseToBigger(ptr());
}

bool MapPadlock::onTouch(const engine::TouchEvent& event) {
    switch (event.phase) {
        case engine::TouchPhase::began:
            app_.runtime.setFocus(this, event.id);
            image_->fillColor = colors::gray;
            pressed_ = true;
            return true;
        case engine::TouchPhase::ended:
        case engine::TouchPhase::cancelled:
            // A release whose press did not begin here is left for others to handle.
            if (!pressed_) return false;
            pressed_ = false;
            app_.runtime.setFocus(nullptr, event.id);
            image_->fillColor = colors::white;
            if (event.phase == engine::TouchPhase::ended) onReleased();
            return true;
        case engine::TouchPhase::moved:
            return pressed_;
    }
    return false;
}

// The order matters: granting comes before counting, so tickets earned by waiting can open the
// stage on this touch, and unlocking comes before the popup, whose closing handler asks the store
// whether the stage is open.
void MapPadlock::onReleased() {
    grantTicketsByTime(app_, stage_);
    const int tickets = static_cast<int>(app_.progress->getTicketsForStage(stage_).size());
    const bool opened = tickets >= kTicketsToOpen;
    if (opened) app_.progress->unlockStage(stage_);
    showOutcome(opened);
}

// The congratulations, or the tickets popup; either, once closed with the stage open,
// has the map built again.
void MapPadlock::showOutcome(bool opened) {
    // Copied into locals so that the closing handler does not need the padlock, which may be gone
    // by then.
    ScreensContext& app = app_;
    const int stageNumber = stage_;
    auto onClosed = [&app, stageNumber, onStageOpened = onStageOpened_] {
        // Asks the store again instead of using opened, since the stage may have been unlocked
        // while the tickets popup was up.
        if (!app.progress->isStageUnlocked(stageNumber) || !onStageOpened) return;
        app.utils->timerStash["mapStageOpened"] =
            engine::timer::performWithDelay(kRebuildDelayMs, [onStageOpened](int) { onStageOpened(); });
    };
    auto* scene = app.runtime.scenes().current();
    engine::Group* over = scene ? &scene->view() : nullptr;
    if (opened) {
        PopupCongratsAllTickets::show(app, over, onClosed);
    } else {
        PopupTickets::show(app, over, onClosed);
    }
}

}  // namespace glimmerly
