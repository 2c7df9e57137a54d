#include "play/dot.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/colors.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "meta/progress.h"
#include "play/block.h"
#include "play/board_piece.h"
#include "play/bubble.h"
#include "play/chain.h"
#include "play/capture_obj.h"
#include "play/drop_obj.h"
#include "play/game_event.h"
#include "play/gameplay_utils.h"
#include "play/level.h"
#include "play/line.h"
#include "play/powerup_button.h"

namespace glimmerly {

namespace {

constexpr int kBeeps = 12;
constexpr float kPopperAlpha = 0.5f;
constexpr double kBurstOfColourMs = 200;
constexpr double kAppearMs = 200;
constexpr double kDropFromTopDelayPerRow = 50;
// Above, below, left, right.
constexpr std::array<std::pair<int, int>, 4> kNeighbourSteps{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

bool orthogonalNeighbours(const Dot& a, const Dot& b) {
    return (a.column == b.column && std::abs(a.row - b.row) == 1) ||
           (a.row == b.row && std::abs(a.column - b.column) == 1);
}

}  // namespace

// The dot ---------------------------------------------------------------------------

Dot::Dot(App& app, int colour) : color(colour), app_(app) {}

std::shared_ptr<Dot> Dot::self() { return std::static_pointer_cast<Dot>(shared_from_this()); }

void Dot::setXandY(int newColumn, int newRow) {
    auto& utils = *app_.gameplayUtils;
    oldIndex = index;
    oldColumn = column;
    oldRow = row;
    oldX = x;
    oldY = y;
    column = newColumn;
    row = newRow;
    while (row < utils.rows() && utils.isIndexNotFillable(utils.getMatrixIndex(column, row))) ++row;
    index = utils.getMatrixIndex(column, row);
    auto centre = utils.cellCentre(column, row);
    x = centre.x;
    y = centre.y;
    auto& dots = app_.dot->dots;
    dots.set(index, self());
    if (oldIndex > 0 && oldIndex != index) dots.eraseIf(oldIndex, this);
}

engine::Point Dot::getStageCoords() const { return localToContent(0, 0); }

void Dot::dropFromTop(double delayPerRow, double time) {
    float screenTop = app_.runtime.metrics().screenOriginY;
    float topInBoard = parent() ? parent()->contentToLocal(0, screenTop).y : screenTop;
    move_.cancel();
    engine::TransitionOptions fall;
    fall.y = topInBoard;
    fall.time = time;
    fall.delay = (app_.gameplayUtils->rows() - row) * delayPerRow;
    fall.easing = engine::Easing::outBack;
    move_ = engine::transition::from(ptr(), fall);
}

void Dot::moveFrom(double delay, double time, float fromX, float fromY) {
    move_.cancel();
    move_ = moveFromPoint(*this, delay, time, fromX, fromY, engine::Easing::outBack);
}

bool Dot::isIsolated() const {
    const auto& module = *app_.dot;
    for (auto [dc, dr] : kNeighbourSteps) {
        auto neighbour = module.getDot(column + dc, row + dr);
        if (neighbour && neighbour->color == color) return false;
    }
    return true;
}

void Dot::growAndShrink() {
    engine::TransitionOptions grow;
    grow.xScale = grow.yScale = 1.5f;
    grow.time = 150;
    engine::transition::to(ptr(), grow);
    engine::TransitionOptions shrink;
    shrink.xScale = shrink.yScale = 1.0f;
    shrink.time = 150;
    shrink.delay = 151;
    engine::transition::to(ptr(), shrink);
}

void Dot::beep() {
    int n = static_cast<int>(app_.chain->dots.size());
    float volume = std::max(1.0f, std::ceil(4.0f - n / 2.0f));
    app_.sounds->playEntry("dotBeeps", std::clamp(n, 1, kBeeps), volume);
    app_.dot->lastBeepIndex = index;
    growAndShrink();
}

void Dot::addToSequenceAndBeep() {
    auto& chain = app_.chain->dots;
    auto me = self();
    if (app_.chain->contains(*this))
        for (const auto& other : chain)
            if (other != me) other->growAndShrink();
    auto lines = app_.dot->disgroup_lines.lock();
    if (!chain.empty() && lines) {
        auto last = chain.back();
        LineOptions connector;
        connector.startDot = last;
        connector.endDot = me;
        last->line = app_.line->create(*lines, connector);
    }
    chain.push_back(me);
    beep();
}

bool Dot::touch(const engine::TouchEvent& event) {
    if (!app_.inPlay || removing || !app_.chain->takesTouch(event)) return false;
    auto keepAlive = self();
    switch (event.phase) {
        case engine::TouchPhase::began:
            if (!app_.inPopperMode) {
                addToSequenceAndBeep();
                app_.chain->dots.front() = keepAlive;
            }
            previousTouchBegan = lastTouchBegan;
            lastTouchBegan = app_.runtime.now();
            beganX = event.x;
            beganY = event.y;
            break;
        case engine::TouchPhase::moved:
            if (!app_.inPopperMode) onMoved();
            break;
        case engine::TouchPhase::ended:
            onEnded(event);
            break;
        case engine::TouchPhase::cancelled:
            break;
    }
    return false;
}

void Dot::onMoved() {
    auto& chain = app_.chain->dots;
    if (chain.empty()) {
        addToSequenceAndBeep();
        return;
    }
    if (app_.dot->lastBeepIndex == index) return;
    auto last = chain.back();
    if (last->color == color && orthogonalNeighbours(*last, *this)) {
        if (!app_.line->isLineAlreadyInSequence(last->index, index)) addToSequenceAndBeep();
        else if (chain.size() >= 2 && chain[chain.size() - 2].get() == this) backtrackTo();
        return;
    }
    if (auto middle = bridgeableDotInMiddle(*last)) {
        middle->addToSequenceAndBeep();
        addToSequenceAndBeep();
    }
}

// Undoes the last step: this dot is second to last, joined to the last by its line.
void Dot::backtrackTo() {
    app_.chain->dots.pop_back();
    if (auto connector = line.lock()) connector->remove();
    line.reset();
    beep();
}

std::shared_ptr<Dot> Dot::bridgeableDotInMiddle(const Dot& last) const {
    if (last.color != color) return nullptr;
    const auto& module = *app_.dot;
    auto qualifies = [&](int c, int r) -> std::shared_ptr<Dot> {
        auto candidate = module.getDot(c, r);
        if (!candidate || candidate->color != last.color) return nullptr;
        if (app_.line->isLineAlreadyInSequence(last.index, candidate->index)) return nullptr;
        return candidate;
    };
    int dc = column - last.column, dr = row - last.row;
    if (dr == 0 && std::abs(dc) == 2) return qualifies(last.column + dc / 2, row);
    if (dc == 0 && std::abs(dr) == 2) return qualifies(column, last.row + dr / 2);
    if (std::abs(dc) == 1 && std::abs(dr) == 1) {
        auto first = qualifies(last.column, row);
        auto second = qualifies(column, last.row);
        if (first && !second) return first;
        if (second && !first) return second;
    }
    return nullptr;
}

void Dot::onEnded(const engine::TouchEvent& event) {
    float movement = GameplayUtils::distance(beganX, beganY, event.x, event.y);
    auto keepAlive = self();
    if (app_.inPopperMode) {
        pop(100);
        app_.progress->setPowerupPopCount(app_.progress->getPowerupPopCount() - 1,
                                          app_.dot->disobj_powerup_pop.lock().get());
        app_.dot->exitPopperMode();
        app_.analytics->logEvent("Used Popper slow method");
    } else {
        bool doubleTap = previousTouchBegan > 0 && app_.runtime.now() - previousTouchBegan < kDoubleTapMs &&
                         app_.chain->dots.size() <= 1 &&
                         app_.gameplayUtils->isPowerupAllowed(GameplayUtils::POWERUP_TYPE_POPPER) &&
                         previousTouchSequenceMovement <= kTapSlop && movement <= kTapSlop;
        if (doubleTap) firePopperByDoubleTap();
    }
    previousTouchSequenceMovement = movement;
}

void Dot::firePopperByDoubleTap() {
    auto button = app_.dot->disobj_powerup_pop.lock();
    auto count = app_.progress->getPowerupPopCount();
    if (count > 0) {
        pop(100);
        app_.progress->setPowerupPopCount(count - 1, button.get());
        app_.analytics->logEvent("Used Popper fast method");
    } else {
        app_.sounds->play("clang", 3);
        if (button) app_.utils->shakeGroup(button, 3);
    }
}

// A dot on its way out ignores touches (`removing`) and leaves the registry at once.
// True when it is still on screen, to be animated away.
bool Dot::leaveBoard(double time) {
    removing = true;
    line.reset();
    if (app_.dot->dots.peek(index) != this) return false;
    app_.dot->dots.eraseIf(index, this);
    if (time > 0) return true;
    removeSelf();
    return false;
}

void Dot::leaveScreenWith(engine::TransitionOptions options) {
    // A pulse or fall still running would fight the way out.
    engine::transition::cancelAll(this);
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    options.onComplete = [weak] {
        if (auto dot = weak.lock()) dot->removeSelf();
    };
    engine::transition::to(ptr(), options);
}

void Dot::remove(double time, float rotation) {
    if (!leaveBoard(time)) return;
    engine::TransitionOptions shrink;
    shrink.xScale = shrink.yScale = 0.1f;
    shrink.rotation = this->rotation + rotation;
    shrink.time = time;
    leaveScreenWith(shrink);
}

void Dot::popAndRemove(double time, bool withSound) {
    if (withSound) app_.sounds->play("pop", 1);
    if (!leaveBoard(time)) return;
    engine::TransitionOptions burst;
    burst.xScale = burst.yScale = 5.0f;
    burst.alpha = 0.0f;
    burst.time = time;
    burst.easing = engine::Easing::linear;
    leaveScreenWith(burst);
}

void Dot::pop(double time) {
    auto keepAlive = self();
    auto board = parent() ? std::static_pointer_cast<engine::Group>(parent()->ptr()) : nullptr;
    popAndRemove(time, true);
    bool bubblePopped = false;
    if (auto bubble = app_.bubble->bubbles.get(index)) bubblePopped = bubble->decrementThickness();
    auto collected = app_.dot->dropToFillInGaps();
    if (board) app_.dot->newDotsToFillInGaps(*board, std::nullopt, true);

    app_.gameEvents->dispatch(GameEvent::ofPop(color, bubblePopped, pieceRefs(collected)));
}

// The module --------------------------------------------------------------------------

DotModule::DotModule(App& app) : app_(app) {}

DotPtr DotModule::getDot(int column, int row) const { return app_.gameplayUtils->pieceAt(dots, column, row); }

DotPtr DotModule::getRandomDot() const {
    if (dots.empty()) return nullptr;
    const auto& utils = *app_.gameplayUtils;
    std::uniform_int_distribution<int> pickColumn(1, utils.columns()), pickRow(1, utils.rows());
    for (;;)
        if (auto dot = getDot(pickColumn(app_.random), pickRow(app_.random))) return dot;
}

std::vector<DotPtr> DotModule::getRandomDots(int n) const {
    n = std::min(n, countDots());
    std::vector<DotPtr> picked;
    while (static_cast<int>(picked.size()) < n) {
        auto dot = getRandomDot();
        if (std::find(picked.begin(), picked.end(), dot) == picked.end()) picked.push_back(dot);
    }
    return picked;
}

DotPtr DotModule::create(engine::Group& group, const DotOptions& options) {
    const auto& utils = *app_.gameplayUtils;
    const auto& level = *app_.currentLevel;
    int colour = 0;
    auto fixed = level.starting_board.find(utils.getMatrixIndex(options.column, options.row));
    if (app_.firstTimeCallingNewDots && fixed != level.starting_board.end()) {
        colour = fixed->second;
    } else if (yinyang_colors) {
        colour = (*yinyang_colors)[std::uniform_int_distribution<std::size_t>(0, 1)(app_.random)];
    } else {
        colour = utils.getRandomColor(options.colorToExclude);
    }

    DotPtr dot(new Dot(app_, colour));
    group.insert(dot);
    float size = utils.dotSize();
    dot->image_ = engine::Image::create(dot.get(), {GameplayUtils::dotImageFile(colour), engine::BaseDir::resources,
                                                    size, size});
    dot->setXandY(options.column, options.row);
    Dot* raw = dot.get();
    dot->setTouchListener([raw](const engine::TouchEvent& event) { return raw->touch(event); });
    return dot;
}

void DotModule::remove_all(double time) {
    for (const auto& dot : dots.inIndexOrder()) dot->remove(time, dot->index % 2 == 0 ? -360.0f : 360.0f);
    dots.clear();
    lastBeepIndex = -1;
}

void DotModule::break_surrounding_blocks(int column, int row) {
    // Above, below, right, left.
    for (auto [dc, dr] : {kNeighbourSteps[0], kNeighbourSteps[1], kNeighbourSteps[3], kNeighbourSteps[2]})
        if (auto block = app_.block->getBlock(column + dc, row + dr)) block->decrementThickness();
}

RemovalCount DotModule::remove_all_in_sequence(double time) {
    RemovalCount count;
    const int cells = app_.gameplayUtils->columns() * app_.gameplayUtils->rows();
    for (int i = 1; i <= cells; ++i) {
        Dot* dot = dots.peek(i);
        if (!dot || !app_.chain->contains(*dot)) continue;
        auto keepAlive = dot->self();
        int column = dot->column, row = dot->row;
        dot->remove(time);
        ++count.dots;
        if (auto bubble = app_.bubble->bubbles.get(i); bubble && bubble->decrementThickness()) ++count.bubbles;
        break_surrounding_blocks(column, row);
    }
    return count;
}

RemovalCount DotModule::remove_all_of_color(int colour, double time) {
    RemovalCount count;
    bool poppedOne = false;
    const int cells = app_.gameplayUtils->columns() * app_.gameplayUtils->rows();
    for (int i = 1; i <= cells; ++i) {
        Dot* dot = dots.peek(i);
        if (!dot || dot->color != colour) continue;
        auto keepAlive = dot->self();
        int column = dot->column, row = dot->row;
        if (app_.chain->contains(*dot)) {
            dot->remove(time);
        } else {
            if (!poppedOne) app_.sounds->play("pop", 1, true);
            poppedOne = true;
            dot->popAndRemove(kBurstOfColourMs, false);
        }
        break_surrounding_blocks(column, row);
        ++count.dots;
        if (auto bubble = app_.bubble->bubbles.get(i); bubble && bubble->decrementThickness()) ++count.bubbles;
    }
    return count;
}

// Column counts ------------------------------------------------------------------------

bool DotModule::cellIsHole(int index) const {
    return !app_.gameplayUtils->isIndexNotFillable(index) && !dots.has(index) && !app_.dropObj->drop_objs.has(index);
}

// The cells of the board no dot can fill (empties, blocks, animals) and the blocks,
// looked up once for all the falls of a move.
std::vector<std::uint8_t> DotModule::fixedCells() const {
    const auto& utils = *app_.gameplayUtils;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(utils.columns() * utils.rows() + 1), 0);
    for (int index = 1; index < static_cast<int>(cells.size()); ++index) {
        if (utils.inIndexABlock(index)) cells[index] = kUnfillable | kBlock;
        else if (utils.isIndexNotFillable(index)) cells[index] = kUnfillable;
    }
    return cells;
}

int DotModule::holesBelow(int column, int row) const { return holesBelow(fixedCells(), column, row); }

int DotModule::fallDistance(int column, int row) const { return fallDistance(fixedCells(), column, row); }

// The column walks below step a whole row (`columns` indices) at a time: they run for
// every falling piece of every move.
int DotModule::holesBelow(const std::vector<std::uint8_t>& fixed, int column, int row) const {
    const auto& utils = *app_.gameplayUtils;
    const int rows = utils.rows(), columns = utils.columns();
    int holes = 0;
    for (int r = row + 1, index = utils.getMatrixIndex(column, r); r <= rows; ++r, index += columns) {
        if (fixed[index] & kBlock) break;
        if (!(fixed[index] & kUnfillable) && !dots.has(index) && !app_.dropObj->drop_objs.has(index)) ++holes;
    }
    return holes;
}

int DotModule::fallDistance(const std::vector<std::uint8_t>& fixed, int column, int row) const {
    int holes = holesBelow(fixed, column, row);
    if (holes == 0) return 0;
    const auto& utils = *app_.gameplayUtils;
    const auto& level = *app_.currentLevel;
    if (level.empties.empty() && level.blocks.empty() && app_.captureObj->capture_objs.empty()) return holes;
    const int rows = utils.rows(), columns = utils.columns();
    int passed = 0;
    for (int r = row + 1, index = utils.getMatrixIndex(column, r); r <= rows && holes > 0; ++r, index += columns) {
        ++passed;
        if (!(fixed[index] & kUnfillable)) --holes;
    }
    return passed;
}

// Falling and refilling ---------------------------------------------------------------

std::vector<DropObjPtr> DotModule::dropToFillInGaps() {
    const auto& utils = *app_.gameplayUtils;
    const int rows = utils.rows();
    std::vector<DropObjPtr> collected;
    const auto fixed = fixedCells();
    for (int i = utils.columns() * rows; i >= 1; --i) {
        auto [column, row] = utils.getMatrixColumnRow(i);
        if (Dot* dot = dots.peek(i); dot && row != rows && !dot->removing) {
            if (int d = fallDistance(fixed, column, row); d > 0) {
                auto keepAlive = dot->self();
                dot->setXandY(column, row + d);
                dot->moveFrom((rows - dot->oldRow) * kDropDelayPerRow, kFallTime, dot->oldX, dot->oldY);
            }
        }
        if (auto cupcake = app_.dropObj->drop_objs.get(i)) {
            if (int d = fallDistance(fixed, column, row); d > 0) {
                cupcake->setXandY(column, row + d);
                cupcake->moveFrom((rows - cupcake->oldRow) * kDropDelayPerRow, kFallTime, cupcake->oldX,
                                  cupcake->oldY);
            }
            if (cupcake->row == utils.getBottomRowOfColumn(cupcake->column)) {
                collected.push_back(cupcake);
                cupcake->remove(kFallTime);
            }
        }
    }
    return collected;
}

bool DotModule::newDotsToFillInGaps(engine::Group& group, std::optional<int> colorToExclude, bool dropFromTop) {
    return fillGaps(group, colorToExclude, dropFromTop, false);
}

bool DotModule::fillGaps(engine::Group& group, std::optional<int> colorToExclude, bool dropFromTop,
                         bool wholeBoard) {
    const auto& utils = *app_.gameplayUtils;
    for (int column = 1; column <= utils.columns(); ++column) {
        // After a move new dots enter from the top down to the column's first block;
        // a new deal fills the cells under blocks too.
        for (int row = 1; row <= utils.rows(); ++row) {
            if (!wholeBoard && utils.inIndexABlock(utils.getMatrixIndex(column, row))) break;
            if (!cellIsHole(utils.getMatrixIndex(column, row))) continue;
            auto dot = create(group, {column, row, colorToExclude});
            if (dropFromTop) {
                dot->dropFromTop(kDropFromTopDelayPerRow, kFallTime);
            } else {
                dot->xScale = dot->yScale = 0.01f;
                dot->alpha = 0.1f;
                engine::TransitionOptions appear;
                appear.xScale = appear.yScale = appear.alpha = 1.0f;
                appear.time = kAppearMs;
                engine::transition::to(dot, appear);
            }
        }
    }
    if (!app_.inPlay || !isBoardDeadLocked()) return false;

    if (app_.toast) {
        ToastOptions toast;
        toast.textColor = colors::yellow;
        toast.offsetY = 90;
        toast.time = 2000;
        app_.toast->show("No moves - auto reshuffle", toast);
    }
    auto boardGroup = std::static_pointer_cast<engine::Group>(group.ptr());
    std::weak_ptr<engine::Group> weakBoard = boardGroup;
    auto reshuffle = engine::timer::performWithDelay(
        kAutoReshuffleDelay,
        [this, weakBoard](int) {
            if (auto board = weakBoard.lock()) reshuffleBoard(*board, true);
        },
        1, group.weak());
    if (app_.utils) app_.utils->timerStash[Utils::stashKey(group, "auto reshuffle")] = reshuffle;
    return true;
}

bool DotModule::isBoardDeadLocked() const {
    const auto& utils = *app_.gameplayUtils;
    const int columns = utils.columns(), rows = utils.rows();
    if (columns * rows <= 1) return false;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            int index = (row - 1) * columns + column;
            const Dot* dot = dots.peek(index);
            if (!dot) continue;
            if (column < columns) {
                const Dot* right = dots.peek(index + 1);
                if (right && right->color == dot->color) return false;
            }
            if (row < rows) {
                const Dot* below = dots.peek(index + columns);
                if (below && below->color == dot->color) return false;
            }
        }
    }
    return true;
}

