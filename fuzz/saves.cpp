// Save files: any text in every record read at start, signed with a valid digest as if
// the game had written it. Start-up, the progress store's operations and the next
// launch must take whatever the record holds.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/util.h"
#include "lib/saver.h"
#include "meta/progress.h"
#include "support/test_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    testing_support::TestApp t;
    const auto& config = t.app->config;
    for (const char* name : {"scores.txt", "settings.txt", "bsi.txt", "language.txt", "sound.txt"}) {
        std::ofstream(t.documents.path() / name, std::ios::binary) << text;
        std::ofstream(t.documents.path() / glimmerly::Saver::digestName(name))
            << engine::md5Hex(config.saveDigestPrefix + text + config.saveDigestSuffix);
    }
    t.app->start();
    t.step(1100);  // the record completed and one tick of the lives clock

    auto& progress = *t.app->progress;
    progress.getTotalStars();
    progress.reportEarnedStarsToGameNetwork();
    progress.reportCompletedStagesToGameNetwork();
    progress.reportTotalStarsToGameNetwork();
    const int locked = progress.lowestStageStillLocked();
    for (int stage = 1; stage <= locked && stage <= 6; ++stage) {
        progress.getTicketsForStage(stage);
        progress.getNumberOfFakeTickets(stage);
        progress.getNumTicketsRequested(stage);
        progress.getTicketsTimerAnchor(stage);
        progress.addTicketsToStage(stage, std::int64_t{-1});
    }
    for (int level = 0; level <= 3; ++level) progress.getLevelProgress(level);
    progress.alreadyShowedPowerupUnlockedCongrats(2);
    progress.subtractLife();
    progress.incrementNumLevelsFinished();
    progress.incrementNumGamesPlayed();
    progress.awardFreePowerups();
    progress.recordLevelProgress(1, 1200, 3);
    t.runtime->advanceWall(3 * 3600);
    t.step(1000);

    t.relaunch();
    t.step(1100);
    return 0;
}
