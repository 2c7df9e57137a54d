// The level tool run as level designers run it, on catalogue files in a temporary directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>
#include <string>

#include "sanitized.h"
#include "test_app.h"


namespace {

// Standard output and error together, and the exit status.
using ToolRun = testing_support::ProgramRun;

// The tool is built next to the game.
std::filesystem::path tool() {
    // The variable names the game's binary, not the tool, so only its folder is used and the
    // tool's name is put after it.
    return std::filesystem::path(testing_support::builtProgram("GLIMMERLY_BINARY", "glimmerly")).parent_path() /
           "glimmerly-levels";
}

// Runs the tool through the shell with a temporary directory for its files. Tests look only at the
// exit status, the printed text and the files written, as a caller of the program would.
class LevelToolTest : public ::testing::Test {
protected:
    // The arguments reach the shell as they stand, so callers put quotes around paths themselves.
    // Standard error is merged in because the tool prints unreadable files and its usage there.
    ToolRun run(const std::string& arguments) {
        return testing_support::runProgram("'" + tool().string() + "' " + arguments + " 2>&1");
    }
    // Each call writes over the same file, so a test may validate several documents in turn. The
    // stream is a temporary that closes at the end of its statement, before the tool opens the
    // file.
    ToolRun validate(const std::string& document) {
        auto file = dir.path() / "catalogue.jsp";
        std::ofstream(file) << document;
        return run("validate '" + file.string() + "'");
    }

    testing_support::TempDir dir;
};

// Has to pass validation, since other tests put it in front of faulty levels to show that it adds
// no line of its own. Cell 8 stands twice in its blocks and is still accepted.
constexpr const char* kGoodLevel =
    R"({"name": "Meadow", "columns": 6, "rows": 6, "blocks": [8, 8], "star_thresholds": [10, 20, 30]})";

TEST_F(LevelToolTest, APlayableCatalogueExitsZero) {
    auto result = validate(std::string(R"({"levels": [)") + kGoodLevel +
                           R"(, {"name": "Blitz", "blitz": true, "columns": 4, "rows": 4, "star_thresholds": [1, 2, 3]}]})");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("2 levels, all playable"), std::string::npos) << result.output;
}

TEST_F(LevelToolTest, BoundsGivesTheMostPointsOfEachLevel) {
    auto file = dir.path() / "catalogue.jsp";
    std::ofstream(file) << R"({"levels": [
        {"name": "Five moves", "columns": 3, "rows": 3, "moves_limit": 5, "star_thresholds": [1, 2, 3]},
        {"name": "Endless", "columns": 3, "rows": 3, "time_limit": 30, "star_thresholds": [1, 2, 3]}]})";
    // The second level has a time limit but no moves limit, so it gets no figure. That is an
    // answer and not a failure, and the status stays 0.
    auto result = run("bounds '" + file.string() + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output,
              "level 1 \"Five moves\": at most 1260 points\n"
              "level 2 \"Endless\": no bound (no moves limit, no cap on bonus seconds)\n");
}

TEST_F(LevelToolTest, EveryProblemIsPrintedWithPlaceNameAndReason) {
    auto result = validate(std::string(R"({"levels": [)") + kGoodLevel + R"(,
        {"name": "Cramped", "columns": 13, "rows": 6, "star_thresholds": [1, 2, 3]},
        {"columns": 3, "rows": 3, "bubbles": [10], "colors": [2], "star_thresholds": [1, 2, 3]}]})");
    EXPECT_EQ(result.status, 1);
    // The whole output is compared, so the order of the problems counts and the good first level
    // must not appear. Cells are numbered from 1, which makes 9 the last one on a 3 by 3 board and
    // 10 the first outside it. A level without a name is told by its place alone.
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
    // The brackets balance, so only the depth of 200,000 lists is wrong. The tool has to refuse it
    // with status 1; a parser that recursed without a limit could run out of stack and die by a
    // signal.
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
    // These give the tool no command, a command without a file, an unknown command and one file
    // too many. All end in the usage text with status 2.
    for (const std::string arguments : {"", "validate", "check catalogue.jsp", "validate a.jsp b.jsp"})
        EXPECT_EQ(run(arguments).status, 2) << arguments;
    // A directory is tried too, because opening one as a file stream can succeed on Linux and fail
    // only when it is read.
    for (const auto& unreadable : {dir.path() / "missing.jsp", dir.path()}) {
        auto result = run("validate '" + unreadable.string() + "'");
        EXPECT_EQ(result.status, 2) << unreadable;
        EXPECT_NE(result.output.find("cannot be read"), std::string::npos) << result.output;
    }
}

// simulate ---------------------------------------------------------------------------

