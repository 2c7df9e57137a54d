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

// A board whose cells can never hold a move (each cut off from the others) would be
// dealt again for ever; no playable board stays without a move this long.
constexpr int kMaxDealsWithoutAMove = 1000;

// The automatic reshuffle of a board left without moves, again while it has none and
// the level is still in play; false when no deal gave it a move.
bool reshuffleUntilAMoveExists(BoardState& board, const Tally& tally) {
    for (int deal = 0; deal < kMaxDealsWithoutAMove; ++deal) {
        board.reshuffleBoard(true);
        if (!tally.inPlay || !board.isBoardDeadLocked()) return true;
    }
    return false;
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

    if (board.setUp() && !reshuffleUntilAMoveExists(board, tally)) return outcome;
    if (options_.trace) outcome.boards.push_back(boardText(board));
    const double msPerMove = options_.secondsPerMove * kTickMs;
    double nextTick = kTickMs;
    for (int k = 1; tally.inPlay; ++k) {
        const double liftAt = k * msPerMove + kLiftOffset;
        for (; tally.time && tally.inPlay && nextTick < liftAt; nextTick += kTickMs) {
            tally.count(GameEvent::clockTick());
            tally.check();
        }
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
        if (move.deadlocked && !reshuffleUntilAMoveExists(board, tally)) return outcome;
        ++outcome.movesMade;
        outcome.chains.push_back(std::move(chain));
        if (options_.trace) outcome.boards.push_back(boardText(board));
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
