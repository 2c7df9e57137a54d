// The automation driver, through the real binary: one JSON reply per command line.

#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "meta/level.h"
#include "test_app.h"

namespace {

using nlohmann::json;

std::string binary() { return testing_support::builtProgram("GLIMMERLY_BINARY", "glimmerly"); }

// The replies keep the order of the output, so a test finds the answer to its nth line at index n,
// counted from 0.
struct ScriptRun {
    int status = -1;
    std::vector<json> replies;
};

// Each test gets its own fixture and so its own temporary directory: the game starts there with no
// saved progress, and no test sees another's files.
class DriverTest : public ::testing::Test {
protected:
    // Runs the binary on these command lines with extra options.
    ScriptRun run(const std::vector<std::string>& lines, const std::string& options = "") {
        auto script = dir.path() / "script.jsonl";
        std::ofstream out(script);
        for (const auto& line : lines) out << line << "\n";
        out.close();
        // Standard error is thrown away because each line of the output has to parse as JSON; a
        // line that doesn't makes json::parse throw and the test fail.
        auto program = testing_support::runProgram(binary() + " --headless --documents " + (dir.path() / "docs").string() +
                                                   " --script " + script.string() + " " + options + " 2>/dev/null");
        ScriptRun result;
        result.status = program.status;
        const std::string& text = program.output;
        size_t start = 0;
        // Takes whole lines only: text after the last newline is not counted as a reply, so a
        // reply cut short shows up as a missing one.
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            result.replies.push_back(json::parse(text.substr(start, end - start)));
        }
        return result;
    }

    // Sees just the exit status. Standard input is empty, so a binary that reads it meets the end
    // at once and does not wait.
    static int exitStatusOf(const std::string& options) {
        return testing_support::runProgram(binary() + " " + options + " </dev/null >/dev/null 2>&1").status;
    }

    testing_support::TempDir dir;
};

TEST_F(DriverTest, RefusedCommandsGetAnErrorAndTheDriverGoesOn) {
    // These range from text that isn't JSON to commands that parse but lack a member, have one of
    // the wrong type or come when nothing can take them. The valid step added at the end proves
    // that the driver still listens.
    const std::vector<std::string> bad = {
        "not json",
        "[1, 2]",
        R"({"ms": 5})",
        R"({"cmd": "fly"})",
        R"({"cmd": 7})",
        R"({"cmd": "step"})",
        R"({"cmd": "step", "ms": "soon"})",
        R"({"cmd": "step", "ms": -5})",
        R"({"cmd": "touch", "phase": "hover", "x": 1, "y": 1})",
        R"({"cmd": "touch", "phase": "began", "x": 1})",
        R"({"cmd": "tap", "id": "no_such_control"})",
        R"({"cmd": "drag", "points": [[1, 2], [3]]})",
        R"({"cmd": "key", "key": "home"})",
        R"({"cmd": "alert", "button": 1})",
        R"({"cmd": "wall", "advance": true})",
    };
    auto lines = bad;
    lines.push_back(R"({"cmd": "step", "ms": 10})");
    auto result = run(lines);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.replies.size(), lines.size());
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(result.replies[i]["ok"], false) << bad[i];
        EXPECT_TRUE(result.replies[i]["error"].is_string()) << bad[i];
    }
    EXPECT_EQ(result.replies.back()["ok"], true);
    // Just the last step has moved the clock: the refused steps, the one of -5 ms among them, left
    // it at 0.
    EXPECT_EQ(result.replies.back()["time"], 10);
}

// Keeps the order of the reply, so the comparisons below check the order of the controls as well
// as which they are.
std::vector<std::string> controlIds(const json& state) {
    std::vector<std::string> ids;
    for (const auto& control : state["controls"]) ids.push_back(control["id"]);
    return ids;
}

