#pragma once

// What the game reports to the platform's game network: achievement progress by
// id and the total-stars score, and the network's own screens. Until a bridge to Game
// Center or Google Play Games exists, the reports and the screens asked for are kept
// (for tests and the automation driver) and logged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace glimmerly {

class App;

class GamenetworkUtils {
public:
    struct Report {
        enum class Kind { achievement, highScore } kind;
        std::optional<std::string> id;  // nothing when the platform has no id for it
        std::int64_t value = 0;         // percent, or the score
        bool operator==(const Report&) const = default;
    };

    explicit GamenetworkUtils(App& app);

    void sendAchievementProgress(const std::optional<std::string>& achievementId, std::int64_t percent);
    void sendHighScore(const std::optional<std::string>& leaderboardId, std::int64_t value);
    void showLeaderboards();
    void showAchievements();

    const std::vector<Report>& reports() const { return reports_; }
    // "leaderboards" or "achievements", in the order they were asked for.
    const std::vector<std::string>& screensShown() const { return screensShown_; }
    nlohmann::json snapshot() const;

private:
    void record(Report report);
    void showScreen(std::string screen);
    std::vector<Report> reports_;
    std::vector<std::string> screensShown_;
};

}  // namespace glimmerly
