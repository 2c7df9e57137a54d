/*
 * Turns a decided play into whole, bounded counts and writes them to the player's records. settle
 * comes first and only computes; record then takes that same outcome and passes it on to the
 * statistics, progress, rating and network services. No flag marks an outcome as recorded, so a
 * second call of record would count the play again and, for a loss, take another life.
 */
#include "play/level_outcome_step.h"

#include <cmath>
#include <string>

#include "play/play_context.h"
#include "core/count_text.h"
#include "lib/ads.h"
#include "lib/log.h"
#include "lib/record_values.h"
#include "meta/gamenetwork_utils.h"
#include "meta/leaderboards.h"
#include "meta/level_stats.h"
#include "meta/progress.h"
#include "meta/rating.h"

namespace glimmerly {

namespace {

constexpr double kPointsAchievement = 2000;
constexpr double kAchieved = 100;  // percent

}  // namespace

// Rounds down within the range, so 1999.9 becomes 1999. Below zero and NaN give 0, and anything
// above kMaxCount, infinity included, gives kMaxCount.
std::int64_t LevelOutcomeStep::wholeCount(double value) const {
    if (std::isfinite(value) && value >= 0 && value <= static_cast<double>(records::kMaxCount)) {
        return static_cast<std::int64_t>(std::floor(value));
    }
    const std::int64_t held = value > 0 ? records::kMaxCount : 0;  // NaN is no score at all
    app_.log->print("popup_result_quarn: a score of " + formatCount(value) + " counts as " + std::to_string(held));
    return held;
}

LevelOutcome LevelOutcomeStep::settle(const LevelSpec& level, const PlayResult& result) const {
    LevelOutcome outcome;
    outcome.won = result.won;
    outcome.score = wholeCount(result.score);
    outcome.timeLeft = wholeCount(result.timeLeft);
    outcome.movesLeft = wholeCount(result.movesLeft);
    // Stars come from the held score, not the raw one, so they agree with what is recorded; a loss
    // keeps the default.
    if (outcome.won) outcome.stars = starsEarned(level, static_cast<double>(outcome.score));
    return outcome;
}

void LevelOutcomeStep::record(const LevelSpec& level, LevelOutcome& outcome) {
    LevelStats::Result play;
    play.numPlayed = 1;
    play.totalScore = outcome.score;
    if (outcome.won) {
        recordWin(level, outcome);
        play.numSuccess = 1;
        play.totalScoreOnSuccess = outcome.score;
        play.totalMovesLeftOnSuccess = outcome.movesLeft;
        play.totalTimeLeftOnSuccess = outcome.timeLeft;
        play.stars = outcome.stars;
    } else {
        app_.progress->subtractLife();
    }
    app_.rating->levelEnded(outcome.won);
    app_.levelStats->recordAndPossiblyUpload(levelId(level), play);

    // Wins and losses alike qualify: 1999 sends nothing, 2000 does.
    if (outcome.score >= kPointsAchievement)
        app_.gamenetworkUtils->sendAchievementProgress(app_.globals.achIdPoints2000, kAchieved);
    app_.progress->incrementNumGamesPlayed();
}

// A better score or more stars replace both; only then does the leaderboard hear of it.
void LevelOutcomeStep::recordWin(const LevelSpec& level, LevelOutcome& outcome) {
    auto& progress = *app_.progress;
    // A copy taken before anything is written: the first-win test further down needs the old
    // values, which recordLevelProgress may have replaced by then.
    const auto stored = progress.getLevelProgress(level.index);
    if (outcome.score > stored.best || outcome.stars > stored.stars) {
        progress.recordLevelProgress(level.index, outcome.score, outcome.stars);
        outcome.reported = true;
        // The callback captures onReportAnswered itself and not the outcome, and looks at the
        // function behind it only when the answer arrives.
        app_.leaderboards->reportScore(levelId(level), outcome.score, 0, 0, [answered = outcome.onReportAnswered] {
            if (*answered) (*answered)();
        });
        if (outcome.stars > stored.stars) {
            progress.reportTotalStarsToGameNetwork();
            progress.reportEarnedStarsToGameNetwork();
        }
    }
    // A level once won has stars on record, so a later win never counts it again.
    if (stored.best <= 0 && stored.stars <= 0) {
        progress.incrementNumLevelsFinished();
        app_.ads->levelFinished(level.index);
        progress.reportCompletedStagesToGameNetwork();
    }
}

}  // namespace glimmerly
