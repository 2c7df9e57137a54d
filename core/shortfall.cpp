/*
 * Puts an objective's current and target values into a short phrase, with a noun chosen by the
 * objective's type and colour. The search for what was missing stops at the first unmet objective,
 * so list order decides which one is told, and it turns to the score only when all objectives are
 * met.
 */
#include "core/shortfall.h"

#include <array>

#include "core/count_text.h"
#include "core/level.h"
#include "core/objectives.h"

namespace glimmerly {

namespace {

// Each name ends in a space so it can stand straight before the noun: 4 gives "red " and then "red
// loops". Any number outside 1 to 5 gives no colour word.
const char* colourName(int colour) {
    static constexpr std::array<const char*, 6> kNames{"", "blue ", "green ", "purple ", "red ", "yellow "};
    return colour >= 1 && colour <= 5 ? kNames[static_cast<std::size_t>(colour)] : "";
}

// What the objective counts, as a plural noun phrase.
std::string counted(const ObjectiveSpec& spec) {
    const std::string colour = colourName(spec.color);
    switch (spec.type) {
        case ObjectiveSpec::kTypeDots: return colour + "dots";
        case ObjectiveSpec::kTypeChains:
            // Tested before the minimum length, so an objective with both a width and a minimum
            // length reads "straight chains".
            if (spec.chainWidth || spec.chainHeight) return colour + "straight chains";
            return colour + (spec.minChainLength ? "long chains" : "chains");
        case ObjectiveSpec::kTypeLoops: return colour + "loops";
        case ObjectiveSpec::kTypeDeadlock: return "boards out of moves";
        case ObjectiveSpec::kTypeBonustime: return "bonus seconds";
        case ObjectiveSpec::kTypeCaptures: return "animals rescued";
        case ObjectiveSpec::kTypeBubble: return "bubbles";
        case ObjectiveSpec::kTypeDrops: return "cupcakes";
        default: return "goals";
    }
}

}  // namespace

// With an exact target of 12, a count of 8 gives "8 of exactly 12 dots" and 14 gives "14 dots,
// exactly 12". A missing target is written as 0 and never counts as exceeded.
std::string describeShortfall(const ObjectiveSpec& spec) {
    const std::string current = formatCount(spec.currentValue);
    const std::string target = formatCount(spec.targetValue.value_or(0));
    const bool over = spec.targetValue && spec.currentValue > *spec.targetValue;
    switch (spec.targetValueType) {
        case ObjectiveSpec::kTargetValueExact:
            return over ? current + " " + counted(spec) + ", exactly " + target
                        : current + " of exactly " + target + " " + counted(spec);
        case ObjectiveSpec::kTargetValueMax: return current + " " + counted(spec) + ", at most " + target;
        default: return current + " of " + target + " " + counted(spec);
    }
}

std::string whatWasMissing(const std::vector<ObjectiveSpec>& objectives, const LevelSpec& level, double score) {
    for (const auto& objective : objectives)
        if (!isObjectiveCompleted(objective)) return describeShortfall(objective);
    // The empty test must come first, because front() needs an element. A score equal to the first
    // threshold is enough.
    if (!level.starThresholds.empty() && score < level.starThresholds.front())
        return "Score " + formatCount(score) + " of " + formatCount(level.starThresholds.front());
    return "";
}

}  // namespace glimmerly
