/*
 * Turns single results into running sums per level and posts them in batches. A recorded result
 * goes into the buffer and, when enough have gathered and no request is under way, starts an
 * upload, which first asks for an install id if there is none. Sending empties the buffer into the
 * report, and the answer either drops that batch or has it merged back. uploading_ covers both
 * requests, so results that arrive meanwhile only gather.
 */
#include "meta/level_stats.h"

#include <algorithm>
#include <random>

#include "core/json.h"
#include "engine/util.h"
#include "lib/server.h"
#include "meta/meta_context.h"
#include "meta/settings.h"

namespace glimmerly {

namespace {

// Names one report, so the server counts a report that reaches it twice only once.
std::string newReportId() {
    std::random_device entropy;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Room for 8 hex digits and the closing null. Zero padding keeps the length fixed (0x1f
        // becomes 0000001f), so four words give 32 characters.
        char word[9];
        std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(entropy()));
        id += word;
    }
    return id;
}

}  // namespace

LevelStats::LevelStats(MetaContext& app) : app_(app) {}

LevelStats::Entry& LevelStats::entryOf(const std::string& levelId) {
    auto it = std::find_if(data_.begin(), data_.end(), [&](const auto& entry) { return entry.first == levelId; });
    // A level seen for the first time goes to the end with all sums at 0. The returned reference
    // points into the vector, so use it before the next entryOf call, which may move the entries.
    if (it == data_.end()) it = data_.insert(data_.end(), {levelId, Entry{}});
    return it->second;
}

LevelStats::Entry& LevelStats::Entry::operator+=(const Entry& more) {
    numPlayed += more.numPlayed;
    numSuccess += more.numSuccess;
    totalScore += more.totalScore;
    totalScoreOnSuccess += more.totalScoreOnSuccess;
    totalMovesLeftOnSuccess += more.totalMovesLeftOnSuccess;
    totalTimeLeftOnSuccess += more.totalTimeLeftOnSuccess;
    total1Stars += more.total1Stars;
    total2Stars += more.total2Stars;
    total3Stars += more.total3Stars;
    return *this;
}

void LevelStats::recordAndPossiblyUpload(const std::string& levelId, const Result& result) {
    // Each star comparison adds 1 or 0: stars 2 adds 0, 1, 0 to the three totals, and absent stars
    // equal none of them and add nothing.
    entryOf(levelId) += {result.numPlayed,
                         result.numSuccess,
                         result.totalScore,
                         result.totalScoreOnSuccess,
                         result.totalMovesLeftOnSuccess,
                         result.totalTimeLeftOnSuccess,
                         result.stars == 1,
                         result.stars == 2,
                         result.stars == 3};

    // Counts recorded results, not levels: three results on one level make one entry but count as
    // 3.
    numEntriesBuffered_ += 1;
    if (!uploading_ && numEntriesBuffered_ >= app_.settings->getInt("how_often_to_report_level_stats")) upload();
}

// What was sent goes back into the buffer, ahead of what gathered meanwhile, to go with
// the next report.
void LevelStats::keep(const Data& sent, int count) {
    // With 10 results sent and 2 gathered since, the count ends at 12, and a level with numPlayed
    // 4 in sent and 1 in gathered ends at 5. Nothing is posted from here; the next recorded result
    // tests the threshold again.
    Data gathered = std::exchange(data_, sent);
    for (const auto& [levelId, more] : gathered) entryOf(levelId) += more;
    numEntriesBuffered_ += count;
}

// The results leave the buffer while they travel, and are dropped only once the server
// says it stored them: a refused or lost report goes again with the next one.
void LevelStats::askInstallId() {
    // Set before the post, so that a result recorded during the wait starts no second request.
    // Such results are still in data_ when the answer comes and go out with the send at its end.
    askedInstallId_ = uploading_ = true;
    app_.server->post("Games_NewInstall", {}, [this](const engine::HttpResponse& response) {
        uploading_ = false;
        auto answer = response.isError ? std::nullopt : parseJson(response.body);
        // The object test must come first, since looking up a key in an array or a number throws.
        // In an object without the key the lookup gives null, which is not a string.
        if (answer && answer->is_object() && (*answer)["installId"].is_string()) {
            installId_ = (*answer)["installId"].get<std::string>();
        } else {
            // Asked again before the next report; this one goes without (a player's is enough).
            askedInstallId_ = false;
            engine::consoleLog("level_stats: the server gave no install id" + (response.isError ? ": " + response.error : ""));
        }
        send();
    });
}

void LevelStats::upload() {
    if (!installId_ && !askedInstallId_) return askInstallId();
    send();
}

void LevelStats::send() {
    // Sums and count are taken out together, so the count keeps matching what data_ holds while
    // new results gather from 0.
    Data sent = std::exchange(data_, {});
    const int count = std::exchange(numEntriesBuffered_, 0);
    uploading_ = true;
    Server::Fields fields;
    fields.addPlain("game", kAppId);
    for (const auto& [levelId, entry] : sent) {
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
    fields.add(app_.server->identityFields()).addPlain("rid", newReportId());
    if (installId_) fields.addPlain("iid", *installId_);
    app_.server->post("Games_ReportLevelStats", fields, [this, sent, count](const engine::HttpResponse& response) {
        // Cleared for every outcome, or no later result could start an upload. Only a readable
        // answer with status 0 returns early and lets the batch go; the other outcomes reach keep.
        uploading_ = false;
        if (response.isError) {
            engine::consoleLog("level_stats: network error: " + response.error + "; the results go with the next report");
        } else if (auto answer = parseJson(response.body); answer && Server::statusOf(*answer) == 0) {
            return;
        } else {
            engine::consoleLog("level_stats: the server did not store the report (HTTP " +
                               std::to_string(response.status) + "); the results go with the next report");
        }
        keep(sent, count);
    });
}

}  // namespace glimmerly
