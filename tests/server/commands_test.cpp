// Every command of the game against the real server, on both databases.

#include "core/score_check.h"
#include "server_fixture.h"

namespace server_test {

namespace {

using nlohmann::json;

// Turns a leaderboard list into (UID, ScorePoints) pairs in the order received, so that a test can
// compare ranks and points in one step. Both keys must be present in each entry, because
// operator[] on a const json has no defined result for a missing key. A value of another type
// makes get throw, which fails the test.
std::vector<std::pair<std::string, std::int64_t>> entries(const json& list) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& e : list) out.emplace_back(e["UID"].get<std::string>(), e["ScorePoints"].get<std::int64_t>());
    return out;
}

// One complete group for level 12: a single play, won with 850 points and two stars. Tests that
// expect a refusal use it too, since a report known to be acceptable shows that it was the route
// or the size that was refused.
const char* kStatsL12 =
    "game=quarn&level=L_12&numPlayed=1&numSuccess=1&totalScore=850&totalScoreOnSuccess=850&totalMovesLeftOnSuccess=3"
    "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=1&total3Stars=0";

}  // namespace

// Gives this suite its own name over the shared ServerTest fixture. A TEST_P body runs once for
// each value in the INSTANTIATE_TEST_SUITE_P at the end, so it must hold on both databases and may
// not rely on data from another test.
class Commands : public ServerTest {};

// Follows the settings through three states in one server run: defaults, a valid edit and a broken
// edit. No restart lies between them, so the server has to notice the changed file by itself.
TEST_P(Commands, SettingsAreTheGamesDefaultsUntilTheFileIsEdited) {
    auto reply = getCommand("Games_GetSettings2", "game=quarn");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["lives_max_basic"], 8);
    EXPECT_EQ(reply.body["lives_rengeration_timer"], 20);
    EXPECT_EQ(reply.body["useSSL"], false);
    EXPECT_EQ(reply.body["offers"], json::array());

    // Starts from the full reply, so the file written below stays a complete set of settings in
    // which just three values differ.
    auto edited = reply.body;
    edited["lives_max_basic"] = 5;
    edited["dialog"] = true;
    edited["title"] = "Hello";
    // The stream is a temporary that is flushed and closed at the end of this statement. A named
    // stream still open at the next request could leave the server reading an empty or partial
    // file.
    std::ofstream(dataDir() / "settings.json") << edited.dump();
    reply = getCommand("Games_GetSettings2", "game=quarn");
    EXPECT_EQ(reply.body["lives_max_basic"], 5);
    EXPECT_EQ(reply.body["title"], "Hello");

    // A broken edit keeps the last good settings in service.
    std::ofstream(dataDir() / "settings.json") << "{\"lives_max_basic\": ";
    // 5 is the value from the last valid file. Falling back to the defaults would give 8 here.
    EXPECT_EQ(getCommand("Games_GetSettings2", "game=quarn").body["lives_max_basic"], 5);
    EXPECT_EQ(getCommand("Games_GetSettings2", "game=other").status, 400);
}

// A level parameter opens a group, and the fields after it belong to that level until the next
// level parameter. The second report below carries two such groups and must add to what the first
// one stored.
TEST_P(Commands, LevelStatsAddUpPerLevelAcrossReportsAndGroups) {
    ASSERT_EQ(command("Games_ReportLevelStats", kStatsL12).body["status"], 0);
    auto reply = command("Games_ReportLevelStats",
                         "game=quarn&level=L_4&numPlayed=2&numSuccess=1&totalScore=900&totalScoreOnSuccess=700"
                         "&totalMovesLeftOnSuccess=2&totalTimeLeftOnSuccess=0&total1Stars=1&total2Stars=0&total3Stars=0"
                         "&level=L_12&numPlayed=1&numSuccess=0&totalScore=100&totalScoreOnSuccess=0"
                         "&totalMovesLeftOnSuccess=0&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0");
    ASSERT_EQ(reply.status, 200) << reply.text;
    // Read from the store rather than through a command, and checked before it is dereferenced,
    // because a level without reports gives an empty result.
    auto l12 = store().levelStats(12);
    ASSERT_TRUE(l12);
    // Level 12 was in both reports: plays 1 + 1 = 2, wins 1 + 0 = 1, score 850 + 100 = 950, moves
    // left 3 + 0 = 3. Replacing the old values instead of adding would leave 1 play and 100
    // points.
    EXPECT_EQ(l12->numPlayed, 2);
    EXPECT_EQ(l12->numSuccess, 1);
    EXPECT_EQ(l12->totalScore, 950);
    EXPECT_EQ(l12->totalMovesLeftOnSuccess, 3);
    EXPECT_EQ(l12->total2Stars, 1);
    EXPECT_EQ(store().levelStats(4)->numPlayed, 2);
}

