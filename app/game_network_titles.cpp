/*
 * Pairs the achievement ids held in the app's Globals with display texts, and adds a function that
 * names a leaderboard. The fixed achievements come first, then on iOS and Android the stage and
 * star ones. The ids are read during the call, so app.globals must be filled in before it, while
 * the leaderboard name is looked up each time the function is asked.
 */
#include "app/game_network_titles.h"

#include "app/app.h"
#include "meta/settings.h"

namespace glimmerly {

GameNetworkTitles gameNetworkTitles(const App& app) {
    const Globals& g = app.globals;
    const auto& platform = app.device.platform;
    GameNetworkTitles titles;
    auto add = [&](const std::string& id, std::string title, std::string description) {
        // Globals leaves an empty id for an Android stage or star count that the configuration
        // lacks; such an entry gets no title.
        if (!id.empty()) titles.achievements.push_back({id, std::move(title), std::move(description)});
    };
    add(g.ACH_ID_FB_LOGIN, "Connected", "Connect to Facebook");
    add(g.ACH_ID_FB_FRIENDS, "Among friends",
        "Have " + std::to_string(Globals::ACH_FB_FRIENDS_NUMBER) + " friends who play");
    add(g.ACH_ID_FB_SEND_GIFT, "Generous", "Send a friend a gift");
    add(g.ACH_ID_CAPTURES_2, "Double catch", "Capture two animals in one move");
    add(g.ACH_ID_DROPS_2, "Cupcake pair", "Bring two cupcakes down in one move");
    add(g.ACH_ID_BUBBLES_15, "Bubble bath", "Pop 15 bubbles in one move");
    add(g.ACH_ID_LOOPS_80, "Loop the loop", "Close 80 loops in one level");
    add(g.ACH_ID_DOTS_1000, "A thousand dots", "Clear 1000 dots in one level");
    add(g.ACH_ID_POINTS_2000, "High scorer", "Finish a level with 2000 points");
    // Stages and stars have identifiers on the phones only.
    if (platform.ios || platform.android) {
        for (std::size_t i = 0; i < g.ACH_ID_FOR_STAGES.size(); ++i) {
            const auto& stage = g.ACH_ID_FOR_STAGES[i];
            const std::string n = std::to_string(i + 1);
            add(platform.ios ? stage.ios : stage.android, "Stage " + n, "Finish every level of stage " + n);
        }
        for (const auto& stars : g.ACH_ID_FOR_STARS) {
            const std::string t = std::to_string(stars.threshold);
            add(platform.ios ? stars.ios : stars.android, t + " stars", "Earn " + t + " stars in all");
        }
    }
    const char* key = platform.android ? "gc_android_leaderboard_id" : "gc_ios_leaderboard_id";
    // Holds app by reference, so app must outlive the returned titles. Without settings, or for
    // another category, the category itself serves as the title.
    titles.leaderboardTitle = [&app, key](const std::string& category) {
        return app.settings && category == app.settings->getString(key) ? std::string("Total stars") : category;
    };
    return titles;
}

}  // namespace glimmerly
