// What an operator sees and does: health, metrics, the admin command line, purges,
// backups and restores, the live-ops data; against the real server on both databases.

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "server/backup.h"
#include "server/liveops.h"
#include "server/operations.h"
#include "server_fixture.h"

namespace server_test {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Plays the operator against a running server, by HTTP requests to the server in the test process
// and by the admin program run as a separate process on the same store. The server learns of an
// admin command through followAdminEvents, so the tests call it between the command and the check
// that depends on it. Time is the fixture's now_, which the purge test moves forward by hand. The
// backup tests add a writer thread whose atomic counter tells which reports must be in the copy.
std::string stats(int level, int played, int won) {
    return "game=quarn&level=L_" + std::to_string(level) + "&numPlayed=" + std::to_string(played) +
           "&numSuccess=" + std::to_string(won) + "&totalScore=" + std::to_string(100 * played) +
           "&totalScoreOnSuccess=" + std::to_string(100 * won) + "&totalMovesLeftOnSuccess=" + std::to_string(2 * won) +
           "&totalTimeLeftOnSuccess=0&total1Stars=" + std::to_string(won) + "&total2Stars=0&total3Stars=0";
}

// A file that cannot be opened reads as empty text, so a missing file shows up in the caller's
// check and not here.
std::string readText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of one series of the exposition, 0 when absent.
double sample(const std::string& exposition, const std::string& series) {
    std::istringstream lines(exposition);
    for (std::string line; std::getline(lines, line);) {
        // The added space makes the series match whole, labels included: for the series x{a="b"}
        // the line x{a="b"} 3 gives 3, while a longer name with the same beginning is passed over.
        if (line.starts_with(series + " ")) return std::stod(line.substr(series.size() + 1));
    }
    // Since 0 also means absent, a check for 0 would prove nothing; the callers expect at least 1
    // or more than 0.
    return 0;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'') quoted.append("'\\''");
        else quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

}  // namespace

class Operations : public ServerTest {
protected:
    // The cut to 64 characters drops whatever follows the token, such as a line end, which must
    // not get into a header.
    std::string adminToken() { return readText(dataDir() / "admin.token").substr(0, 64); }
    httplib::Headers asAdmin() { return {{"Authorization", "Bearer " + adminToken()}}; }

    // `glimmerly-server admin ...` on this test's store.
    testing_support::ProgramRun admin(const std::string& words) {
        // An empty database() means the store is found through the data directory; otherwise its
        // address is passed. The words go to the shell unquoted so that it splits them into
        // arguments, which leaves quoting of special characters to the caller.
        const std::string where = database().empty() ? "--data " + shellQuote(dataDir().string()) : "--db " + shellQuote(database());
        return testing_support::runProgram(testing_support::builtProgram("GLIMMERLY_SERVER_BINARY", "glimmerly-server") +
                                           " admin " + where + " " + words + " 2>&1");
    }

    std::vector<std::string> globalIds(const std::string& level) {
        std::vector<std::string> ids;
        const auto reply = command("Games_GetLeaderboard", "level_id=" + level);
        // The reply's order is kept, so comparing the result checks the ranking as well as who is
        // on the board.
        for (const auto& e : reply.body["global"]) ids.push_back(e["UID"]);
        return ids;
    }
};

TEST_P(Operations, HealthSplitsLiveFromReadyAndKeepsTheOldAnswer) {
    EXPECT_EQ(get("/health/live").status, 200);
    auto ready = get("/health/ready");
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(ready.body["status"], "ready");
    EXPECT_EQ(get("/health").body["status"], "ok");

    // A catalogue that never passed its checks: alive, but not to be sent players.
    stopServer();
    // Here levels is a number and not a list. The server is stopped first, as a running one could
    // go on serving the catalogue it had already accepted.
    std::ofstream(dataDir() / "master.jsp") << "{\"levels\": 3}";
    startServer();
    EXPECT_EQ(get("/health/live").status, 200);
    ready = get("/health/ready");
    EXPECT_EQ(ready.status, 503);
    EXPECT_EQ(ready.body["reasons"], json::array({"no level catalogue passes its checks"}));
}

