/*
 * Joins the rules of the board, kept in state_, to what is on screen. Calls such as refill(),
 * popDot() and reshuffle() change state_, which is given this board as its BoardView; the view
 * methods in the last part then move, add or remove the dots and pieces. After a change the board
 * is tested for a deadlock, and a reshuffle is scheduled if no move is left. begin() has to run
 * before play, since it makes the layers and the state that is tied to the view.
 */
#include "play/board.h"

#include "core/game_event.h"
#include "engine/display.h"
#include "engine/timer.h"
#include "engine/transition.h"
#include "lib/colors.h"
#include "lib/log.h"
#include "lib/sounds.h"
#include "lib/toast.h"
#include "lib/utils.h"
#include "play/block.h"
#include "play/bubble.h"
#include "play/capture_obj.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/drop_obj.h"
#include "play/empty.h"
#include "play/gameplay_utils.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr double kBurstTime = 200;
// What falls in is clipped to the board's frame; the margin leaves room for a dot's pulse.
constexpr float kPieceClipMargin = 0.12f;  // of a cell

}  // namespace

// The state made here has no view to report to; begin() replaces it with one that has.
Board::Board(PlayContext& app)
    : app_(app), level_(std::make_shared<LevelSpec>()), state_(std::make_unique<BoardState>(*level_, app.random)) {
    // Every kind of piece the board shows, once.
    registerPieces(std::make_unique<CaptureObjModule>(app));
    registerPieces(std::make_unique<DropObjModule>(app));
    registerPieces(std::make_unique<EmptyModule>(app));
    registerPieces(std::make_unique<BubbleModule>(app));
    registerPieces(std::make_unique<BlockModule>(app));
}

void Board::registerPieces(std::unique_ptr<PieceView> module) {
    // std::move is only a cast, so kind() is read before the assignment empties module. clear()
    // and removeAll() use each slot without a null test, so every kind needs a module, and a
    // second one of the same kind would replace the first.
    pieces_[static_cast<std::size_t>(module->kind())] = std::move(module);
}

Board::~Board() = default;

void Board::begin(engine::Group& group) {
    group_ = std::static_pointer_cast<engine::Group>(group.ptr());
    // Dots and what travels with them lie in a layer clipped to the board, so a dot
    // falling in or dealt again never shows over the tips or the footer; bubbles lie
    // over the dots.
    dotLayer_ = engine::Group::create(&group);
    const auto& utils = *app_.gameplayUtils;
    const float cell = utils.dotSize(), margin = cell * kPieceClipMargin;
    // With a cell of 50 and 8 columns the margin is 6, so the clip runs from -6 to 406 across.
    dotLayer_->clip = engine::Bounds{-margin, -margin, utils.columns() * cell + margin, utils.rows() * cell + margin};
    coverLayer_ = engine::Group::create(&group);
    // The level is chosen before the state is built, because the state is made from it.
    if (app_.currentLevel) level_ = app_.currentLevel;
    state_ = std::make_unique<BoardState>(*level_, app_.random, static_cast<BoardView*>(this));
}

void Board::setUp(engine::Group& group) {
    app_.gameplayUtils->drawBoard(group);
    begin(group);
    // The first deal is judged before its animals and cupcakes come on.
    if (state_->setUp() && app_.inPlay) scheduleAutoReshuffle();
}

// Refills and deadlocks --------------------------------------------------------------------------

bool Board::refill(std::optional<int> colorToExclude, bool dropFromTop) {
    state_->newDotsToFillInGaps(colorToExclude, dropFromTop);
    return reshuffleIfDeadlocked();
}

// True means that a reshuffle has been scheduled, not that it has been done. As reshuffle() ends
// with this same test, a deal that leaves no move schedules the next one.
bool Board::reshuffleIfDeadlocked() {
    if (!app_.inPlay || !state_->isBoardDeadLocked()) return false;
    scheduleAutoReshuffle();
    return true;
}

void Board::scheduleAutoReshuffle() {
    if (app_.toast) {
        ToastOptions toast;
        toast.textColor = colors::yellow;
        toast.offsetY = 90;
        toast.time = 2000;
        app_.toast->show("No moves - auto reshuffle", toast);
    }
    // The timer is tied to the group and needs one that still exists; without it there is no board
    // left to reshuffle.
    auto group = group_.lock();
    if (!group) return;
    auto later = engine::timer::performWithDelay(
        BoardState::kAutoReshuffleDelay, [this](int) { reshuffle(true); }, 1, group->weak());
    if (app_.utils) app_.utils->timerStash[Utils::stashKey(*group, "auto reshuffle")] = later;
}

bool Board::reshuffle(bool animated) {
    state_->reshuffleBoard(animated);
    return reshuffleIfDeadlocked();
}

void Board::yinYang() {
    state_->yinYangBoard();
    reshuffleIfDeadlocked();
}

void Board::popDot(int cell) {
    auto outcome = state_->pop(cell, kPopTime);
    reshuffleIfDeadlocked();
    // Dispatched last, when the pop is complete and any reshuffle it calls for has been scheduled.
    // The drops are moved out, so outcome must not be used for them afterwards.
    app_.gameEvents->dispatch(GameEvent::ofPop(outcome.color, outcome.bubbleBurst, std::move(outcome.drops)));
}

