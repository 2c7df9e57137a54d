#pragma once

// The objectives of the level being played: one box per objective of the play's Round,
// showing its count against its target after every gameEvent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_event.h"
#include "core/level.h"
#include "core/round.h"
#include "engine/display.h"

namespace glimmerly {

struct PlayContext;

// One objective. Its record is the level entry with the defaults filled in;
// `spec.currentValue` is the count it shows, the round's.
class ObjectiveBox : public engine::Group {
public:
    int index = 0;  // 1-based place in the module's list
    ObjectiveSpec spec;
    // Set while the objective is being taken away; it then no longer redraws or pops.
    bool removing = false;

    void gameEvent(const GameEvent& event);
    void updateGauge();
    bool isObjectiveCompleted() const;
    bool hasObjectiveFailedPermanently() const;
    void remove(double time);
    void destroy();

    const std::string& countText() const;
    engine::Color countColor() const;
    // The colour's symbol on the icon with colour-blind symbols on (null otherwise).
    std::shared_ptr<engine::Image> symbol() const { return symbol_.lock(); }

private:
    friend class Objective;
    ObjectiveBox(PlayContext& app, const Round& round, std::size_t slot) : app_(app), round_(round), slot_(slot) {}
    void build();
    void addSymbol(const engine::Image& icon);
    // A small rounded label centred on (x, y).
    void chip(const std::string& text, float x, float y, float width, engine::Color fill, engine::Color ink,
              engine::Color outline);
    void pop();

    PlayContext& app_;
    const Round& round_;
    std::size_t slot_;  // in the round's objectives
    GameEvents::Subscription listening_;
    std::shared_ptr<engine::Text> count_;
    std::weak_ptr<engine::Image> symbol_;
};

using ObjectiveBoxPtr = std::shared_ptr<ObjectiveBox>;

class Objective {
public:
    static constexpr float kWidth = 95;
    static constexpr float kHeight = 28;
    static constexpr float kIconSize = 20;
    static constexpr float kStrokeWidth = 1.5f;
    static constexpr float kColumnGap = 10;
    static constexpr float kRowPitch = 32;

    explicit Objective(PlayContext& app);
    ~Objective();

    // Builds the round's objectives in order and lays out the visible ones from topY
    // down, centred on the screen.
    void createObjectivesFromLevelData(engine::Group& parent, float topY, const Round& round);
    // Builds the box of the round's objective at `slot`, appends it to the list and starts
    // its listening for gameEvent (after the round's own counting).
    ObjectiveBoxPtr create(engine::Group& parent, const Round& round, std::size_t slot);
    void removeAll(double time);

    // The icon picture of an objective and whether it is tinted with the objective's colour.
    struct Icon {
        std::string file;
        bool tinted = false;
    };
    static Icon iconFor(const ObjectiveSpec& spec);

    // {"type","color","targetValue","targetValueType","currentValue","visible","completed",
    // "failedPermanently"} per objective, in list order.
    nlohmann::json snapshot() const;

    // Live objectives; a slot is emptied when its objective is removed.
    std::vector<ObjectiveBoxPtr> objectives;
    // Bottom edge of the laid-out boxes on the screen; -1 when none are laid out.
    float maxY = -1;

private:
    friend class ObjectiveBox;
    PlayContext& app_;
};

}  // namespace glimmerly
