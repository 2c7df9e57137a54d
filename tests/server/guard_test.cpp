// The server against clients that misbehave or pretend: slow, idle and flooding connections,
// forged identities, someone else's objects, replays and writes beyond their rate.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/score_check.h"
#include "server_fixture.h"
#include "test_ca.h"

namespace server_test {

namespace {

using nlohmann::json;

// A bare TCP connection, for what no HTTP client would send.
class RawConnection {
public:
    // Connects to the loopback address. A failure does not throw but leaves fd_ at -1, which
    // connected() reports and the destructor respects.
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Leaves -1 behind, so the moved-from object closes nothing. A vector of connections needs
    // this when it grows, or the old elements would close descriptors still in use. Declaring the
    // move also rules out copies, which would close a descriptor twice.
    RawConnection(RawConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

    bool connected() const { return fd_ >= 0; }
    // Loops because the kernel may take just part of the bytes at once. False means the peer is
    // gone or the socket failed, and part of the data may have been sent by then.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns writing to a closed connection into an error. The default SIGPIPE
            // would end the whole test process.
            const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Closes the sending direction alone: the server sees the end of the input, and its answer can
    // still be read.
    void finishSending() { ::shutdown(fd_, SHUT_WR); }
    // Everything until the server closes the connection (at most a few seconds of waiting).
    std::string receiveAll() {
        std::string text;
        char buffer[65536];
        // The five seconds apply to each wait and start again after every piece received. Silence,
        // an orderly close and an error all end the loop, and the text so far is returned, so a
        // caller has to check its content.
        for (pollfd p{fd_, POLLIN, 0}; ::poll(&p, 1, 5000) == 1;) {
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int fd_ = -1;
};

// Counts occurrences that do not overlap. The part must not be empty: the search would then stay
// at the same position and not end.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A valid group for level 3 without rid or identity. The tests append these, as the answers depend
// on them.
const char* kStatsL3 =
    "game=quarn&level=L_3&numPlayed=1&numSuccess=1&totalScore=500&totalScoreOnSuccess=500&totalMovesLeftOnSuccess=2"
    "&totalTimeLeftOnSuccess=0&total1Stars=1&total2Stars=0&total3Stars=0";

}  // namespace

class Guard : public ServerTest {
protected:
    // /health on a fresh connection that gives up after a second.
    int health() {
        // A new connection per call has to be accepted and served like any newcomer. Without an
        // answer in time the result is 0, so a blocked server fails the comparison with 200
        // instead of hanging the test.
        httplib::Client client("127.0.0.1", server().port());
        client.set_connection_timeout(1);
        client.set_read_timeout(1);
        auto result = client.Get("/health");
        return result ? result->status : 0;
    }
};

TEST_P(Guard, HealthIsAnsweredWhileOtherClientsDripConnectOnlyOrIdle) {
    // Keeps the connections open until the test ends, as the destructors close them. Temporaries
    // would be gone before health() is asked.
    std::vector<RawConnection> held;
    for (int i = 0; i < 16; ++i) {
        held.emplace_back(server().port());
        // Announces 100 bytes of body and sends 17, so these 16 requests stay unfinished. A server
        // that gave each one a waiting thread would run short of workers.
        ASSERT_TRUE(held.back().send("POST /es/s/CP HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nCommand=Games_Rep"));
    }
    // These send nothing at all. With the 16 above, the test process holds 2216 sockets, so its
    // limit on open descriptors must be higher than that.
    for (int i = 0; i < 2200; ++i) held.emplace_back(server().port());
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](const auto& c) { return c.connected(); }));
    EXPECT_EQ(health(), 200);
}

TEST_P(Guard, AFloodOfHeadersIsRefusedAtItsLimitAndNormalOnesPass) {
    RawConnection flood(server().port());
    std::string request = "GET /health HTTP/1.1\r\nHost: x\r\n";
    // The 20000 short lines come to about 229 KB of headers, although each one is harmless by
    // itself.
    for (int i = 0; i < 20000; ++i) request += "X-" + std::to_string(i) + ": a\r\n";
    // The result is not checked, because the server may answer and close before it has taken all
    // the bytes, which makes send fail in a good run.
    flood.send(request + "\r\n");
    flood.finishSending();
    const auto answer = flood.receiveAll();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 431")) << answer.substr(0, 200);

    httplib::Headers many;
    // A hundred headers have to pass, so the limit must not be drawn so low that it hits ordinary
    // clients.
    for (int i = 0; i < 100; ++i) many.emplace("X-" + std::to_string(i), "some value");
    EXPECT_EQ(get("/health", many).status, 200);
}

TEST_P(Guard, PipelinedRequestsAreAnsweredInOrder) {
    RawConnection connection(server().port());
    // The three requests leave in one write, before any answer is read. The last one asks for the
    // connection to be closed, which ends receiveAll without waiting for its timeout.
    connection.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"
                    "GET /quarn_rate_this.jsp HTTP/1.1\r\nHost: x\r\n\r\n"
                    "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const auto answers = connection.receiveAll();
    ASSERT_EQ(count(answers, "HTTP/1.1 "), 3u) << answers;
    // The second search starts one past the first hit to find the next 200. The 404 belongs to the
    // third request, so it has to lie behind both.
    const auto first = answers.find("HTTP/1.1 200"), second = answers.find("HTTP/1.1 200", first + 1),
               third = answers.find("HTTP/1.1 404");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(answers.find("Rate Glimmerly"), std::string::npos);
}

TEST_P(Guard, AKeptAliveClientDoesNotHoldTheOnlyWorker) {
    // configure_ is set before startServer so that the restarted server gets the option. With one
    // worker, a thread tied to the waiting connection would leave none for health().
    configure_ = [](auto& options) { options.threads = 1; };
    startServer();
    RawConnection keeper(server().port());
    keeper.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");  // and then it waits, connection open
    EXPECT_EQ(health(), 200);
    EXPECT_EQ(health(), 200);
}

TEST_P(Guard, BodiesUpToTheDocumentedLimitAreAccepted) {
    addUser("31", "Big Reporter");
    std::string report = "game=quarn";
    for (int level = 1; level <= 60; ++level) {
        report += "&level=L_" + std::to_string(level) +
                  "&numPlayed=1&numSuccess=0&totalScore=120&totalScoreOnSuccess=0&totalMovesLeftOnSuccess=0"
                  "&totalTimeLeftOnSuccess=0&total1Stars=0&total2Stars=0&total3Stars=0";
    }
    // Guards the test itself: if the fields became shorter, the report might no longer exceed 8 KB
    // and would prove less.
    ASSERT_GT(report.size(), 8u * 1024);
    auto reply = command("Games_ReportLevelStats", report + "&" + identity("31") + "&rid=60");
    EXPECT_EQ(reply.status, 200) << reply.text;
    // Level 60 is the last group, so finding it stored shows that the body was read to its end.
    EXPECT_EQ(store().levelStats(60)->numPlayed, 1);
    std::string nearTheLimit = "Command=Games_ReportLTV";
    // 16 fields of 64000 characters with their names give 1,024,125 bytes in all, just below 1 MiB
    // (1,048,576). The padding is split over several fields, so no single value is that large.
    for (int i = 0; i < 16; ++i) nearTheLimit += "&pad" + std::to_string(i) + "=" + std::string(64000, 'x');
    EXPECT_EQ(post("/es/s/CP", nearTheLimit).status, 204);
}

TEST_P(Guard, TheSimulatedLoginAnswersThisMachineInDemoModeOnly) {
    configure_ = [](auto& options) { options.trustedProxies = {"127.0.0.1"}; };
    startServer();
    addUser("41", "Dee Vine");
    const std::string form = "client_id=" + server().app().appId + "&user_id=41";
    auto fromAfar = post("/graph/oauth/access_token", form, {{"X-Forwarded-For", "203.0.113.9"}});
    EXPECT_EQ(fromAfar.status, 403);
    EXPECT_FALSE(fromAfar.body.contains("access_token"));
    EXPECT_EQ(post("/graph/oauth/access_token", form, {{"X-Forwarded-For", "127.0.0.1"}}).status, 200);
    // Taken while demo mode is still on, since the provider that issues tokens is gone after the
    // restart below.
    const auto token = login("41");

    // Outside demo mode the provider is off and its tokens open nothing.
    configure_ = [](auto& options) { options.demo = false; };
    startServer();
    EXPECT_EQ(post("/graph/oauth/access_token", form).status, 404);
    EXPECT_EQ(get("/graph/me?access_token=" + token).status, 404);
    // The provider's own routes answer 404 as if they did not exist. The game command does exist,
    // so it refuses the old token with 401 instead.
    auto refused = command("Games_GetAppRequests", "fid=41&ftok=" + token);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body["status"], 2);
}