TEST_F(DriverTest, TheSceneFlowAndTheBackKey) {
    // The assertions pick replies by position, so a command added in the middle shifts each index
    // after it. The steps between commands give the scene changes and popups time to finish.
    auto result = run({
        R"({"cmd": "state"})",
        R"({"cmd": "step", "ms": 500})",
        R"({"cmd": "state"})",
        R"({"cmd": "tap", "id": "cancel_button"})",
        R"({"cmd": "step", "ms": 100})",
        R"({"cmd": "tap", "id": "play_button"})",
        R"({"cmd": "step", "ms": 1500})",
        R"({"cmd": "state"})",
        R"({"cmd": "tap", "id": "start_button"})",
        R"({"cmd": "step", "ms": 500})",
        R"({"cmd": "state"})",
        R"({"cmd": "tap", "id": "back_button"})",
        R"({"cmd": "step", "ms": 3000})",
        R"({"cmd": "state"})",
        R"({"cmd": "key", "key": "back"})",
        R"({"cmd": "step", "ms": 500})",
        R"({"cmd": "key", "key": "back"})",
        R"({"cmd": "state"})",
        R"({"cmd": "alert", "button": 2})",
        R"({"cmd": "state"})",
    });
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.replies.size(), 20u);
    for (const auto& reply : result.replies) EXPECT_EQ(reply["ok"], true) << reply.dump();

    // Taken before any step, so it shows the full shape of a state reply while no scene exists
    // yet.
    const json& first = result.replies[0];
    for (const char* member : {"time", "wall", "scene", "popups", "toast", "alerts", "log", "controls", "texts",
                               "play", "map", "catalogue", "gameEvents", "sounds", "music", "http", "progress",
                               "settings"}) {
        EXPECT_TRUE(first.contains(member)) << member;
    }
    EXPECT_TRUE(first["scene"].is_null());  // nothing shows until the settings exchange ends

    // The title opens with the Facebook invitation over it.
    const json& title = result.replies[2];
    EXPECT_EQ(title["scene"], "scene_title");
    // The list is exact: the play button under the invitation must not appear until cancel_button
    // has closed it.
    EXPECT_EQ(controlIds(title), (std::vector<std::string>{"ok_button", "cancel_button"}));

    // A player who has finished no level meets level 1's start on the map at once.
    const json& briefing = result.replies[7];
    EXPECT_EQ(briefing["scene"], "scene_map");
    ASSERT_EQ(briefing["popups"].size(), 1u);
    EXPECT_EQ(briefing["popups"][0]["module"], "popup_ready");
    const json& firstLevel = result.replies[10];
    EXPECT_EQ(firstLevel["scene"], "scene_play");
    EXPECT_EQ(firstLevel["play"]["level"]["index"], 1);

    // Level 1 was left unfinished, so it is the one level open on the map.
    const json& map = result.replies[13];
    EXPECT_EQ(map["scene"], "scene_map");
    EXPECT_TRUE(map["play"].is_null());
    EXPECT_EQ(controlIds(map), (std::vector<std::string>{"level_1", "lives_display", "back_button"}));

    // The first back key leads from the map to the title, and the second, half a second later,
    // raises the alert instead of leaving.
    const json& asking = result.replies[17];
    EXPECT_EQ(asking["scene"], "scene_title");
    ASSERT_EQ(asking["alerts"].size(), 1u);
    EXPECT_EQ(asking["alerts"][0]["title"], "Exit Game");
    EXPECT_EQ(asking["alerts"][0]["message"], "Are you sure?");
    EXPECT_EQ(asking["alerts"][0]["buttons"], json({"No", "Yes"}));
    EXPECT_TRUE(result.replies[19]["alerts"].empty());
    // Button 2 is Yes. Leaving is only requested: the driver still answers the state command that
    // follows.
    EXPECT_EQ(result.replies[19]["exitRequested"], true);
}

