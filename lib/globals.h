#pragma once

// The app's constants, its achievement ids and the style values that the skin sets.

#include <optional>
#include <string>
#include <vector>

#include "core/app_id.h"
#include "engine/geometry.h"
#include "lib/device_profile.h"

namespace glimmerly {

struct Config;
struct DeviceProfile;

// A stage's or a star count's achievement: its identifier on each platform's network
// (the desktop's local network takes the key's text, "STAGE_3", "STARS_25").
struct StageAchievement {
    std::string ios, android, desktop;
    const std::string& on(const Platform& platform) const {
        return platform.ios ? ios : platform.android ? android : desktop;
    }
};

struct StarsAchievement {
    int threshold = 0;
    std::string ios, android, desktop;
    const std::string& on(const Platform& platform) const {
        return platform.ios ? ios : platform.android ? android : desktop;
    }
};

// A text colour with its emboss highlight and shadow.
struct RowTextColor {
    engine::Color text, highlight, shadow;
};

struct ImageSize {
    std::string file;  // under the resources, e.g. "images/button_close.png"
    float width = 0, height = 0;
};

struct CheckboxImages {
    std::string checked, empty;
    float width = 0, height = 0;
};

struct Globals {
    Globals() = default;
    // Picks the platform's achievement ids and copies the configured identifiers.
    Globals(const DeviceProfile& device, const Config& config);

    static constexpr int kAppVersion = 147;
    static constexpr const char* kAppName = "Glimmerly";
    static constexpr const char* kPackageName = "com.ambervane.quarn";
    static constexpr bool kDontLoginToGpgsOnFirstRun = true;
    static constexpr int kAchFbFriendsNumber = 3;

    std::string supportEmail;
    std::string appleAppId;
    std::string gamethriveAppKey;
    std::string googleProjectNumber;
    std::string fbApiKey;

    std::string achIdFbLogin = "FB_LOGIN";
    std::string achIdFbFriends = "FB_FRIENDS";
    std::string achIdFbSendGift = "FB_SEND_GIFT";
    std::string achIdCaptures2 = "CAPTURES_2";
    std::string achIdDrops2 = "DROPS_2";
    std::string achIdBubbles15 = "BUBBLES_15";
    std::string achIdLoops80 = "LOOPS_80";
    std::string achIdDots1000 = "DOTS_1000";
    std::string achIdPoints2000 = "POINTS_2000";
    std::vector<StageAchievement> achIdForStages;  // stage n at index n - 1, 20 entries
    std::vector<StarsAchievement> achIdForStars;   // 12 thresholds, ascending

    // Style values, set by the skin.
    std::vector<engine::Color> rowColors;  // first row, second row, pressed row, separator line
    RowTextColor rowTextColor, rowTextColor2, rowTextColor3;
    engine::Color dialogStrokeColor, dialogFillColor;
    float dialogStrokeWidth = 0;
    ImageSize closeDialogButton;
    CheckboxImages checkbox;
    // Toast values the skin leaves unset fall through to the toast's own defaults.
    std::optional<float> toastFontSize, toastStrokeWidth, toastPosition, toastCornerRadius;
    std::optional<engine::Color> toastTextColor, toastFillColor, toastStrokeColor;
    int defaultFont = 0;

    // The game's own handling of the back key: true when it handled it.
    bool onBackButtonPressed(const std::string& currentSceneName,
                             const std::string& overlaySceneName) const;
};

}  // namespace glimmerly