TEST_P(Guard, ARealProvidersTokensAreCheckedAtItsInspectionEndpoint) {
    addUser("51", "Pat Rowe");
    addUser("52", "Kim Lowe");
    befriend("51", "52");
    const auto token = login("51");
    // The game's server proper, asking this one's provider as it would ask Facebook.
    testing_support::TempDir dir;
    // The this-> is needed: the new variable is already in scope in its own initializer and would
    // hide the fixture's method.
    auto options = this->options();
    options.dataDir = dir.path() / "game-server";
    options.database = "";
    options.demo = false;
    // The second server runs outside demo mode and sends its token questions to the fixture's
    // server, which therefore has to stay up until the end. Both use the same app id and secret.
    options.identityUrl = server().baseUrl() + "/graph";
    options.appId = server().app().appId;
    options.appSecret = server().app().appSecret;
    glimmerly::server::CompanionServer game(options);
    game.start();
    httplib::Client client("127.0.0.1", game.port());
    // Talks to the second server directly, since command() goes to the fixture's. No answer at all
    // becomes 0.
    auto ask = [&](const std::string& fields) {
        auto result = client.Post("/es/s/CP", "Command=Games_GetAppRequests&" + fields + "&" + kCommonParameters,
                                  "application/x-www-form-urlencoded");
        return result ? result->status : 0;
    };
    EXPECT_EQ(ask("fid=51&ftok=" + token), 200);
    EXPECT_EQ(ask("fid=52&ftok=" + token), 403);  // a token for someone else
    EXPECT_EQ(ask("fid=51&ftok=" + std::string(64, 'a')), 401);
    // The same token was accepted a moment ago, so a positive answer remembered from then must not
    // outlast the token's lifetime.
    now_ += glimmerly::server::Tokens::kLifetimeSeconds + 1;
    EXPECT_EQ(ask("fid=51&ftok=" + token), 401);
    EXPECT_EQ(ask("fid=51&ftok=" + login("51")), 200);  // a fresh token after the old one ran out
    game.stop();
}