TEST_P(Operations, MetricsCountRequestsByCommandAndStatusBehindTheAdminToken) {
    EXPECT_EQ(get("/metrics").status, 401);
    // A wrong token of the right length is refused just like a missing one.
    EXPECT_EQ(get("/metrics", {{"Authorization", "Bearer " + std::string(64, '0')}}).status, 401);

    addUser("1", "One");
    const auto who = identity("1");
    for (int i = 0; i < 3; ++i) command("Games_GetLeaderboard", "level_id=L_1&" + who);
    command("Games_ReportScore", score("L_1", 50) + "&" + who);
    command("Games_ReportScore", score("L_1", 60, 7) + "&spr=1&" + who);  // a failing check: 400
    command("Games_NoSuchThing_" + std::string(40, 'x'));
    // The refusal is counted directly on the metrics object, so the series can be checked without
    // sending enough requests to reach a limit.
    server().metrics().countRateLimitRefusal("per-address");

    auto reply = get("/metrics", asAdmin());
    ASSERT_EQ(reply.status, 200);
    const auto& text = reply.text;
    EXPECT_EQ(sample(text, R"(glimmerly_requests_total{command="Games_GetLeaderboard",status="200"})"), 3);
    EXPECT_EQ(sample(text, R"(glimmerly_requests_total{command="Games_ReportScore",status="200"})"), 1);
    // The status is a label, so one command has a series for its successes and another for its
    // failures, and neither count includes the other.
    EXPECT_EQ(sample(text, R"(glimmerly_requests_total{command="Games_ReportScore",status="400"})"), 1);
    // Unknown names share one series: a client cannot grow the exposition.
    EXPECT_EQ(sample(text, R"(glimmerly_requests_total{command="unknown-command",status="400"})"), 1);
    EXPECT_EQ(sample(text, R"(glimmerly_request_duration_seconds_count{command="Games_GetLeaderboard",status="200"})"), 3);
    // Histogram buckets are cumulative and +Inf takes in every observation, so it must equal the
    // count series: 3.
    EXPECT_EQ(sample(text, R"(glimmerly_request_duration_seconds_bucket{command="Games_GetLeaderboard",status="200",le="+Inf"})"), 3);
    EXPECT_EQ(sample(text, R"(glimmerly_rate_limit_refusals_total{limit="per-address"})"), 1);
    EXPECT_GT(sample(text, R"(glimmerly_database_operation_seconds_count{kind="write"})"), 0);
    EXPECT_GT(sample(text, R"(glimmerly_database_operation_seconds_count{kind="read"})"), 0);
    // The second and third boards came from memory, the token from the first look-up on.
    EXPECT_GE(sample(text, R"(glimmerly_cache_lookups_total{cache="global_boards",result="hit"})"), 2);
    EXPECT_GE(sample(text, R"(glimmerly_cache_lookups_total{cache="tokens",result="hit"})"), 3);

    // Every line is a comment or a sample of the text format.
    const std::regex sampleLine(R"(^[a-zA-Z_:][a-zA-Z0-9_:]*(\{([a-zA-Z_][a-zA-Z0-9_]*="([^"\\]|\\.)*",?)*\})? [-+0-9.eInf]+$)");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const bool comment = line.starts_with("# HELP ") || line.starts_with("# TYPE ");
        EXPECT_TRUE(comment || std::regex_match(line, sampleLine)) << line;
    }
    EXPECT_EQ(text.find(adminToken()), std::string::npos);
}

