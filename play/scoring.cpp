/*
 * Scores a chain by letting Scoring play it on the board's state, then passes the outcome on as a
 * sound, a game event and achievements. Bonuses and counts carry over from move to move, so
 * startPlay must run before the first move of each play.
 */
#include "play/scoring.h"

#include <algorithm>
#include <cmath>

#include "lib/sounds.h"
#include "meta/gamenetwork_utils.h"
#include "meta/settings.h"
#include "play/board.h"
#include "play/chain.h"
#include "meta/level.h"
#include "play/play_context.h"

namespace glimmerly {

namespace {

constexpr int kDotsAchievement = 1000;
constexpr int kLoopsAchievement = 80;
constexpr std::size_t kCapturesAchievement = 2;
constexpr std::size_t kDropsAchievement = 2;
constexpr int kBubblesAchievement = 15;
constexpr double kAchieved = 100;  // percent

// Louder for a short loop: 4 for the shortest, one less for every two entries more.
float loopVolume(int entries) { return static_cast<float>(std::max(1.0, std::ceil(4 - (entries - 2) / 2.0))); }

}  // namespace

PlayScoring::PlayScoring(PlayContext& app) : app_(app) {}

void PlayScoring::startPlay() {
    bonuses_ = {};
    loopsClosed_ = 0;
    dotsRemoved_ = 0;
}

ChainMove PlayScoring::scoreChain() {
    auto& chain = *app_.chain;
    const auto cells = chain.cells();
    // The loop is judged before the board changes. Five entries give a volume of ceil(4 - 1.5) =
    // 3.
    if (chain.judgeLoop()) app_.sounds->play("loop", loopVolume(static_cast<int>(cells.size())));
    const auto move = Scoring::playChain(app_.board->state(), cells, bonuses_,
                                {app_.settings->getSeconds("nerf_time_threshold1"),
                                 app_.settings->getSeconds("nerf_time_threshold2"),
                                 app_.settings->getSeconds("max_time_bonus_default")});
    if (move.deadlocked) app_.board->scheduleAutoReshuffle();
    // Listeners hear of the move after the board's state has changed.
    app_.gameEvents->dispatch(GameEvent::ofChain(move));
    sendMoveAchievements(move);
    return move;
}

void PlayScoring::sendMoveAchievements(const ChainMove& move) {
    auto& network = *app_.gamenetworkUtils;
    const auto& g = app_.globals;
    // captured may be empty, so it is tested before its size is read.
    if (move.captured && move.captured->size() >= kCapturesAchievement)
        network.sendAchievementProgress(g.achIdCaptures2, kAchieved);
    if (move.drops.size() >= kDropsAchievement) network.sendAchievementProgress(g.achIdDrops2, kAchieved);
    if (move.bubbles >= kBubblesAchievement) network.sendAchievementProgress(g.achIdBubbles15, kAchieved);
    // Only loops raise the count, and the equality lets this go out once per play.
    if (move.loop && ++loopsClosed_ == kLoopsAchievement) network.sendAchievementProgress(g.achIdLoops80, kAchieved);
    // One move can jump past the threshold, so the crossing is tested: 996 + 6 sends it, and the
    // next move, starting from 1002, does not.
    if (dotsRemoved_ < kDotsAchievement && dotsRemoved_ + move.dots >= kDotsAchievement)
        network.sendAchievementProgress(g.achIdDots1000, kAchieved);
    dotsRemoved_ += move.dots;
}

}  // namespace glimmerly