TEST_P(Guard, WritesBeyondTheirRateAre429WithRetryAfterAndOthersGoOn) {
    configure_ = [](auto& options) {
        // One write per second with a burst of three: with the clock standing still, three reports
        // pass and the fourth gets 429. One second then brings back one write, hence the
        // Retry-After of 1.
        options.rateLimits.player = {1, 3};
        // The address has eight writes and regains one every two seconds. The count leaves out the
        // report refused for the player's own rate, so such a refusal must not be charged to the
        // address.
        options.rateLimits.address = {0.5, 8};
    };
    startServer();
    addUser("61", "Fast Fingers");
    addUser("62", "Calm Player");
    const auto fast = identity("61"), calm = identity("62");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(command("Games_ReportScore", fast + "&" + score("L_1", 100 * i)).status, 200);
    auto over = command("Games_ReportScore", fast + "&" + score("L_1", 400));
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(over.body["status"], 6);
    ASSERT_TRUE(over.headers.count("Retry-After"));
    EXPECT_EQ(over.headers.find("Retry-After")->second, "1");
    EXPECT_EQ(command("Games_ReportScore", calm + "&" + score("L_1", 50)).status, 200);  // another player goes on
    EXPECT_EQ(command("Games_GetLeaderboard", "level_id=L_1&" + fast).status, 200);    // reads are not limited
    // Each bucket refills by this clock, so no real waiting is needed. The player regains a full
    // write and the address half of one.
    now_ += 1;
    EXPECT_EQ(command("Games_ReportScore", fast + "&" + score("L_1", 500)).status, 200);

    // The address's own bucket holds every player behind it, logins included: two logins and
    // five reports have spent seven of its eight, and a second brought back only half of one.
    EXPECT_EQ(command("Games_ReportScore", calm + "&" + score("L_2", 10)).status, 200);
    // The address had 1.5 left before the previous report and has 0.5 now, too little for another.
    // The player's own bucket still has room, so it is the address that is refused here.
    EXPECT_EQ(command("Games_ReportScore", calm + "&" + score("L_2", 11)).status, 429);
    auto login = post("/graph/oauth/access_token", "client_id=" + server().app().appId + "&user_id=61");
    EXPECT_EQ(login.status, 429);
    // The provider answers in its own error format, with a code inside an error object, not with
    // the status number of the game commands.
    EXPECT_EQ(login.body["error"]["code"], 4);
}

