#pragma once

// Boards written as text, for the board's rules and for the pieces that follow them:
//
//   "B G G / B x R"   rows top first, cells separated by spaces
//
//   B G P R Y   a dot of that colour (blue, green, purple, red, yellow)
//   .           a hole (a board cell with nothing on it)
//   x           an empty cell
//   #  ##  ###  a block of thickness 1 to 3 (more #s ask for more layers than it takes)
//   B* B**      a dot over a bubble of thickness 1 or 2
//   @1 .. @4    an animal of that type
//   c1 .. c4    a cupcake of that type
//
// levelEntry() gives the level of the board (its empties, blocks and bubbles listed as a
// catalogue would), layOut() puts the rest on a BoardState, and dump() writes a board
// back in the same letters (bubbles and thickness left out unless asked for), so tests
// compare whole boards.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/board_state.h"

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

// Each cell of the text with its index, row by row.
inline void forEachCell(const std::string& text, const std::function<void(int index, const std::string&)>& visit) {
    const auto rows = splitBoard(text);
    const int columns = static_cast<int>(rows.front().size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            visit(static_cast<int>(r) * columns + static_cast<int>(c) + 1, rows[r][c]);
}

// The level of the board; `extra` adds or overrides level keys.
inline nlohmann::json levelEntry(const std::string& text, const nlohmann::json& extra = nlohmann::json::object()) {
    const auto rows = splitBoard(text);
    nlohmann::json entry{{"name", "test"}, {"columns", rows.front().size()}, {"rows", rows.size()},
                         {"star_thresholds", {1, 2, 3}}};
    nlohmann::json empties = nlohmann::json::array(), blocks = nlohmann::json::array(),
                   bubbles = nlohmann::json::array();
    forEachCell(text, [&](int index, const std::string& cell) {
        if (cell == "x") empties.push_back(index);
        if (cell[0] == '#')
            for (char ch : cell)
                if (ch == '#') blocks.push_back(index);
        if (colourOfLetter(cell[0]))
            for (std::size_t k = 1; k < cell.size(); ++k)
                if (cell[k] == '*') bubbles.push_back(index);
    });
    if (!empties.empty()) entry["empties"] = empties;
    if (!blocks.empty()) entry["blocks"] = blocks;
    if (!bubbles.empty()) entry["bubbles"] = bubbles;
    entry.update(extra);
    return entry;
}

// The obstacles of the level, then the dots, animals and cupcakes of the text.
inline void layOut(glimmerly::BoardState& board, const std::string& text) {
    board.placeObstacles();
    forEachCell(text, [&](int index, const std::string& cell) {
        if (cell[0] == '@') board.placeAnimal(index, cell[1] - '0');
        if (cell[0] == 'c') board.placeCupcake(index, cell[1] - '0');
        if (int colour = colourOfLetter(cell[0])) board.placeDot(index, colour);
    });
}

inline std::string dump(const glimmerly::BoardState& board, bool thickness = false) {
    std::string out;
    for (int row = 1; row <= board.rows(); ++row) {
        if (row > 1) out += " / ";
        for (int column = 1; column <= board.columns(); ++column) {
            if (column > 1) out += " ";
            const int index = board.getMatrixIndex(column, row);
            std::string cell = ".";
            if (board.isIndexAnEmpty(index)) cell = "x";
            if (int layers = board.blockAt(index))
                cell = thickness ? std::string(static_cast<std::size_t>(layers), '#') : "#";
            if (int type = board.animalAt(index)) cell = "@" + std::to_string(type);
            if (int type = board.cupcakeAt(index)) cell = "c" + std::to_string(type);
            if (int colour = board.dotAt(index)) {
                cell = std::string(1, letterOfColour(colour));
                if (thickness) cell += std::string(static_cast<std::size_t>(board.bubbleAt(index)), '*');
            }
            out += cell;
        }
    }
    return out;
}

}  // namespace testing_support
