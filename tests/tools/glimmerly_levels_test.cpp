// The level tool run as level designers run it, on catalogue files in a temporary directory.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_app.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and error together
};

// The tool is built next to the game.
std::filesystem::path tool() {
    const char* game = std::getenv("GLIMMERLY_BINARY");
    return std::filesystem::path(game ? game : "glimmerly").parent_path() / "glimmerly-levels";
}

class LevelToolTest : public ::testing::Test {
protected:
    ToolRun run(const std::string& arguments) {
        ToolRun result;
        FILE* pipe = popen(("'" + tool().string() + "' " + arguments + " 2>&1").c_str(), "r");
        if (!pipe) return result;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
        int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    ToolRun validate(const std::string& document) {
        auto file = dir.path() / "catalogue.jsp";
        std::ofstream(file) << document;
        return run("validate '" + file.string() + "'");
    }

    testing_support::TempDir dir;
};

constexpr const char* kGoodLevel =
    R"({"name": "Meadow", "columns": 6, "rows": 6, "blocks": [8, 8], "star_thresholds": [10, 20, 30]})";

TEST_F(LevelToolTest, APlayableCatalogueExitsZero) {
    auto result = validate(std::string(R"({"levels": [)") + kGoodLevel +
                           R"(, {"name": "Blitz", "blitz": true, "columns": 4, "rows": 4, "star_thresholds": [1, 2, 3]}]})");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("2 levels, all playable"), std::string::npos) << result.output;
}

TEST_F(LevelToolTest, EveryProblemIsPrintedWithPlaceNameAndReason) {
    auto result = validate(std::string(R"({"levels": [)") + kGoodLevel + R"(,
        {"name": "Cramped", "columns": 13, "rows": 6, "star_thresholds": [1, 2, 3]},
        {"columns": 3, "rows": 3, "bubbles": [10], "colors": [2], "star_thresholds": [1, 2, 3]}]})");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              "level 2 \"Cramped\": \"columns\" is 13, not a whole number from 1 to 12\n"
              "level 3: \"name\" is missing\n"
              "level 3: \"bubbles\": cell 10 is not on the 3 by 3 board\n"
              "level 3: the level allows Yin Yang but \"colors\" has fewer than two colours\n");
}

TEST_F(LevelToolTest, DocumentsThatAreNoCatalogueExitOne) {
    struct Case {
        const char* document;
        const char* says;
    };
    const Case cases[] = {
        {"{\"levels\": [", "not a JSON document"},
        {"[]", "not an object with a \"levels\" list"},
        {"{\"level\": []}", "not an object with a \"levels\" list"},
        {"{\"levels\": {}}", "not an object with a \"levels\" list"},
    };
    const std::string deep = std::string(R"({"levels": [{"name": "Deep", "columns": 6, "rows": 6, "colors": [)") +
                             std::string(200'000, '[') + std::string(200'000, ']') + R"(], "star_thresholds": [1, 2, 3]}]})";
    auto nested = validate(deep);
    EXPECT_EQ(nested.status, 1);
    EXPECT_NE(nested.output.find("not a JSON document"), std::string::npos) << nested.output.substr(0, 300);
    for (const auto& c : cases) {
        auto result = validate(c.document);
        EXPECT_EQ(result.status, 1) << c.document;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.document << ": " << result.output;
    }
}

TEST_F(LevelToolTest, BadCommandLinesAndUnreadableFilesExitTwo) {
    for (const std::string arguments : {"", "validate", "check catalogue.jsp", "validate a.jsp b.jsp"})
        EXPECT_EQ(run(arguments).status, 2) << arguments;
    auto missing = run("validate '" + (dir.path() / "missing.jsp").string() + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("cannot be read"), std::string::npos);
}

TEST_F(LevelToolTest, ThePackagedCatalogueIsPlayable) {
    auto result = run("validate '" + (testing_support::resourcesDir() / "data" / "master.jsp").string() + "'");
    EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
