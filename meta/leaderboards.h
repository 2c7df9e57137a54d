#pragma once

// What the level popups ask of the level leaderboards: a new best reported to the game's
// server, and the strip of entries under the popup. FbLeaderboards answers with the
// leaderboards on the game's server (fb_leaderboard) and their strip
// (fb_leaderboard_widget); tests put recording implementations in its place.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"

namespace glimmerly {

// The strip of entries along the bottom of the screen; its reference point is the middle
// of its bottom edge.
class LeaderboardStrip : public engine::Group {
public:
    // Marks the strip closed and removes it: an answer that comes later draws nothing.
    virtual void close() = 0;

protected:
    LeaderboardStrip() = default;
};

class Leaderboards {
public:
    virtual ~Leaderboards() = default;

    // The level the next fetch and strip are for: "L_" followed by the level index.
    virtual void setLevelId(const std::string& levelId) = 0;
    // The score that was really played on that level; the anti-tamper check lets only
    // such a score through to the server.
    virtual void vouchForScore(const std::string& levelId, std::int64_t scorePoints) = 0;
    // Reports a result (scoreTime in seconds); onDone runs when the report is answered.
    // Without a Facebook user nothing is sent and onDone never runs.
    virtual void reportScore(const std::string& levelId, std::int64_t scorePoints, double scoreTime, int stars,
                             std::function<void()> onDone) = 0;
    // Builds the strip into parent, fetching after fetchDelay ms (always when forceFetch,
    // else only without a cached answer); null when no strip can show.
    virtual std::shared_ptr<LeaderboardStrip> show(engine::Group& parent, double fetchDelay, bool forceFetch) = 0;
};

}  // namespace glimmerly
