#pragma once

// A headless app whose board is built from text (board_text.h) through the board's
// rules, with the pieces on screen following; dump() writes back what is on screen in
// the same letters, so tests see that the pieces follow the rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "board_text.h"
#include "core/game_event.h"
#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "meta/progress.h"
#include "play/block.h"
#include "play/board.h"
#include "play/bubble.h"
#include "play/capture_obj.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/drop_obj.h"
#include "play/empty.h"
#include "play/gameplay_utils.h"
#include "meta/level.h"
#include "play/line.h"
#include "started_app.h"

namespace testing_support {

class BoardTest : public StartedAppTest {
protected:
    void SetUp() override {
        StartedAppTest::SetUp();
        // Past the first moments of the run, so no touch looks like an early double tap;
        // then the title scene is hidden so touches reach only the board.
        t.step(1000);
        for (const auto& child : t.runtime->stage().children()) child->isVisible = false;
    }

    // Builds the level and the board from text; `extra` adds or overrides level keys.
    void build(const std::string& text, nlohmann::json extra = nlohmann::json::object()) {
        tearDown();
        app.currentLevel = app.level->create(levelEntry(text, extra));
        app.inPlay = true;
        board = engine::Group::create(&t.runtime->stage());
        board->x = 10;
        board->y = 100;
        lines = engine::Group::create(&t.runtime->stage());
        app.dot->disgroupLines = lines;
        app.board->begin(*board);
        layOut(rules(), text);
    }

    glimmerly::BoardState& rules() { return app.board->state(); }

    // Takes the previous board away, as the play scene does when it leaves.
    void tearDown() {
        if (!board) return;
        app.board->removeAll();
        board->removeSelf();
        lines->removeSelf();
    }

    glimmerly::DotPtr placeDot(int column, int row, int colour) {
        rules().placeDot(app.gameplayUtils->getMatrixIndex(column, row), colour);
        return dotAt(column, row);
    }

    // The board in the letters of build(); with `thickness`, blocks and bubbles show it.
    std::string dump(bool thickness = false) const {
        const auto& utils = *app.gameplayUtils;
        std::string out;
        for (int row = 1; row <= utils.rows(); ++row) {
            if (row > 1) out += " / ";
            for (int column = 1; column <= utils.columns(); ++column) {
                if (column > 1) out += " ";
                int index = utils.getMatrixIndex(column, row);
                std::string cell = ".";
                if (utils.isIndexAnEmpty(index)) cell = "x";
                if (auto block = app.board->pieces<glimmerly::BlockModule>().pieces.get(index))
                    cell = thickness ? std::string(static_cast<std::size_t>(block->thickness), '#') : "#";
                if (auto animal = app.board->pieces<glimmerly::CaptureObjModule>().pieces.get(index)) cell = "@" + std::to_string(animal->type);
                if (auto cupcake = app.board->pieces<glimmerly::DropObjModule>().pieces.get(index)) cell = "c" + std::to_string(cupcake->type);
                if (auto dot = app.dot->dots.get(index)) {
                    cell = std::string(1, letterOfColour(dot->color));
                    if (auto bubble = app.board->pieces<glimmerly::BubbleModule>().pieces.get(index); bubble && thickness)
                        cell += std::string(static_cast<std::size_t>(bubble->thickness), '*');
                }
                out += cell;
            }
        }
        return out;
    }

    glimmerly::DotPtr dotAt(int column, int row) const { return app.dot->getDot(column, row); }
    engine::Point screenOf(int column, int row) const {
        auto centre = app.gameplayUtils->cellCentre(column, row);
        return board->localToContent(centre.x, centre.y);
    }

    void touch(engine::TouchPhase phase, int column, int row, float dx = 0, float dy = 0) {
        auto at = screenOf(column, row);
        StartedAppTest::touch(phase, {at.x + dx, at.y + dy});
    }
    // A drag through cells given as {column, row}; the finger stays down unless `lift`.
    // The default pace keeps each beep clear of the sounds' repeat guard.
    void drag(const std::vector<std::pair<int, int>>& cells, bool lift = false, double msBetween = 120) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) t.step(msBetween);
            touch(i == 0 ? engine::TouchPhase::began : engine::TouchPhase::moved, cells[i].first, cells[i].second);
        }
        if (lift) touch(engine::TouchPhase::ended, cells.back().first, cells.back().second);
    }
    // The chain as "c,r c,r ...".
    std::string chain() const {
        std::string out;
        for (const auto& dot : app.chain->dots) {
            if (!out.empty()) out += " ";
            out += std::to_string(dot->column) + "," + std::to_string(dot->row);
        }
        return out;
    }
    // Keys of the sounds played since the last call.
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> keys;
        for (const auto& played : app.sounds->soundsSince()) {
            std::string key = played["key"];
            if (played["entry"].is_number() && played["entry"].get<int>() > 0)
                key += "#" + std::to_string(played["entry"].get<int>());
            keys.push_back(key);
        }
        return keys;
    }

    std::shared_ptr<engine::Group> board;
    std::shared_ptr<engine::Group> lines;
};

}  // namespace testing_support
