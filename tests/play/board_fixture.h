#pragma once

// A headless app with only the modules the board needs, and boards written as text:
//
//   "B G G / B x R"   rows top first, cells separated by spaces
//
//   B G P R Y   a dot of that colour (blue, green, purple, red, yellow)
//   .           a hole (a board cell with nothing on it)
//   x           an empty cell
//   #  ##  ###  a block of thickness 1 to 3
//   B* B**      a dot over a bubble of thickness 1 or 2
//   @1 .. @4    an animal of that type
//   c1 .. c4    a cupcake of that type
//
// dump() writes the board back in the same letters (bubbles and thickness left out
// unless asked for), so tests compare whole boards.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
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
#include "play/game_event.h"
#include "play/gameplay_utils.h"
#include "play/level.h"
#include "play/line.h"
#include "started_app.h"

namespace testing_support {

inline int colourOfLetter(char letter) {
    switch (letter) {
        case 'B': return 1;
        case 'G': return 2;
        case 'P': return 3;
        case 'R': return 4;
        case 'Y': return 5;
        default: return 0;
    }
}

inline char letterOfColour(int colour) { return "?BGPRY"[colour >= 1 && colour <= 5 ? colour : 0]; }

inline std::vector<std::vector<std::string>> splitBoard(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "/") rows.emplace_back();
        else rows.back().push_back(token);
    }
    return rows;
}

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
        auto rows = splitBoard(text);
        int columns = static_cast<int>(rows.front().size());
        nlohmann::json entry{{"name", "test"}, {"columns", columns}, {"rows", rows.size()},
                             {"star_thresholds", {1, 2, 3}}};
        nlohmann::json empties = nlohmann::json::array(), blocks = nlohmann::json::array(),
                       bubbles = nlohmann::json::array();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& cell = rows[r][c];
                int index = static_cast<int>(r) * columns + static_cast<int>(c) + 1;
                if (cell == "x") empties.push_back(index);
                if (cell[0] == '#')
                    for (char ch : cell)
                        if (ch == '#') blocks.push_back(index);
                if (colourOfLetter(cell[0]))
                    for (std::size_t k = 1; k < cell.size(); ++k)
                        if (cell[k] == '*') bubbles.push_back(index);
            }
        }
        if (!empties.empty()) entry["empties"] = empties;
        if (!blocks.empty()) entry["blocks"] = blocks;
        if (!bubbles.empty()) entry["bubbles"] = bubbles;
        entry.update(extra);
        app.currentLevel = app.level->create(entry);
        app.inPlay = true;

        board = engine::Group::create(&t.runtime->stage());
        board->x = 10;
        board->y = 100;
        lines = engine::Group::create(&t.runtime->stage());
        app.dot->disgroup_lines = lines;
        for (int index : app.currentLevel->empties) app.empty->create(*board, {index});
        for (int index : app.currentLevel->bubbles) {
            auto bubble = app.bubble->bubbles.get(index);
            if (!bubble) bubble = app.bubble->create(*board, {index});
            bubble->incrementThickness();
        }
        for (int index : app.currentLevel->blocks) {
            auto block = app.block->blocks.get(index);
            if (!block) block = app.block->create(*board, {index});
            block->incrementThickness();
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& cell = rows[r][c];
                int column = static_cast<int>(c) + 1, row = static_cast<int>(r) + 1;
                int index = app.gameplayUtils->getMatrixIndex(column, row);
                if (cell[0] == '@') app.captureObj->create(*board, {index, cell[1] - '0'});
                if (cell[0] == 'c') app.dropObj->create(*board, {index, cell[1] - '0'});
                if (int colour = colourOfLetter(cell[0])) placeDot(column, row, colour);
            }
        }
    }

    // Takes the previous board away, as the play scene does when it leaves.
    void tearDown() {
        if (!board) return;
        app.board->removeAll();
        board->removeSelf();
        lines->removeSelf();
    }

    glimmerly::DotPtr placeDot(int column, int row, int colour) {
        // A one-colour choice list deals exactly that colour.
        auto saved = app.currentLevel->color_choice_array;
        app.currentLevel->color_choice_array = {colour};
        auto dot = app.dot->create(*board, {column, row, std::nullopt});
        app.currentLevel->color_choice_array = saved;
        return dot;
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
                if (auto block = app.block->blocks.get(index))
                    cell = thickness ? std::string(static_cast<std::size_t>(block->thickness), '#') : "#";
                if (auto animal = app.captureObj->capture_objs.get(index)) cell = "@" + std::to_string(animal->type);
                if (auto cupcake = app.dropObj->drop_objs.get(index)) cell = "c" + std::to_string(cupcake->type);
                if (auto dot = app.dot->dots.get(index)) {
                    cell = std::string(1, letterOfColour(dot->color));
                    if (auto bubble = app.bubble->bubbles.get(index); bubble && thickness)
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
