/*
 * Checks the file in which Credentials keeps values when the secret service is off, as it is in
 * each object here. Values have to survive into a new object on the same directory, erasing one
 * key must keep the others, and the mode has to stay 0600. A damaged file counts as empty and can
 * be written again.
 */
#include "engine/credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/test_app.h"

namespace {

using testing_support::TempDir;

// Gives the permission bits alone, or 0 if stat fails, so a missing file cannot pass for 0600.
unsigned modeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(Credentials, FallbackFileIsOwnerOnlyAndRoundTrips) {
    TempDir dir;
    auto file = dir.path() / "credentials.json";
    mode_t previous = ::umask(0);  // even a permissive umask must not widen the file
    {
        engine::Credentials credentials("com.example.app", "App", dir.path(), /*useSecretService=*/false);
        EXPECT_FALSE(credentials.load("fb_access_token"));
        ASSERT_TRUE(credentials.store("fb_access_token", "EAAB-secret"));
        EXPECT_TRUE(credentials.usingFallback());
        EXPECT_EQ(modeOf(file), 0600u);
        // This store meets an existing file, unlike the first one, and must not loosen its mode.
        ASSERT_TRUE(credentials.store("other", "two"));
        EXPECT_EQ(modeOf(file), 0600u);
    }
    ::umask(previous);

    engine::Credentials again("com.example.app", "App", dir.path(), false);
    EXPECT_EQ(again.load("fb_access_token"), "EAAB-secret");
    EXPECT_TRUE(again.erase("fb_access_token"));
    EXPECT_FALSE(again.load("fb_access_token"));
    EXPECT_EQ(again.load("other"), "two");
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST(Credentials, AnUnreadableFallbackFileStartsEmpty) {
    TempDir dir;
    std::ofstream(dir.path() / "credentials.json") << "{not json";
    engine::Credentials credentials("com.example.app", "App", dir.path(), false);
    EXPECT_FALSE(credentials.load("fb_access_token"));
    ASSERT_TRUE(credentials.store("fb_access_token", "token"));
    EXPECT_EQ(credentials.load("fb_access_token"), "token");
    EXPECT_EQ(modeOf(dir.path() / "credentials.json"), 0600u);
}

}  // namespace