TEST_F(DriverTest, AlertsAndScreenshots) {
    const auto shot = dir.path() / "title.png";
    // The first alert is dismissed and the second is answered, so both ways of closing one are
    // covered. Button 3 is refused and leaves the alert open, which is why button 1 works once
    // after it and fails the second time.
    auto result = run({
        R"({"cmd": "step", "ms": 500})",
        R"({"cmd": "key", "key": "back"})",  // closes the Facebook invitation
        R"({"cmd": "key", "key": "back"})",
        R"({"cmd": "alert", "dismiss": true})",
        R"({"cmd": "key", "key": "back"})",
        R"({"cmd": "alert", "button": 3})",
        R"({"cmd": "alert", "button": 1})",
        R"({"cmd": "alert", "button": 1})",
        R"({"cmd": "state"})",
        json({{"cmd", "screenshot"}, {"path", shot.string()}}).dump(),
        json({{"cmd", "screenshot"}, {"path", (dir.path() / "no" / "such" / "dir.png").string()}}).dump(),
    });
    ASSERT_EQ(result.replies.size(), 11u);
    EXPECT_EQ(result.replies[3]["ok"], true);
    EXPECT_EQ(result.replies[5]["ok"], false);  // the alert has two buttons
    EXPECT_EQ(result.replies[6]["ok"], true);
    EXPECT_EQ(result.replies[7]["ok"], false);  // no alert is open any more
    EXPECT_TRUE(result.replies[8]["alerts"].empty());
    EXPECT_EQ(result.replies[8]["exitRequested"], false);
    EXPECT_EQ(result.replies[8]["scene"], "scene_title");
    EXPECT_EQ(result.replies[9]["ok"], true);
    std::ifstream png(shot, std::ios::binary);
    // The eight bytes every PNG file starts with, read in binary so the line ends in them stay as
    // they are.
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    // What the screen shows: no pixel of it translucent (the title's turning rays were).
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_TRUE(loaded);
    // After the conversion the alpha is the top byte of each pixel whatever the file's own format;
    // a file with no alpha channel comes out as 0xFF.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int translucent = 0;
    // pitch is the length of a row in bytes, so a quarter of it is the row length in pixels, any
    // padding included.
    for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x)
            translucent += (static_cast<const Uint32*>(pixels->pixels)[y * pixels->pitch / 4 + x] >> 24) != 0xFF;
    SDL_FreeSurface(pixels);
    EXPECT_EQ(translucent, 0);
    EXPECT_EQ(result.replies[10]["ok"], false);
    EXPECT_TRUE(result.replies[10]["error"].is_string());
}

TEST_F(DriverTest, ClocksWallAndRelaunch) {
    auto result = run(
        {
            R"({"cmd": "step", "ms": 1500})",
            R"({"cmd": "wall", "advance": 60})",
            R"({"cmd": "relaunch"})",
            R"({"cmd": "state"})",
            R"({"cmd": "step", "ms": 500})",
            R"({"cmd": "state"})",
            R"({"cmd": "step", "ms": 2500})",
            R"({"cmd": "tap", "x": 5, "y": 5})",
            R"({"cmd": "step", "ms": 100})",
        },
        "--wall 1000000 --seed 7");
    ASSERT_EQ(result.replies.size(), 9u);
    EXPECT_EQ(result.replies[0]["time"], 1500);
    // The wall clock is in seconds and the step in milliseconds: 1500 ms on from 1000000 gives
    // 1000001.5.
    EXPECT_DOUBLE_EQ(result.replies[0]["wall"].get<double>(), 1000001.5);
    EXPECT_DOUBLE_EQ(result.replies[1]["wall"].get<double>(), 1000061.5);
    EXPECT_EQ(result.replies[2]["ok"], true);
    EXPECT_DOUBLE_EQ(result.replies[3]["wall"].get<double>(), 1000061.5);
    EXPECT_TRUE(result.replies[3]["scene"].is_null());
    EXPECT_EQ(result.replies[5]["scene"], "scene_title");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "docs"));
    // A tap's frames add up to exactly its 50 ms.
    EXPECT_EQ(result.replies[8]["time"], 3150);
    // Game time starts again at the relaunch: 500 + 2500 + 50 + 100 makes 3150 ms, and the wall
    // has gone on by the same 3.15 s.
    EXPECT_EQ(result.replies[8]["wall"], 1000061.5 + 3.15);
}

