// The level server, the web host and the program itself.

#include <fstream>

#include "meta/level.h"
#include "server_fixture.h"
#include "server_process.h"

namespace server_test {

namespace {

using nlohmann::json;

// Checks over HTTP what the level server hands out from its data directory and what it refuses,
// then runs the server program as a process of its own. The fixture cases run once per database;
// they overwrite master.jsp and ask for it again, so the order of edits, restarts and requests
// decides which catalogue the server still holds. The ServerProgram cases use no fixture and look
// at exit statuses, the log and the files left behind.
std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

class HostedFiles : public ServerTest {};

TEST_P(HostedFiles, TheCatalogueIsServedOnlyWhenItsLevelsArePlayable) {
    auto reply = get("/glimmerly/master.jsp?av=147&platform=win");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.text, readText(testing_support::resourcesDir() / "data" / "master.jsp"));
    const auto good = reply.text;

    // An edit with an unplayable level: the last good catalogue stays in service.
    auto broken = json::parse(good);
    // Only the first level is spoiled, yet the whole file has to be refused: the next reply must
    // equal the earlier text byte for byte.
    broken["levels"][0]["colors"] = json::array({9});
    std::ofstream(dataDir() / "master.jsp") << broken.dump();
    EXPECT_EQ(get("/glimmerly/master.jsp").text, good);

    auto edited = json::parse(good);
    // A playable edit made after the refused one must be picked up without a restart. Dropping one
    // level gives a count that neither the old catalogue nor the broken one has.
    edited["levels"].erase(1);
    std::ofstream(dataDir() / "master.jsp") << edited.dump();
    EXPECT_EQ(json::parse(get("/glimmerly/master.jsp").text)["levels"].size(), json::parse(good)["levels"].size() - 1);

    // Climbs out of the directory are tried with plain dots, with encoded slashes and with
    // everything encoded, one of them ending in .jsp so that the suffix alone does not let it
    // through.
    for (const char* path : {"/glimmerly/server.jsp", "/glimmerly/../server.json", "/glimmerly/%2e%2e%2fserver.json.jsp",
                             "/glimmerly/..%2Fserver.json", "/glimmerly/master.json", "/server.json", "/glimmerly.db"}) {
        EXPECT_EQ(get(path).status, 404) << path;
    }
}

TEST_P(HostedFiles, ACatalogueThatNeverPassedIsNotServed) {
    // The stop comes before the write, so the server started next has no earlier good catalogue to
    // fall back on and must answer 503.
    stopServer();
    std::ofstream(dataDir() / "master.jsp") << R"({"levels": [{"name": "x"}]})";
    startServer();
    auto reply = get("/glimmerly/master.jsp");
    EXPECT_EQ(reply.status, 503);
    EXPECT_TRUE(reply.body.contains("error"));

    // Many broken levels log the first problems and how many more, not a line each.
    std::ofstream(dataDir() / "master.jsp") << json({{"levels", json::array_t(1000, json::object())}}).dump();
    // Capturing has to begin before the request, since the request is what makes the server read
    // the new file and log its problems.
    testing::internal::CaptureStderr();
    EXPECT_EQ(get("/glimmerly/master.jsp").status, 503);
    const std::string log = testing::internal::GetCapturedStderr();
    std::size_t problemLines = 0;
    // The search resumes one character past each match; without the step it would find the same
    // line for ever.
    for (std::size_t at = 0; (at = log.find("master.jsp: level ", at)) != std::string::npos; ++at) ++problemLines;
    EXPECT_EQ(problemLines, glimmerly::kProblemsInFull) << log;
    EXPECT_NE(log.find("master.jsp: and 3980 more problems"), std::string::npos) << log;
}

TEST_P(HostedFiles, TranslationsAndTheRatingPage) {
    auto language = get("/quarn/language.jsp?av=147");
    ASSERT_EQ(language.status, 200);
    EXPECT_TRUE(language.body.contains("Initializing..."));
    auto rating = get("/quarn_rate_this.jsp?av=147&platform=android");
    EXPECT_EQ(rating.status, 200);
    EXPECT_NE(rating.text.find("Glimmerly"), std::string::npos);
    auto health = get("/health");
    EXPECT_EQ(health.body["status"], "ok");
    // The parameter that picks the backend is also the name the health reply must give.
    EXPECT_EQ(health.body["database"], GetParam());
}

INSTANTIATE_TEST_SUITE_P(Backends, HostedFiles, ::testing::Values("sqlite", "postgresql"));

TEST(ServerProgram, ServesLogsEachRequestAndStopsCleanlyOnSigterm) {
    testing_support::ServerProcess server({"--demo"});
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    auto token = client.Post("/graph/oauth/access_token", "client_id=481516234200917&user_id=100001",
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(token);
    const auto secret = json::parse(token->body)["access_token"].get<std::string>();
    // Stopping first yields the exit status and means the log is read after the last request was
    // written.
    EXPECT_EQ(server.stop(), 0);

    // One JSON line per request, and never a token.
    const auto log = server.log();
    EXPECT_NE(log.find(R"("path":"/health")"), std::string::npos);
    EXPECT_NE(log.find(R"("path":"/graph/oauth/access_token")"), std::string::npos);
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(server.dataDir() / "glimmerly.db"));
    // The mask keeps one bit, so this checks reading by others and says nothing about the group.
    EXPECT_EQ(std::filesystem::status(server.dataDir() / "server.json").permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

TEST(ServerProgram, BadCommandLinesExitWithUsage) {
    for (const char* args : {"", "--data", "--data /tmp/x --port 70000", "--data /tmp/x --db mysql://x", "--bogus"}) {
        const int status = std::system((testing_support::ServerProcess::binary() + " " + args + " >/dev/null 2>&1").c_str());
        // std::system returns a wait status, not the exit code: an exit with 2 typically arrives
        // as 512, and WEXITSTATUS takes the 2 out.
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

}  // namespace server_test
