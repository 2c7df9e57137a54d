#include "core/score_bound.h"

#include <algorithm>
#include <cmath>

#include "core/scoring.h"

namespace glimmerly {

std::optional<std::int64_t> scoreBound(const LevelSpec& level) {
    const int cells = level.columns * level.rows;
    const double perMove = cells + Scoring::lengthBonus(cells);
    // A loop's last grant may pass the cap it was given under.
    const double movesBack = level.maxMovesBonus > 0 ? std::ceil(level.maxMovesBonus) + cells / 4 + 1 : 0;
    const double secondsPerLoop = std::max(0.0, std::ceil((cells - 2) / level.timeBonusNerf));
    // The seconds a timed level lasts at most when `loops` loops add to its clock.
    const auto mostSeconds = [&](double loops) {
        double earned = loops * secondsPerLoop;
        if (level.maxTimeBonus) earned = std::min(earned, std::ceil(*level.maxTimeBonus) + secondsPerLoop);
        return *level.timeLimit + earned;
    };

    double points = 0;
    if (level.movesLimit) {
        const double moves = *level.movesLimit + movesBack;
        const double seconds = level.timeLimit ? mostSeconds(moves) : 0;
        points = moves * perMove + std::max(moves * level.bonusPointsForExtraMoves, seconds * level.bonusPointsForExtraTime);
    } else if (level.timeLimit && level.maxTimeBonus) {
        const double seconds = *level.timeLimit + std::ceil(*level.maxTimeBonus) + secondsPerLoop;
        points = std::ceil(seconds * kFastestMovesPerSecond) * perMove + seconds * level.bonusPointsForExtraTime;
    } else {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::ceil(points)) + kMostPopsInAPlay;
}

}  // namespace glimmerly