TEST_P(Commands, BadLevelStatsAreRefusedAndChangeNothing) {
    // A valid remainder of a group, without its level, that can be appended to any level id. Since
    // it is acceptable by itself, a case that uses it unchanged is refused for the reason noted
    // beside it.
    const std::string group = "&numPlayed=1&numSuccess=1&totalScore=5&totalScoreOnSuccess=5&totalMovesLeftOnSuccess=0"
                              "&totalTimeLeftOnSuccess=0&total1Stars=1&total2Stars=0&total3Stars=0";
    // The strings are form bodies sent as they stand, so special characters are already
    // percent-encoded: %27%3B reaches the server as a quote and a semicolon. The order of the
    // fields matters as well, because a field before its level belongs to no group.
    const std::vector<std::string> cases = {
        "game=quarn",                                                          // no level
        "game=quarn&level=L_1&numPlayed=1",                                    // fields missing
        "level=L_1" + group,                                                   // no game
        "game=quarn&level=L_1" + group + "&numPlayed=2",                       // a field twice
        "game=quarn&numPlayed=1&level=L_1" + group,                            // a field before the level
        "game=quarn&level=L_0" + group,                                        // not a level
        "game=quarn&level=L_1%27%3B+DROP+TABLE+level_stats%3B--" + group,      // SQL in the id
        "game=quarn&level=..%2F..%2Fetc" + group,                              // a path
        "game=quarn&level=L_1&numPlayed=one&numSuccess=1&totalScore=5&totalScoreOnSuccess=5&totalMovesLeftOnSuccess=0"
        "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0",  // not a number
        "game=quarn&level=L_1&numPlayed=-1&numSuccess=0&totalScore=5&totalScoreOnSuccess=0&totalMovesLeftOnSuccess=0"
        "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0",  // negative
        "game=quarn&level=L_1&numPlayed=1&numSuccess=2&totalScore=5&totalScoreOnSuccess=5&totalMovesLeftOnSuccess=0"
        "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0",  // more won than played
        "game=quarn&level=L_1&numPlayed=1000001&numSuccess=0&totalScore=5&totalScoreOnSuccess=0&totalMovesLeftOnSuccess=0"
        "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0",  // a count past 10^6
        "game=quarn&level=L_1&numPlayed=1&numSuccess=0&totalScore=1000000000001&totalScoreOnSuccess=0"
        "&totalMovesLeftOnSuccess=0&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0",  // a total past 10^12
        "game=quarn&level=L_1" + group + "&level=L_2&numPlayed=1.5",           // a good group, then a bad one
        "game=quarn&level=L_1" + group + "&x=%zz",                             // a broken escape
    };
    // The cases share one store and run one after another, so the two checks after the loop cover
    // them together. The fields are printed on failure to tell which case it was.
    for (const auto& fields : cases) {
        auto reply = command("Games_ReportLevelStats", fields);
        EXPECT_EQ(reply.status, 400) << fields;
        EXPECT_EQ(reply.body["status"], 1) << fields;
        EXPECT_FALSE(reply.body.value("error", "").empty()) << fields;
    }
    // One case holds a valid group for L_1 followed by a broken one for L_2. Storing groups while
    // reading them would leave level 1 behind, so a report has to be checked whole before anything
    // is written.
    EXPECT_FALSE(store().levelStats(1));
    EXPECT_FALSE(store().levelStats(2));
}

