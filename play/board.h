#pragma once

// The board of the level being played as a whole: its rules (a BoardState) with the
// pieces on screen following them, its set-up from the level spec, the automatic
// reshuffle of a board left without moves, the powers of the powerups and the Popper's
// gameEvent, and the one way everything on it is taken away.

#include <array>
#include <memory>
#include <optional>

#include "core/board_state.h"
#include "meta/level.h"
#include "play/piece_module.h"

namespace engine {
class Group;
}

namespace glimmerly {

struct PlayContext;

class Board : private BoardView {
public:
    static constexpr double kEndDotsTime = 500;      // dots spin away, animals fade
    static constexpr double kEndObstaclesTime = 400;  // empties and bubbles fade
    static constexpr double kPopTime = 100;

    explicit Board(PlayContext& app);
    ~Board() override;

    // Draws the backdrop of the current level into `group`, then sets its board up (see
    // BoardState::setUp) with the pieces on screen following.
    void setUp(engine::Group& group);
    // A new board of the current level in `group` with nothing on it yet (for boards
    // laid out piece by piece).
    void begin(engine::Group& group);
    // The rules of the board being played; the pieces on screen follow every change.
    BoardState& state() { return *state_; }

    // New dots fill the holes (see BoardState::newDotsToFillInGaps). While a level is in
    // play a board left without moves shows "No moves - auto reshuffle" and is dealt
    // again 600 ms later, as often as it takes; true when that reshuffle was scheduled.
    bool refill(std::optional<int> colorToExclude, bool dropFromTop);
    // The toast and the reshuffle 600 ms later, for a move whose refill left no move.
    void scheduleAutoReshuffle();
    // The Reshuffler and Yin Yang, with the same check.
    bool reshuffle(bool animated);
    void yinYang();
    // The Popper on the dot of a cell: the pop, its refill and its gameEvent.
    void popDot(int cell);
    // One step of the popping frenzy.
    void frenzyBurst(int n);

    // The end of a level: dots spin away and animals fade out, cupcakes go at once,
    // empties and bubbles fade out; the chain is dropped. Blocks stay on screen under
    // the result.
    void clearAtEnd();
    // Everything goes at once, blocks too, and the touch on the board is forgotten.
    void removeAll();

    // The module of the pieces of one kind (EmptyModule, BlockModule, ...), and all of them.
    template <class Module>
    Module& pieces() const {
        return static_cast<Module&>(*pieces_[static_cast<std::size_t>(Module::kKind)]);
    }
    const std::array<std::unique_ptr<PieceView>, kPieceKinds>& pieceViews() const { return pieces_; }

private:
    struct Times {
        double dots, animals, obstacles;
    };
    void clear(const Times& times);
    bool reshuffleIfDeadlocked();
    void registerPieces(std::unique_ptr<PieceView> module);
    PieceView& piecesOf(PieceKind kind) const { return *pieces_[static_cast<std::size_t>(kind)]; }
    // Where pieces of that kind lie on the board.
    engine::Group& layerFor(PieceKind kind, engine::Group& board) const;

    // BoardView: the pieces on screen follow the rules.
    void piecePlaced(PieceKind kind, int cell, int type) override;
    void pieceLayerLost(PieceKind kind, int cell, int layersLeft) override;
    void pieceRemoved(PieceKind kind, int cell, double time) override;
    void pieceFell(PieceKind kind, int from, int to) override;
    void pieceCollected(PieceKind kind, int cell) override;
    void dealingAnew(Deal deal) override;
    void dotDealt(int cell, int color, DotEntry entry) override;
    void dotFell(int from, int to) override;
    void dotShrunk(int cell, double time, float rotation) override;
    void dotBurst(int cell, double time, BurstSound sound) override;
    void pieceListUsedUp() override;

    PlayContext& app_;
    std::array<std::unique_ptr<PieceView>, kPieceKinds> pieces_;
    LevelSpecPtr level_;  // the level the state works on, kept alive with it
    std::unique_ptr<BoardState> state_;
    std::weak_ptr<engine::Group> group_;
    // The layer of the dots, animals and cupcakes, and the one of the bubbles over it.
    std::shared_ptr<engine::Group> dotLayer_, coverLayer_;
};

}  // namespace glimmerly
