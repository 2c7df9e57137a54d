/*
 * Checks what desktopDeviceInfo reports: language and country from the locale variables, and an id
 * kept in the given directory. ScopedEnv holds the variables for one pass of the loop and then
 * puts the old ones back. The id test calls the function repeatedly on one directory to tell a
 * kept id from a new one.
 */
#include "engine/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/test_app.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Copies the old value first, since setenv may invalidate what getenv returned. A null value
    // unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    // Empty means the variable was not set before, so the destructor unsets it instead of leaving
    // an empty string.
    std::optional<std::string> old_;
};

TEST(Device, LocaleComesFromTheEnvironment) {
    testing_support::TempDir dir;
    struct Case {
        const char *lcAll, *lang, *language, *country;
    };
    // LC_ALL wins unless it is unset or empty: "C" hides en_US, while "" lets fr through. Encoding
    // and modifier are cut off, and es_419 gives a language without a country.
    for (auto c : {Case{"en_GB.UTF-8", nullptr, "en", "GB"}, Case{nullptr, "de_AT@euro", "de", "AT"},
                   Case{"", "fr", "fr", ""}, Case{"C", "en_US", "", ""}, Case{"POSIX", nullptr, "", ""},
                   Case{"es_419.UTF-8", nullptr, "es", ""}, Case{nullptr, nullptr, "", ""}}) {
        ScopedEnv lcAll("LC_ALL", c.lcAll), lang("LANG", c.lang);
        auto info = engine::desktopDeviceInfo(dir.path().string());
        EXPECT_EQ(info.language, c.language) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
        EXPECT_EQ(info.country, c.country) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Device, TheDeviceIdIsKeptAcrossLaunches) {
    testing_support::TempDir dir;
    auto first = engine::desktopDeviceInfo(dir.path().string());
    EXPECT_EQ(first.deviceId.size(), 36u);
    EXPECT_EQ(first.model, "Desktop");
    EXPECT_FALSE(first.platformName.empty());
    EXPECT_FALSE(first.architecture.empty());
    EXPECT_FALSE(first.simulator);
    EXPECT_EQ(engine::desktopDeviceInfo(dir.path().string()).deviceId, first.deviceId);

    std::ofstream(dir.path() / "device_id") << "garbage";
    auto fresh = engine::desktopDeviceInfo(dir.path().string());
    EXPECT_EQ(fresh.deviceId.size(), 36u);
    EXPECT_NE(fresh.deviceId, "garbage");
}

}  // namespace