TEST_P(Guard, ForgeriesOfScoresAndStatisticsAreRefusedAndChangeNothing) {
    addUser("71", "Max Score");
    const auto max = identity("71");
    for (const char* level : {"L_99999", "L_1000"}) {
        auto reply = command("Games_ReportScore", max + "&" + score(level, 1000));
        EXPECT_EQ(reply.status, 400) << level;
        // The wording is checked to make sure that the unknown level was the reason, and not some
        // other fault that also gives 400.
        EXPECT_NE(reply.body.value("error", "").find("catalogue"), std::string::npos);
    }
    EXPECT_TRUE(store().globalLeaderboard(99999, 10).empty());
    // Level 1's limits and board give at most a few thousand points.
    for (std::int64_t points : {1'000'000'000LL, 100'000LL}) {
        EXPECT_EQ(command("Games_ReportScore", max + "&" + score("L_1", points)).status, 400) << points;
    }
    EXPECT_TRUE(store().globalLeaderboard(1, 10).empty());
    // The same player and level with 2000 points is accepted, so the refusals above were about the
    // number of points.
    EXPECT_EQ(command("Games_ReportScore", max + "&" + score("L_1", 2000)).status, 200);

    // Statistics name a player or an install id this server signed, and count once each.
    EXPECT_EQ(command("Games_ReportLevelStats", std::string(kStatsL3) + "&rid=1").status, 401);
    EXPECT_EQ(command("Games_ReportLevelStats", std::string(kStatsL3) + "&rid=1&iid=0123.4567").status, 401);
    EXPECT_FALSE(store().levelStats(3));
    const auto install = command("Games_NewInstall").body["installId"].get<std::string>();
    // Both senders use the report id a1, twice each. A replay is answered with 200 like the first,
    // so a client repeating a lost report sees no error. The ids are kept apart by sender:
    // otherwise the player's report would pass for a replay of the install's, and the total would
    // be 1.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(command("Games_ReportLevelStats", std::string(kStatsL3) + "&rid=a1&iid=" + install).status, 200);
        EXPECT_EQ(command("Games_ReportLevelStats", std::string(kStatsL3) + "&rid=a1&" + max).status, 200);
    }
    EXPECT_EQ(store().levelStats(3)->numPlayed, 2);  // one report from each, the replays counted nowhere
    auto tampered = install;
    // Picks a character that differs from the present one in either case, so the id is changed for
    // certain. The new rid a2 rules out that the report is taken for a replay.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_EQ(command("Games_ReportLevelStats", std::string(kStatsL3) + "&rid=a2&iid=" + tampered).status, 401);
}

TEST_P(Guard, SomeoneElsesRequestsAreNeitherReadNorDeleted) {
    addUser("81", "Ann");
    addUser("82", "Bea");
    addUser("83", "Cat");
    befriend("81", "82");
    const auto ann = login("81");
    const auto sent = post("/graph/me/apprequests", "to=82&data=request.life&access_token=" + ann);
    ASSERT_EQ(sent.status, 200);
    // Cat is properly signed in but not the recipient, so delete=true works on her own empty list
    // and must not reach Bea's.
    auto asCat = command("Games_GetAppRequests", identity("83") + "&delete=true");
    EXPECT_EQ(asCat.body["apprequests"], json::array());
    // Having sent the request gives Ann no right to act as its recipient: her token does not match
    // fid 82.
    EXPECT_EQ(command("Games_GetAppRequests", "fid=82&ftok=" + ann + "&delete=true").status, 403);
    // Looked up in the store after both attempts, since the replies alone would not show whether
    // the request was deleted.
    EXPECT_EQ(store().appRequestsTo("82", 10).size(), 1u);
    // Only to a friend.
    EXPECT_EQ(post("/graph/me/apprequests", "to=83&data=request.life&access_token=" + ann).status, 400);
    EXPECT_TRUE(store().appRequestsTo("83", 10).empty());
}

