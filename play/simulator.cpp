#include "play/simulator.h"

#include <algorithm>

#include "play/guage.h"
#include "play/objective.h"

namespace glimmerly {

namespace {

constexpr double kTickMs = 1000;

// The gauges and objectives of one play, counting every gameEvent as theirs do.
struct Tally {
    double score = 0;
    std::optional<double> moves, time;
    std::vector<ObjectiveSpec> objectives;
    bool inPlay = true;

    void count(const GameEvent& event) {
        score += Guage::changeOf(Guage::TYPE_SCORE, event);
        if (moves) *moves += Guage::changeOf(Guage::TYPE_MOVES, event);
        if (time) *time += Guage::changeOf(Guage::TYPE_TIME, event);
        for (auto& objective : objectives) countGameEvent(objective, event);
    }
    bool allMet() const { return std::all_of(objectives.begin(), objectives.end(), isObjectiveCompleted); }
    PlayTally tally() const {
        PlayTally t;
        t.objectives = static_cast<int>(objectives.size());
        t.allObjectivesMet = allMet();
        t.oneObjectiveFailed = std::any_of(objectives.begin(), objectives.end(), hasObjectiveFailedPermanently);
        t.movesLeft = moves;
        t.timeLeft = time;
        return t;
    }
    // The end check 1 ms after every event.
    void check() {
        if (inPlay && LevelEnd::isOver(tally())) inPlay = false;
    }
};

// The game clock's ticks, each with its end check, as they fall between the moves and
// the deals of a timed level.
struct Clock {
    Tally& tally;
    double nextTick = kTickMs;

    // Every tick before `time`: a tick and a deal or lift at the same moment are told apart
    // by the end check 1 ms after the tick.
    void runUntil(double time) {
        for (; tally.time && tally.inPlay && nextTick < time; nextTick += kTickMs) {
            tally.count(GameEvent::clockTick());
            tally.check();
        }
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
        if (!clock.tally.inPlay || !board.isBoardDeadLocked()) return dealtAt;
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
    Tally tally;
    if (level_.moves_limit) tally.moves = *level_.moves_limit;
    if (level_.time_limit) tally.time = *level_.time_limit;
    tally.objectives = level_.objectives;
    Scoring::Bonuses bonuses;

    Clock clock{tally};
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
    for (int k = 1; tally.inPlay; ++k) {
        clock.runUntil(liftAt);
        if (!tally.inPlay) break;
        if (k > options_.maxMoves) return outcome;
        auto chain = pick(PlayView{board, tally.objectives, tally.score, tally.moves, tally.time, bonuses});
        if (chain.empty()) return outcome;
        if (!board.isLegalChain(chain)) {
            outcome.illegalMove = true;
            return outcome;
        }
        const auto move = Scoring::playChain(board, chain, bonuses, options_.nerf);
        tally.count(GameEvent::ofChain(move));
        tally.check();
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
    outcome.movesLeft = tally.moves.value_or(0);
    outcome.timeLeft = tally.time.value_or(0);
    if (auto frenzy = LevelEnd::frenzyPlan(level_, tally.tally())) {
        (frenzy->onMoves ? outcome.result.movesLeft : outcome.result.timeLeft) = frenzy->units;
        for (int unit = 0; unit < frenzy->units; ++unit) {
            tally.score += frenzy->bonusPerUnit;
            board.frenzyBurst(static_cast<int>(frenzy->bonusPerUnit), 0);
        }
    }
    outcome.score = outcome.result.score = tally.score;
    outcome.won = outcome.result.won = LevelEnd::isWon(level_, tally.score, tally.allMet());
    outcome.stars = outcome.won ? starsEarned(level_, tally.score) : 0;
    return outcome;
}

}  // namespace glimmerly
