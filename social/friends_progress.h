#pragma once

// Friends' progress as the map shows it: which friends stand at which level. The social
// features fetch it from the game's server for a player logged in to Facebook; until
// then there is no data and no friend stands anywhere.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glimmerly {

class FriendsProgress {
public:
    struct Entry {
        std::string id;  // the friend's Facebook user id
        std::int64_t highestLevelCompleted = 0;
    };

    virtual ~FriendsProgress() = default;

    // True when the data is more than an hour old (or there is none).
    virtual bool isDataStale() const = 0;
    // Fetches the progress and calls one of the two.
    virtual void getFriendsProgress(std::function<void()> onSuccess, std::function<void()> onFailure) = 0;
    // The friends for whom this is the next level to play, in list order.
    virtual std::vector<Entry> getFriendsAtLevel(int levelIndex) const = 0;
};

// Nothing to fetch from and nothing held.
class NoFriendsProgress final : public FriendsProgress {
public:
    bool isDataStale() const override { return true; }
    void getFriendsProgress(std::function<void()> onSuccess, std::function<void()> onFailure) override {
        if (onFailure) onFailure();
    }
    std::vector<Entry> getFriendsAtLevel(int levelIndex) const override { return {}; }
};

}  // namespace glimmerly
