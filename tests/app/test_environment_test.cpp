// Run by ctest, every test finds all the built things through its environment, not only
// the first that the test list names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(TestEnvironment, NamesEveryBuiltThingThatExists) {
    if (!std::getenv("GLIMMERLY_BINARY")) GTEST_SKIP() << "not run by ctest";
    for (const char* variable : {"GLIMMERLY_BINARY", "GLIMMERLY_RESOURCES", "GLIMMERLY_SERVER_BINARY", "GLIMMERLY_PG_THROWAWAY"}) {
        SCOPED_TRACE(variable);
        const char* path = std::getenv(variable);
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

}  // namespace
