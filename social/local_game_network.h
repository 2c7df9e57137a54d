#pragma once

// The desktop's game network, behind the same interface as Game Center and Play Games.
// Its one player signs in once, through a native alert, and stays signed in across
// launches. It keeps each achievement's highest percentage and each leaderboard's best
// score in its own save file ("game_network.txt"); like the real networks it never
// lowers what it holds. Its leaderboards and achievements screens are popups, and an
// achievement completed with a banner asked for slides a banner in at the top.

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_network.h"

namespace glimmerly {

struct SocialContext;

// How the network names what the game reports, as a developer sets it up on the
// network's own console.
struct GameNetworkTitles {
    struct Achievement {
        std::string id, title, description;
    };
    std::vector<Achievement> achievements;  // in the order the screen lists them
    std::function<std::string(const std::string& category)> leaderboardTitle;
};

class LocalGameNetwork final : public engine::GameNetwork {
public:
    static constexpr const char* kSaveFile = "game_network.txt";
    static constexpr const char* kPlayer = "Local player";
    static constexpr const char* kSignInTitle = "Game network";
    static constexpr double kBannerMs = 2500;

    LocalGameNetwork(SocialContext& app, GameNetworkTitles titles);
    ~LocalGameNetwork() override;

    void init(const std::string& provider, engine::GameNetworkListener listener) override;
    bool isConnected() const override { return signedIn_; }
    void login(bool userInitiated, engine::GameNetworkListener listener) override;
    void setHighScore(const std::string& category, std::int64_t value, engine::GameNetworkListener listener) override;
    void unlockAchievement(const std::string& identifier, double percentComplete, bool showsCompletionBanner) override;
    void show(const std::string& screen) override;

    std::optional<double> achievementPercent(const std::string& identifier) const;
    std::optional<std::int64_t> highScore(const std::string& category) const;

private:
    struct Entry {
        std::string id;
        double value = 0;
    };

    void load();
    void save() const;
    // Asks the player to sign in; then runs what waited for it.
    void askToSignIn(std::function<void()> then);
    void later(std::function<void()> fn);
    std::vector<Entry>::iterator find(std::vector<Entry>& list, const std::string& id);
    const GameNetworkTitles::Achievement* titleOf(const std::string& id) const;

    void showAchievements();
    void showLeaderboards();
    void queueBanner(const std::string& id);
    void showNextBanner();

    SocialContext& app_;
    GameNetworkTitles titles_;
    engine::GameNetworkListener initListener_;
    bool signedIn_ = false;
    std::vector<Entry> achievements_, scores_;  // in the order first reported
    std::vector<std::function<void()>> waitingForSignIn_;
    int signInAlert_ = 0;
    std::deque<std::string> banners_;
    bool bannerShowing_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace glimmerly
