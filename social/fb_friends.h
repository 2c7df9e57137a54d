#pragma once

// The player's Facebook friends, as the game's server lists them (those who play and
// those who can be invited), kept in "friends.txt" and refreshed at most every twelve
// hours. The friend chooser lists friends from here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace glimmerly {

struct SocialContext;

class FbFriends {
public:
    static constexpr const char* kSaveFile = "friends.txt";
    static constexpr std::int64_t kRefreshSeconds = 43200;

    struct Friend {
        std::string id;    // what goes into an app request's "to"
        std::string name;
        bool installed = false;
        nlohmann::json entry;  // as the server sent it, other keys included
    };

    explicit FbFriends(SocialContext& app);

    // Refreshes the list when it is stale (or empty) and calls onDone once it is ready,
    // whether the refresh worked or not. One slot: a later call replaces a waiting onDone.
    void possiblyFetchAndSaveFriends(std::function<void()> onDone = nullptr);
    int getNumFriends() const { return static_cast<int>(friends_.size()); }
    const std::vector<Friend>& getAllFriends() const { return friends_; }
    std::vector<Friend> getFriendsWhoHaveInstalled() const;
    // Replaces the list (entries without a usable id are left out) and stamps it now.
    void saveAllFriends(const nlohmann::json& list);

    // [{"id", "name", "installed"}]
    nlohmann::json snapshot() const;

private:
    void load();
    void onAnswer(const std::optional<nlohmann::json>& answer);
    void finish();

    SocialContext& app_;
    std::vector<Friend> friends_;  // allFriends
    std::int64_t lastTimeSaved_ = 0;
    std::function<void()> onDone_;
    bool fetching_ = false;
};

}  // namespace glimmerly
