#pragma once

// The board of a level as its rules see it: what stands on every cell (a dot's colour,
// a block's or a bubble's layers, an animal, a cupcake, an empty cell) and every change
// the rules make to it: the first deal, clearing a chain or a loop's colour, the damage
// to blocks and bubbles, falling, refilling, deadlock, the deals of the powerups, the
// Popper's pop, the frenzy's bursts and the animals and cupcakes brought on from the
// level's lists. It holds no display object, sound or clock: the play scene's pieces
// follow it through a BoardView, and the simulator plays it alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "core/game_event.h"

namespace glimmerly {

struct LevelSpec;

// A chain as the rules take it: the cells of its dots in the order joined; a cell is
// listed twice once the chain has run into its dot again (a loop).
using ChainCells = std::vector<int>;

// A chain that runs into one of its dots again is a loop, a complete circuit.
bool isCompleteCircuit(const ChainCells& chain);

// What a clearing took off the board.
struct RemovalCount {
    int dots = 0;
    int bubbles = 0;  // bubbles whose last layer went
};

// The chain's bounding box.
struct SequenceDimensions {
    int width = 0, height = 0;
    int minColumn = 0, maxColumn = 0, minRow = 0, maxRow = 0;
};

// The sound a dot's burst starts with.
enum class BurstSound { none, pop, forcedPop };

// How a new dot comes onto the board.
enum class DotEntry { fromTop, appearing, placed };

// How the board is dealt anew.
enum class Deal { first, reshuffle, animatedReshuffle, yinYang };

// The kinds of piece that stand on cells besides the dots, in the order the end of a
// level takes them away.
enum class PieceKind { animal, cupcake, empty, bubble, block };
inline constexpr std::size_t kPieceKinds = 5;

// What the display hears of each change, in the order the rules make them. Every hook
// names cells as they were when the change was made.
class BoardView {
public:
    virtual ~BoardView() = default;
    // A piece on the cell: an empty cell marked, one more layer of a block or a bubble, an
    // animal or a cupcake of `type` brought on.
    virtual void piecePlaced(PieceKind kind, int cell, int type) = 0;
    // A layer of a block or a bubble went (none left: the piece is gone).
    virtual void pieceLayerLost(PieceKind kind, int cell, int layersLeft) = 0;
    // The piece leaves over `time` ms: an animal captured.
    virtual void pieceRemoved(PieceKind kind, int cell, double time) = 0;
    // A cupcake fell with the dots, and was collected on the bottom row.
    virtual void pieceFell(PieceKind kind, int from, int to) = 0;
    virtual void pieceCollected(PieceKind kind, int cell) = 0;
    // Every dot leaves at once before a new deal.
    virtual void dealingAnew(Deal deal) = 0;
    // A new dot, falling in from the top, growing in place, or simply set there.
    virtual void dotDealt(int cell, int color, DotEntry entry) = 0;
    virtual void dotFell(int from, int to) = 0;
    // The dot shrinks away turning by `rotation` degrees (at once for a time of 0).
    virtual void dotShrunk(int cell, double time, float rotation) = 0;
    virtual void dotBurst(int cell, double time, BurstSound sound) = 0;
    // A piece was asked of a level list that is used up.
    virtual void pieceListUsedUp() = 0;
};

// What a Popper pop did.
struct PopOutcome {
    int color = 0;
    bool bubbleBurst = false;
    PieceRefs drops;
};

class BoardState {
public:
    static constexpr int kMaxBlockThickness = 3;
    static constexpr int kMaxBubbleThickness = 2;
    static constexpr double kBurstOfColourMs = 200;
    // A board left without moves in a level in play is dealt again this long after.
    static constexpr double kAutoReshuffleDelay = 600;

    // Works on `level` (which must outlive it) and draws from `random`, the gameplay source.
    BoardState(const LevelSpec& level, std::mt19937& random, BoardView* view = nullptr);
    // A copy of another board that draws from `random` and tells no display: for trying
    // a move out without touching the board being played.
    BoardState(const BoardState& other, std::mt19937& random);
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;

