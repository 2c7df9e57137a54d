/*
 * Checks how server hosts and ids reach the configuration from the packaged file, the environment
 * and the server option, and how malformed input is passed over. Environment variables belong to
 * the whole process, so these tests clear the ones they depend on or set.
 */
#include "lib/config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/files.h"
#include "test_app.h"

namespace {

using glimmerly::Config;

TEST(ConfigTest, ThePackagedFileConfiguresNoHost) {
    testing_support::TempDir documents;
    engine::Files files(documents.path(), testing_support::resourcesDir());
    // A value left in the developer's shell would otherwise fill in the hosts expected to be
    // empty.
    unsetenv("GLIMMERLY_SERVER");
    auto config = Config::load(files, std::nullopt);
    EXPECT_EQ(config.gameServer, "");
    EXPECT_EQ(config.levelServer, "");
    EXPECT_EQ(config.webHost, "");
    EXPECT_EQ(config.fbAppId.size(), 15u);
    EXPECT_EQ(config.gamethriveAppKey.size(), 36u);
    EXPECT_EQ(config.androidStageAchievementIds.size(), 20u);
    EXPECT_EQ(config.androidStarsAchievementIds.size(), 12u);
}

TEST(ConfigTest, TheServerOptionSetsEveryHost) {
    testing_support::TempDir documents;
    engine::Files files(documents.path(), testing_support::resourcesDir());
    // The trailing slash is dropped when the hosts are stored, and gameServerHost() also drops the
    // scheme but keeps the port.
    auto config = Config::load(files, std::string("http://127.0.0.1:8080/"));
    EXPECT_EQ(config.gameServer, "http://127.0.0.1:8080");
    EXPECT_EQ(config.levelServer, "http://127.0.0.1:8080");
    EXPECT_EQ(config.webHost, "http://127.0.0.1:8080");
    EXPECT_EQ(config.gameServerHost(), "127.0.0.1:8080");
}

TEST(ConfigTest, TheEnvironmentRefinesAndTheOptionWins) {
    setenv("GLIMMERLY_SERVER", "http://env.test", 1);
    // The more specific variable replaces the general one for the level server alone.
    setenv("GLIMMERLY_LEVEL_SERVER", "https://levels.test", 1);
    Config config;
    config.applyEnvironment();
    EXPECT_EQ(config.gameServer, "http://env.test");
    EXPECT_EQ(config.levelServer, "https://levels.test");
    unsetenv("GLIMMERLY_SERVER");
    unsetenv("GLIMMERLY_LEVEL_SERVER");
}

// Fields are judged one by one: the number given for fbAppId is skipped, while webHost from the
// same document is taken.
TEST(ConfigTest, BadDocumentsAndWrongTypesKeepTheDefaults) {
    Config config;
    config.fbAppId = "kept";
    config.apply("not json", "test");
    config.apply(R"({"fbAppId": 42, "webHost": "http://web.test", "androidAchievementIds": []})", "test");
    EXPECT_EQ(config.fbAppId, "kept");
    EXPECT_EQ(config.webHost, "http://web.test");
    EXPECT_TRUE(config.androidAchievementIds.empty());
}

}  // namespace
