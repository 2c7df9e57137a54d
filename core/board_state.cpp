/*
 * Holds the pieces of one level's board and applies the rules that deal, clear, drop and refill
 * them. Each kind of piece has its own byte array, indexed from 1 along the rows with zero for
 * nothing, so a dot can share its cell with a bubble or a block. Clearing a chain or a colour
 * leaves holes: the caller then runs dropToFillInGaps and newDotsToFillInGaps in that order, while
 * pop and frenzyBurst do both themselves. Running counts of dots, animals and cupcakes must change
 * together with the arrays. Changes are reported to a view when there is one, and every random
 * choice draws from the generator passed in, so the order of draws decides the board.
 */
#include "core/board_state.h"

#include <algorithm>
#include <cstdlib>

#include "core/level.h"

namespace glimmerly {

namespace {

// Above, below, right, left: the order blocks around a cleared dot are worn.
constexpr std::array<std::pair<int, int>, 4> kBlockSteps{{{0, -1}, {0, 1}, {1, 0}, {-1, 0}}};

}  // namespace

// A chain closes when it comes back to a cell it already holds, wherever that cell lies in it.
// With 8 columns, 1, 2, 10, 9, 1 closes at k = 4, where cell 1 is found again.
bool isCompleteCircuit(const ChainCells& chain) {
    for (std::size_t k = 1; k < chain.size(); ++k)
        if (std::find(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(k), chain[k]) !=
            chain.begin() + static_cast<std::ptrdiff_t>(k))
            return true;
    return false;
}

// A level with no columns or rows still gets one of each, so the random column and row ranges are
// never empty.
BoardState::BoardState(const LevelSpec& level, std::mt19937& random, BoardView* view)
    : level_(level), random_(random), view_(view), columns_(std::max(level.columns, 1)), rows_(std::max(level.rows, 1)) {
    // One slot more than there are cells, as indices start at 1: 8 by 8 takes 65 slots, and slot 0
    // stays unused.
    const auto size = static_cast<std::size_t>(columns_ * rows_ + 1);
    for (auto* cells : {&dots_, &blocks_, &bubbles_, &animals_, &cupcakes_, &empties_, &inChain_}) cells->assign(size, 0);
    // Whether a cell is empty is the level's word, not the board's.
    for (int index : level.empties)
        if (index >= 1 && index <= cellCount()) empties_[static_cast<std::size_t>(index)] = 1;
}

// Copies the pieces and counts but takes its own generator and no view, so moves tried on the copy
// are not reported and do not draw from the other board's generator. The two deal settings,
// firstDeal_ and yinyangColors_, are not carried over because they only hold while a deal runs.
BoardState::BoardState(const BoardState& other, std::mt19937& random)
    : level_(other.level_),
      random_(random),
      view_(nullptr),
      columns_(other.columns_),
      rows_(other.rows_),
      dots_(other.dots_),
      blocks_(other.blocks_),
      bubbles_(other.bubbles_),
      animals_(other.animals_),
      cupcakes_(other.cupcakes_),
      empties_(other.empties_),
      inChain_(other.inChain_),
      dotCount_(other.dotCount_),
      animalsOnBoard_(other.animalsOnBoard_),
      animalsCreated_(other.animalsCreated_),
      cupcakesOnBoard_(other.cupcakesOnBoard_),
      cupcakesCreated_(other.cupcakesCreated_) {}

// Walks up from the last row past the empties, so a column whose lowest cells are empties ends
// higher up. A column made of empties alone has no bottom row.
std::optional<int> BoardState::getBottomRowOfColumn(int column) const {
    for (int row = rows_; row >= 1; --row)
        if (!isIndexAnEmpty(getMatrixIndex(column, row))) return row;
    return std::nullopt;
}

// Set-up ------------------------------------------------------------------------------------

void BoardState::placeObstacles() {
    if (view_)
        for (int index = 1; index <= cellCount(); ++index)
            if (isIndexAnEmpty(index)) view_->piecePlaced(PieceKind::empty, index, 0);
    // Each mention of a cell in the level's lists adds one layer, so a cell listed twice starts
    // two layers thick, up to the maximum.
    for (int index : level_.bubbles) addBubbleLayer(index);
    for (int index : level_.blocks) addBlockLayer(index);
}

// The order matters: obstacles come before the deal, and the deadlock is judged on the full deal,
// before animals and cupcakes take dots away. Animals also need the dots in place, since a chosen
// cell must be surrounded by them. A deadlock is only reported to the caller, not resolved here.
bool BoardState::setUp() {
    placeObstacles();
    // Lets dealDot use the level's starting board, which later deals must not repeat.
    firstDeal_ = true;
    dealAnew(Deal::first);
    fillGaps(std::nullopt, false, true);
    firstDeal_ = false;
    const bool deadlocked = isBoardDeadLocked();
    bringOnAnimals();
    bringOnCupcakes();
    return deadlocked;
}

// True only when a layer was added: false off the board and at kMaxBlockThickness.
bool BoardState::addBlockLayer(int index) {
    if (index < 1 || index > cellCount()) return false;
    auto& layers = blocks_[static_cast<std::size_t>(index)];
    const bool added = layers < kMaxBlockThickness;
    if (added) ++layers;
    if (view_) view_->piecePlaced(PieceKind::block, index, 0);
    return added;
}

bool BoardState::addBubbleLayer(int index) {
    if (index < 1 || index > cellCount()) return false;
    auto& layers = bubbles_[static_cast<std::size_t>(index)];
    const bool added = layers < kMaxBubbleThickness;
    if (added) ++layers;
    if (view_) view_->piecePlaced(PieceKind::bubble, index, 0);
    return added;
}

// The colour must not be 0, which means no dot: the count would go up for a cell that stays
// vacant. Replacing one dot with another leaves the count alone.
void BoardState::setDot(int index, int color) {
    auto& cell = dots_[static_cast<std::size_t>(index)];
    if (!cell) ++dotCount_;
    cell = static_cast<std::uint8_t>(color);
}

// Harmless on a cell without a dot, since the count drops only when there was one.
void BoardState::takeDot(int index) {
    auto& cell = dots_[static_cast<std::size_t>(index)];
    if (cell) --dotCount_;
    cell = 0;
}

void BoardState::placeDot(int index, int color) {
    if (index < 1 || index > cellCount()) return;
    // An old dot is taken and reported first, so the view sees one leave before the other arrives.
    if (dotAt(index)) {
        takeDot(index);
        if (view_) view_->dotShrunk(index, 0, 0);
    }
    setDot(index, color);
    if (view_) view_->dotDealt(index, color, DotEntry::placed);
}

std::optional<int> BoardState::chooseAnimalCell() {
    // Off the border, a dot on each of the eight neighbours, no animal on it.
    std::vector<int> acceptable;
    // Starting at 2 and stopping before the last row and column keeps all eight neighbours on the
    // board. On 8 by 8 that leaves 36 candidates; a board under 3 cells wide or high has none.
    for (int row = 2; row < rows_; ++row) {
        for (int column = 2; column < columns_; ++column) {
            const int index = getMatrixIndex(column, row);
            if (animalAt(index)) continue;
            bool surrounded = true;
            for (int dr = -1; dr <= 1 && surrounded; ++dr)
                for (int dc = -1; dc <= 1 && surrounded; ++dc)
                    if ((dc != 0 || dr != 0) && !dotAt(column + dc, row + dr)) surrounded = false;
            if (surrounded) acceptable.push_back(index);
        }
    }
    if (acceptable.empty()) return std::nullopt;
    return acceptable[std::uniform_int_distribution<std::size_t>(0, acceptable.size() - 1)(random_)];
}

// Only one column is drawn, so no result means that this column has no room, not that the board is
// full.
std::optional<int> BoardState::chooseCupcakeCell() {
    // The top-most cell of a random column that can hold a dot and has no cupcake.
    const int column = std::uniform_int_distribution<int>(1, columns_)(random_);
    for (int row = 1; row <= rows_; ++row) {
        const int index = getMatrixIndex(column, row);
        if (!isIndexNotFillable(index) && !cupcakeAt(index)) return index;
    }
    return std::nullopt;
}

// animalsCreated_ doubles as the position in the level's list. It moves on only after a placement,
// so an entry that found no cell is tried again at the next call.
bool BoardState::createAnimalFromLevelSpec() {
    if (animalsCreated_ >= static_cast<int>(level_.captures.size())) {
        if (view_) view_->pieceListUsedUp();
        return false;
    }
    const auto& entry = level_.captures[static_cast<std::size_t>(animalsCreated_)];
    // An entry with index 0 leaves the cell to chance; any other index is used as given, without
    // the surrounding-dots test.
    const auto cell = entry.index != 0 ? std::optional<int>(entry.index) : chooseAnimalCell();
    if (!cell || *cell < 1 || *cell > cellCount()) return false;
    placeAnimal(*cell, entry.type);
    ++animalsCreated_;
    return true;
}

bool BoardState::createCupcakeFromLevelSpec() {
    if (cupcakesCreated_ >= static_cast<int>(level_.drops.size())) {
        if (view_) view_->pieceListUsedUp();
        return false;
    }
    const auto& entry = level_.drops[static_cast<std::size_t>(cupcakesCreated_)];
    const auto cell = entry.index != 0 ? std::optional<int>(entry.index) : chooseCupcakeCell();
    // Unlike an animal, a cupcake is refused on a cell that already has one, and its entry waits
    // for a later call.
    if (!cell || *cell < 1 || *cell > cellCount() || cupcakeAt(*cell)) return false;
    placeCupcake(*cell, entry.type);
    ++cupcakesCreated_;
    return true;
}

void BoardState::placeAnimal(int index, int type) {
    if (dotAt(index)) {
        takeDot(index);
        if (view_) view_->dotShrunk(index, 0, 0);
    }
    // Counted only when the cell had no animal, so replacing one does not raise the number on the
    // board.
    if (!animalAt(index)) ++animalsOnBoard_;
    animals_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(type);
    if (view_) view_->piecePlaced(PieceKind::animal, index, type);
}

void BoardState::placeCupcake(int index, int type) {
    if (dotAt(index)) {
        takeDot(index);
        if (view_) view_->dotShrunk(index, 0, 0);
    }
    if (!cupcakeAt(index)) ++cupcakesOnBoard_;
    cupcakes_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(type);
    if (view_) view_->piecePlaced(PieceKind::cupcake, index, type);
}

// Tops the board up to the number the level allows at once. The break is needed because a failed
// creation leaves the count as it was, and the loop would otherwise not end.
void BoardState::bringOnAnimals() {
    if (level_.captures.empty()) return;
    while (animalsOnBoard_ < level_.capturesOnScreenAtOnce)
        if (!createAnimalFromLevelSpec()) break;
}

void BoardState::bringOnCupcakes() {
    if (level_.drops.empty()) return;
    while (cupcakesOnBoard_ < level_.dropsOnScreenAtOnce)
        if (!createCupcakeFromLevelSpec()) break;
}

// animalsCreated_ stays as it is, so the next top-up goes on down the list instead of bringing the
// same animal back.
void BoardState::removeAnimal(int index, double time) {
    if (!animalAt(index)) return;
    animals_[static_cast<std::size_t>(index)] = 0;
    --animalsOnBoard_;
    if (view_) view_->pieceRemoved(PieceKind::animal, index, time);
}

// The empties stay, being part of the level's shape, and the created counts return to zero so both
// lists start from the top again. The view is not told.
void BoardState::clear() {
    for (auto* cells : {&dots_, &blocks_, &bubbles_, &animals_, &cupcakes_}) std::fill(cells->begin(), cells->end(), 0);
    dotCount_ = 0;
    animalsOnBoard_ = animalsCreated_ = cupcakesOnBoard_ = cupcakesCreated_ = 0;
}

// Clearing ------------------------------------------------------------------------------------

void BoardState::markChain(const ChainCells& chain) {
    // Marking the cells makes the membership test a single lookup while the whole board is
    // scanned. Every marking must be undone by unmarkChain with the same chain, or old cells would
    // count in the next removal.
    for (int cell : chain)
        if (cell >= 1 && cell <= cellCount()) inChain_[static_cast<std::size_t>(cell)] = 1;
}

void BoardState::unmarkChain(const ChainCells& chain) {
    for (int cell : chain)
        if (cell >= 1 && cell <= cellCount()) inChain_[static_cast<std::size_t>(cell)] = 0;
}

// True only when the last layer goes: a block of two layers gives false, then true. The view gets
// the number of layers left.
bool BoardState::decrementBlock(int index) {
    auto& layers = blocks_[static_cast<std::size_t>(index)];
    if (!layers) return false;
    --layers;
    if (view_) view_->pieceLayerLost(PieceKind::block, index, layers);
    return layers == 0;
}

bool BoardState::decrementBubble(int index) {
    auto& layers = bubbles_[static_cast<std::size_t>(index)];
    if (!layers) return false;
    --layers;
    if (view_) view_->pieceLayerLost(PieceKind::bubble, index, layers);
    return layers == 0;
}

// Runs once for each cleared dot, so a block next to two of them loses two layers.
void BoardState::breakSurroundingBlocks(int column, int row) {
    for (auto [dc, dr] : kBlockSteps)
        if (isOnBoard(column + dc, row + dr)) decrementBlock(getMatrixIndex(column + dc, row + dr));
}

// Goes through the board in index order, not along the chain, so a cell that a circuit visits
// twice is cleared and counted once: 1, 2, 10, 9, 1 gives 4 dots. The holes are left for the
// caller to fill.
RemovalCount BoardState::removeAllInSequence(const ChainCells& chain, double time) {
    RemovalCount count;
    markChain(chain);
    for (int i = 1; i <= cellCount(); ++i) {
        if (!dots_[static_cast<std::size_t>(i)] || !inChain_[static_cast<std::size_t>(i)]) continue;
        takeDot(i);
        if (view_) view_->dotShrunk(i, time, 0);
        ++count.dots;
        if (decrementBubble(i)) ++count.bubbles;
        breakSurroundingBlocks(columnOf(i), rowOf(i));
    }
    unmarkChain(chain);
    return count;
}

// Takes every dot of the colour, in the chain or not; chained dots shrink at the given time, the
// others burst. The colour must not be 0, or vacant cells would match and be counted as dots.
RemovalCount BoardState::removeAllOfColor(int color, const ChainCells& chain, double time) {
    RemovalCount count;
    bool poppedOne = false;
    markChain(chain);
    for (int i = 1; i <= cellCount(); ++i) {
        if (dots_[static_cast<std::size_t>(i)] != color) continue;
        takeDot(i);
        if (inChain_[static_cast<std::size_t>(i)]) {
            if (view_) view_->dotShrunk(i, time, 0);
        } else {
            // The pop sounds once, before the first burst.
            if (view_) view_->dotBurst(i, kBurstOfColourMs, poppedOne ? BurstSound::none : BurstSound::forcedPop);
            poppedOne = true;
        }
        breakSurroundingBlocks(columnOf(i), rowOf(i));
        ++count.dots;
        if (decrementBubble(i)) ++count.bubbles;
    }
    unmarkChain(chain);
    return count;
}

// Column counts ---------------------------------------------------------------------------------

// The cells no dot can fill (empties, blocks, animals) and the blocks, looked up once for
// all the falls of a move.
std::vector<std::uint8_t> BoardState::fixedCells() const {
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(cellCount() + 1), 0);
    for (int index = 1; index <= cellCount(); ++index) {
        // A block carries both flags because the walks treat it differently: other unfillable
        // cells are passed over, a block ends the walk.
        if (isBlockAt(index)) cells[static_cast<std::size_t>(index)] = kUnfillable | kBlock;
        else if (isIndexNotFillable(index)) cells[static_cast<std::size_t>(index)] = kUnfillable;
    }
    return cells;
}

