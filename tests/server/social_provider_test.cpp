// The simulated social provider's Graph against the real server, on both databases.

#include "server_fixture.h"

namespace server_test {

namespace {
using nlohmann::json;
}

class SocialProvider : public ServerTest {};

// Ann starts as a user who is not a player, so the test can tell what the login does from what
// Games_NewUser does.
TEST_P(SocialProvider, LoginIssuesATokenThatOpensMeAndFriends) {
    addUser("1", "Ann Oak", false);
    addUser("2", "Bo Elm");
    befriend("1", "2");
    const auto token = login("1");
    ASSERT_EQ(token.size(), 64u);
    auto me = get("/graph/me?access_token=" + token);
    ASSERT_EQ(me.status, 200) << me.text;
    EXPECT_EQ(me.body["id"], "1");
    // The single name given to addUser comes back split at the space.
    EXPECT_EQ(me.body["first_name"], "Ann");
    EXPECT_EQ(me.body["last_name"], "Oak");
    // A login alone makes nobody a player: the game's own first call does.
    EXPECT_FALSE(store().user("1")->installed);
    EXPECT_EQ(command("Games_NewUser", "faid=" + server().app().appId + "&fid=1&ftok=" + token).status, 200);
    EXPECT_TRUE(store().user("1")->installed);

    // The same token is sent as a Bearer header here and as a query field above; both ways must
    // open the session.
    auto friends = get("/graph/me/friends", {{"Authorization", "Bearer " + token}});
    // JSON objects compare without regard to key order, but an extra field or friend would fail
    // the test.
    EXPECT_EQ(friends.body["data"], json::parse(R"([{"id":"2","name":"Bo Elm","installed":true}])"));
    EXPECT_EQ(friends.body["summary"]["total_count"], 1);
}

TEST_P(SocialProvider, AUsersPublicProfileIsTheirNameWithoutAToken) {
    addUser("1", "Ann Oak", false);
    auto profile = get("/graph/1");
    ASSERT_EQ(profile.status, 200) << profile.text;
    // Comparing the whole object proves that nothing beyond id and name, such as the installed
    // flag, is shown without a token.
    EXPECT_EQ(profile.body, json::parse(R"({"id":"1","name":"Ann Oak"})"));
    EXPECT_EQ(get("/graph/77").status, 404);
}

TEST_P(SocialProvider, OnlyTokensItIssuedAndStillValidAreAccepted) {
    addUser("1", "Ann Oak");
    const auto token = login("1");
    // Four refusals: a word never issued, a real token shifted by one character so that its length
    // stays 64, an empty token, and the application's own token, which stands for no user.
    for (const std::string& bad : {std::string("forged"), token.substr(1) + "0", std::string(""), appToken()}) {
        auto reply = get("/graph/me?access_token=" + encode(bad));
        EXPECT_EQ(reply.status, 401) << bad;
        EXPECT_EQ(reply.body["error"]["type"], "OAuthException");
    }
    EXPECT_EQ(get("/graph/me").status, 401);
    // The clock has not moved since the login, so this lands exactly on issue time plus lifetime.
    // The token must already be refused at that second, not one later.
    now_ += glimmerly::server::Tokens::kLifetimeSeconds;
    EXPECT_EQ(get("/graph/me?access_token=" + token).status, 401);

    // Logins: the application must be ours and the user known.
    EXPECT_EQ(post("/graph/oauth/access_token", "client_id=1&user_id=1").status, 400);
    // A well-formed but unknown user is 404, while the next id, which decodes to 1'--, is refused
    // as malformed with 400.
    EXPECT_EQ(post("/graph/oauth/access_token", "client_id=" + server().app().appId + "&user_id=77").status, 404);
    EXPECT_EQ(post("/graph/oauth/access_token", "client_id=" + server().app().appId + "&user_id=1%27--").status, 400);
}

// The first two calls fail on the token alone. The next two carry the right one and so reach the
// checks of the arguments: befriending oneself is 400, an unknown friend 404.
TEST_P(SocialProvider, AdministrationNeedsTheApplicationsToken) {
    addUser("1", "Ann Oak");
    const auto userToken = login("1");
    const std::string create = "/graph/" + server().app().appId + "/accounts/test-users";
    EXPECT_EQ(post(create, "name=Eve&access_token=" + userToken).status, 401);
    // The application id is right and only the part after the "|" is wrong, so the secret itself
    // must be compared.
    EXPECT_EQ(post(create, "name=Eve&access_token=" + encode(server().app().appId + "|guess")).status, 401);
    EXPECT_EQ(post("/graph/1/friends/1", "access_token=" + encode(appToken())).status, 400);
    EXPECT_EQ(post("/graph/1/friends/99", "access_token=" + encode(appToken())).status, 404);
    // No id is sent, so the server chooses one and the reply is the only way to learn it. The "+"
    // is a form-encoded space, which makes Eve the first name.
    auto made = post(create, "name=Eve+Ray&access_token=" + encode(appToken()));
    ASSERT_EQ(made.status, 200);
    EXPECT_EQ(store().user(made.body["id"])->firstName, "Eve");
}

// One send makes a separate delivery for each recipient, named by the request id, an underscore
// and the recipient's id. The deletions below work on those single deliveries.
TEST_P(SocialProvider, AppRequestsGoToFriendsAndOnlyTheirRecipientsDeleteThem) {
    addUser("1", "Ann Oak");
    addUser("2", "Bo Elm");
    addUser("3", "Cy Ash");
    addUser("4", "Outsider");
    befriend("1", "2");
    befriend("1", "3");
    const auto ann = login("1"), bo = login("2"), cy = login("3"), outsider = login("4");

    // A recipient who is not a friend stops the whole send.
    auto refused = post("/graph/me/apprequests", "to=2,4&data=request.life&access_token=" + ann);
    EXPECT_EQ(refused.status, 400);
    // Bo is a friend and stands first in the list, so an empty inbox shows that the recipients are
    // checked before anything is stored.
    EXPECT_TRUE(store().appRequestsTo("2", 10).empty());
    // In turn: no recipient, an empty entry between commas, an id with a quote and semicolon, and
    // the sender herself.
    for (const char* to : {"", "2,,3", "2%27%3B--", "1"}) {
        EXPECT_EQ(post("/graph/me/apprequests", std::string("to=") + to + "&access_token=" + ann).status, 400) << to;
    }

    // Bo is named twice but must receive one request, so "2,3,2" comes back as 2 and 3 in their
    // first order.
    auto sent = post("/graph/me/apprequests", "to=2,3,2&message=Here&title=Gift&data=send.ticket&access_token=" + ann);
    ASSERT_EQ(sent.status, 200) << sent.text;
    EXPECT_EQ(sent.body["to"], json::parse(R"(["2","3"])"));
    const std::string id = sent.body["request"].get<std::string>() + "_2";

    auto inbox = get("/graph/me/apprequests?access_token=" + bo);
    ASSERT_EQ(inbox.body["data"].size(), 1u);
    EXPECT_EQ(inbox.body["data"][0]["id"], id);
    EXPECT_EQ(inbox.body["data"][0]["from"]["name"], "Ann Oak");
    EXPECT_EQ(inbox.body["data"][0]["data"], "send.ticket");

    // The order matters, as Bo's deletion removes the request. Before it, a valid login of someone
    // else gets the same 404 as a request that does not exist, and a forged token gets 401.
    EXPECT_EQ(del("/graph/" + id + "?access_token=" + outsider).status, 404);
    EXPECT_EQ(del("/graph/" + id + "?access_token=forged").status, 401);
    EXPECT_EQ(del("/graph/" + id + "?access_token=" + bo).body["success"], true);
    EXPECT_EQ(del("/graph/" + id + "?access_token=" + bo).status, 404);
    EXPECT_EQ(get("/graph/me/apprequests?access_token=" + bo).body["data"], json::array());
    // The Graph's POST form of a deletion; the sender cannot take back what was delivered.
    const std::string toCy = sent.body["request"].get<std::string>() + "_3";
    EXPECT_EQ(post("/graph/" + toCy, "method=delete&access_token=" + ann).status, 404);
    // Looks in the store itself to show that Ann's refused deletion left Cy's request in place.
    EXPECT_EQ(store().appRequestsTo("3", 10).size(), 1u);
    EXPECT_EQ(post("/graph/" + toCy, "method=delete&access_token=" + cy).status, 200);
    EXPECT_TRUE(store().appRequestsTo("3", 10).empty());
}

TEST_P(SocialProvider, PicturesArePngsOfTheAskedSize) {
    addUser("1", "Ann Oak");
    auto picture = get("/graph/1/picture?type=square&width=75&height=60");
    ASSERT_EQ(picture.status, 200);
    // The height read below ends at byte 23, so the text must be longer than that before any byte
    // is taken from it.
    ASSERT_GT(picture.text.size(), 24u);
    EXPECT_EQ(picture.text.substr(1, 3), "PNG");
    // A PNG has 8 bytes of signature, then 4 of length and 4 of chunk name, so the width starts at
    // 16 and the height at 20, high byte first. Without the unsigned casts a byte above 127 would
    // spread its sign over the others.
    auto bigEndian = [&](std::size_t at) {
        return (static_cast<unsigned char>(picture.text[at]) << 24) | (static_cast<unsigned char>(picture.text[at + 1]) << 16) |
               (static_cast<unsigned char>(picture.text[at + 2]) << 8) | static_cast<unsigned char>(picture.text[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), 75);
    EXPECT_EQ(bigEndian(20), 60);
    EXPECT_EQ(get("/graph/2/picture").status, 404);
    EXPECT_EQ(get("/graph/1/picture?width=100000").status, 400);
    EXPECT_EQ(get("/graph/1/picture?width=-3").status, 400);
    // No token is sent, yet the answer is 413 and not 401: the size limit comes before the login
    // check, and its error still has the Graph's JSON form.
    auto huge = post("/graph/me/apprequests", "to=1&data=" + std::string(2 * 1024 * 1024, 'x'));
    EXPECT_EQ(huge.status, 413);
    EXPECT_EQ(huge.body["error"]["code"], 100);
}

TEST_P(SocialProvider, TheDemoGraphHasTheDefaultPlayerAndFriendsWhoPlay) {
    // SetUp has already started a plain server, so these are restarts on the same data. Seeding
    // twice would show below as two app requests instead of one.
    startServer(true);
    startServer(true);  // seeded once
    const auto robin = identity("100001");
    auto friends = command("Games_GetFriends", "game=quarn&" + robin);
    EXPECT_GE(friends.body["friends"].size(), 2u);
    EXPECT_EQ(command("Games_NewUser", robin).body["friends_with_app"], friends.body["friends"].size());
    EXPECT_EQ(command("Games_GetAppRequests", robin).body["apprequests"].size(), 1u);
    EXPECT_FALSE(command("Games_GetLeaderboard", "level_id=L_1&" + robin).body["global"].empty());
}

// Each value reaches SetUp through GetParam(), so every test above runs once per database.
INSTANTIATE_TEST_SUITE_P(Backends, SocialProvider, ::testing::Values("sqlite", "postgresql"));

}  // namespace server_test
