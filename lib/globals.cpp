/*
 * Fills in the identifiers that depend on the platform and the configuration, and handles the back
 * key on the map. The single achievements are settled for the running platform here, while stage
 * and star entries carry the ids of all three networks and are chosen later through on().
 */
#include "lib/globals.h"

#include <utility>

#include "engine/runtime.h"
#include "lib/config.h"
#include "lib/device_profile.h"

namespace glimmerly {

namespace {

constexpr int kStageAchievements = 20;
constexpr int kStarThresholds[] = {25, 50, 100, 150, 200, 300, 400, 500, 600, 700, 800, 900};

std::string configuredOr(const std::map<std::string, std::string>& ids, const std::string& name,
                         std::string fallback) {
    auto it = ids.find(name);
    return it != ids.end() ? it->second : std::move(fallback);
}

}  // namespace

Globals::Globals(const DeviceProfile& device, const Config& config)
    : supportEmail(config.supportEmail),
      appleAppId(config.appleAppId),
      gamethriveAppKey(config.gamethriveAppKey),
      googleProjectNumber(config.googleProjectNumber),
      fbApiKey(config.fbAppId) {
    // The default member values are already in place when this body runs, so each id still holds
    // its text, such as "FB_LOGIN".
    const std::pair<std::string*, const char*> achievements[] = {
        {&achIdFbLogin, "fb_login"},     {&achIdFbFriends, "fb_friends"},
        {&achIdFbSendGift, "send_lives"}, {&achIdCaptures2, "captures2"},
        {&achIdDrops2, "drops2"},         {&achIdBubbles15, "bubbles15"},
        {&achIdLoops80, "loops80"},       {&achIdDots1000, "dots1000"},
        {&achIdPoints2000, "points2000"},
    };
    // iOS builds the id from the suffix. Android looks up "ACH_ID_" plus the default text, such as
    // "ACH_ID_FB_LOGIN", and keeps the default when the config has no entry. Other platforms keep
    // the default as it is.
    for (const auto& [id, iosSuffix] : achievements) {
        if (device.platform.ios) {
            *id = std::string("ach_glimmerly_") + iosSuffix;
        } else if (device.platform.android) {
            *id = configuredOr(config.androidAchievementIds, "ACH_ID_" + *id, *id);
        }
    }

    // Stage 3 reads index 2 of the configured list and gets "ach_glimmerly_stage_3" and "STAGE_3".
    // The size check lets the list be shorter than the stages; those beyond its end get an empty
    // Android id.
    for (int stage = 1; stage <= kStageAchievements; ++stage) {
        std::size_t index = static_cast<std::size_t>(stage - 1);
        achIdForStages.push_back(
            {"ach_glimmerly_stage_" + std::to_string(stage),
             index < config.androidStageAchievementIds.size() ? config.androidStageAchievementIds[index] : "",
             "STAGE_" + std::to_string(stage)});
    }
    // Entries follow the order of kStarThresholds, so that array must stay ascending.
    for (int threshold : kStarThresholds) {
        auto android = config.androidStarsAchievementIds.find(threshold);
        achIdForStars.push_back({threshold, "ach_glimmerly_stars_" + std::to_string(threshold),
                                    android != config.androidStarsAchievementIds.end() ? android->second : "",
                                    "STARS_" + std::to_string(threshold)});
    }
}

// Only the map is handled, by going back to the title; for other scenes the result is false and
// nothing changes.
bool Globals::onBackButtonPressed(const std::string& currentSceneName,
                                  const std::string& overlaySceneName) const {
    if (currentSceneName != "scene_map") return false;
    engine::Runtime::current().scenes().gotoScene("scene_title");
    return true;
}

}  // namespace glimmerly