int BoardState::holesBelow(int column, int row) const { return holesBelow(fixedCells(), column, row); }

int BoardState::fallDistance(int column, int row) const { return fallDistance(fixedCells(), column, row); }

// The column walks step a whole row (`columns` indices) at a time: they run for every
// falling piece of every move.
int BoardState::holesBelow(const std::vector<std::uint8_t>& fixed, int column, int row) const {
    // Dots and cupcakes are read as they are now, while the fixed cells come from the table, so
    // the table must be rebuilt once a block or an animal changes.
    int holes = 0;
    for (int r = row + 1, index = getMatrixIndex(column, r); r <= rows_; ++r, index += columns_) {
        const auto i = static_cast<std::size_t>(index);
        // Nothing falls through a block, so holes under it do not count.
        if (fixed[i] & kBlock) break;
        if (!(fixed[i] & kUnfillable) && !dots_[i] && !cupcakes_[i]) ++holes;
    }
    return holes;
}

// Turns a number of holes into a number of rows, since empties and animals on the way are passed
// without being landed on. With a hole, an empty and a hole below, there are 2 holes but the piece
// moves 3 rows.
int BoardState::fallDistance(const std::vector<std::uint8_t>& fixed, int column, int row) const {
    int holes = holesBelow(fixed, column, row);
    if (holes == 0) return 0;
    // With nothing to pass over, the number of holes is already the distance.
    if (level_.empties.empty() && level_.blocks.empty() && animalsOnBoard_ == 0) return holes;
    int passed = 0;
    for (int r = row + 1, index = getMatrixIndex(column, r); r <= rows_ && holes > 0; ++r, index += columns_) {
        ++passed;
        // Every fillable cell uses up a hole, even one with a piece in it. That gives the right
        // landing row because the pieces below settle to the bottom.
        if (!(fixed[static_cast<std::size_t>(index)] & kUnfillable)) --holes;
    }
    return passed;
}