class SimulateTest : public LevelToolTest {
protected:
    // Two easy levels, the second made impossible on purpose (400 dots in three moves).
    static constexpr const char* kCatalogue = R"({"levels": [
        {"name": "Open Field", "difficulty": "easy", "columns": 6, "rows": 6, "moves_limit": 10,
         "objectives": [{"type": 1, "targetValue": 12}], "star_thresholds": [10, 60, 90]},
        {"name": "Wall", "difficulty": "easy", "columns": 6, "rows": 6, "moves_limit": 3,
         "objectives": [{"type": 1, "targetValue": 400}], "star_thresholds": [10, 60, 90]}]})";
    // Win rates as [low, high] shares for each bot. The objectives bot has to win at least 80% of
    // its plays on an easy level, while [0, 1] lets the random bot do anything.
    static constexpr const char* kBands = R"({"difficulties": {"easy": {"objectives": [0.8, 1], "random": [0, 1]}}})";

    // Writes both documents before each run and sends the reports to out/, which the tool creates.
    // The bands file has no effect unless the options name it with --check.
    ToolRun simulate(const std::string& options) {
        std::ofstream(dir.path() / "catalogue.jsp") << kCatalogue;
        std::ofstream(dir.path() / "bands.json") << kBands;
        return run("simulate '" + (dir.path() / "catalogue.jsp").string() + "' --out '" + (dir.path() / "out").string() +
                   "' " + options);
    }
    // A missing report reads as an empty string, so the test fails on its content rather than
    // here.
    std::string read(const std::string& name) {
        std::ifstream file(dir.path() / "out" / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(SimulateTest, TheTableTheCsvAndTheJsonAgree) {
    // The random bot is named twice and must be played once: 20 plays of 2 levels by 2 bots are
    // 80, where counting it twice would give 120.
    auto result = simulate("--plays 20 --jobs 2 --bot random --bot objectives --bot random");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Open Field"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("80 plays of 2 levels by 2 bots"), std::string::npos) << result.output;

    std::istringstream csv(read("simulation.csv"));
    std::string header, row;
    std::getline(csv, header);
    EXPECT_EQ(header,
              "level,name,stage,difficulty,bot,plays,wins,win_rate,score_p10,score_median,score_p90,stars_0,stars_1,"
              "stars_2,stars_3,moves_left_mean,seconds_left_mean,moves_made_mean,unfinished,illegal_moves,"
              "left_on_win_share");
    std::vector<std::string> rows;
    while (std::getline(csv, row)) rows.push_back(row);
    ASSERT_EQ(rows.size(), 4u) << "one row per level and bot";
    // Rows go level by level, with the bots in the order they were named, so the last one is level
    // 2 by objectives. rfind from position 0 tests that the line starts with the text; the scores
    // after it are left open.
    EXPECT_EQ(rows[3].rfind("2,Wall,1,easy,objectives,20,0,0.0000,", 0), 0u) << rows[3];
    // The header names 21 columns, so each row has 20 commas. This holds because neither level
    // name contains one.
    for (const auto& line : rows) EXPECT_EQ(std::count(line.begin(), line.end(), ','), 20) << line;

    auto json = nlohmann::json::parse(read("simulation.json"));
    EXPECT_EQ(json["playsPerLevelAndBot"], 20);
    EXPECT_EQ(json["bots"], (nlohmann::json{"random", "objectives"}));
    ASSERT_EQ(json["levels"].size(), 2u);
    const auto& wall = json["levels"][1];
    EXPECT_EQ(wall["name"], "Wall");
    EXPECT_EQ(wall["limit"], "moves");
    const auto& objectives = wall["bots"]["objectives"];
    EXPECT_EQ(objectives["plays"], 20);
    EXPECT_EQ(objectives["winRate"], 0.0);
    // Counts of plays that ended with 0, 1, 2 and 3 stars. No play of this level is won, so all 20
    // are in the first.
    EXPECT_EQ(objectives["stars"], (nlohmann::json{20, 0, 0, 0}));
    for (const char* key : {"p10", "median", "p90"}) EXPECT_TRUE(objectives["score"][key].is_number()) << key;
    EXPECT_EQ(objectives["illegalMoves"], 0);
    EXPECT_NE(read("difficulty_curve.svg").find("<svg"), std::string::npos);
}

TEST_F(SimulateTest, TheBandCheckFailsOnALevelMadeTooHard) {
    auto result = simulate("--plays 20 --bot objectives --check '" + (dir.path() / "bands.json").string() + "'");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("level 2 \"Wall\": objectives wins 0% of its plays, its band is 80% to 100%"),
              std::string::npos)
        << result.output;
    // The name alone also stands in the table, so the search is for the form with the place and
    // the colon that a band message has.
    EXPECT_EQ(result.output.find("level 1 \"Open Field\":"), std::string::npos) << "the first keeps to its band";
}

// A band may also bound how much of the limit is left at a win and how often three stars
// come: a boss won with most of its moves to spare, or three stars out of reach, leave it.
TEST_F(SimulateTest, TheBandCheckHoldsWhatIsLeftAtAWinAndHowOftenThreeStarsCome) {
    // Shows both ways to write a band: an object that bounds wins, what is left at a win and three
    // stars, or a bare pair that bounds wins only. Level 1 allows any win rate, so only its other
    // two bounds can be broken.
    std::ofstream(dir.path() / "full.json") << R"({"levels": {
        "1": {"objectives": {"win": [0, 1], "leftOnWin": [0, 0.1], "threeStars": [0.9, 1]}},
        "2": {"objectives": [0, 1]}}})";
    // No seed is given, so the figures below rest on the default one: 35% is 7 of the 20 plays. A
    // change to the bot, the deals or the scoring can move them without the band check being at
    // fault.
    auto result = simulate("--plays 20 --bot objectives --check '" + (dir.path() / "full.json").string() + "'");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("level 1 \"Open Field\": objectives wins with 65% of its moves left, its band is 0% "
                                 "to 10%"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("level 1 \"Open Field\": objectives earns three stars in 35% of its plays, its band "
                                 "is 90% to 100%"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("level 2 \"Wall\":"), std::string::npos);
}