TEST_P(Operations, AdminRemovesScoresBansUnbansAndRevokesAndEveryServerFollows) {
    for (const auto& [id, name] : {std::pair{"1", "One"}, {"2", "Two"}}) addUser(id, name);
    const auto one = identity("1"), two = identity("2");
    ASSERT_EQ(command("Games_ReportScore", score("L_3", 900) + "&" + one).status, 200);
    // This score on another level is the control: removing player 1 from L_3 must leave it on the
    // L_4 board.
    ASSERT_EQ(command("Games_ReportScore", score("L_4", 800) + "&" + one).status, 200);
    ASSERT_EQ(command("Games_ReportScore", score("L_3", 500) + "&" + two).status, 200);
    EXPECT_EQ(globalIds("L_3"), (std::vector<std::string>{"1", "2"}));

    auto run = admin("remove-scores 1 L_3");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "removed 1 scores of 1\n");
    // The removal happened in another process, and this server has already read the L_3 board and
    // may hold it in memory. Following the events is what makes it read the board afresh.
    server().followAdminEvents();
    EXPECT_EQ(globalIds("L_3"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(globalIds("L_4"), (std::vector<std::string>{"1"}));

    ASSERT_EQ(admin("revoke-tokens 2").status, 0);
    server().followAdminEvents();
    // The string two still carries the token from before the revocation, while identity("2") on
    // the next line obtains a new one.
    EXPECT_EQ(command("Games_NewUser", two).status, 401);
    EXPECT_EQ(command("Games_NewUser", identity("2")).status, 200);  // logs in afresh

    run = admin("ban 1 cheating on level 4");
    ASSERT_EQ(run.status, 0) << run.output;
    server().followAdminEvents();
    EXPECT_EQ(command("Games_NewUser", one).status, 401);
    EXPECT_EQ(command("Games_NewUser", identity("1")).status, 401);  // a new token is no use either
    ASSERT_EQ(admin("unban 1").status, 0);
    server().followAdminEvents();
    EXPECT_EQ(command("Games_NewUser", identity("1")).status, 200);

    // Status 1 is for a well-formed command that cannot be carried out, here because player 99 was
    // never added; status 2 is for words that are not a valid command.
    EXPECT_EQ(admin("ban 99").status, 1);
    // Without the quoting the shell would end the command at the semicolon, and the program would
    // never see the bad id.
    EXPECT_EQ(admin("ban " + shellQuote("1;DROP")).status, 2);
    EXPECT_EQ(admin("remove-scores 1 L_x").status, 2);
    EXPECT_EQ(admin("frobnicate").status, 2);

    // The event log is the audit trail.
    run = admin("events 3");
    ASSERT_EQ(run.status, 0);
    // The reason is part of the search because "ban 1" by itself would also match inside "unban
    // 1".
    EXPECT_NE(run.output.find("ban 1 cheating on level 4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("unban 1"), std::string::npos) << run.output;
}

TEST_P(Operations, AdminShowsLevelStatisticsAndPurgesWhatExpired) {
    ASSERT_EQ(command("Games_ReportLevelStats", stats(7, 4, 3)).status, 200);
    ASSERT_EQ(command("Games_ReportLevelStats", stats(7, 6, 1)).status, 200);
    auto run = admin("level-stats L_7");
    ASSERT_EQ(run.status, 0) << run.output;
    // The two reports add up: 4 + 6 plays make 10, 3 + 1 wins make 4, and 4 of 10 is 40.0%. The
    // spaces are matched too, so a change of column widths needs a change here.
    EXPECT_NE(run.output.find("L_7           10         4    40.0%"), std::string::npos) << run.output;

    addUser("1", "One");
    addUser("2", "Two");
    befriend("1", "2");
    login("1");  // expires 60 days after now_
    // With the first login on day 0, this is day 20 and the next step leads to day 65. The first
    // token ran out on day 60, but the ones issued on day 20 last until day 80, so fresh still
    // works after the purge.
    now_ += 20 * 24 * 3600;
    const auto fresh = identity("2");
    ASSERT_EQ(post("/graph/me/apprequests", "to=2&message=old&data=life&" + ("access_token=" + login("1"))).status, 200);
    now_ += 45 * 24 * 3600;
    ASSERT_EQ(post("/graph/me/apprequests", "to=2&message=new&data=life&" + ("access_token=" + login("1"))).status, 200);

    // The full name is needed, as plain Operations is the test fixture here.
    glimmerly::server::Operations operations(store().database());
    // The second argument is the age in days past which requests go: at day 65 the old one is 45
    // days old and is removed, the new one was just sent and stays.
    const auto purged = operations.purge(now_, 30);
    EXPECT_EQ(purged.tokens, 1);    // the first login's
    EXPECT_EQ(purged.requests, 1);  // the 45-day-old request
    auto requests = command("Games_GetAppRequests", "delete=false&" + fresh).body["apprequests"];
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["message"], "new");
}

TEST_P(Operations, LiveOpsDataNeedsTheTokenAndSetsPlaysBesideTheBands) {
    EXPECT_EQ(get("/admin/liveops.json").status, 401);
    ASSERT_EQ(command("Games_ReportLevelStats", stats(1, 40, 10)).status, 200);
    auto reply = get("/admin/liveops.json", asAdmin());
    ASSERT_EQ(reply.status, 200) << reply.text;
    const auto& levels = reply.body["levels"];
    ASSERT_GE(levels.size(), 15u);
    const auto& first = levels[0];
    EXPECT_EQ(first["level"], 1);
    EXPECT_EQ(first["observed"]["plays"], 40);
    EXPECT_DOUBLE_EQ(first["observed"]["winRate"].get<double>(), 0.25);
    // The mean is taken over wins, not plays: stats reports 2 moves left per win, so 20 over 10
    // wins is 2.0, where dividing by the 40 plays would give 0.5.
    EXPECT_DOUBLE_EQ(first["observed"]["leftMean"].get<double>(), 2.0);
    ASSERT_TRUE(first["predicted"]["band"].is_array());
    EXPECT_TRUE(first["predicted"]["winRate"].is_number());
    EXPECT_TRUE(first["outsideBand"]);  // an intro won a quarter of the time
    EXPECT_EQ(levels[1]["observed"]["plays"], 0);
    // A level nobody has played has no win rate to judge, so it must not be marked.
    EXPECT_FALSE(levels[1]["outsideBand"]);
    EXPECT_EQ(reply.body["problems"], json::array());

    // Without the level tool's reports the page still shows what players did.
    const auto catalogue = readText(dataDir() / "master.jsp");
    // The row reads level, plays, wins. The two null pointers stand for the absent reports, and
    // the data must then carry nulls for the predictions and list two problems rather than fail.
    const auto alone = glimmerly::server::LiveOps::data(&catalogue, nullptr, nullptr, {{1, 40, 10}});
    EXPECT_TRUE(alone["levels"][0]["predicted"]["band"].is_null());
    EXPECT_TRUE(alone["levels"][0]["predicted"]["winRate"].is_null());
    EXPECT_EQ(alone["levels"][0]["observed"]["plays"], 40);
    EXPECT_EQ(alone["problems"].size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Backends, Operations, ::testing::Values("sqlite", "postgresql"));

// Writes acknowledged while a backup is taken: each level's report is a write of its own.
class Backups : public Operations {
protected:
    // Sends reports of levels 1..to on a client of its own; acknowledged_ is the last done.
    std::thread writer(int to) {
        // The thread uses the fixture's members, so each test has to join it before it ends. It
        // has its own client because the test thread sends requests in the meantime.
        return std::thread([this, to] {
            httplib::Client client("127.0.0.1", server().port());
            for (int level = 1; level <= to; ++level) {
                auto result = client.Post("/es/s/CP", "Command=Games_ReportLevelStats&" + stats(level, 1, 1) + "&" + kCommonParameters,
                                          "application/x-www-form-urlencoded");
                // A failed report ends the loop with acknowledged_ at the last accepted level,
                // which the tests notice by comparing it with the number they asked for. The empty
                // result is tested first, as it cannot be dereferenced.
                if (!result || result->status != 200) break;
                // This is set only after the reply, so levels up to it were accepted by the
                // server, while one more may already be stored and not yet counted.
                acknowledged_ = level;
            }
            // Set however the loop ended; otherwise a writer that failed early would leave
            // afterAHundredWrites spinning for ever.
            writerDone_ = true;
        });
    }

    // Once the writer has had a hundred writes acknowledged (or stopped): the last one.
    int afterAHundredWrites() {
        while (acknowledged_ < 100 && !writerDone_) std::this_thread::yield();
        // The value may be above 100, as the writer keeps going, or below it if the writer stopped
        // early.
        return acknowledged_;
    }

    // Both are atomic because the writer thread sets them while the test thread reads them.
    // Neither is reset, so a test can start only one writer.
    std::atomic<int> acknowledged_ = 0;
    std::atomic<bool> writerDone_ = false;

    std::set<int> levelsStored() {
        std::set<int> levels;
        for (const auto& e : glimmerly::server::Operations(store().database()).levelStats()) levels.insert(e.level);
        return levels;
    }
};

// Two classes rather than one, so that each way of copying a store can be instantiated for its own
// database alone.
class SqliteBackups : public Backups {};
class PostgresqlDumps : public Backups {};

TEST_P(SqliteBackups, ABackupTakenWhileServingHoldsEveryAcknowledgedWriteAndRestoresLive) {
    auto writes = writer(600);
    // Read before the backup starts, so every level up to this number must be in the copy.
    const int before = afterAHundredWrites();
    auto run = admin("backup " + shellQuote((scratchDir() / "copy.db").string()));
    // Read as soon as the backup returns and before the join, which makes it the upper limit for
    // what the copy can hold.
    const int after = acknowledged_;
    writes.join();
    ASSERT_EQ(acknowledged_, 600);
    ASSERT_EQ(run.status, 0) << run.output;
    // Comparing under the full mask demands exactly these two bits: any right for the group or
    // others fails, as does a missing one for the owner.
    EXPECT_EQ(fs::status(scratchDir() / "copy.db").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Restored live: the serving server now answers from the copy.
    addUser("1", "One");
    const auto who = identity("1");
    run = admin("restore " + shellQuote((scratchDir() / "copy.db").string()));
    ASSERT_EQ(run.status, 0) << run.output;
    server().followAdminEvents();
    const auto restored = levelsStored();
    for (int level = 1; level <= before; ++level) EXPECT_TRUE(restored.count(level)) << "level " << level;
    // If before is 120 and after is 300, levels 1 to 120 must be there and at most 301 in all; the
    // extra one is a report stored but not yet counted by the writer.
    EXPECT_LE(static_cast<int>(restored.size()), after + 1);
    // Level 600 was acknowledged in the live store, so its absence shows that the restore replaced
    // the contents and that the copy was taken before the writer finished.
    EXPECT_FALSE(restored.count(600));
    // The player made after the backup is gone, and so is their cached token.
    EXPECT_EQ(command("Games_NewUser", who).status, 401);
    EXPECT_EQ(get("/health/ready").status, 200);

    // A file that is not one of this server's stores is refused and changes nothing.
    std::ofstream(scratchDir() / "junk.db") << "not a database";
    EXPECT_EQ(admin("restore " + shellQuote((scratchDir() / "junk.db").string())).status, 1);
    // Comparing with the set read before the refused restore shows that the store was left as it
    // was.
    EXPECT_EQ(levelsStored(), restored);
}

TEST_P(PostgresqlDumps, ADumpTakenWhileServingRestoresEveryAcknowledgedWrite) {
    auto writes = writer(400);
    const int before = afterAHundredWrites();
    const auto dump = scratchDir() / "glimmerly.dump";
    // pg_dump reads from a single snapshot, so reports that arrive during the dump do not leave it
    // half in one state and half in another.
    auto run = testing_support::runProgram("pg_dump --format=custom --no-owner --file=" + shellQuote(dump.string()) + " " +
                                           shellQuote(database()) + " 2>&1");
    writes.join();
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(acknowledged_, 400);

    // The dump goes into a new database, so the levels found there can only have come from it and
    // not from the store the writer filled.
    const auto target = freshDatabase("postgresql");
    ASSERT_TRUE(target);
    // By default pg_restore carries on after an SQL error; with --exit-on-error it stops at the
    // first, and the status check reports it.
    run = testing_support::runProgram("pg_restore --no-owner --exit-on-error --dbname=" + shellQuote(*target) + " " +
                                      shellQuote(dump.string()) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    // From here on store() reads the restored database, while the data directory stays the same.
    startServerOn(*target, dataDir());
    EXPECT_EQ(store().schemaVersion(), glimmerly::server::Store::kSchemaVersion);
    const auto restored = levelsStored();
    for (int level = 1; level <= before; ++level) EXPECT_TRUE(restored.count(level)) << "level " << level;
    EXPECT_EQ(admin("backup " + shellQuote(dump.string())).status, 2);  // pg_dump's job
}

INSTANTIATE_TEST_SUITE_P(Backends, SqliteBackups, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Backends, PostgresqlDumps, ::testing::Values("postgresql"));

}  // namespace server_test
