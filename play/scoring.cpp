#include "play/scoring.h"

#include <algorithm>
#include <cmath>

#include "lib/sounds.h"
#include "meta/gamenetwork_utils.h"
#include "meta/settings.h"
#include "play/board.h"
#include "play/chain.h"
#include "play/level.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr double kLengthBonusBase = 1.65;
constexpr int kLoopMovesPer = 4;  // a loop gives a move back for every 4 of its length, and one more
constexpr int kDotsAchievement = 1000;
constexpr int kLoopsAchievement = 80;
constexpr std::size_t kCapturesAchievement = 2;
constexpr std::size_t kDropsAchievement = 2;
constexpr int kBubblesAchievement = 15;
constexpr double kAchieved = 100;  // percent

// Louder for a short loop: 4 for the shortest, one less for every two entries more.
float loopVolume(int entries) { return static_cast<float>(std::max(1.0, std::ceil(4 - (entries - 2) / 2.0))); }

}  // namespace

int Scoring::lengthBonus(int n) {
    if (n <= 3) return 0;
    // Capped before it becomes a whole number: the power of a long chain outgrows an int.
    return static_cast<int>(std::min<double>(kMaxLengthBonus, std::floor(std::pow(kLengthBonusBase, n - 2))));
}

double Scoring::loopTimeBonus(int n, double earned, const LevelSpec& level, NerfThresholds nerf) {
    if (level.max_time_bonus && earned >= *level.max_time_bonus) return 0;
    double bonus = std::ceil((n - 2) / level.time_bonus_nerf);
    if (earned > nerf.second) return std::ceil(bonus / 4);
    if (earned > nerf.first) return std::ceil(bonus / 2);
    return bonus;
}

double Scoring::loopMovesBack(int n, double givenBack, const LevelSpec& level) {
    return givenBack < level.max_moves_bonus ? std::floor(n / static_cast<double>(kLoopMovesPer)) + 1 : 0;
}

ChainMove Scoring::playChain(BoardState& board, const ChainCells& chain, Bonuses& bonuses, NerfThresholds nerf) {
    const auto& level = board.level();
    const bool loop = isCompleteCircuit(chain);
    const int entries = static_cast<int>(chain.size());
    const auto dimensions = board.getDimensionsOfCurrentSequence(chain);

    ChainMove move;
    move.color = board.dotAt(chain.front());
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
            move.captured.emplace();
            for (int cell : captured) move.captured->push_back({cell, board.animalAt(cell)});
        }
        removal = board.remove_all_of_color(move.color, chain, kChainRemovalTime);
        if (level.time_limit) {
            move.bonusTime = loopTimeBonus(move.chainLength, bonuses.timeEarned, level, nerf);
            bonuses.timeEarned += move.bonusTime;
        }
        if (level.moves_limit) {
            move.movesBack = loopMovesBack(move.chainLength, bonuses.movesGivenBack, level);
            bonuses.movesGivenBack += move.movesBack;
        }
    } else {
        removal = board.remove_all_in_sequence(chain, kChainRemovalTime);
    }
    move.dots = removal.dots;
    move.bubbles = removal.bubbles;
    move.points = removal.dots + lengthBonus(move.chainLength);
    // Gone at once, so that their cells take dots in this move's refill.
    for (int cell : captured) board.removeAnimal(cell, 0);

    move.drops = board.dropToFillInGaps();
    board.newDotsToFillInGaps(loop ? std::optional<int>(move.color) : std::nullopt, true);
    move.deadlocked = board.isBoardDeadLocked();
    board.bringOnCupcakes();
    board.bringOnAnimals();
    return move;
}

Scoring::Scoring(PlayContext& app) : app_(app) {}

void Scoring::startPlay() {
    bonuses_ = {};
    loopsClosed_ = 0;
    dotsRemoved_ = 0;
}

ChainMove Scoring::scoreChain() {
    auto& chain = *app_.chain;
    const auto cells = chain.cells();
    if (chain.judgeLoop()) app_.sounds->play("loop", loopVolume(static_cast<int>(cells.size())));
    const auto move = playChain(app_.board->state(), cells, bonuses_,
                                {app_.settings->getNumber("nerf_time_threshold1"),
                                 app_.settings->getNumber("nerf_time_threshold2")});
    if (move.deadlocked) app_.board->scheduleAutoReshuffle();
    app_.gameEvents->dispatch(GameEvent::ofChain(move));
    sendMoveAchievements(move);
    return move;
}

void Scoring::sendMoveAchievements(const ChainMove& move) {
    auto& network = *app_.gamenetworkUtils;
    const auto& g = app_.globals;
    if (move.captured && move.captured->size() >= kCapturesAchievement)
        network.sendAchievementProgress(g.ACH_ID_CAPTURES_2, kAchieved);
    if (move.drops.size() >= kDropsAchievement) network.sendAchievementProgress(g.ACH_ID_DROPS_2, kAchieved);
    if (move.bubbles >= kBubblesAchievement) network.sendAchievementProgress(g.ACH_ID_BUBBLES_15, kAchieved);
    if (move.loop && ++loopsClosed_ == kLoopsAchievement) network.sendAchievementProgress(g.ACH_ID_LOOPS_80, kAchieved);
    if (dotsRemoved_ < kDotsAchievement && dotsRemoved_ + move.dots >= kDotsAchievement)
        network.sendAchievementProgress(g.ACH_ID_DOTS_1000, kAchieved);
    dotsRemoved_ += move.dots;
}

}  // namespace glimmerly