// Falling and refilling ---------------------------------------------------------------------------

PieceRefs BoardState::dropToFillInGaps() {
    PieceRefs collected;
    // One table serves the whole pass, because only dots and cupcakes move in it.
    const auto fixed = fixedCells();
    // Going from the last cell back means that everything below a piece has settled before it
    // falls. A piece lands on an index already visited, so it is not moved twice.
    for (int i = cellCount(); i >= 1; --i) {
        const int column = columnOf(i), row = rowOf(i);
        if (const int color = dots_[static_cast<std::size_t>(i)]; color && row != rows_) {
            if (const int d = fallDistance(fixed, column, row); d > 0) {
                const int to = getMatrixIndex(column, row + d);
                takeDot(i);
                setDot(to, color);
                if (view_) view_->dotFell(i, to);
            }
        }
        if (const int type = cupcakes_[static_cast<std::size_t>(i)]) {
            int at = i;
            if (const int d = fallDistance(fixed, column, row); d > 0) {
                at = getMatrixIndex(column, row + d);
                cupcakes_[static_cast<std::size_t>(i)] = 0;
                cupcakes_[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(type);
                if (view_) view_->pieceFell(PieceKind::cupcake, i, at);
            }
            // Tested whether or not the cupcake just fell, so one already resting on the bottom
            // row is collected too. Its cell is vacated at once, and the pieces above, visited
            // later in this pass, can fall into it.
            if (rowOf(at) == getBottomRowOfColumn(column)) {
                collected.push_back({at, type});
                cupcakes_[static_cast<std::size_t>(at)] = 0;
                // Only the number on the board goes down; a replacement comes when bringOnCupcakes
                // is called.
                --cupcakesOnBoard_;
                if (view_) view_->pieceCollected(PieceKind::cupcake, at);
            }
        }
    }
    return collected;
}

void BoardState::newDotsToFillInGaps(std::optional<int> colorToExclude, bool dropFromTop) {
    fillGaps(colorToExclude, dropFromTop, false);
}

void BoardState::dealDot(int index, std::optional<int> colorToExclude, DotEntry entry) {
    int color = 0;
    // Outside the first deal the lookup is skipped, so reshuffles and refills get drawn colours.
    const auto fixed = firstDeal_ ? level_.startingBoard.find(index) : level_.startingBoard.end();
    if (fixed != level_.startingBoard.end()) {
        color = fixed->second;
    } else if (yinyangColors_) {
        // The excluded colour has no say here, nor for a fixed starting dot; it only limits
        // getRandomColor.
        color = (*yinyangColors_)[std::uniform_int_distribution<std::size_t>(0, 1)(random_)];
    } else {
        color = getRandomColor(colorToExclude);
    }
    setDot(index, color);
    if (view_) view_->dotDealt(index, color, entry);
}

void BoardState::fillGaps(std::optional<int> colorToExclude, bool dropFromTop, bool wholeBoard) {
    // Column by column from the top is also the order of the random draws, so changing it would
    // give another board from the same seed.
    for (int column = 1; column <= columns_; ++column) {
        // After a move new dots enter from the top down to the column's first block; a
        // new deal fills the cells under blocks too.
        for (int row = 1, index = column; row <= rows_; ++row, index += columns_) {
            if (!wholeBoard && isBlockAt(index)) break;
            if (cellIsHole(index)) dealDot(index, colorToExclude, dropFromTop ? DotEntry::fromTop : DotEntry::appearing);
        }
    }
}

bool BoardState::isBoardDeadLocked() const {
    // A single cell can never hold a pair, so it is not called deadlocked; a larger board without
    // any dots is.
    if (cellCount() <= 1) return false;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const int index = (row - 1) * columns_ + column;
            const int color = dots_[static_cast<std::size_t>(index)];
            if (!color) continue;
            // Looking only right and below meets each pair of neighbours once. The column check
            // stops the last cell of a row from pairing with the first of the next: with 8
            // columns, 8 and 9 follow each other but do not touch.
            if (column < columns_ && dots_[static_cast<std::size_t>(index + 1)] == color) return false;
            if (row < rows_ && dots_[static_cast<std::size_t>(index + columns_)] == color) return false;
        }
    }
    return true;
}