TEST_F(DriverTest, TheTitleOpensAfterTheSettingsTimeLimitWhenTheServerNeverAnswers) {
    // A socket that takes connections and never answers them.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialiser, so the system picks a free one and getsockname()
    // reads it back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections into this queue without an accept(), so the game connects
    // and then waits for an answer that never comes.
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string server = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    auto result = run(
        {
            R"({"cmd": "step", "ms": 3000, "pace": false})",
            R"({"cmd": "state"})",
            R"({"cmd": "step", "ms": 600, "pace": false})",
            R"({"cmd": "state"})",
        },
        "--server " + server);
    // Open until the run is over; closed any sooner, the connection would be refused or reset and
    // not left waiting.
    close(listener);
    ASSERT_EQ(result.replies.size(), 4u);
    // Checks on both sides of the limit: no scene at 3000 ms and the title by 3600, so the wait
    // ends somewhere between. The http list isn't empty, so a request was really under way.
    EXPECT_TRUE(result.replies[1]["scene"].is_null());
    EXPECT_FALSE(result.replies[1]["http"].empty());
    EXPECT_EQ(result.replies[3]["scene"], "scene_title");
}

TEST_F(DriverTest, CatalogueLevelsAndTheBoard) {
    std::ifstream file(testing_support::resourcesDir() / "data" / "master.jsp");
    auto levels = json::parse(file)["levels"];
    // The same drag is refused while no board is up and accepted once level 1 has run for 3
    // seconds. Index 999 and cell 9999 are refused without ending the level or the driver.
    auto result = run({
        json({{"cmd", "step"}, {"ms", 500}}).dump(),
        R"({"cmd": "drag", "cells": [1, 2]})",
        json({{"cmd", "loadCatalogue"}, {"levels", levels}}).dump(),
        R"({"cmd": "startLevel", "index": 999})",
        R"({"cmd": "startLevel", "index": 1})",
        R"({"cmd": "step", "ms": 3000})",
        R"({"cmd": "drag", "cells": [1, 2], "ms": 20})",
        R"({"cmd": "drag", "cells": [1, 9999]})",
        R"({"cmd": "state"})",
    });
    ASSERT_EQ(result.replies.size(), 9u);
    EXPECT_EQ(result.replies[1]["ok"], false);  // no board on the title
    EXPECT_EQ(result.replies[2]["count"], levels.size());
    EXPECT_EQ(result.replies[3]["ok"], false);
    EXPECT_EQ(result.replies[4]["ok"], true);
    EXPECT_EQ(result.replies[6]["ok"], true);
    EXPECT_EQ(result.replies[7]["ok"], false);
    const json& state = result.replies[8];
    EXPECT_EQ(state["scene"], "scene_play");
    EXPECT_EQ(state["play"]["level"]["index"], 1);
    EXPECT_EQ(state["play"]["dots"].size(), state["play"]["columns"].get<size_t>() * state["play"]["rows"].get<size_t>());
}

TEST_F(DriverTest, ACommandNestedTooDeepIsRefusedAndTheDriverGoesOn) {
    // The brackets match, so the line is valid JSON and it is the depth of 200,000 that gets it
    // refused.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    auto result = run({
        R"({"cmd": "loadCatalogue", "levels": [{"name": "Deep", "columns": 6, "rows": 6, "difficulty": )" + deep +
            R"(, "star_thresholds": [1, 2, 3]}]})",
        R"({"cmd": "step", "ms": 100})",
    });
    ASSERT_EQ(result.replies.size(), 2u);
    EXPECT_EQ(result.replies[0]["ok"], false);
    EXPECT_EQ(result.replies[1]["ok"], true);
}

