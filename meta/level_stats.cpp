#include "meta/level_stats.h"

#include <algorithm>

#include "engine/util.h"
#include "lib/server.h"
#include "meta/meta_context.h"
#include "meta/settings.h"

namespace glimmerly {

LevelStats::LevelStats(MetaContext& app) : app_(app) {}

void LevelStats::recordAndPossiblyUpload(const std::string& levelId, const Result& result) {
    auto it = std::find_if(data_.begin(), data_.end(), [&](const auto& entry) { return entry.first == levelId; });
    if (it == data_.end()) it = data_.insert(data_.end(), {levelId, Entry{}});
    auto& entry = it->second;
    entry.numPlayed += result.numPlayed;
    entry.numSuccess += result.numSuccess;
    entry.totalScore += result.totalScore;
    entry.totalScoreOnSuccess += result.totalScoreOnSuccess;
    entry.totalMovesLeftOnSuccess += result.totalMovesLeftOnSuccess;
    entry.totalTimeLeftOnSuccess += result.totalTimeLeftOnSuccess;
    if (result.stars == 1) entry.total1Stars += 1;
    if (result.stars == 2) entry.total2Stars += 1;
    if (result.stars == 3) entry.total3Stars += 1;

    numEntriesBuffered_ += 1;
    if (numEntriesBuffered_ >= app_.settings->getInt("how_often_to_report_level_stats")) {
        upload();
        data_.clear();
        numEntriesBuffered_ = 0;
    }
}

void LevelStats::upload() {
    Server::Fields fields;
    fields.addPlain("game", Globals::APP_ID);
    for (const auto& [levelId, entry] : data_) {
        fields.addPlain("level", levelId)
            .add("numPlayed", entry.numPlayed)
            .add("numSuccess", entry.numSuccess)
            .add("totalScore", entry.totalScore)
            .add("totalScoreOnSuccess", entry.totalScoreOnSuccess)
            .add("totalMovesLeftOnSuccess", entry.totalMovesLeftOnSuccess)
            .add("totalTimeLeftOnSuccess", entry.totalTimeLeftOnSuccess)
            .add("total1Stars", entry.total1Stars)
            .add("total2Stars", entry.total2Stars)
            .add("total3Stars", entry.total3Stars);
    }
    app_.server->post("Games_ReportLevelStats", fields, [](const engine::HttpResponse& response) {
        if (response.isError) engine::consoleLog("level_stats: network error: " + response.error);
    });
}

}  // namespace glimmerly