// Deals -------------------------------------------------------------------------------------------

void BoardState::dealAnew(Deal deal) {
    // The view hears of the deal as a whole, before the dots go, and gets no report for each dot
    // wiped. Obstacles, animals and cupcakes stay.
    if (view_) view_->dealingAnew(deal);
    std::fill(dots_.begin(), dots_.end(), 0);
    dotCount_ = 0;
}

// Draws new colours instead of moving the old dots about, and does not test the result for a
// deadlock.
void BoardState::reshuffleBoard(bool animated) {
    dealAnew(animated ? Deal::animatedReshuffle : Deal::reshuffle);
    fillGaps(std::nullopt, animated, true);
}

void BoardState::yinYangBoard() {
    const auto& colours = level_.colors;
    if (colours.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, colours.size() - 1);
    const int first = colours[pick(random_)];
    int second = first;
    // A level of one colour cannot give two; it then deals that colour alone.
    if (std::any_of(colours.begin(), colours.end(), [first](int c) { return c != first; }))
        while (second == first) second = colours[pick(random_)];
    // Set only while this deal is filled, and reset afterwards so that later refills draw from the
    // level's colours again.
    yinyangColors_ = std::array<int, 2>{first, second};
    dealAnew(Deal::yinYang);
    fillGaps(std::nullopt, true, true);
    yinyangColors_.reset();
}

