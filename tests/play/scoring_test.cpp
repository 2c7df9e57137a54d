/*
 * Pins down the arithmetic of the loop and length bonuses through static calls on Scoring. The two
 * loop bonuses read their caps from the level, so the first test changes one level step by step
 * and its checks depend on that order.
 */
#include "play/scoring.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "meta/level.h"

namespace {

using glimmerly::Scoring;

TEST(ScoringRules, LoopTimeBonusIsNerfedByThresholdsAndCapped) {
    glimmerly::LevelSpec level;
    level.timeBonusNerf = 2;
    const Scoring::NerfThresholds nerf{240, 480, 3600};
    EXPECT_EQ(Scoring::loopTimeBonus(8, 0, level, nerf), 3);
    EXPECT_EQ(Scoring::loopTimeBonus(8, 240, level, nerf), 3) << "the threshold must be passed";
    EXPECT_EQ(Scoring::loopTimeBonus(8, 241, level, nerf), 2);
    EXPECT_EQ(Scoring::loopTimeBonus(8, 481, level, nerf), 1);
    level.maxTimeBonus = 20;
    // The cap only decides whether a bonus is paid and never trims it: 19 + 3 passes 20, yet all 3
    // come. At exactly 20 nothing does, whereas a nerf threshold must be exceeded.
    EXPECT_EQ(Scoring::loopTimeBonus(8, 19, level, nerf), 3) << "below the cap the full bonus still comes";
    EXPECT_EQ(Scoring::loopTimeBonus(8, 20, level, nerf), 0);
    // A level naming no cap of its own has the setting's.
    level.maxTimeBonus.reset();
    const Scoring::NerfThresholds byDefault{};
    EXPECT_EQ(Scoring::loopTimeBonus(8, Scoring::kDefaultTimeBonusCap - 1, level, byDefault), 3);
    EXPECT_EQ(Scoring::loopTimeBonus(8, Scoring::kDefaultTimeBonusCap, level, byDefault), 0);

    // A cap of zero switches the moves bonus off from the first loop.
    level.maxMovesBonus = 0;
    EXPECT_EQ(Scoring::loopMovesBack(4, 0, level), 0);
    level.maxMovesBonus = 10;
    EXPECT_EQ(Scoring::loopMovesBack(4, 0, level), 2);
    EXPECT_EQ(Scoring::loopMovesBack(9, 9, level), 3);
    EXPECT_EQ(Scoring::loopMovesBack(9, 10, level), 0);
}

TEST(ScoringRules, LengthBonus) {
    // Flat at both ends: nothing below 4, and 50 from 10 upwards.
    const std::vector<std::pair<int, int>> cases{{2, 0}, {3, 0}, {4, 2}, {5, 4}, {6, 7}, {7, 12},
                                                 {8, 20}, {9, 33}, {10, 50}, {20, 50}, {60, 50}, {144, 50}};
    for (auto [n, bonus] : cases) EXPECT_EQ(Scoring::lengthBonus(n), bonus) << "n = " << n;
}

}  // namespace