TEST_F(LevelToolTest, PlaysCutOffBeforeTheLevelEndedAreNamed) {
    // Every playable cell cut off from the others by empty cells: no deal ever gives a move.
    std::ofstream(dir.path() / "checker.jsp") << R"({"levels": [{"name": "Checker", "columns": 3, "rows": 3,
        "empties": [2, 4, 6, 8], "moves_limit": 5, "star_thresholds": [1, 2, 3]}]})";
    // Cut-off plays are told but do not change the exit status, so the message is what is checked.
    // All 4 plays are cut off, as no move is ever possible. The output folder is named because the
    // reports would otherwise land in the current directory.
    auto result = run("simulate '" + (dir.path() / "checker.jsp").string() + "' --plays 4 --bot greedy --out '" +
                      (dir.path() / "out").string() + "'");
    EXPECT_NE(result.output.find("level 1 \"Checker\": 4 of 4 plays by greedy were cut off before the level ended"),
              std::string::npos)
        << result.output;
}

TEST_F(SimulateTest, BadOptionsExitTwoAndBadBandsOne) {
    // In turn: a number below the least allowed, no number, an unknown bot, an option without its
    // value and an unknown option.
    for (const std::string options : {"--plays 0", "--plays x", "--bot clever", "--jobs", "--frobnicate 1"})
        EXPECT_EQ(simulate(options).status, 2) << options;
    // The low end is above the high one. The command line is good and the file is readable JSON,
    // so this is status 1 and not 2, and the tool stops before it plays anything.
    std::ofstream(dir.path() / "bad.json") << R"({"difficulties": {"easy": {"objectives": [0.9, 0.1]}}})";
    auto result = simulate("--plays 1 --check '" + (dir.path() / "bad.json").string() + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("must be [low, high]"), std::string::npos) << result.output;
}

TEST_F(LevelToolTest, ThePackagedCatalogueIsPlayable) {
    auto result = run("validate '" + (testing_support::resourcesDir() / "data" / "master.jsp").string() + "'");
    EXPECT_EQ(result.status, 0) << result.output;
}

// The level set's balance: a short run of every bot on every packaged level, held to the
// bands the levels were designed to (the full report plays 200 of each).
TEST_F(LevelToolTest, ThePackagedLevelsKeepToTheirBands) {
#if GLIMMERLY_SANITIZED
    // The balance is the release suite's: under the sanitizers these plays take minutes, and
    // the simulator's memory and arithmetic are held by the bots' and the agreement tests.
    GTEST_SKIP() << "balance checked by the release build";
#endif
    const char* bands = std::getenv("GLIMMERLY_LEVEL_BANDS");  // assets/levels/bands.json, from the test environment
    // Fatal, because the null pointer would otherwise be joined into the command line below.
    ASSERT_NE(bands, nullptr) << "GLIMMERLY_LEVEL_BANDS names the bands of the packaged levels";
    auto result = run("simulate '" + (testing_support::resourcesDir() / "data" / "master.jsp").string() +
                      "' --plays 60 --jobs 2 --bot random --bot objectives --bot skilled --out '" +
                      (dir.path() / "report").string() + "' --check '" + bands + "'");
    // What leaves a band is told after the table.
    const auto tail = result.output.substr(result.output.size() > 3000 ? result.output.size() - 3000 : 0);
    // Status 0 also needs the reports written and no play spoiled by a chain that could not be
    // drawn, so a failure here need not be a matter of balance.
    EXPECT_EQ(result.status, 0) << tail;
    // The tool prints this line only after a band check that found nothing, which shows that the
    // check really ran.
    EXPECT_NE(result.output.find("every level keeps to its band"), std::string::npos) << tail;
}

}  // namespace
