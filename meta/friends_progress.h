#pragma once

// Friends' progress as the map shows it: which friends stand at which level (the level
// each plays next). FriendsProgressFromServer fetches, for the friends who play, the
// highest level each has completed from the game's server and keeps it for an hour.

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
        std::string name{};
    };

    virtual ~FriendsProgress() = default;

    // True when the data is more than an hour old (or there is none).
    virtual bool isDataStale() const = 0;
    // Fetches the progress and calls one of the two.
    virtual void getFriendsProgress(std::function<void()> onSuccess, std::function<void()> onFailure) = 0;
    // The friends for whom this is the next level to play, in list order.
    virtual std::vector<Entry> getFriendsAtLevel(int levelIndex) const = 0;
};

}  // namespace glimmerly