TEST_F(DriverTest, ACatalogueTheLevelChecksRefuseIsNotBuilt) {
    // Within the checks by itself; huge copies it and breaks two limits, so the refusal comes from
    // those two members alone.
    const json good = {{"name", "Good"}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}};
    json huge = good;
    huge["name"] = "Huge";
    huge["moves_limit"] = 1e10;
    huge["color_weighting"] = {1e9, 1, 1, 1, 1};
    auto result = run({
        json({{"cmd", "loadCatalogue"}, {"levels", {good}}}).dump(),
        json({{"cmd", "loadCatalogue"}, {"levels", {good, huge}}}).dump(),
        R"({"cmd": "startLevel", "index": 2})",
    });
    ASSERT_EQ(result.replies.size(), 3u);
    EXPECT_EQ(result.replies[0]["count"], 1);
    const json& refused = result.replies[1];
    EXPECT_EQ(refused["ok"], false);
    // Two problems in a fixed order; the numbers are doubles, which is why 1e9 appears as
    // 1000000000.0.
    EXPECT_EQ(refused["problems"],
              json({"level 2 \"Huge\": \"color_weighting\" entry 1 is 1000000000.0, not a whole number from 0 to 100",
                    "level 2 \"Huge\": \"moves_limit\" is 10000000000.0, not a whole number from 1 to 999"}));
    EXPECT_EQ(refused["error"], "the catalogue cannot be played: " + refused["problems"][0].get<std::string>() +
                                    " (and 1 more)");
    // Index 2 would exist if the refused catalogue had taken effect; the accepted one has a single
    // level.
    EXPECT_EQ(result.replies[2]["ok"], false) << "the catalogue before it stays";
}

TEST_F(DriverTest, ManyBrokenLevelsGiveTheFirstReasonsAndHowManyMore) {
    auto result = run({json({{"cmd", "loadCatalogue"}, {"levels", json::array_t(1000, json::object())}}).dump()});
    ASSERT_EQ(result.replies.size(), 1u);
    const json& problems = result.replies[0]["problems"];
    ASSERT_EQ(problems.size(), glimmerly::kProblemsInFull + 1);
    EXPECT_EQ(problems.front(), "level 1: \"name\" is missing");
    // The 1000 empty levels have 4000 problems, four each: the error names one and counts 3999,
    // and the list names 20 and counts 3980.
    EXPECT_EQ(problems.back(), "and 3980 more problems");
    EXPECT_EQ(result.replies[0]["error"], "the catalogue cannot be played: level 1: \"name\" is missing (and 3999 more)");
}

TEST_F(DriverTest, NumbersBeyondAnIntAreRefusedNotWrappedRound) {
    std::ifstream file(testing_support::resourcesDir() / "data" / "master.jsp");
    auto levels = json::parse(file)["levels"];
    // Cut to 32 bits, 4294967296 is 0 and 4294967297 is 1, which would pass for a real cell and a
    // real level.
    auto result = run({
        R"({"cmd": "step", "ms": 500})",
        R"({"cmd": "key", "key": "back"})",
        R"({"cmd": "alert", "button": 4294967298})",
        R"({"cmd": "alert", "dismiss": true})",
        json({{"cmd", "loadCatalogue"}, {"levels", levels}}).dump(),
        R"({"cmd": "startLevel", "index": 4294967297})",
        R"({"cmd": "startLevel", "index": 18446744073709551615})",
        R"({"cmd": "startLevel", "index": 1})",
        R"({"cmd": "step", "ms": 3000})",
        R"({"cmd": "drag", "cells": [4294967296]})",
        R"({"cmd": "state"})",
    });
    ASSERT_EQ(result.replies.size(), 11u);
    EXPECT_EQ(result.replies[2]["ok"], false);  // would be "Yes"
    EXPECT_EQ(result.replies[5]["ok"], false);  // would be level 1
    EXPECT_EQ(result.replies[6]["ok"], false);
    EXPECT_EQ(result.replies[7]["ok"], true);
    EXPECT_EQ(result.replies[9]["ok"], false);  // would be cell 0
    const json& state = result.replies[10];
    EXPECT_EQ(state["scene"], "scene_play");
    EXPECT_EQ(state["exitRequested"], false);
}

