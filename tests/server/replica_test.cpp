// Leaderboard reads on a replica that lags or stops: a player always sees their own new
// score, and reads move to the primary while the replica fails.

#include "core/score_check.h"
#include "server_fixture.h"

namespace server_test {

namespace {

std::string score(const std::string& level, std::int64_t points, std::int64_t r = 4242) {
    using glimmerly::ScoreCheck;
    return "level_id=" + level + "&scorePoints=" + std::to_string(points) + "&scoreTime=0&stars=0&r=" + std::to_string(r) +
           "&spr=" + std::to_string(ScoreCheck::spr(points, r)) + "&str=" + std::to_string(ScoreCheck::str(0, r));
}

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

}  // namespace server_test