// Board powers --------------------------------------------------------------------------

bool DotModule::reshuffleBoard(engine::Group& group, bool animated) {
    if (animated) app_.sounds->play("reshuffle", 3, true);
    dealAnew();
    return fillGaps(group, std::nullopt, animated, true);
}

void DotModule::yinYangBoard(engine::Group& group) {
    app_.sounds->play("yinyang", 3, true);
    const auto& colours = app_.currentLevel->colors;
    if (colours.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, colours.size() - 1);
    int first = colours[pick(app_.random)];
    int second = first;
    // A level of one colour cannot give two; it then deals that colour alone.
    if (std::any_of(colours.begin(), colours.end(), [first](int c) { return c != first; }))
        while (second == first) second = colours[pick(app_.random)];
    yinyang_colors = std::array<int, 2>{first, second};
    dealAnew();
    fillGaps(group, std::nullopt, true, true);
    yinyang_colors.reset();
}

void DotModule::dealAnew() {
    // A chain begun on the old board ends with it; otherwise a dot dealt next to its
    // removed dot could join it and the move would count a dot never cleared.
    app_.chain->clear();
    remove_all(0);
}

void DotModule::setAlphaOfAllDots(float alpha) {
    for (const auto& dot : dots.inIndexOrder()) dot->alpha = alpha;
}

