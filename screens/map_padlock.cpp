#include "screens/map_padlock.h"

#include <cstdint>
#include <string>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/colors.h"
#include "lib/popups.h"
#include "lib/utils.h"
#include "meta/progress.h"
#include "meta/settings.h"

namespace glimmerly {

int grantTicketsByTime(App& app, int stage) {
    Progress& progress = *app.progress;
    const int fake = progress.getNumberOfFakeTickets(stage);
    const int missing = MapPadlock::kTicketsToOpen - static_cast<int>(progress.getTicketsForStage(stage).size());
    const std::int64_t anchor = progress.getTicketsTimerAnchor(stage);
    const auto now = static_cast<std::int64_t>(app.runtime.wallTime());
    const double since = anchor == 0 ? 0 : static_cast<double>(now - anchor);
    const std::int64_t asked = progress.getNumTicketsRequested(stage);
    const double period = app.settings->getNumber("fake_ticket_timer") * 60;
    int granted = 0;
    for (int k = 1; k <= missing; ++k) {
        if (period * k < since && fake + k <= asked) {
            progress.addTicketsToStage(stage, static_cast<std::int64_t>(-(fake + k)));
            progress.setTicketsTimerAnchor(stage, now);
            ++granted;
        }
    }
    return granted;
}

std::shared_ptr<MapPadlock> MapPadlock::create(App& app, engine::Group* parent, int stage, float x, float y) {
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

void MapPadlock::onReleased() {
    grantTicketsByTime(app_, stage_);
    const int tickets = static_cast<int>(app_.progress->getTicketsForStage(stage_).size());
    const bool opened = tickets >= kTicketsToOpen;
    if (opened) app_.progress->unlockStage(stage_);
    showOutcome(opened);
}

// Stands in for the tickets and congratulations popups until they are built.
void MapPadlock::showOutcome(bool opened) {
    MessagePopupOptions options;
    const std::string stage = "Stage " + std::to_string(stage_);
    if (opened) {
        options.type = "congrats_all_tickets";
        options.title = "Congratulations";
        options.text = stage + " is open!";
        options.okText = "Continue";
    } else {
        const auto tickets = app_.progress->getTicketsForStage(stage_).size();
        options.type = "tickets";
        options.title = "Unlock more levels!";
        options.text = stage + " opens with " + std::to_string(kTicketsToOpen) + " tickets. You have " +
                       std::to_string(tickets) + ".";
    }
    auto popup = app_.popups->create(options);
    App& app = app_;
    const int stageNumber = stage_;
    auto onStageOpened = onStageOpened_;
    popup->onPopped = [&app, stageNumber, onStageOpened, dismiss = popup->onPopped](bool usedHardwareBackButton) {
        if (dismiss) dismiss(usedHardwareBackButton);
        if (!app.progress->isStageUnlocked(stageNumber) || !onStageOpened) return;
        app.utils->timerStash["mapStageOpened"] =
            engine::timer::performWithDelay(kRebuildDelayMs, [onStageOpened](int) { onStageOpened(); });
    };
}

}  // namespace glimmerly
