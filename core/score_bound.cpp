#include "core/score_bound.h"

#include <algorithm>
#include <cmath>

#include "core/scoring.h"

namespace glimmerly {

std::optional<std::int64_t> scoreBound(const LevelSpec& level) {
    const int cells = level.columns * level.rows;
    const double perMove = cells + Scoring::lengthBonus(cells);
    // A loop's last grant may pass the cap it was given under.
    const double movesBack = level.max_moves_bonus > 0 ? std::ceil(level.max_moves_bonus) + cells / 4 + 1 : 0;
    const double secondsPerLoop = std::max(0.0, std::ceil((cells - 2) / level.time_bonus_nerf));
    // The seconds a timed level lasts at most when `loops` loops add to its clock.
    const auto mostSeconds = [&](double loops) {
        double earned = loops * secondsPerLoop;
        if (level.max_time_bonus) earned = std::min(earned, std::ceil(*level.max_time_bonus) + secondsPerLoop);
        return *level.time_limit + earned;
    };

    double points = 0;
    if (level.moves_limit) {
        const double moves = *level.moves_limit + movesBack;
        const double seconds = level.time_limit ? mostSeconds(moves) : 0;
        points = moves * perMove + std::max(moves * level.bonusPointsForExtraMoves, seconds * level.bonusPointsForExtraTime);
    } else if (level.time_limit && level.max_time_bonus) {
        const double seconds = *level.time_limit + std::ceil(*level.max_time_bonus) + secondsPerLoop;
        points = std::ceil(seconds * kFastestMovesPerSecond) * perMove + seconds * level.bonusPointsForExtraTime;
    } else {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::ceil(points)) + kMostPopsInAPlay;
}

}  // namespace glimmerly
