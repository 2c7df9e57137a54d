#pragma once

// Adds up the results of finished plays per level in memory and sends them to the
// game's server once the configured number of results has gathered. Nothing of it
// is saved; the server's answer is not used.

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
    };

    explicit LevelStats(MetaContext& app);

    // levelId: "L_" + the level index.
    void recordAndPossiblyUpload(const std::string& levelId, const Result& result);

    int numEntriesBuffered() const { return numEntriesBuffered_; }

private:
    void upload();

    MetaContext& app_;
    std::vector<std::pair<std::string, Entry>> data_;  // in order of first result
    int numEntriesBuffered_ = 0;
};

}  // namespace glimmerly