// Sends the same identities to five commands, so that none of them can treat fid and ftok
// differently. The expected answers pair up: 400 with status 1 for malformed input, 401 with 2 for
// a token that proves nothing, 403 with 3 for a valid token of another player.
TEST_P(Commands, EveryPlayerCommandChecksTheTokenAgainstThePlayer) {
    addUser("11", "Ann Oak");
    addUser("12", "Bo Elm");
    const std::string annToken = login("11");
    // Makes a token for player 12 and moves the test clock one second past its lifetime. The clock
    // is shared, so a call also ages the tokens issued before it.
    auto expired = [&] {
        auto token = login("12");
        now_ += glimmerly::server::Tokens::kLifetimeSeconds + 1;
        return token;
    };
    struct Case {
        std::string fields;
        int http, status;
    };
    // A token without fid is malformed (400), while a fid without a token is unauthenticated
    // (401). An unknown short token gets 401, but one of 600 characters is turned away as
    // malformed. Ann's genuine token gives 403 as soon as fid or faid names someone else.
    const std::vector<Case> cases = {
        {"", 401, 2},
        {"fid=11", 401, 2},
        {"ftok=" + annToken, 400, 1},
        {"fid=11&ftok=forged", 401, 2},
        {"fid=11&ftok=" + std::string(600, 'a'), 400, 1},
        {"fid=12&ftok=" + annToken, 403, 3},
        {"fid=11%27+OR+%271%27%3D%271&ftok=" + annToken, 400, 1},
        {"fid=11&fid=12&ftok=" + annToken, 400, 1},
        {"faid=999&fid=11&ftok=" + annToken, 403, 3},
    };
    for (const char* name : {"Games_NewUser", "Games_GetFriends", "Games_GetFriendsOverallProgress", "Games_GetAppRequests",
                             "Games_ReportScore"}) {
        for (const auto& c : cases) {
            // The score fields go to every command in the list. For Games_ReportScore they make
            // the request complete, so a faulty identity check would leave an entry on level 1's
            // leaderboard, which is looked at in the end.
            auto reply = command(name, "game=quarn&" + c.fields + "&" + score("L_1", 10));
            EXPECT_EQ(reply.status, c.http) << name << " " << c.fields;
            EXPECT_EQ(reply.body["status"], c.status) << name << " " << c.fields;
        }
    }
    // Called after the loop because it moves the clock: Ann's token would expire as well, and the
    // cases expecting 403 for it would no longer hold.
    const auto token = expired();
    EXPECT_EQ(command("Games_NewUser", "fid=12&ftok=" + token).status, 401);
    EXPECT_TRUE(store().globalLeaderboard(1, 10).empty());
}

