#include "core/simulator.h"

#include <algorithm>


namespace glimmerly {

namespace {

constexpr double kTickMs = 1000;

// The end check 1 ms after every event; `inPlay` goes false once the level is over.
void countAndCheck(Round& round, bool& inPlay, const GameEvent& event) {
    round.count(event);
    if (inPlay && round.isOver()) inPlay = false;
}

// The game clock's ticks, each with its end check, as they fall between the moves and
// the deals of a timed level.
struct Clock {
    Round& round;
    bool& inPlay;
    double nextTick = kTickMs;

    // Every tick before `time`: a tick and a deal or lift at the same moment are told apart
    // by the end check 1 ms after the tick.
    void runUntil(double time) {
        for (; round.timeLeft() && inPlay && nextTick < time; nextTick += kTickMs)
            countAndCheck(round, inPlay, GameEvent::clockTick());
    }
};

// A board whose cells can never hold a move (each cut off from the others) would be
// dealt again for ever; no playable board stays without a move this long.
constexpr int kMaxDealsWithoutAMove = 1000;

// The automatic reshuffle of a board left without moves at `since`: dealt again 600 ms
// later, and again while it has none and the level is still in play, the clock ticking
// on. A deal already scheduled when the level ends still comes. Returns the time of the
// last deal, or none when no deal gave the board a move.
std::optional<double> reshuffleUntilAMoveExists(BoardState& board, Clock& clock, double since) {
    double dealtAt = since;
    for (int deal = 0; deal < kMaxDealsWithoutAMove; ++deal) {
        dealtAt += BoardState::kAutoReshuffleDelay;
        clock.runUntil(dealtAt);
        board.reshuffleBoard(true);
        if (!clock.inPlay || !board.isBoardDeadLocked()) return dealtAt;
    }
    return std::nullopt;
}

}  // namespace

Simulator::Simulator(const LevelSpec& level, SimulatorOptions options) : level_(level), options_(options) {
    options_.secondsPerMove = std::max(options_.secondsPerMove, 1);
}

std::string Simulator::boardText(const BoardState& board) {
    std::string text;
    for (int cell = 1; cell <= board.cellCount(); ++cell) {
        text += std::to_string(board.dotAt(cell));
        text += cell % board.columns() == 0 ? '/' : ' ';
    }
    return text;
}

SimulatedPlay Simulator::play(std::mt19937& random, const MovePicker& pick) const {
    SimulatedPlay outcome;
    BoardState board(level_, random);
    Round round(level_);
    bool inPlay = true;
    Scoring::Bonuses bonuses;

    Clock clock{round, inPlay};
    // The board the player moves on was dealt at `readyAt`; the first move is lifted half
    // a second later still than the others, clear of the ticks.
    double readyAt = 0;
    if (board.setUp()) {
        const auto dealt = reshuffleUntilAMoveExists(board, clock, readyAt);
        if (!dealt) return outcome;
        readyAt = *dealt;
    }
    if (options_.trace) outcome.boards.push_back({readyAt, boardText(board)});
    const double msPerMove = options_.secondsPerMove * kTickMs;
    double liftAt = readyAt + kLiftOffset + msPerMove;
    for (int k = 1; inPlay; ++k) {
        clock.runUntil(liftAt);
        if (!inPlay) break;
        if (k > options_.maxMoves) return outcome;
        auto chain = pick(PlayView{board, round, bonuses});
        if (chain.empty()) return outcome;
        if (!board.isLegalChain(chain)) {
            outcome.illegalMove = true;
            return outcome;
        }
        const auto move = Scoring::playChain(board, chain, bonuses, options_.nerf);
        countAndCheck(round, inPlay, GameEvent::ofChain(move));
        readyAt = liftAt;
        if (move.deadlocked) {
            const auto dealt = reshuffleUntilAMoveExists(board, clock, liftAt);
            if (!dealt) return outcome;
            readyAt = *dealt;
        }
        ++outcome.movesMade;
        outcome.chains.push_back(std::move(chain));
        outcome.liftTimes.push_back(liftAt);
        if (options_.trace) outcome.boards.push_back({readyAt, boardText(board)});
        liftAt = readyAt + msPerMove;
    }

    outcome.finished = true;
    outcome.movesLeft = round.movesLeft().value_or(0);
    outcome.timeLeft = round.timeLeft().value_or(0);
    if (auto frenzy = round.startFrenzy()) {
        for (int unit = 0; unit < frenzy->units; ++unit) {
            round.frenzyBurst(*frenzy);
            board.frenzyBurst(static_cast<int>(frenzy->bonusPerUnit), 0);
        }
    }
    outcome.result = round.decide();
    outcome.score = outcome.result.score;
    outcome.won = outcome.result.won;
    outcome.stars = outcome.won ? starsEarned(level_, outcome.score) : 0;
    return outcome;
}

}  // namespace glimmerly
