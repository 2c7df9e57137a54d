#pragma once

// A started app that plays levels of a small catalogue through the real touch path:
// drags go through runtime.dispatchTouch at cell centres, as the driver's drag does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "core/game_event.h"
#include "engine/runtime.h"
#include "play/gameplay_utils.h"
#include "meta/level.h"
#include "play/play_snapshot.h"
#include "play/scene_play.h"
#include "started_app.h"

namespace testing_support {

class PlayTest : public StartedAppTest {
protected:
    void SetUp() override {
        StartedAppTest::SetUp();
        // As the driver reports them, with the time each was heard.
        listening = app.gameEvents->listen([this](const glimmerly::GameEvent& event) {
            auto heard = event.toJson();
            heard["at"] = t.runtime->now();
            events.push_back(heard);
        });
    }

    // A 6 by 6 level with the given members on top of the bare minimum.
    static nlohmann::json level(nlohmann::json members) {
        nlohmann::json entry = {{"name", "Test"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}};
        entry.update(members);
        return entry;
    }

    void catalogue(const std::vector<nlohmann::json>& entries) {
        app.level->levels.clear();
        for (const auto& entry : entries) app.level->create(entry);
    }

    // Starts level `index` of the catalogue and steps until it is in play.
    void startAndPlay(int index = 1) {
        ASSERT_TRUE(glimmerly::ScenePlay::startLevel(app, index));
        ASSERT_TRUE(t.stepUntil([&] { return app.inPlay; }));
        events.clear();
    }

    void playOnly(const nlohmann::json& members) {
        catalogue({level(members)});
        startAndPlay();
    }

    glimmerly::ScenePlay& scene() { return *glimmerly::ScenePlay::onScreen(app); }
    nlohmann::json snapshot() { return glimmerly::playSnapshot(app, scene()); }

    engine::Point centre(int cell) {
        auto point = scene().cellCentre(cell);
        EXPECT_TRUE(point.has_value()) << "cell " << cell;
        return point.value_or(engine::Point{});
    }

    // Finger down on the first cell, through the others 16 ms apart, lifted on the last;
    // then time for the finger-lift step and the end check.
    void drag(const std::vector<int>& cells, bool lift = true) {
        touch(engine::TouchPhase::began, centre(cells.front()));
        for (std::size_t i = 1; i < cells.size(); ++i) {
            t.step(16);
            touch(engine::TouchPhase::moved, centre(cells[i]));
        }
        if (!lift) return;
        t.step(16);
        liftAt(cells.back());
    }

    // A point of the play background beside the board's first row.
    engine::Point besideTheBoard() {
        auto first = centre(1);
        return {first.x - app.gameplayUtils->dotSize() / 2 - 6, first.y};
    }

    // Abandons the level (a life) with the back button and waits for the map.
    void leaveForTheMap() {
        ASSERT_TRUE(tapControl("back_button"));
        ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_map"; }));
    }

    void liftAt(int cell) {
        touch(engine::TouchPhase::ended, centre(cell));
        t.step(12);
    }

    // Chain events seen since the level started.
    std::vector<nlohmann::json> chainEvents() const { return chainEventsIn(events); }

    // Colour by cell, leaving out the opacity that animations move.
    std::vector<std::pair<int, int>> colours() {
        std::vector<std::pair<int, int>> cells;
        const auto state = snapshot();
        for (const auto& dot : state["dots"]) cells.emplace_back(dot["index"], dot["color"]);
        return cells;
    }

    int dotsOfColour(int color) {
        int n = 0;
        const auto state = snapshot();
        for (const auto& dot : state["dots"]) n += dot["color"] == color;
        return n;
    }

    std::vector<nlohmann::json> events;
    glimmerly::GameEvents::Subscription listening;
};

}  // namespace testing_support