int BoardState::getRandomColor(std::optional<int> colorToExclude) {
    const auto& choices = level_.colorChoiceArray;
    // Without a choice list the level's first colour is used, or 1 when it has none, and the
    // excluded colour is not considered.
    if (choices.empty()) return level_.colors.empty() ? 1 : level_.colors.front();
    // If the list holds nothing but the excluded colour, drawing again would never end, so that
    // colour is returned after all: {2, 2} without 2 still gives 2.
    const bool anotherCanCome =
        !colorToExclude || std::any_of(choices.begin(), choices.end(), [&](int c) { return c != *colorToExclude; });
    if (!anotherCanCome) return choices.front();
    std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
    // Drawing again keeps the weights that repeats in the list give the other colours: from {1, 1,
    // 2, 3} without 3, colour 1 stays twice as likely as 2.
    for (;;) {
        const int colour = choices[pick(random_)];
        if (!colorToExclude || colour != *colorToExclude) return colour;
    }
}

// The Popper and the frenzy ---------------------------------------------------------------------

PopOutcome BoardState::pop(int index, double time) {
    // The index must be on the board, as it is not checked here. A cell without a dot gives colour
    // 0, but its bubble still loses a layer and the board still settles. Blocks next to it are not
    // worn.
    PopOutcome outcome;
    outcome.color = dotAt(index);
    if (outcome.color) {
        takeDot(index);
        if (view_) view_->dotBurst(index, time, BurstSound::pop);
    }
    outcome.bubbleBurst = decrementBubble(index);
    // Falling comes before refilling, or new dots would take the holes that the pieces above
    // should drop into.
    outcome.drops = dropToFillInGaps();
    newDotsToFillInGaps(std::nullopt, true);
    return outcome;
}

