/*
 * Checks how raw device information becomes the profile the game asks about its platform: flags
 * and generation are derived from strings, and absent values get fixed fallbacks. The last test
 * feeds the ready-made information for a named platform through the same conversion.
 */
#include "lib/device_profile.h"

#include <gtest/gtest.h>

#include "test_app.h"

namespace {

using glimmerly::DeviceProfile;

// The first digit after an Apple device name is taken, so iPhone10,3 gives 1 and not 10. Other
// architectures give 0 even when they contain digits, as x86_64 does, and so does a bare iPad.
TEST(DeviceProfileTest, GenerationDigitOfAppleArchitectures) {
    struct Case {
        const char* arch;
        int iVersion;
    };
    const Case cases[] = {
        {"iPad4,1", 4}, {"iPhone6,2", 6}, {"iPod5,1", 5}, {"iPhone10,3", 1},  // one digit only
        {"armeabi-v7a", 0}, {"x86_64", 0}, {"", 0}, {"iPad", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceProfile::iVersionOf(c.arch), c.iVersion) << c.arch;
}

// The reported name is lower-cased before it is stored. Linux sets none of the four flags, which
// is how a platform outside them appears.
TEST(DeviceProfileTest, PlatformFlagsFromTheLowerCasedName) {
    struct Case {
        const char* reported;
        const char* name;
        bool android, ios, win, mac;
    };
    const Case cases[] = {
        {"iPhone OS", "iphone os", false, true, false, false},
        {"Android", "android", true, false, false, false},
        {"Win", "win", false, false, true, false},
        {"Mac OS X", "mac os x", false, false, false, true},
        {"Linux", "linux", false, false, false, false},
    };
    for (const auto& c : cases) {
        engine::DeviceInfo info;
        info.platformName = c.reported;
        auto profile = DeviceProfile::fromDeviceInfo(info);
        EXPECT_EQ(profile.platform.name, c.name);
        EXPECT_EQ(profile.platform.android, c.android) << c.reported;
        EXPECT_EQ(profile.platform.ios, c.ios) << c.reported;
        EXPECT_EQ(profile.platform.win, c.win) << c.reported;
        EXPECT_EQ(profile.platform.mac, c.mac) << c.reported;
    }
}

// Country and language were left unset and become the word none, whereas ifate stays an empty
// string, so callers cannot test the three in the same way. The model string alone marks the
// device as a Gear.
TEST(DeviceProfileTest, FallbacksAndFixedValues) {
    engine::DeviceInfo info;
    info.platformName = "Android";
    info.model = "SM-V700";
    auto profile = DeviceProfile::fromDeviceInfo(info);
    EXPECT_TRUE(profile.isGear);
    EXPECT_EQ(profile.country, "none");
    EXPECT_EQ(profile.language, "none");
    EXPECT_EQ(profile.ifate, "");
    EXPECT_FALSE(profile.kindle);
    EXPECT_FALSE(profile.nook);
    EXPECT_EQ(profile.fps, 60);
}

TEST(DeviceProfileTest, PlatformProfiles) {
    testing_support::TempDir documents;
    auto ios = glimmerly::deviceInfoForPlatform("ios", documents.path());
    // The result is optional and must be checked before it is dereferenced; an unknown name such
    // as symbian gives an empty one.
    ASSERT_TRUE(ios);
    auto iosProfile = DeviceProfile::fromDeviceInfo(*ios);
    EXPECT_TRUE(iosProfile.platform.ios);
    EXPECT_EQ(iosProfile.iVersion, 7);
    EXPECT_EQ(iosProfile.ifate, "true");
    EXPECT_EQ(iosProfile.ifa.size(), 36u);

    auto android = glimmerly::deviceInfoForPlatform("android", documents.path());
    ASSERT_TRUE(android);
    EXPECT_TRUE(DeviceProfile::fromDeviceInfo(*android).platform.android);
    EXPECT_GT(android->displayWidthInches, 0);
    // The same documents give the same device id on every profile.
    EXPECT_EQ(android->deviceId, ios->deviceId);
    EXPECT_FALSE(glimmerly::deviceInfoForPlatform("symbian", documents.path()));
}

}  // namespace
