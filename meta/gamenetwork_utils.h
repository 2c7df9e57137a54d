#pragma once

// The game's side of the platform's game network: sign-in (at start on iOS and the
// desktop, by hand or after an earlier sign-in on Android), achievement progress by
// identifier, the total-stars score, and the network's own screens. Every report is
// filtered so that only real progress goes out: nothing while signed out, nothing for
// an identifier that is not configured, nothing not higher than what this run already
// reported. "gn.txt" remembers whether the player ever signed in.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_network.h"
#include "engine/timer.h"

namespace glimmerly {

struct MetaContext;

class GamenetworkUtils {
public:
    static constexpr const char* kSaveFile = "gn.txt";
    static constexpr double kRecheckIntervalMs = 10000;
    static constexpr int kRechecks = 3;
    static constexpr double kScreenAfterSignInMs = 1000;
    static constexpr const char* kLeaderboards = "leaderboards";
    static constexpr const char* kAchievements = "achievements";

    // What went out to the network.
    struct Report {
        enum class Kind { achievement, highScore } kind;
        std::string id;
        std::int64_t value = 0;  // percent, or the score
        bool operator==(const Report&) const = default;
    };

    // Loads "gn.txt"; its absence means this is the first run.
    explicit GamenetworkUtils(MetaContext& app);
    virtual ~GamenetworkUtils();
    GamenetworkUtils(const GamenetworkUtils&) = delete;
    GamenetworkUtils& operator=(const GamenetworkUtils&) = delete;

    // Once at start; source names the caller.
    void initGC(const std::string& source);
    // A sign-in the player asked for; screenAfter ("leaderboards", "achievements") is
    // shown a second after it succeeds.
    void loginGPGS(std::optional<std::string> screenAfter = std::nullopt);
    void showLeaderboards(bool signInIfNeeded);
    void showAchievements(bool signInIfNeeded);

    // Virtual so that a test can see what the game asks before the filters.
    virtual void sendHighScore(const std::optional<std::string>& leaderboardId, std::int64_t value);
    virtual void sendAchievementProgress(const std::optional<std::string>& achievementId, std::int64_t percent);

    // Runs at each sign-in, so the network hears what the player already holds.
    std::function<void()> onSignedIn;

    bool loggedIntoGN() const { return loggedIntoGN_; }
    bool loggedInBefore() const { return loggedInBefore_; }
    // Every report of this run that reached the network, in order.
    const std::vector<Report>& reports() const { return reports_; }

private:
    static bool isConfigured(const std::optional<std::string>& id);
    engine::GameNetwork& network() const;
    void load();
    void save() const;
    void onInit(const engine::GameNetworkEvent& event);
    void onLogin();
    void recheck();
    void signedIn();
    void show(const std::string& screen, bool signInIfNeeded);
    void cancelTimers();

    MetaContext& app_;
    bool firstRun_ = false;
    bool loggedInBefore_ = false;
    bool loggedIntoGN_ = false;
    std::map<std::string, std::int64_t> achievementsReported_, scoresReported_;
    std::optional<std::string> screenAfterSignIn_;
    engine::TimerHandle recheckTimer_, screenTimer_;
    std::vector<Report> reports_;
    // Listeners given to the network do nothing once this module is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
