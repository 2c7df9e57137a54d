/*
 * Keeps the score, limits and objectives of one play and applies the end rules to them. count()
 * takes in the gameEvents, tally() snapshots the result, and the static rules judge such a
 * snapshot. Order matters at the end: startFrenzy() notes what is left before the frenzyBurst()
 * calls spend it, and decide() comes last so that its score includes their points.
 */
#include "core/round.h"

#include <algorithm>
#include <cmath>

#include "core/objectives.h"

namespace glimmerly {

namespace {

// The frenzy shares about 8 s among what is left, 250 to 500 ms a step.
constexpr double kFrenzySpan = 8000, kFrenzyShortestStep = 250, kFrenzyLongestStep = 500;

}  // namespace

double Round::changeOf(int count, const GameEvent& event) {
    switch (count) {
        case kScore: return event.points.value_or(0);
        case kTime: return event.time.value_or(0);
        default: return event.moves.value_or(0);
    }
}

bool Round::endsLevel(int count, double value) { return count != kScore && value <= 0; }

bool Round::isOver(const PlayTally& tally) {
    // With no objectives, allObjectivesMet is true from the start; without the count check such a
    // level would be over at once.
    if (tally.objectives > 0 && (tally.allObjectivesMet || tally.oneObjectiveFailed)) return true;
    if (tally.movesLeft && endsLevel(kMoves, *tally.movesLeft)) return true;
    return tally.timeLeft && endsLevel(kTime, *tally.timeLeft);
}

std::optional<FrenzyPlan> Round::frenzyPlan(const LevelSpec& level, const PlayTally& tally) {
    if (!tally.allObjectivesMet) return std::nullopt;
    std::optional<FrenzyPlan> plan;
    if (tally.timeLeft && *tally.timeLeft > 0) plan = FrenzyPlan{false, static_cast<int>(*tally.timeLeft), 0, level.bonusPointsForExtraTime};
    // Moves win over seconds: with 12 moves and 30 seconds left, this replaces the plan above and
    // the frenzy has 12 bursts.
    if (tally.movesLeft && *tally.movesLeft > 0) plan = FrenzyPlan{true, static_cast<int>(*tally.movesLeft), 0, level.bonusPointsForExtraMoves};
    // 20 units give 8000 / 20 = 400 ms; 10 units would give 800 and are held to 500, 100 would
    // give 80 and are raised to 250.
    if (plan) plan->interval = std::clamp(std::ceil(kFrenzySpan / plan->units), kFrenzyShortestStep, kFrenzyLongestStep);
    return plan;
}

bool Round::isWon(const LevelSpec& level, double score, bool objectivesMet) {
    const double firstThreshold = level.starThresholds.empty() ? 0 : level.starThresholds.front();
    return score >= firstThreshold && objectivesMet;
}

Round::Round(const LevelSpec& level)
    : level_(std::make_shared<const LevelSpec>(level)), objectives_(level.objectives) {
    if (level.movesLimit) moves_ = *level.movesLimit;
    if (level.timeLimit) time_ = *level.timeLimit;
}

void Round::count(const GameEvent& event) {
    score_ += changeOf(kScore, event);
    // Changes are added, so a spent move has to arrive as a negative number. A limit the level
    // lacks stays empty.
    if (moves_) *moves_ += changeOf(kMoves, event);
    if (time_) *time_ += changeOf(kTime, event);
    for (auto& objective : objectives_) countGameEvent(objective, event);
}

double Round::value(int count) const {
    switch (count) {
        case kScore: return score_;
        case kTime: return time_.value_or(0);
        default: return moves_.value_or(0);
    }
}

bool Round::allObjectivesMet() const {
    return std::all_of(objectives_.begin(), objectives_.end(), isObjectiveCompleted);
}

PlayTally Round::tally() const {
    PlayTally t;
    t.objectives = static_cast<int>(objectives_.size());
    t.allObjectivesMet = allObjectivesMet();
    t.oneObjectiveFailed = std::any_of(objectives_.begin(), objectives_.end(), hasObjectiveFailedPermanently);
    t.movesLeft = moves_;
    t.timeLeft = time_;
    return t;
}

std::optional<FrenzyPlan> Round::startFrenzy() {
    // Cleared first, so that without a frenzy decide() reports nothing left over.
    leftOver_ = {};
    auto plan = frenzyPlan(*level_, tally());
    if (plan) (plan->onMoves ? leftOver_.movesLeft : leftOver_.timeLeft) = plan->units;
    return plan;
}

void Round::frenzyBurst(const FrenzyPlan& plan) {
    score_ += plan.bonusPerUnit;
    auto& left = plan.onMoves ? moves_ : time_;
    if (left) *left -= 1;
}

PlayResult Round::decide() const {
    // Starts from the saved leftovers, because the bursts have counted moves_ or time_ down by
    // now.
    PlayResult result = leftOver_;
    result.score = score_;
    result.won = isWon(*level_, score_, allObjectivesMet());
    return result;
}

}  // namespace glimmerly
