#pragma once

// The level leaderboard strip along the bottom of the screen under the level start and
// result popups: a global tab and a friends tab over a sideways-scrolling strip of
// entries (rank, picture, first name, points, and a heart that sends that friend a free
// life). A player not logged in to Facebook gets a connect button instead. Answers are
// cached per level for the run, and the chosen tab is kept from one strip to the next.

#include <map>
#include <memory>
#include <string>

#include "meta/leaderboards.h"
#include "social/fb_leaderboard.h"

namespace glimmerly {

struct SocialContext;

class FbLeaderboardWidget {
public:
    static constexpr int kGlobalTab = 0, kFriendsTab = 1;
    static constexpr float kTabArtAspect = 240.0f / 720.0f;
    static constexpr float kEntrySpacing = 85, kEntryX = 40, kEntryY = 41;
    static constexpr float kStripHeight = 80;
    static constexpr double kHeartBounceMs = 200;

    explicit FbLeaderboardWidget(SocialContext& app);
    ~FbLeaderboardWidget();
    FbLeaderboardWidget(const FbLeaderboardWidget&) = delete;
    FbLeaderboardWidget& operator=(const FbLeaderboardWidget&) = delete;

    // Builds the strip into parent for the leaderboard's levelId; its reference point is
    // the middle of its bottom edge. The fetch waits fetchDelay ms (at once for 0); without
    // forceFetch a cached answer is used instead.
    std::shared_ptr<LeaderboardStrip> show(engine::Group& parent, double fetchDelay, bool forceFetch);

    int selectedTab() const { return selectedTab_; }
    // The answer held for a level, if any.
    const Leaderboard* cached(const std::string& levelId) const;

private:
    class Strip;
    void gotLeaderBoardFromServer(const std::weak_ptr<Strip>& strip, const std::optional<Leaderboard>& answer);

    SocialContext& app_;
    int selectedTab_ = kGlobalTab;
    std::map<std::string, Leaderboard> cache_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
