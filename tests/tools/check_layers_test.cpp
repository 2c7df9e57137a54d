// The layer check the build runs, on small source trees in a temporary directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "test_app.h"

namespace {

// One file to write below the checked root. The first folder of its path is the layer the check
// places it in.
struct Source {
    std::string path;
    std::string text;
};

class LayerCheckTest : public ::testing::Test {
protected:
    // Writes the sources into the test's directory and runs the check on it. Files of an earlier
    // call stay there and are checked again, so a test that calls this more than once must clear
    // the directory in between.
    testing_support::ProgramRun check(const std::vector<Source>& sources, const std::string& options = "") {
        for (const auto& source : sources) {
            auto file = dir.path() / source.path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << source.text;
        }
        const char* script = std::getenv("GLIMMERLY_LAYER_CHECK");  // scripts/check-layers
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        // Without the variable the script name is empty and the run fails as well.
        EXPECT_NE(script, nullptr) << "GLIMMERLY_LAYER_CHECK names the layer check";
        return testing_support::runProgram("python3 '" + std::string(script ? script : "") + "' --root '" +
                                           dir.path().string() + "' " + options + " 2>&1");
    }

    testing_support::TempDir dir;
};

TEST_F(LayerCheckTest, IncludesDownwardAndWithinAFolderPass) {
    auto run = check({{"lib/log.cpp", "#include \"lib/log.h\"\n#include \"engine/util.h\"\n"},
                      {"play/board.cpp", "#include \"meta/progress.h\"\n#include \"core/level.h\"\n"},
                      {"app/app.cpp", "#include \"play/board.h\"\n#include \"social/fb_utils.h\"\n"}});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("upward 0, sideways 0, folder cycles 0"), std::string::npos) << run.output;
}

TEST_F(LayerCheckTest, AnIncludeAgainstTheOrderFailsAndIsNamed) {
    // Both kinds of offence are covered: sideways between folders of one level, upward to a higher
    // one. The second case has spaces around the # to show that such a line still counts as an
    // include.
    const std::vector<std::pair<Source, std::string>> cases = {
        {{"screens/popup.cpp", "#include \"play/board.h\"\n"}, "screens/popup.cpp: includes play/ (sideways)"},
        {{"social/widget.h", "  #  include \"screens/parts.h\"\n"}, "social/widget.h: includes screens/ (sideways)"},
        {{"meta/progress.cpp", "#include \"social/utils.h\"\n"}, "meta/progress.cpp: includes social/ (upward)"},
        {{"lib/saver.cpp", "#include \"app/app.h\"\n"}, "lib/saver.cpp: includes app/ (upward)"},
        {{"core/level.cpp", "#include \"engine/util.h\"\n"}, "core/level.cpp: includes engine/ (upward)"},
    };
    for (const auto& [source, said] : cases) {
        // Without this the offence of the case before would still be found, and a case could fail
        // for a file that is not its own.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        auto run = check({source});
        EXPECT_EQ(run.status, 1) << source.path << "\n" << run.output;
        EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
    }
}

TEST_F(LayerCheckTest, FoldersThatIncludeEachOtherAreACycle) {
    // Each include is an offence alone; together they must also be named as a cycle.
    auto run = check({{"play/scene.cpp", "#include \"screens/popup.h\"\n"},
                      {"screens/popup.cpp", "#include \"play/scene.h\"\n"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("folder cycle: play <-> screens"), std::string::npos) << run.output;
}

TEST_F(LayerCheckTest, CountsReportWithoutFailing) {
    auto run = check({{"lib/saver.cpp", "#include \"app/app.h\"\n"}, {"lib/log.cpp", "#include \"lib/log.h\"\n"}},
                     "--counts");
    EXPECT_EQ(run.status, 0) << run.output;
    // The include of lib/saver.cpp that fails the check above is only counted here, so the status
    // stays 0. Both files lie below app/ and one of them includes app/app.h, hence 1 of 2.
    EXPECT_NE(run.output.find("upward 1, sideways 0, folder cycles 0, sources below app/ including app/app.h 1 of 2"),
              std::string::npos)
        << run.output;
}

}  // namespace
