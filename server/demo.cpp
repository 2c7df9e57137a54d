// The demo social graph: the game's default player, friends who play and friends who do
// not, a few scores and one ask for a life, so a first run has something to show.

#include "server/companion_server.h"
#include "server/log.h"

namespace glimmerly::server {

void seedDemo(Store& store, const AppCredentials& app, std::int64_t now) {
    if (store.user("100001")) return;
    const struct {
        const char *id, *first, *last, *gender;
        bool plays;
    } people[] = {
        {"100001", "Robin", "Marsh", "female", true}, {"100002", "Kit", "Alder", "male", true},
        {"100003", "Sam", "Fenwick", "female", true}, {"100004", "Jo", "Brackley", "female", false},
        {"100005", "Alex", "Tarn", "male", false},    {"100006", "Lee", "Harrow", "male", true},
    };
    for (const auto& p : people) {
        store.putUser({p.id, std::string(p.first) + " " + p.last, p.first, p.last, "", "en_US", p.gender, p.plays});
    }
    for (const auto& [a, b] : {std::pair{"100001", "100002"}, {"100001", "100003"}, {"100001", "100004"}, {"100001", "100005"},
                               {"100002", "100003"}, {"100002", "100006"}}) {
        store.befriend(a, b);
    }
    const struct {
        const char* id;
        int levels;
        std::int64_t base;
    } players[] = {{"100002", 4, 1450}, {"100003", 2, 1720}, {"100006", 6, 980}};
    for (const auto& p : players) {
        for (int level = 1; level <= p.levels; ++level) {
            store.reportScore({p.id, level, p.base + 137 * level, 0, 0}, now - 3600 * level);
        }
    }
    store.createAppRequests({"1000000000000001", "100002", {"100001"}, "Can you please send me a free life? I'll be sure to return the favor!",
                             "Request a free life", "request.life"},
                            now - 600);
    logEvent("demo", "seeded the demo social graph for application " + app.appId);
}

}  // namespace glimmerly::server
