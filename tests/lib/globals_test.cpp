/*
 * Checks which achievement ids the globals hold on desktop, iOS and Android, given a configuration
 * that supplies just some of the Android ones.
 */
#include "lib/globals.h"

#include <gtest/gtest.h>

#include "lib/config.h"
#include "lib/device_profile.h"

namespace {

using glimmerly::Config;
using glimmerly::DeviceProfile;
using glimmerly::Globals;

// Goes through the real conversion, so the platform flags are set from the name as they are in the
// device profile.
DeviceProfile onPlatform(const std::string& name) {
    engine::DeviceInfo info;
    info.platformName = name;
    return DeviceProfile::fromDeviceInfo(info);
}

// LOOPS_80 has an Android id here and DOTS_1000 has none, which lets the test see both the
// configured id and the fallback.
Config configured() {
    Config config;
    config.androidAchievementIds["ACH_ID_LOOPS_80"] = "CgkIandroidLOOPS80";
    config.androidStageAchievementIds = {"CgkIandroidSTAGE01"};
    config.androidStarsAchievementIds[900] = "CgkIandroidSTAR900";
    return config;
}

TEST(GlobalsTest, AchievementIdsPerPlatform) {
    Globals desktop(onPlatform("Linux"), configured());
    EXPECT_EQ(desktop.achIdLoops80, "LOOPS_80");
    EXPECT_EQ(desktop.achIdFbSendGift, "FB_SEND_GIFT");

    Globals ios(onPlatform("iPhone OS"), configured());
    EXPECT_EQ(ios.achIdLoops80, "ach_glimmerly_loops80");
    // The iOS id says send_lives where the default says FB_SEND_GIFT, so iOS ids cannot be worked
    // out from the default names.
    EXPECT_EQ(ios.achIdFbSendGift, "ach_glimmerly_send_lives");
    EXPECT_EQ(ios.achIdPoints2000, "ach_glimmerly_points2000");

    Globals android(onPlatform("Android"), configured());
    EXPECT_EQ(android.achIdLoops80, "CgkIandroidLOOPS80");
    EXPECT_EQ(android.achIdDots1000, "DOTS_1000");  // not configured: the default stays
}

}  // namespace
