#pragma once

// What the game reports to the platform's game network: achievement progress by
// id and the total-stars score. Until a bridge to Game Center or Google Play Games
// exists, the reports are kept (for tests and the automation driver) and logged.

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

    const std::vector<Report>& reports() const { return reports_; }
    nlohmann::json snapshot() const;

private:
    void record(Report report);
    std::vector<Report> reports_;
};

}  // namespace glimmerly
