/*
 * Declares the adapter through which callers of the Leaderboards interface reach the social
 * modules. It owns nothing and holds only a reference to the social context, so that context has
 * to outlive it; the constructor does not touch the modules.
 */
#pragma once

// The level leaderboards on the game's server (fb_leaderboard) with their strip
// (fb_leaderboard_widget).

#include "meta/leaderboards.h"

namespace glimmerly {

struct SocialContext;

class FbLeaderboards final : public Leaderboards {
public:
    explicit FbLeaderboards(SocialContext& app) : app_(app) {}
    void setLevelId(const std::string& levelId) override;
    void vouchForScore(const std::string& levelId, std::int64_t scorePoints) override;
    void reportScore(const std::string& levelId, std::int64_t scorePoints, double scoreTime, int stars,
                     std::function<void()> onDone) override;
    std::shared_ptr<LeaderboardStrip> show(engine::Group& parent, double fetchDelay, bool forceFetch) override;

private:
    SocialContext& app_;
};

}  // namespace glimmerly