bool DotModule::enterPopperMode() {
    app_.inPopperMode = true;
    setAlphaOfAllDots(kPopperAlpha);
    return true;
}

bool DotModule::exitPopperMode() {
    app_.inPopperMode = false;
    setAlphaOfAllDots(1);
    return true;
}

// Chain geometry -------------------------------------------------------------------------

SequenceDimensions DotModule::getDimensionsOfCurrentSequence() const {
    const auto& chain = app_.chain->dots;
    if (chain.empty()) return {};
    SequenceDimensions box{0, 0, chain.front()->column, chain.front()->column, chain.front()->row, chain.front()->row};
    for (const auto& dot : chain) {
        box.minColumn = std::min(box.minColumn, dot->column);
        box.maxColumn = std::max(box.maxColumn, dot->column);
        box.minRow = std::min(box.minRow, dot->row);
        box.maxRow = std::max(box.maxRow, dot->row);
    }
    box.width = box.maxColumn - box.minColumn + 1;
    box.height = box.maxRow - box.minRow + 1;
    return box;
}

bool DotModule::isIndexInsideOfLoop(int index) const {
    auto [column, row] = app_.gameplayUtils->getMatrixColumnRow(index);
    auto box = getDimensionsOfCurrentSequence();
    if (!(column > box.minColumn && column < box.maxColumn && row > box.minRow && row < box.maxRow)) return false;
    bool left = false, right = false, above = false, below = false;
    for (const auto& dot : app_.chain->dots) {
        if (dot->row == row) {
            left = left || dot->column < column;
            right = right || dot->column > column;
        }
        if (dot->column == column) {
            above = above || dot->row < row;
            below = below || dot->row > row;
        }
    }
    return left && right && above && below;
}

}  // namespace glimmerly
