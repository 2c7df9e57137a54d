#pragma once

// The game network module with a record of every report the game asks of it, before its
// filters drop what the network already has.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "meta/gamenetwork_utils.h"

namespace testing_support {

class AskedReports : public glimmerly::GamenetworkUtils {
public:
    using GamenetworkUtils::GamenetworkUtils;

    // Puts one in place of the app's game network module (signed out, as at start).
    static AskedReports& installIn(glimmerly::App& app) {
        auto module = std::make_unique<AskedReports>(app);
        auto& asked = *module;
        app.gamenetworkUtils = std::move(module);
        return asked;
    }

    void sendHighScore(const std::optional<std::string>& leaderboardId, std::int64_t value) override {
        asked.push_back({Report::Kind::highScore, leaderboardId.value_or(""), value});
        GamenetworkUtils::sendHighScore(leaderboardId, value);
    }
    void sendAchievementProgress(const std::optional<std::string>& achievementId, std::int64_t percent) override {
        asked.push_back({Report::Kind::achievement, achievementId.value_or(""), percent});
        GamenetworkUtils::sendAchievementProgress(achievementId, percent);
    }

    int timesAsked(const std::string& id) const {
        return static_cast<int>(std::count_if(asked.begin(), asked.end(), [&](const Report& r) { return r.id == id; }));
    }

    std::vector<Report> asked;
};

}  // namespace testing_support
