#pragma once

// Friends' progress as the map shows it: which friends stand at which level (the level
// each plays next). FriendsProgressFromServer fetches, for the friends who play, the
// highest level each has completed from the game's server and keeps it for an hour.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glimmerly {

class App;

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

class FriendsProgressFromServer final : public FriendsProgress {
public:
    static constexpr std::int64_t kStaleSeconds = 3600;

    explicit FriendsProgressFromServer(App& app) : app_(app) {}

    bool isDataStale() const override;
    // One slot: a later call replaces the functions of one still waiting.
    void getFriendsProgress(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    std::vector<Entry> getFriendsAtLevel(int levelIndex) const override;

private:
    void finish(bool success);

    App& app_;
    std::optional<std::vector<Entry>> data_;
    std::int64_t fetchedAt_ = 0;
    std::function<void()> onSuccess_, onFailure_;
};

}  // namespace glimmerly
