#include "play/scoring.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "lib/sounds.h"
#include "meta/settings.h"
#include "play/board.h"
#include "play/capture_obj.h"
#include "play/chain.h"
#include "play/dot.h"
#include "play/drop_obj.h"
#include "play/level.h"
#include "social/gamenetwork_utils.h"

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
    return std::min(kMaxLengthBonus, static_cast<int>(std::floor(std::pow(kLengthBonusBase, n - 2))));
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

Scoring::Scoring(App& app) : app_(app) {}

void Scoring::startPlay() { perPlay_ = {}; }

ChainMove Scoring::scoreChain(engine::Group& board) {
    const auto& level = *app_.currentLevel;
    auto& chain = *app_.chain;
    const bool loop = chain.judgeLoop();
    const int entries = static_cast<int>(chain.dots.size());
    const auto dimensions = app_.dot->getDimensionsOfCurrentSequence();

    ChainMove move;
    move.color = chain.dots.front()->color;
    move.chainLength = loop ? entries - 1 : entries;
    move.loop = loop;
    move.chainWidth = dimensions.width;
    move.chainHeight = dimensions.height;
    RemovalCount removal;
    std::vector<CaptureObjPtr> captured;
    if (loop) {
        app_.sounds->play("loop", loopVolume(entries));
        const bool animalsOnBoard = app_.captureObj->numberOnScreen > 0;
        if (animalsOnBoard) captured = app_.captureObj->getAllInsideCurrentLoop();
        removal = app_.dot->remove_all_of_color(move.color, kChainRemovalTime);
        if (level.time_limit) {
            move.bonusTime = loopTimeBonus(move.chainLength, perPlay_.bonusTimeEarned, level,
                                           {app_.settings->getNumber("nerf_time_threshold1"),
                                            app_.settings->getNumber("nerf_time_threshold2")});
            perPlay_.bonusTimeEarned += move.bonusTime;
        }
        if (level.moves_limit) {
            move.movesBack = loopMovesBack(move.chainLength, perPlay_.movesGivenBack, level);
            perPlay_.movesGivenBack += move.movesBack;
        }
        if (animalsOnBoard) move.captured = pieceRefs(captured);
    } else {
        removal = app_.dot->remove_all_in_sequence(kChainRemovalTime);
    }
    move.dots = removal.dots;
    move.bubbles = removal.bubbles;
    move.points = removal.dots + lengthBonus(move.chainLength);
    // Gone at once, so that their cells take dots in this move's refill.
    for (const auto& animal : captured) animal->remove(0);

    move.drops = pieceRefs(app_.dot->dropToFillInGaps());
    move.deadlocked = app_.dot->newDotsToFillInGaps(board, loop ? std::optional<int>(move.color) : std::nullopt, true);
    app_.board->bringOnCupcakes(board);
    app_.board->bringOnAnimals(board);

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
    if (move.loop && ++perPlay_.loopsClosed == kLoopsAchievement)
        network.sendAchievementProgress(g.ACH_ID_LOOPS_80, kAchieved);
    if (perPlay_.dotsRemoved < kDotsAchievement && perPlay_.dotsRemoved + move.dots >= kDotsAchievement)
        network.sendAchievementProgress(g.ACH_ID_DOTS_1000, kAchieved);
    perPlay_.dotsRemoved += move.dots;
}

}  // namespace glimmerly