int BoardState::getRandomDot() {
    // The draws below repeat until they hit a dot, so this test and an exact dotCount_ are what
    // make them end.
    if (dotCount_ == 0) return -1;
    std::uniform_int_distribution<int> pickColumn(1, columns_), pickRow(1, rows_);
    for (;;) {
        const int column = pickColumn(random_);
        const int row = pickRow(random_);
        if (dotAt(column, row)) return getMatrixIndex(column, row);
    }
}

std::vector<int> BoardState::getRandomDots(int n) {
    // The cells must differ, so asking for more than there are would never finish: 5 wanted from 3
    // dots gives 3.
    n = std::min(n, dotCount_);
    std::vector<int> picked;
    while (static_cast<int>(picked.size()) < n) {
        const int cell = getRandomDot();
        if (std::find(picked.begin(), picked.end(), cell) == picked.end()) picked.push_back(cell);
    }
    return picked;
}

void BoardState::frenzyBurst(int n, double time) {
    // All cells are picked before the first burst and nothing falls until the last, so the picks
    // still point at the dots that were chosen. Bubbles and blocks are not worn.
    for (int cell : getRandomDots(n)) {
        takeDot(cell);
        if (view_) view_->dotBurst(cell, time, BurstSound::none);
    }
    dropToFillInGaps();
    newDotsToFillInGaps(std::nullopt, true);
}