TEST_P(Guard, LevelTotalsStopAtTheirBoundInsteadOfOverflowing) {
    glimmerly::server::LevelStatsEntry entry;
    entry.level = 5;
    entry.numPlayed = 1;
    // Written straight to the store, because the command refuses a total past 10^12 and many
    // reports would be needed to come near the bound. Just 10 points of room are left, and the
    // next entry brings 10^12.
    entry.totalScore = glimmerly::server::Store::kMaxLevelTotal - 10;
    ASSERT_TRUE(store().addLevelStats("91", "r1", {entry}, now_));
    entry.totalScore = 1'000'000'000'000;
    ASSERT_TRUE(store().addLevelStats("91", "r2", {entry}, now_));
    EXPECT_EQ(store().levelStats(5)->totalScore, glimmerly::server::Store::kMaxLevelTotal);
    // The capped report still counts as a play: reaching the bound limits the score and does not
    // reject the entry.
    EXPECT_EQ(store().levelStats(5)->numPlayed, 2);
    // The same sender and report id again, which the store refuses by returning false.
    EXPECT_FALSE(store().addLevelStats("91", "r2", {entry}, now_));
}

TEST_P(Guard, TheDataDirectoryAndItsFilesAreTheServersAlone) {
    addUser("95", "Someone");  // the database file and its log exist
    // Reduces a path to its permission bits; the mask removes the file type that st_mode also
    // holds. A failed stat gives -1, which equals none of the expected modes. The numbers compared
    // below are octal.
    const auto mode = [](const std::filesystem::path& path) {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(dataDir()), 0700);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        EXPECT_EQ(mode(entry.path()), 0600) << entry.path();
    }
    // Without a minimum the loop would also pass on an empty directory, having checked nothing.
    EXPECT_GE(files, 4);
}

TEST_P(Guard, TlsAnswersWithItsCertificateAndPlainHttpSharesThePort) {
    testing_support::TempDir dir;
    testing_support::TestCa ca(dir.path());
    ASSERT_TRUE(ca.made);
    // Captures ca by reference while configure_ belongs to the fixture and outlives it. The server
    // therefore has to be started before this test body ends, as happens next.
    configure_ = [&](auto& options) {
        options.tlsCertificate = ca.certificate;
        options.tlsKey = ca.key;
    };
    startServer();
    EXPECT_TRUE(server().baseUrl().starts_with("https://"));
    httplib::SSLClient checked("127.0.0.1", server().port());
    // Trusting the test's own authority lets full certificate verification stay on, so a wrong
    // certificate would fail the request.
    checked.set_ca_cert_path(ca.caCertificate.c_str());
    checked.enable_server_certificate_verification(true);
    auto secure = checked.Get("/health");
    ASSERT_TRUE(secure) << httplib::to_string(secure.error());
    EXPECT_EQ(secure->status, 200);
    EXPECT_EQ(get("/health").status, 200);  // the game's first settings come over http

    httplib::SSLClient unchecked("127.0.0.1", server().port());
    // Names a file that does not exist, so this client has no authority to trust. The request must
    // fail, which shows that the success above rested on verification.
    unchecked.set_ca_cert_path((dir.path() / "none.pem").c_str());
    unchecked.enable_server_certificate_verification(true);
    EXPECT_FALSE(unchecked.Get("/health"));
}

// The HTTP layer and the checks above do not depend on the database, except where they store.
INSTANTIATE_TEST_SUITE_P(Backends, Guard, ::testing::Values("sqlite", "postgresql"));

}  // namespace server_test