TEST_F(DriverTest, CommandsThatWouldHangOrOverflowAreRefusedWithTheirBound) {
    // The values go past different limits: 2147483648 is one more than an int holds, -1e39 is
    // beyond a float and 1e308 still fits a double. Each refusal has to name the bound.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"({"cmd": "step", "ms": 1e308})", "'ms' must be at most 86400000 (a day)"},
        {R"({"cmd": "step", "ms": 2147483648})", "'ms' must be at most 86400000 (a day)"},
        {R"({"cmd": "drag", "points": [[1, 1], [2, 2]], "ms": 1e12})", "'ms' must be at most 10000 between points"},
        {R"({"cmd": "touch", "phase": "began", "x": 1e308, "y": 1})", "'x' must be from -1000000 to 1000000"},
        {R"({"cmd": "tap", "x": 1, "y": -1e39})", "'y' must be from -1000000 to 1000000"},
        {R"({"cmd": "drag", "points": [[1e300, 1]]})", "'x' must be from -1000000 to 1000000"},
        {R"({"cmd": "touch", "phase": "began", "x": 1, "y": 1, "finger": 10})", "'finger' must be from 0 to 9"},
        {R"({"cmd": "touch", "phase": "began", "x": 1, "y": 1, "finger": -1})", "'finger' must be from 0 to 9"},
        {R"({"cmd": "touch", "phase": "began", "x": 1, "y": 1, "finger": 1.5})", "'finger' must be an integer"},
    };
    std::vector<std::string> lines;
    for (const auto& [line, reason] : refused) lines.push_back(line);
    // A whole day with the title's animations and the lives clock running is one quick step.
    lines.push_back(R"({"cmd": "step", "ms": 86400000})");
    // Right at the bound, as the day above is, a command is still accepted.
    lines.push_back(R"({"cmd": "drag", "points": [[1, 1], [2, 2]], "ms": 10000})");
    auto result = run(lines);
    ASSERT_EQ(result.replies.size(), lines.size());
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(result.replies[i]["ok"], false) << refused[i].first;
        // value() gives an empty string when there is no error, so a missing one fails the check
        // and doesn't throw. StartsWith leaves room for more text after the bound.
        EXPECT_THAT(result.replies[i].value("error", ""), ::testing::StartsWith(refused[i].second));
    }
    EXPECT_EQ(result.replies[refused.size()]["time"], 86'400'000);
    EXPECT_EQ(result.replies.back()["ok"], true);
}

// Started in a window where no display answers, SDL falls back to drawing into memory:
// the game must not run on unseen.
TEST_F(DriverTest, WithoutADisplayTheWindowedGameSaysSoPointsToHeadlessAndFails) {
    // Unsetting these variables leaves SDL no display to find. timeout ends a game that runs on
    // after 30 seconds, so the test doesn't wait for ever. The order of the redirections matters:
    // standard error goes to the captured output first, then standard output alone is dropped.
    const auto run = testing_support::runProgram(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 30 " +
        binary() + " --documents " + (dir.path() / "docs").string() + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, ::testing::HasSubstr("cannot show the game: no display"));
    EXPECT_THAT(run.output, ::testing::HasSubstr("--headless"));
}

TEST_F(DriverTest, BadOptionsExitWithStatusTwo) {
    const char* bad[] = {
        "--bogus",           "--headless --seed x",   "--headless --screen 640",
        "--headless --platform symbian", "--headless --level-file levels.jsp", "--headless --documents",
        "--headless --seed -1", "--headless --level 0", "--script commands.jsonl",
        // Art drawn for a screen this large took all memory and crashed the game.
        "--headless --screen 20000x20000", "--headless --screen 8193x600",
        // A wall clock of no number answered "wall": null in every reply.
        "--headless --wall nan", "--headless --wall inf",
    };
    for (const char* options : bad) EXPECT_EQ(exitStatusOf(options), 2) << options;
    // Shows that good options don't end in 2 as well. With no script and empty input the run has
    // nothing to do and ends by itself.
    EXPECT_EQ(exitStatusOf("--headless --platform ios --screen 750x1334 --seed 3"), 0);
    EXPECT_EQ(exitStatusOf("--help"), 0);
}

}  // namespace
