/*
 * Builds the table that turns the achievement ids in the app's Globals into the titles and
 * descriptions a player reads, with a function that names leaderboards. The fixed achievements
 * come first, then one per stage and one per star threshold, whose ids are picked for the device's
 * platform.
 */
#include "app/game_network_titles.h"

#include "app/app.h"
#include "meta/progress.h"

namespace glimmerly {

GameNetworkTitles gameNetworkTitles(const App& app) {
    const Globals& g = app.globals;
    const auto& platform = app.device.platform;
    GameNetworkTitles titles;
    auto add = [&](const std::string& id, std::string title, std::string description) {
        // An achievement without an id is left out, so the table can be shorter than the calls
        // below suggest.
        if (!id.empty()) titles.achievements.push_back({id, std::move(title), std::move(description)});
    };
    add(g.achIdFbLogin, "Connected", "Connect to Facebook");
    add(g.achIdFbFriends, "Among friends",
        "Have " + std::to_string(Globals::kAchFbFriendsNumber) + " friends who play");
    add(g.achIdFbSendGift, "Generous", "Send a friend a gift");
    add(g.achIdCaptures2, "Double catch", "Capture two animals in one move");
    add(g.achIdDrops2, "Cupcake pair", "Bring two cupcakes down in one move");
    add(g.achIdBubbles15, "Bubble bath", "Pop 15 bubbles in one move");
    add(g.achIdLoops80, "Loop the loop", "Close 80 loops in one level");
    add(g.achIdDots1000, "A thousand dots", "Clear 1000 dots in one level");
    add(g.achIdPoints2000, "High scorer", "Finish a level with 2000 points");
    for (std::size_t i = 0; i < g.achIdForStages.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        add(g.achIdForStages[i].on(platform), "Stage " + n, "Finish every level of stage " + n);
    }
    for (const auto& stars : g.achIdForStars) {
        const std::string t = std::to_string(stars.threshold);
        add(stars.on(platform), t + " stars", "Earn " + t + " stars in all");
    }
    // Runs at each lookup and holds app by reference, so app must outlive the returned titles.
    // While progress is null, and for any other category, the id comes back unchanged.
    titles.leaderboardTitle = [&app](const std::string& category) {
        return app.progress && category == app.progress->totalStarsLeaderboardId() ? std::string("Total stars")
                                                                                    : category;
    };
    return titles;
}

}  // namespace glimmerly