// Players 2 and 3 have the game and 4 does not, which gives 2 of 3 friends. Ann starts as not
// installed, so the last check shows that the command itself marks her as a player.
TEST_P(Commands, NewUserCountsTheFriendsWhoPlay) {
    addUser("1", "Ann Oak", false);
    addUser("2", "Bo Elm");
    addUser("3", "Cy Ash");
    addUser("4", "Di Yew", false);
    for (const char* f : {"2", "3", "4"}) befriend("1", f);
    auto reply = command("Games_NewUser", identity("1"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body["friends_with_app"], 2);
    EXPECT_TRUE(store().user("1")->installed);
}

TEST_P(Commands, FriendsComeAsPlayersAndInvitableByName) {
    addUser("1", "Ann Oak");
    addUser("2", "Zed Elm");
    addUser("3", "Bea Ash");
    addUser("4", "Cal Yew", false);
    addUser("5", "Stranger");
    for (const char* f : {"2", "3", "4"}) befriend("1", f);
    auto reply = command("Games_GetFriends", "game=quarn&" + identity("1") + "&getTopFriends=false&forceFBV2=true");
    ASSERT_EQ(reply.status, 200) << reply.text;
    // Both sides are parsed JSON, so the order of keys does not matter but the order of the array
    // does. Bea (3) comes before Zed (2) although Zed was befriended first and has the lower id,
    // which separates sorting by name from the other orders. Player 5 is nobody's friend here and
    // appears in neither list.
    EXPECT_EQ(reply.body["friends"],
              json::parse(R"([{"id":"3","name":"Bea Ash","installed":true},{"id":"2","name":"Zed Elm","installed":true}])"));
    EXPECT_EQ(reply.body["invitable_friends"], json::parse(R"([{"id":"4","name":"Cal Yew","installed":false}])"));
}

TEST_P(Commands, FriendsProgressIsTheHighestLevelWithAScore) {
    addUser("1", "Ann Oak");
    addUser("2", "Bo Elm");
    addUser("3", "Cy Ash");
    befriend("1", "2");
    befriend("1", "3");
    const auto bo = identity("2");
    // The gap between levels 2 and 5 is deliberate input: the highest level gives 5, whereas
    // counting the completed levels would give 3.
    for (const char* level : {"L_1", "L_2", "L_5"}) ASSERT_EQ(command("Games_ReportScore", bo + "&" + score(level, 100)).status, 200);
    auto reply = command("Games_GetFriendsOverallProgress", identity("1"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    // Cy has no score and is still listed, with 0, so a friend without progress is not dropped
    // from the reply.
    EXPECT_EQ(reply.body["friendsProgress"], json::parse(R"([{"id":"2","name":"Bo Elm","highestLevelCompleted":5},
                                                            {"id":"3","name":"Cy Ash","highestLevelCompleted":0}])"));
}

TEST_P(Commands, LeaderboardsRankBestScoresAndTiesByWhoScoredFirst) {
    // Ids 101 to 130 belong to players 1 to 30. That is more than the 25 entries expected in the
    // global list, so its cut-off is exercised too.
    for (int i = 1; i <= 30; ++i) addUser(std::to_string(100 + i), "Player " + std::to_string(i));
    addUser("1", "Me");
    befriend("1", "105");
    befriend("1", "110");
    addUser("2", "Friend Without Score");
    befriend("1", "2");
    // Player i scores 1000 + (i % 10) * 10, so each value is shared by three players; 9, 19 and 29
    // all get 1090. The clock moves one second before each report to give the ties distinct times,
    // without which their order would not be decided by who scored first.
    for (int i = 1; i <= 30; ++i) {
        now_ += 1;
        ASSERT_EQ(command("Games_ReportScore", identity(std::to_string(100 + i)) + "&" + score("L_7", 1000 + (i % 10) * 10)).status, 200);
    }
    // A lower score later keeps the best; a better one replaces it and says so.
    const auto p105 = identity("105");
    EXPECT_FALSE(command("Games_ReportScore", p105 + "&" + score("L_7", 5)).body.contains("toastMessage"));
    // Player 5 had 1050 from the loop, so 5000 is a new best and takes the lead, while the 5
    // points reported just before changed nothing.
    auto better = command("Games_ReportScore", p105 + "&" + score("L_7", 5000));
    EXPECT_EQ(better.body["status"], 0);
    EXPECT_EQ(better.body["toastMessageTime"], 2500);

    auto reply = command("Games_GetLeaderboard", "level_id=L_7&" + identity("1"));
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.body["level_id"], "L_7");
    const auto global = entries(reply.body["global"]);
    ASSERT_EQ(global.size(), 25u);
    EXPECT_EQ(global[0], std::make_pair(std::string("105"), std::int64_t{5000}));
    // 1090 was reached by players 9, 19 and 29, in that order.
    EXPECT_EQ(global[1].first, "109");
    EXPECT_EQ(global[2].first, "119");
    EXPECT_EQ(global[3].first, "129");
    for (std::size_t i = 1; i < global.size(); ++i) EXPECT_GE(global[i - 1].second, global[i].second);

    // The friends' list includes the player who asks and friends without a score, both at 0.
    // Player 10 has 1000 because 10 % 10 is 0.
    EXPECT_EQ(entries(reply.body["friends"]),
              (std::vector<std::pair<std::string, std::int64_t>>{{"105", 5000}, {"110", 1000}, {"1", 0}, {"2", 0}}));
    EXPECT_EQ(reply.body["friends"][0]["Name"], "Player 5");

    // Without identity only the global list; a bad level id is refused.
    EXPECT_EQ(command("Games_GetLeaderboard", "level_id=L_7").body["friends"], json::array());
    EXPECT_EQ(command("Games_GetLeaderboard", "level_id=test").status, 400);
    EXPECT_EQ(command("Games_GetLeaderboard", "").status, 400);
}

// Looks at the check numbers sent with a score: spr is derived from the points and r. The identity
// is valid throughout, so a 400 comes from the report itself.
TEST_P(Commands, ScoreReportsFailingTheirCheckAreDropped) {
    addUser("1", "Ann Oak");
    const auto me = identity("1");
    using glimmerly::ScoreCheck;
    // The first case has an invented spr beside a computed str. The second carries the spr of 100
    // points while claiming 900, as if the points had been changed afterwards. Then come zeros,
    // missing check fields, points with an exponent and a missing level. The last has the right
    // spr for 900 points but claims four stars.
    const std::vector<std::string> cases = {
        "level_id=L_1&scorePoints=900&scoreTime=0&stars=0&r=77&spr=1&str=" + std::to_string(ScoreCheck::str(0, 77)),
        "level_id=L_1&scorePoints=900&scoreTime=0&stars=0&r=77&spr=" + std::to_string(ScoreCheck::spr(100, 77)) +
            "&str=" + std::to_string(ScoreCheck::str(0, 77)),
        "level_id=L_1&scorePoints=900&scoreTime=0&stars=0&r=0&spr=0&str=0",
        "level_id=L_1&scorePoints=900",
        "level_id=L_1&scorePoints=9e9&r=1&spr=1&str=1",
        "scorePoints=900&r=1&spr=1&str=1",
        "level_id=L_1&scorePoints=900&stars=4&r=77&spr=" + std::to_string(ScoreCheck::spr(900, 77)) + "&str=" +
            std::to_string(ScoreCheck::str(0, 77)),
    };
    for (const auto& c : cases) {
        auto reply = command("Games_ReportScore", me + "&" + c);
        EXPECT_EQ(reply.status, 400) << c;
        EXPECT_EQ(reply.body["status"], 1) << c;
    }
    EXPECT_TRUE(store().globalLeaderboard(1, 10).empty());
}

// Follows one request from sending through listing to deletion. The steps build on each other: the
// fakes are asked for while Bo's request is still open, and the deletion comes last.
TEST_P(Commands, AppRequestsAreFetchedWithFakesAndDeletedOnRequest) {
    addUser("1", "Ann Oak");
    addUser("2", "Bo Elm");
    addUser("3", "Cy Ash");
    addUser("4", "Di Yew", false);
    for (const char* f : {"2", "3", "4"}) befriend("1", f);
    const auto bo = login("2");
    auto sent = post("/graph/me/apprequests", "to=1&message=Hi&title=Life&data=send.life&access_token=" + bo);
    ASSERT_EQ(sent.status, 200) << sent.text;
    const auto ann = identity("1");

    auto reply = command("Games_GetAppRequests", ann + "&delete=false");
    ASSERT_EQ(reply.status, 200) << reply.text;
    ASSERT_EQ(reply.body["apprequests"].size(), 1u);
    // A reference into reply.body, so it may be used just until reply is assigned again below.
    const auto& request = reply.body["apprequests"][0];
    // The listed id is the request's id joined to the recipient's: the id returned on sending,
    // then "_1" for Ann.
    EXPECT_EQ(request["id"], sent.body["request"].get<std::string>() + "_1");
    EXPECT_EQ(request["from"], json::parse(R"({"id":"2","name":"Bo Elm"})"));
    EXPECT_EQ(request["data"], "send.life");

    // Fakes come from friends with nothing open, those who play first, and carry no id.
    reply = command("Games_GetAppRequests", ann + "&delete=false&includeFakes=true");
    // Three entries: Bo's real request, then a fake from Cy and one from Di. Bo gets no fake
    // because his request is open.
    ASSERT_EQ(reply.body["apprequests"].size(), 3u);
    // Compares the whole object, so an id on a fake entry would fail the test.
    EXPECT_EQ(reply.body["apprequests"][1], json::parse(R"({"from":{"id":"3","name":"Cy Ash"},"data":"fake.request.life"})"));
    EXPECT_EQ(reply.body["apprequests"][2]["data"], "fake.request.life.not_installed");

    // delete=true answers the list once more, then it is gone.
    EXPECT_EQ(command("Games_GetAppRequests", ann + "&delete=true").body["apprequests"].size(), 1u);
    // The list is empty after the previous call, which shows that delete=true removed the request
    // after reading it out.
    EXPECT_EQ(command("Games_GetAppRequests", ann + "&delete=false").body["apprequests"], json::array());
    EXPECT_EQ(command("Games_GetAppRequests", ann + "&delete=maybe").status, 400);
}

TEST_P(Commands, LtvIsAnsweredWithNothingAndUnknownOrMisroutedCommandsAreRefused) {
    auto ltv = command("Games_ReportLTV", "value=3");
    EXPECT_EQ(ltv.status, 204);
    EXPECT_TRUE(ltv.text.empty());
    for (const char* name : {"Games_Unknown", "Games_NewUser%27--", ""}) {
        auto reply = command(name);
        EXPECT_EQ(reply.status, 400) << name;
        EXPECT_EQ(reply.body["status"], 1) << name;
    }
    // Posted directly because command() supplies a command name, and here the parameter is to be
    // absent altogether.
    auto noCommand = post("/es/s/CP", "game=quarn");
    EXPECT_EQ(noCommand.body["status"], 1);
    // Only the settings come by GET, and they only by GET.
    EXPECT_EQ(getCommand("Games_ReportLevelStats", kStatsL12).status, 400);
    EXPECT_EQ(command("Games_GetSettings2", "game=quarn").status, 400);
    // The same report is accepted by POST in other tests, so an empty level 12 shows that the GET
    // was turned away before storing anything.
    EXPECT_FALSE(store().levelStats(12));
}

TEST_P(Commands, AHugeBodyIsRefusedAndChangesNothing) {
    // The report's fields come first and 10 MiB of padding follows, so the size alone puts the
    // body over the limit.
    auto reply = post("/es/s/CP", std::string(kStatsL12) + "&pad=" + std::string(10 * 1024 * 1024, 'x'));
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body["status"], 4);
    EXPECT_FALSE(store().levelStats(12));
    // A normal report right afterwards is answered as usual: refusing the large body must not
    // disturb later requests.
    EXPECT_EQ(command("Games_ReportLevelStats", kStatsL12).status, 200);
}

TEST_P(Commands, DataSurvivesARestartAndTheSchemaIsNotAppliedTwice) {
    // The name contains a quote and SQL text. It has to come back unchanged after the restart,
    // which works if it is stored as a bound value rather than pasted into a statement.
    addUser("1", "Robert'); DROP TABLE users;--");
    ASSERT_EQ(command("Games_ReportScore", identity("1") + "&" + score("L_3", 700)).status, 200);
    // Starts the server again on the data of the first run. The store is asked for afresh below,
    // since the earlier one belonged to the server that was replaced.
    startServer();
    EXPECT_EQ(store().schemaVersion(), glimmerly::server::Store::kSchemaVersion);
    auto board = store().globalLeaderboard(3, 5);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].name, "Robert'); DROP TABLE users;--");
    EXPECT_EQ(board[0].points, 700);
}

// By default GoogleTest numbers the values, so a test ends in /0 for sqlite and /1 for postgresql,
// which helps when filtering for one backend.
INSTANTIATE_TEST_SUITE_P(Backends, Commands, ::testing::Values("sqlite", "postgresql"));

}  // namespace server_test
