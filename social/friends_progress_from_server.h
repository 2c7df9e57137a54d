#pragma once

// Friends' progress as the game's server keeps it, fetched again once it is an hour old.

#include <optional>

#include "meta/friends_progress.h"

namespace glimmerly {

struct SocialContext;

class FriendsProgressFromServer final : public FriendsProgress {
public:
    static constexpr std::int64_t kStaleSeconds = 3600;

    explicit FriendsProgressFromServer(SocialContext& app) : app_(app) {}

    bool isDataStale() const override;
    // One slot: a later call replaces the functions of one still waiting.
    void getFriendsProgress(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    std::vector<Entry> getFriendsAtLevel(int levelIndex) const override;

private:
    void finish(bool success);

    SocialContext& app_;
    std::optional<std::vector<Entry>> data_;
    std::int64_t fetchedAt_ = 0;
    std::function<void()> onSuccess_, onFailure_;
};

}  // namespace glimmerly
