/*
 * Works out what a chain earns and carries its move out on the board. playChain clears the chain,
 * refills the board and gathers the results in a ChainMove, with the other functions as its bonus
 * formulas. The caller's Bonuses carries the seconds and moves granted so far from loop to loop,
 * and the caps are weighed against those totals.
 */
#include "core/scoring.h"

#include <algorithm>
#include <cmath>

#include "core/level.h"

namespace glimmerly {

namespace {

constexpr double kLengthBonusBase = 1.65;
constexpr int kLoopMovesPer = 4;  // a loop gives a move back for every 4 of its length, and one more

}  // namespace

int Scoring::lengthBonus(int n) {
    // Before the cap, a length of 4 gives 1.65^2 = 2.72, so 2, and 5 gives 4.49, so 4.
    if (n <= 3) return 0;
    // Capped before it becomes a whole number: the power of a long chain outgrows an int.
    return static_cast<int>(std::min<double>(kMaxLengthBonus, std::floor(std::pow(kLengthBonusBase, n - 2))));
}

double Scoring::loopTimeBonus(int n, double earned, const LevelSpec& level, NerfThresholds nerf) {
    if (earned >= level.maxTimeBonus.value_or(nerf.cap)) return 0;
    double bonus = std::ceil((n - 2) / level.timeBonusNerf);
    // The second threshold is tested first, or totals above both would stop at half. With a
    // timeBonusNerf of 1, a loop of 8 earns 6, then 3, then 2 seconds.
    if (earned > nerf.second) return std::ceil(bonus / 4);
    if (earned > nerf.first) return std::ceil(bonus / 2);
    return bonus;
}

double Scoring::loopMovesBack(int n, double givenBack, const LevelSpec& level) {
    // A loop of 9 gives back 2 + 1 = 3 moves.
    return givenBack < level.maxMovesBonus ? std::floor(n / static_cast<double>(kLoopMovesPer)) + 1 : 0;
}

ChainMove Scoring::playChain(BoardState& board, const ChainCells& chain, Bonuses& bonuses, NerfThresholds nerf) {
    const auto& level = board.level();
    const bool loop = isCompleteCircuit(chain);
    const int entries = static_cast<int>(chain.size());
    const auto dimensions = board.getDimensionsOfCurrentSequence(chain);

    ChainMove move;
    move.color = board.dotAt(chain.front());
    // Five entries that close a loop make a length of 4.
    move.chainLength = loop ? entries - 1 : entries;
    move.loop = loop;
    move.chainWidth = dimensions.width;
    move.chainHeight = dimensions.height;
    RemovalCount removal;
    std::vector<int> captured;
    if (loop) {
        const bool animalsOnBoard = board.animalsOnBoard() > 0;
        if (animalsOnBoard) {
            captured = board.animalsInsideLoop(chain);
            // Set even if the loop encloses no animal; without animals on the board it stays
            // unset.
            move.captured.emplace();
            for (int cell : captured) move.captured->push_back({cell, board.animalAt(cell)});
        }
        removal = board.removeAllOfColor(move.color, chain, kChainRemovalTime);
        if (level.timeLimit) {
            move.bonusTime = loopTimeBonus(move.chainLength, bonuses.timeEarned, level, nerf);
            bonuses.timeEarned += move.bonusTime;
        }
        if (level.movesLimit) {
            move.movesBack = loopMovesBack(move.chainLength, bonuses.movesGivenBack, level);
            bonuses.movesGivenBack += move.movesBack;
        }
    } else {
        removal = board.removeAllInSequence(chain, kChainRemovalTime);
    }
    move.dots = removal.dots;
    move.bubbles = removal.bubbles;
    move.points = removal.dots + lengthBonus(move.chainLength);
    // Gone at once, so that their cells take dots in this move's refill.
    for (int cell : captured) board.removeAnimal(cell, 0);

    move.drops = board.dropToFillInGaps();
    board.newDotsToFillInGaps(loop ? std::optional<int>(move.color) : std::nullopt, true);
    // Judged on the refilled board, before cupcakes and animals come on.
    move.deadlocked = board.isBoardDeadLocked();
    board.bringOnCupcakes();
    board.bringOnAnimals();
    return move;
}

}  // namespace glimmerly
