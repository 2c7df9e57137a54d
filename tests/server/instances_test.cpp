// Several servers on one store, and leaderboard reads on a replica that lags or stops: a
// player always sees their own new score, and reads move to the primary while the replica
// fails.

#include "server_fixture.h"

namespace server_test {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

class Replica : public ServerTest {
protected:
    int psql(const std::string& sql) {
        return testing_support::runProgram("psql -qAt " + quoted(database()) + " -c " + quoted(sql) + " >/dev/null 2>&1").status;
    }

    std::vector<std::pair<std::string, std::int64_t>> friendsBoard(const std::string& who) {
        const auto reply = command("Games_GetLeaderboard", "level_id=L_2&" + who);
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const auto& e : reply.body["friends"]) out.emplace_back(e["UID"].get<std::string>(), e["ScorePoints"].get<std::int64_t>());
        return out;
    }
};

TEST_P(Replica, APlayerSeesTheirOwnNewScoreOnALaggingReplicaAndReadsMoveToThePrimaryWhenItStops) {
    addUser("1", "One");
    addUser("2", "Two");
    befriend("1", "2");
    ASSERT_EQ(command("Games_ReportScore", score("L_2", 300) + "&" + identity("2")).status, 200);

    // A copy of the store as it is now stands for a replica that stopped replaying here.
    const auto url = database();
    const auto nameAt = url.find(":///") + 4, nameEnd = url.find('?');
    const auto name = url.substr(nameAt, nameEnd - nameAt), copy = name + "_replica";
    stopServer();
    ASSERT_EQ(psql("CREATE DATABASE " + copy + " TEMPLATE " + name), 0);
    startServerWithReplica(url.substr(0, nameAt) + copy + url.substr(nameEnd));

    const auto one = identity("1");
    ASSERT_EQ(command("Games_ReportScore", score("L_2", 500) + "&" + one).status, 200);
    const auto board = friendsBoard(one);
    EXPECT_EQ(board, (std::vector<std::pair<std::string, std::int64_t>>{{"1", 500}, {"2", 300}}));

    // The replica goes away: the next reads are the primary's, with the friend's new best.
    ASSERT_EQ(command("Games_ReportScore", score("L_2", 700) + "&" + identity("2")).status, 200);
    ASSERT_EQ(psql("DROP DATABASE " + copy + " WITH (FORCE)"), 0);
    EXPECT_EQ(friendsBoard(one), (std::vector<std::pair<std::string, std::int64_t>>{{"2", 700}, {"1", 500}}));
    EXPECT_EQ(friendsBoard(one), (std::vector<std::pair<std::string, std::int64_t>>{{"2", 700}, {"1", 500}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Replica, ::testing::Values("postgresql"));

class Instances : public ServerTest {};

TEST_P(Instances, APlayersNewBestReportedToAnotherServerIsInTheirGlobalBoardAtOnce) {
    addUser("1", "One");
    addUser("2", "Two");
    const auto one = identity("1"), two = identity("2");
    ASSERT_EQ(command("Games_ReportScore", score("L_5", 300) + "&" + two).status, 200);
    auto globalOf = [&](const std::string& who) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        const auto reply = command("Games_GetLeaderboard", "level_id=L_5&" + who);
        for (const auto& e : reply.body["global"]) out.emplace_back(e["UID"].get<std::string>(), e["ScorePoints"].get<std::int64_t>());
        return out;
    };
    ASSERT_EQ(globalOf(one), (std::vector<std::pair<std::string, std::int64_t>>{{"2", 300}}));  // now in this server's memory

    glimmerly::server::ServerOptions options;
    options.dataDir = dataDir();
    options.database = database();
    options.port = 0;
    options.threads = 2;
    options.resourcesDir = testing_support::resourcesDir();
    options.clock = [this] { return now_.load(); };
    glimmerly::server::CompanionServer other(options);
    other.start();
    httplib::Client client("127.0.0.1", other.port());
    auto reported = client.Post("/es/s/CP", "Command=Games_ReportScore&" + score("L_5", 900) + "&" + one + "&" + kCommonParameters,
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(reported);
    ASSERT_EQ(reported->status, 200) << reported->body;

    EXPECT_EQ(globalOf(one), (std::vector<std::pair<std::string, std::int64_t>>{{"1", 900}, {"2", 300}}));
    // Both servers share the settings and the credentials of the one data directory.
    EXPECT_EQ(other.app().appSecret, server().app().appSecret);
}

INSTANTIATE_TEST_SUITE_P(Backends, Instances, ::testing::Values("sqlite", "postgresql"));

}  // namespace server_test