    const LevelSpec& level() const { return level_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int cellCount() const { return columns_ * rows_; }
    int getMatrixIndex(int column, int row) const { return (row - 1) * columns_ + column; }
    int columnOf(int index) const { return (index - 1) % columns_ + 1; }
    int rowOf(int index) const { return (index - 1) / columns_ + 1; }
    bool isOnBoard(int column, int row) const {
        return column >= 1 && row >= 1 && column <= columns_ && row <= rows_;
    }

    // What stands on a cell; 0 for nothing (and for a cell outside the board).
    int dotAt(int index) const { return at(dots_, index); }
    int dotAt(int column, int row) const { return isOnBoard(column, row) ? dotAt(getMatrixIndex(column, row)) : 0; }
    int blockAt(int index) const { return at(blocks_, index); }
    int bubbleAt(int index) const { return at(bubbles_, index); }
    int animalAt(int index) const { return at(animals_, index); }
    int cupcakeAt(int index) const { return at(cupcakes_, index); }
    bool isIndexAnEmpty(int index) const { return at(empties_, index) != 0; }
    int countDots() const { return dotCount_; }

    // The cell tests of the rules, against what stands on the board now.
    bool isBlockAt(int index) const { return blockAt(index) > 0; }
    bool isIndexNotFillable(int index) const { return animalAt(index) || isIndexAnEmpty(index) || isBlockAt(index); }
    // The lowest row of the column that is not an empty cell; none for a column of empties.
    std::optional<int> getBottomRowOfColumn(int column) const;

    // Set-up --------------------------------------------------------------------------
    // The level's empty cells, bubbles and blocks (a cell named k times gets k layers),
    // the first deal with the level's starting colours, then its first animals and
    // cupcakes. True when the first deal left no move (before the pieces came on).
    bool setUp();
    // The first part of it: the empty cells, bubbles and blocks.
    void placeObstacles();
    // One layer more, up to the limit; false when the piece was at its limit already.
    bool addBlockLayer(int index);
    bool addBubbleLayer(int index);
    // A dot of that colour on the cell (whatever stood there goes first).
    void placeDot(int index, int color);
    // The next animal or cupcake of the level's list, each taking the place of the dot
    // in its cell; false when the list is used up or the entry must wait (no acceptable
    // cell for a "0" entry, a named cupcake cell that holds one).
    bool createAnimalFromLevelSpec();
    bool createCupcakeFromLevelSpec();
    // While fewer stand on the board than the level allows at once, and its list lasts.
    void bringOnAnimals();
    void bringOnCupcakes();
    void placeAnimal(int index, int type);
    void placeCupcake(int index, int type);
    int animalsOnBoard() const { return animalsOnBoard_; }
    int animalsCreated() const { return animalsCreated_; }
    int cupcakesOnBoard() const { return cupcakesOnBoard_; }
    int cupcakesCreated() const { return cupcakesCreated_; }
    // Everything but the empty cells leaves the board, and the lists start again from
    // their first entries.
    void clear();

    // Clearing ----------------------------------------------------------------------------
    // The chain's dots shrink away over `time` (each counted once), each wearing the bubble
    // under it and the blocks around it.
    RemovalCount removeAllInSequence(const ChainCells& chain, double time);
    // Every dot of the colour goes: the chain's shrink, the others burst.
    RemovalCount removeAllOfColor(int color, const ChainCells& chain, double time);
    // The blocks above, below, right and left of the cell each lose a layer.
    void breakSurroundingBlocks(int column, int row);
    // One layer off; true when the piece is gone.
    bool decrementBlock(int index);
    bool decrementBubble(int index);
    // The animal leaves the board (at once for a time of 0).
    void removeAnimal(int index, double time);

    // Falling and refilling -----------------------------------------------------------------
    // Dots and cupcakes fall into the holes below them; the cupcakes that reach the bottom
    // of their column are collected, in that order.
    PieceRefs dropToFillInGaps();
    // New dots fill every hole from the top down to each column's first block.
    void newDotsToFillInGaps(std::optional<int> colorToExclude, bool dropFromTop);
    bool isBoardDeadLocked() const;
    // Column counts of falling and refilling.
    int holesBelow(int column, int row) const;
    int fallDistance(int column, int row) const;

    // Deals ----------------------------------------------------------------------------------
    // Every dot goes and every free cell is dealt afresh (under blocks too); animated, the
    // new dots fall in from the top.
    void reshuffleBoard(bool animated);
    // The same in two colours of the level, drawn with equal chances.
    void yinYangBoard();
    // A colour of the level drawn by its weights. With an excluded colour that is the only
    // one that can come, a colour of the level is returned rather than drawing for ever.
    int getRandomColor(std::optional<int> colorToExclude = std::nullopt);

    // The Popper: the dot bursts with the pop sound, wearing its bubble but no block; the
    // board falls and refills from the top.
    PopOutcome pop(int index, double time);
    // A cell with a dot, drawn by random columns and rows until one holds a dot; -1 for a
    // board without dots.
    int getRandomDot();
    // n different such cells (n lowered to the dots on the board).
    std::vector<int> getRandomDots(int n);
    // One step of the popping frenzy: n random dots burst without sound, the board falls
    // and refills from the top.
    void frenzyBurst(int n, double time);

    // Chain geometry -------------------------------------------------------------------------
    // Whether the finger could draw this chain and have it scored: two or more dots of one
    // colour, each an orthogonal neighbour of the one before, no two joined twice, and no
    // dot met again among the first four entries.
    bool isLegalChain(const ChainCells& chain) const;
    SequenceDimensions getDimensionsOfCurrentSequence(const ChainCells& chain) const;
    bool isIndexInsideOfLoop(const ChainCells& chain, int index) const;
    // The animals standing inside the chain, in cell-index order.
    std::vector<int> animalsInsideLoop(const ChainCells& chain) const;

private:
    static int at(const std::vector<std::uint8_t>& cells, int index) {
        return index >= 1 && index < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(index)] : 0;
    }
    static constexpr std::uint8_t kUnfillable = 1, kBlock = 2;
    std::vector<std::uint8_t> fixedCells() const;
    int holesBelow(const std::vector<std::uint8_t>& fixed, int column, int row) const;
    int fallDistance(const std::vector<std::uint8_t>& fixed, int column, int row) const;
    bool cellIsHole(int index) const {
        return !isIndexNotFillable(index) && !dots_[static_cast<std::size_t>(index)] &&
               !cupcakes_[static_cast<std::size_t>(index)];
    }
    void fillGaps(std::optional<int> colorToExclude, bool dropFromTop, bool wholeBoard);
    void dealAnew(Deal deal);
    void dealDot(int index, std::optional<int> colorToExclude, DotEntry entry);
    void setDot(int index, int color);
    void takeDot(int index);
    std::optional<int> chooseAnimalCell();
    std::optional<int> chooseCupcakeCell();
    // Marks the chain's cells in `inChain_`, and clears the marks again.
    void markChain(const ChainCells& chain);
    void unmarkChain(const ChainCells& chain);

    const LevelSpec& level_;
    std::mt19937& random_;
    BoardView* view_;
    int columns_, rows_;
    std::vector<std::uint8_t> dots_, blocks_, bubbles_, animals_, cupcakes_, empties_;
    std::vector<std::uint8_t> inChain_;
    int dotCount_ = 0;
    int animalsOnBoard_ = 0, animalsCreated_ = 0;
    int cupcakesOnBoard_ = 0, cupcakesCreated_ = 0;
    bool firstDeal_ = false;
    std::optional<std::array<int, 2>> yinyangColors_;
};

}  // namespace glimmerly