void Board::frenzyBurst(int n) {
    state_->frenzyBurst(n, kBurstTime);
    reshuffleIfDeadlocked();
}

// Taking it away -----------------------------------------------------------------------------------

void Board::clearAtEnd() {
    clear({kEndDotsTime, kEndDotsTime, kEndObstaclesTime});
}

void Board::removeAll() {
    // clear() leaves the pieces marked as staying, blocks among them, so they are taken away in a
    // second pass.
    clear({0, 0, 0});
    for (const auto& pieces : pieces_)
        if (pieces->atTheEnd() == PieceView::AtTheEnd::stays) pieces->removeAll(0);
    app_.chain->reset();
}

void Board::clear(const Times& times) {
    // The chain is let go before the dots it may refer to are removed.
    app_.chain->clear();
    state_->clear();
    app_.dot->removeAll(times.dots);
    for (const auto& pieces : pieces_) {
        switch (pieces->atTheEnd()) {
            case PieceView::AtTheEnd::withTheAnimals: pieces->removeAll(times.animals); break;
            case PieceView::AtTheEnd::atOnce: pieces->removeAll(0); break;
            case PieceView::AtTheEnd::withTheObstacles: pieces->removeAll(times.obstacles); break;
            case PieceView::AtTheEnd::stays: break;
        }
    }
}

// The pieces on screen -----------------------------------------------------------------------------

void Board::piecePlaced(PieceKind kind, int cell, int type) {
    // A placement reported after the group is gone draws nothing.
    if (auto group = group_.lock()) piecesOf(kind).placed(layerFor(kind, *group), cell, type);
}

// Animals and cupcakes share the dots' clipped layer, and bubbles lie above it. Other kinds go
// straight onto the board, which also stands in for a layer not yet made.
engine::Group& Board::layerFor(PieceKind kind, engine::Group& board) const {
    switch (kind) {
        case PieceKind::animal:
        case PieceKind::cupcake: return dotLayer_ ? *dotLayer_ : board;
        case PieceKind::bubble: return coverLayer_ ? *coverLayer_ : board;
        default: return board;
    }
}

// This and the next three reports need no group, because they act on pieces the kind's module
// already has.
void Board::pieceLayerLost(PieceKind kind, int cell, int layersLeft) { piecesOf(kind).layerLost(cell, layersLeft); }

void Board::pieceRemoved(PieceKind kind, int cell, double time) { piecesOf(kind).removed(cell, time); }

void Board::pieceFell(PieceKind kind, int from, int to) { piecesOf(kind).fell(from, to); }

void Board::pieceCollected(PieceKind kind, int cell) { piecesOf(kind).collected(cell); }

void Board::dealingAnew(Deal deal) {
    if (deal == Deal::animatedReshuffle) app_.sounds->play("reshuffle", 3, true);
    if (deal == Deal::yinYang) app_.sounds->play("yinyang", 3, true);
    // A chain begun on the old board ends with it; otherwise a dot dealt next to its
    // removed dot could join it and the move would count a dot never cleared.
    app_.chain->clear();
    // Removed without a fade, leaving the cells free for the dots that dotDealt() creates.
    app_.dot->removeAll(0);
}

void Board::dotDealt(int cell, int color, DotEntry entry) {
    auto group = group_.lock();
    if (!group) return;
    auto dot = app_.dot->create(dotLayer_ ? *dotLayer_ : *group, cell, color);
    switch (entry) {
        case DotEntry::fromTop:
            dot->dropFromTop(DotModule::kDropFromTopDelayPerRow, DotModule::kFallTime);
            break;
        case DotEntry::appearing: {
            // The dot starts almost invisible and grows to full size and opacity.
            dot->xScale = dot->yScale = 0.01f;
            dot->alpha = 0.1f;
            engine::TransitionOptions appear;
            appear.xScale = appear.yScale = appear.alpha = 1.0f;
            appear.time = DotModule::kAppearTime;
            engine::transition::to(dot, appear);
            break;
        }
        case DotEntry::placed:
            break;
    }
}

void Board::dotFell(int from, int to) {
    auto dot = app_.dot->dots.get(from);
    if (!dot) return;
    // The dot is given its new place first and then animated from its old one, so the old position
    // is read after this call.
    dot->setXandY(to);
    // The wait grows as the old row number falls: on 8 rows, a dot from row 7 waits one step and
    // one from row 5 waits three, so the dots of a column do not all start together.
    dot->moveFrom((state_->rows() - dot->oldRow) * DotModule::kDropDelayPerRow, DotModule::kFallTime, dot->oldX,
                  dot->oldY);
}

void Board::dotShrunk(int cell, double time, float rotation) {
    // A cell without a dot is passed over.
    if (auto dot = app_.dot->dots.get(cell)) dot->remove(time, rotation);
}

void Board::dotBurst(int cell, double time, BurstSound sound) {
    // A forced pop plays its sound here, and popAndRemove() is passed true only for
    // BurstSound::pop, so the two cases stay apart.
    if (sound == BurstSound::forcedPop) app_.sounds->play("pop", 1, true);
    if (auto dot = app_.dot->dots.get(cell)) dot->popAndRemove(time, sound == BurstSound::pop);
}

void Board::pieceListUsedUp() { app_.log->print("ERROR in createNewFromLevelSpec - no more specified in level"); }

}  // namespace glimmerly
