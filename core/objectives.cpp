/*
 * Adds gameEvents to an objective's record and judges that record. countGameEvent applies the
 * filters first, then picks the event's amount by the objective's type and adds it to
 * currentValue, the one field changed here. The two verdicts weigh currentValue against
 * targetValue, so they hold for the events counted so far.
 */
#include "core/objectives.h"

#include <algorithm>

namespace glimmerly {

namespace {

// Pieces of one type among those an event carries.
double countOfType(const std::optional<PieceRefs>& pieces, std::optional<int> type) {
    if (!pieces || !type) return 0;
    return static_cast<double>(
        std::count_if(pieces->begin(), pieces->end(), [&](const PieceRef& piece) { return piece.type == *type; }));
}

// An objective's dimension filter against the event's, which an event without
// dimensions never passes.
bool sameDimension(const std::optional<double>& wanted, const std::optional<int>& actual) {
    // The event's whole number is compared with a fractional one, so a wanted 2.5 matches no
    // event.
    return !wanted || (actual && *actual == *wanted);
}

bool passesFilters(const ObjectiveSpec& spec, const GameEvent& event) {
    if (objectiveHasColor(spec) && event.color != spec.color) return false;
    // An event without a length passes, unlike one without a wanted dimension. A minimum of 4
    // turns away 3 and lets 4 through.
    if (spec.minChainLength && event.chainLength && *spec.minChainLength > *event.chainLength) return false;
    return sameDimension(spec.chainHeight, event.chainHeight) && sameDimension(spec.chainWidth, event.chainWidth);
}

double amountOf(const ObjectiveSpec& spec, const GameEvent& event) {
    switch (spec.type) {
        case ObjectiveSpec::kTypeLoops: return event.loops.value_or(0);
        case ObjectiveSpec::kTypeDots: return event.dots.value_or(0);
        case ObjectiveSpec::kTypeChains: return event.chains.value_or(0);
        case ObjectiveSpec::kTypeBubble: return event.bubbles.value_or(0);
        case ObjectiveSpec::kTypeDeadlock: return event.deadlocks.value_or(0);
        case ObjectiveSpec::kTypeBonustime: return event.bonustime.value_or(0);
        case ObjectiveSpec::kTypeCaptures: return countOfType(event.captured, spec.captureObj);
        case ObjectiveSpec::kTypeDrops: return countOfType(event.drops, spec.dropObj);
        default: return 0;
    }
}

}  // namespace

bool objectiveHasColor(const ObjectiveSpec& spec) { return spec.color >= 1 && spec.color <= 5; }

std::optional<double> countGameEvent(ObjectiveSpec& spec, const GameEvent& event) {
    // No value means turned away; a returned 0 means the event passed but held nothing this
    // objective counts.
    if (!passesFilters(spec, event)) return std::nullopt;
    const double amount = amountOf(spec, event);
    spec.currentValue += amount;
    return amount;
}

bool isObjectiveCompleted(const ObjectiveSpec& spec) {
    if (!spec.targetValue) return true;
    const double current = spec.currentValue, target = *spec.targetValue;
    switch (spec.targetValueType) {
        case ObjectiveSpec::kTargetValueMin: return current >= target;
        case ObjectiveSpec::kTargetValueExact: return current == target;
        // A maximum is met from the start and can be lost later: with a target of 5, a count of 5
        // is met and 6 is not.
        case ObjectiveSpec::kTargetValueMax: return current <= target;
        default: return true;
    }
}

bool hasObjectiveFailedPermanently(const ObjectiveSpec& spec) {
    if (!spec.targetValue) return false;
    const int kind = spec.targetValueType;
    // An overshoot counts as final, so an exact target of 3 is lost at 4. A minimum has no
    // overshoot to fail on.
    return (kind == ObjectiveSpec::kTargetValueExact || kind == ObjectiveSpec::kTargetValueMax) &&
           spec.currentValue > *spec.targetValue;
}

}  // namespace glimmerly
