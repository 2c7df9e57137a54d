#pragma once

// Adds up the results of finished plays per level in memory and sends them to the
// game's server once the configured number of results has gathered, one report at a
// time. Results leave memory only once the server's answer says it stored them.
// Nothing of it is saved.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glimmerly {

struct MetaContext;

class LevelStats {
public:
    // Amounts to add; absent means 0.
    struct Result {
        std::int64_t numPlayed = 0;
        std::int64_t numSuccess = 0;
        std::int64_t totalScore = 0;
        std::int64_t totalScoreOnSuccess = 0;
        std::int64_t totalMovesLeftOnSuccess = 0;
        std::int64_t totalTimeLeftOnSuccess = 0;
        std::optional<int> stars;  // 1, 2 or 3
    };

    struct Entry {
        std::int64_t numPlayed = 0, numSuccess = 0, totalScore = 0, totalScoreOnSuccess = 0,
                     totalMovesLeftOnSuccess = 0, totalTimeLeftOnSuccess = 0, total1Stars = 0, total2Stars = 0,
                     total3Stars = 0;
        Entry& operator+=(const Entry& more);
    };

    explicit LevelStats(MetaContext& app);

    // levelId: "L_" + the level index.
    void recordAndPossiblyUpload(const std::string& levelId, const Result& result);

    int numEntriesBuffered() const { return numEntriesBuffered_; }

private:
    using Data = std::vector<std::pair<std::string, Entry>>;  // in order of first result

    Entry& entryOf(const std::string& levelId);
    void upload();
    void keep(const Data& sent, int count);

    MetaContext& app_;
    Data data_;
    int numEntriesBuffered_ = 0;
    bool uploading_ = false;
};

}  // namespace glimmerly
