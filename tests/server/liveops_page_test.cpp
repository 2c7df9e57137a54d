// The live-ops page in a real headless browser: its script fetches the data with the
// admin token from the address's fragment and draws a row per level and the plot.

#include <unistd.h>

#include <regex>

#include "server_fixture.h"

namespace server_test {

namespace {

std::size_t count(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

}  // namespace

class LiveOpsPage : public ServerTest {
protected:
    // The page's DOM once its script has run (on virtual time, so no wall-clock wait).
    std::string dumpDom(const std::string& address) {
        testing_support::TempDir profile;
        const std::string line = std::string("chromium --headless --disable-gpu --no-first-run --disable-background-networking") +
                                 " --disable-component-update --disable-sync" + (geteuid() == 0 ? " --no-sandbox" : "") +
                                 " --user-data-dir=" + profile.path().string() + " --virtual-time-budget=10000 --dump-dom '" +
                                 address + "' 2>/dev/null";
        auto run = testing_support::runProgram(line);
        EXPECT_EQ(run.status, 0);
        return run.output;
    }

    std::string adminToken() {
        std::ifstream file(dataDir() / "admin.token");
        std::string token;
        file >> token;
        return token;
    }
};

TEST_P(LiveOpsPage, DrawsEveryLevelsRowAndThePlotOfReportedBesideSimulatedPlays) {
    if (testing_support::runProgram("command -v chromium >/dev/null").status != 0) {
        if (std::getenv("GLIMMERLY_REQUIRE_CHROMIUM")) FAIL() << "chromium is required but not installed";
        GTEST_SKIP() << "chromium is not installed";
    }
    const char* report =
        "game=quarn&level=L_1&numPlayed=40&numSuccess=10&totalScore=4000&totalScoreOnSuccess=1000&totalMovesLeftOnSuccess=20"
        "&totalTimeLeftOnSuccess=0&total1Stars=10&total2Stars=0&total3Stars=0"
        "&level=L_2&numPlayed=30&numSuccess=30&totalScore=3000&totalScoreOnSuccess=3000&totalMovesLeftOnSuccess=90"
        "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=30&total3Stars=0";
    ASSERT_EQ(command("Games_ReportLevelStats", report).status, 200);
    const auto levels = get("/admin/liveops.json", {{"Authorization", "Bearer " + adminToken()}}).body["levels"].size();
    ASSERT_GT(levels, 15u);

    const auto page = dumpDom(server().baseUrl() + "/admin/liveops#token=" + adminToken());
    EXPECT_EQ(count(page, std::regex(R"(<tr data-level="\d+")")), levels);
    // Level 1 won a quarter of 40 plays against an intro's band: marked; level 2 keeps to it.
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(<tr data-level="1" class="outside)"))) << page.substr(0, 4000);
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(<tr data-level="2" class="">|<tr data-level="2">)")));
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(<td>40</td><td>25%</td><td>85%.{1,3}100%</td>)")));
    EXPECT_EQ(count(page, std::regex(R"(<circle [^>]*class="observed")")), 2u);
    EXPECT_EQ(count(page, std::regex(R"(<polygon [^>]*id="band")")), 1u);
    EXPECT_EQ(count(page, std::regex(R"(<polyline [^>]*id="simulated")")), 1u);
    EXPECT_EQ(count(page, std::regex(R"(class="stage")")), (levels - 1) / 15);
    EXPECT_NE(page.find("70 plays reported, 1 level outside their band"), std::string::npos);
    // The token left the address bar as soon as the page read it.
    EXPECT_EQ(page.find(adminToken()), std::string::npos);

    // A wrong token shows the form and no data.
    const auto refused = dumpDom(server().baseUrl() + "/admin/liveops#token=" + std::string(64, 'f'));
    EXPECT_NE(refused.find("The admin token was not accepted."), std::string::npos);
    EXPECT_EQ(count(refused, std::regex(R"(<tr data-level=)")), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, LiveOpsPage, ::testing::Values("sqlite"));

}  // namespace server_test