// Chain geometry ----------------------------------------------------------------------------------

bool BoardState::isLegalChain(const ChainCells& chain) const {
    // A legal chain has at least two cells of one colour, each step going to a direct neighbour.
    // It may cross a cell again but may not use the same connection twice.
    if (chain.size() < 2) return false;
    const int color = dotAt(chain.front());
    if (!color) return false;
    std::vector<std::pair<int, int>> joined;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const int cell = chain[k];
        if (cell < 1 || cell > cellCount() || dotAt(cell) != color) return false;
        // The smallest loop is a square of four cells closed by the fifth, as in 1, 2, 10, 9, 1,
        // so the first four must all differ.
        if (k < 4 && std::find(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(k), cell) !=
                         chain.begin() + static_cast<std::ptrdiff_t>(k))
            return false;
        if (k == 0) continue;
        const int before = chain[k - 1];
        const int dc = std::abs(columnOf(cell) - columnOf(before)), dr = std::abs(rowOf(cell) - rowOf(before));
        // Exactly one step along a row or a column: this turns down diagonals, jumps and staying
        // on the same cell.
        if (dc + dr != 1) return false;
        // Putting the smaller index first makes the way back the same connection: 1 to 2 and 2 to
        // 1 both give (1, 2).
        const std::pair<int, int> connector = std::minmax(cell, before);
        if (std::find(joined.begin(), joined.end(), connector) != joined.end()) return false;
        joined.push_back(connector);
    }
    return true;
}

SequenceDimensions BoardState::getDimensionsOfCurrentSequence(const ChainCells& chain) const {
    if (chain.empty()) return {};
    const int first = chain.front();
    SequenceDimensions box{0, 0, columnOf(first), columnOf(first), rowOf(first), rowOf(first)};
    for (int cell : chain) {
        box.minColumn = std::min(box.minColumn, columnOf(cell));
        box.maxColumn = std::max(box.maxColumn, columnOf(cell));
        box.minRow = std::min(box.minRow, rowOf(cell));
        box.maxRow = std::max(box.maxRow, rowOf(cell));
    }
    // Both ends count, so columns 1 to 3 are 3 wide.
    box.width = box.maxColumn - box.minColumn + 1;
    box.height = box.maxRow - box.minRow + 1;
    return box;
}

// A cell is inside when it lies strictly within the chain's box and the chain passes it on all
// four sides. With 8 columns, the ring 1, 2, 3, 11, 19, 18, 17, 9 holds cell 10, which has 9, 11,
// 2 and 18 around it. Whether the chain closes is not tested, so the caller must know that.
bool BoardState::isIndexInsideOfLoop(const ChainCells& chain, int index) const {
    const int column = columnOf(index), row = rowOf(index);
    const auto box = getDimensionsOfCurrentSequence(chain);
    // A square of four cells has nothing strictly within its box, so it encloses no cell.
    if (!(column > box.minColumn && column < box.maxColumn && row > box.minRow && row < box.maxRow)) return false;
    bool left = false, right = false, above = false, below = false;
    for (int cell : chain) {
        const int c = columnOf(cell), r = rowOf(cell);
        if (r == row) {
            left = left || c < column;
            right = right || c > column;
        }
        if (c == column) {
            above = above || r < row;
            below = below || r > row;
        }
    }
    return left && right && above && below;
}

std::vector<int> BoardState::animalsInsideLoop(const ChainCells& chain) const {
    std::vector<int> inside;
    // Saves the scan of the board, and a box for each animal, when there are none.
    if (animalsOnBoard_ == 0) return inside;
    for (int cell = 1; cell <= cellCount(); ++cell)
        if (animalAt(cell) && isIndexInsideOfLoop(chain, cell)) inside.push_back(cell);
    return inside;
}

}  // namespace glimmerly
