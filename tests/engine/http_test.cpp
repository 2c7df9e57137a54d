/*
 * Sends real requests to a loopback server and checks what went over the wire and what came back.
 * request() only hands the work over; callbacks run while the runtime is stepped, so the tests
 * either wait through exchange() or step by hand. An error means that no usable answer came,
 * through a refusal, a failed connection, a time-out or a broken limit, while a 404 is an ordinary
 * answer. The client also logs what it sent, and takeSent() empties that log.
 */
#include "engine/http.h"

#include <gtest/gtest.h>

#include "support/loopback_server.h"
#include "support/test_app.h"

namespace {

using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;
using testing_support::TestRuntime;
using testing_support::waitUntil;

// http is bound from rt, so rt has to be declared above it. Members go in reverse order, which
// ends the server before the runtime.
struct HttpTest : ::testing::Test {
    TestRuntime rt;
    LoopbackServer server;
    engine::Http& http = rt.runtime->http();

    // Sends one request and steps until its answer came.
    std::optional<HttpResponse> exchange(HttpRequest request) {
        std::optional<HttpResponse> answer;
        http.request(std::move(request), [&](const HttpResponse& r) { answer = r; });
        // Callers may rely on request() returning before the callback runs, even when the outcome
        // is known at once.
        EXPECT_FALSE(answer) << "answered inside request()";
        waitUntil(rt, [&] { return answer.has_value(); });
        return answer;
    }
};

TEST_F(HttpTest, PostCarriesExactHeadersAndBodyAndAnswersOnPoll) {
    server.on("/cmd", [](const testing_support::RecordedRequest&) {
        return ScriptedAnswer{.status = 201, .body = "created"};
    });
    // Moves the clock off zero, so the send time of 250 checked below cannot be a default value.
    rt.step(250);
    HttpRequest request;
    request.method = "POST";
    request.url = server.baseUrl() + "/cmd?command=Games_GetSettings2";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Glimmerly", "one two"}};
    // The %20 has to arrive as these three characters, which shows that the body is neither
    // decoded nor encoded again.
    request.body = std::string(3000, 'b') + "&a=%20";  // large enough that curl would ask to continue

    auto answer = exchange(request);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isError) << answer->error;
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "created");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/cmd");
    EXPECT_EQ(seen[0].query, "command=Games_GetSettings2");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].header("X-Glimmerly"), "one two");
    EXPECT_EQ(seen[0].body, request.body);

    auto sent = http.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].url, request.url);
    EXPECT_EQ(sent[0].headers, request.headers);
    EXPECT_EQ(sent[0].body, request.body);
    EXPECT_EQ(sent[0].time, 250);
    // The first takeSent() handed the log over and left it empty, so a request is reported once.
    EXPECT_TRUE(http.takeSent().empty());
}

TEST_F(HttpTest, GetDeliversStatusAndBodyOfAnyAnswer) {
    server.setDefault({.status = 404, .body = "no such level"});
    HttpRequest request;
    // No method is set, so this also checks that GET is the default.
    request.url = server.baseUrl() + "/master.jsp?did=abc&v=1.4.7";
    request.headers = {{"Accept", "application/json"}};
    auto answer = exchange(request);
    ASSERT_TRUE(answer);
    // isError stays false on a 404, so callers must look at status to tell success from refusal by
    // the server.
    EXPECT_FALSE(answer->isError);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, "no such level");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, "did=abc&v=1.4.7");
    EXPECT_EQ(seen[0].header("Accept"), "application/json");
}

TEST_F(HttpTest, ConnectFailureAndTimeOutAreErrors) {
    // The server holds its answer back, which leaves the 200 ms time-out as the one way for the
    // slow request to end.
    server.setDefault({.body = "late", .hold = true});
    HttpRequest refused;
    refused.url = LoopbackServer::refusingUrl() + "/x";
    HttpRequest slow;
    slow.url = server.baseUrl() + "/slow";
    slow.timeoutMs = 200;
    for (const auto& request : {refused, slow}) {
        SCOPED_TRACE(request.url);
        auto answer = exchange(request);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->isError);
        // Status 0 means that no HTTP status was received, and the reason is in error.
        EXPECT_EQ(answer->status, 0);
        EXPECT_FALSE(answer->error.empty());
    }
    // Failed requests must leave the in-flight count as well, or it would grow for ever.
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpTest, OnlyWebAddressesAreSentAndNothingWhileOffline) {
    // The last address has no scheme. curl would guess http for it, so the refusal has to come
    // before curl sees it.
    std::vector<std::string> urls = {"ftp://127.0.0.1/x", "file:///etc/passwd", "javascript:alert(1)", "",
                                     "127.0.0.1/x"};
    int errors = 0;
    for (const auto& url : urls)
        http.request({.url = url}, [&](const HttpResponse& r) { errors += r.isError && r.status == 0; });
    http.setOffline(true);
    http.request({.url = server.baseUrl() + "/x"}, [&](const HttpResponse& r) { errors += r.isError; });
    EXPECT_EQ(errors, 0) << "refusals must wait for the next poll";
    rt.step(16);
    // Five refused addresses and one offline request make 6. A lost or repeated callback would
    // change the sum.
    EXPECT_EQ(errors, static_cast<int>(urls.size()) + 1);
    // The log holds what went out, so refused requests do not appear in it.
    EXPECT_TRUE(http.takeSent().empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpTest, DownloadLandsInItsFileOnlyWhenItSucceeds) {
    server.on("/pic.jpg", [](const auto&) { return ScriptedAnswer{.body = "JPEGDATA", .contentType = "image/jpeg"}; });
    server.setDefault({.status = 404, .body = "missing"});
    auto docs = rt.documents.path();

    HttpRequest good{.url = server.baseUrl() + "/pic.jpg", .downloadTo = docs / "pic.jpg"};
    auto answer = exchange(good);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->file, docs / "pic.jpg");
    EXPECT_EQ(rt.runtime->files().readDocument("pic.jpg"), "JPEGDATA");

    HttpRequest bad{.url = server.baseUrl() + "/gone.jpg", .downloadTo = docs / "gone.jpg"};
    answer = exchange(bad);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    // file is set only on success, so a caller can test it instead of the disk.
    EXPECT_TRUE(answer->file.empty());
    // The finished name "gone.jpg" has no dot in front of "gone", so this search finds just
    // temporary names. The finished file is checked separately below.
    for (const auto& entry : std::filesystem::directory_iterator(docs))
        EXPECT_EQ(entry.path().filename().string().find(".gone"), std::string::npos) << "temporary file left";
    EXPECT_FALSE(rt.runtime->files().documentExists("gone.jpg"));
}

TEST_F(HttpTest, AnAnswerOverItsLimitFailsAndNothingOfItIsKept) {
    // The limits sit right at this size: 9,999 is one byte too few, while 10,000 fits exactly and
    // must pass.
    const std::string big(10'000, 'x');
    server.on("/told", [&](const auto&) { return ScriptedAnswer{.body = big}; });
    // A chunked answer states no length up front, so going over the limit can be noticed only
    // while the body is arriving. "/told" covers the case where the length is known beforehand.
    server.on("/untold", [&](const auto&) { return ScriptedAnswer{.body = big, .chunked = true}; });
    server.on("/fits", [&](const auto&) { return ScriptedAnswer{.body = big, .chunked = true}; });
    auto docs = rt.documents.path();
    const std::vector<HttpRequest> tooLarge = {
        {.url = server.baseUrl() + "/told", .maxBytes = 9'999},
        {.url = server.baseUrl() + "/untold", .maxBytes = 9'999},
        {.url = server.baseUrl() + "/untold", .maxBytes = 9'999, .downloadTo = docs / "big.jsp"},
    };
    for (const auto& request : tooLarge) {
        SCOPED_TRACE(request.url);
        auto answer = exchange(request);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->isError);
        EXPECT_EQ(answer->error, "the answer is larger than 9999 bytes");
        // A cut-off body must not be mistaken for a whole one, so nothing of it is handed on.
        EXPECT_TRUE(answer->body.empty());
    }
    for (const auto& entry : std::filesystem::directory_iterator(docs))
        EXPECT_EQ(entry.path().filename().string().find("big"), std::string::npos) << "download or temporary file left";
    auto fits = exchange({.url = server.baseUrl() + "/fits", .maxBytes = 10'000});
    ASSERT_TRUE(fits);
    EXPECT_FALSE(fits->isError) << fits->error;
    EXPECT_EQ(fits->body, big);
}

TEST_F(HttpTest, RedirectsAreFollowedOnlyToTheSameHost) {
    LoopbackServer elsewhere;  // "localhost" is another host name for the same machine
    const std::string otherHost = "http://localhost:" + std::to_string(elsewhere.port());
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(elsewhere.port());
    // Makes a handler that answers with a redirect. status and to are captured by value because
    // the handler runs long after this call has returned.
    auto moved = [](int status, std::string to) {
        return [status, to](const auto&) { return ScriptedAnswer{.status = status, .headers = {{"Location", to}}}; };
    };
    server.on("/old", moved(302, "/new"));
    server.on("/new", [](const testing_support::RecordedRequest& r) {
        return ScriptedAnswer{.body = r.method + " " + r.body};
    });
    // 303 asks for the new address with GET and without the body, while 307 repeats the method and
    // body unchanged. "/new" echoes both, so the difference shows in the answer.
    server.on("/posted", moved(303, "/new"));
    server.on("/kept", moved(307, "/new"));
    server.on("/port", moved(301, otherPort + "/there"));
    server.on("/away", moved(302, otherHost + "/there"));
    server.on("/loop", moved(302, "/loop"));
    elsewhere.setDefault({.body = "there"});

    auto body = [&](HttpRequest request) {
        auto answer = exchange(std::move(request));
        return !answer ? "no answer" : answer->isError ? "error: " + answer->error : answer->body;
    };
    // The echo is the method, a space and the body, and a GET has no body, hence the trailing
    // space.
    EXPECT_EQ(body({.url = server.baseUrl() + "/old"}), "GET ");
    EXPECT_EQ(body({.method = "POST", .url = server.baseUrl() + "/posted", .body = "a=1"}), "GET ");
    EXPECT_EQ(body({.method = "POST", .url = server.baseUrl() + "/kept", .body = "a=1"}), "POST a=1");
    EXPECT_EQ(body({.url = server.baseUrl() + "/port"}), "there");
    EXPECT_EQ(body({.url = server.baseUrl() + "/away"}), "error: refused a redirect to another host (localhost)");
    EXPECT_EQ(body({.url = server.baseUrl() + "/loop"}), "error: more than 5 redirects");
    // The one request came through "/port". The redirect to localhost was refused before anything
    // was sent there.
    EXPECT_EQ(elsewhere.requestCount(), 1u) << "only the same host's other port was reached";
}

TEST_F(HttpTest, TimerStartedByAnAnswerFiresWithinTheSameStep) {
    http.setOffline(true);  // answered (as an error) on the first poll
    double firedAt = -1;
    http.request({.url = server.baseUrl() + "/x"}, [&](const HttpResponse&) {
        engine::timer::performWithDelay(10, [&](int) { firedAt = rt.runtime->now(); });
    });
    rt.step(1000);
    // The answer comes at time 0 and starts a timer for 10. The step to 1000 must stop at 10 on
    // its way, so the callback sees its own due time and not the end of the step.
    EXPECT_EQ(firedAt, 10);
    EXPECT_EQ(rt.runtime->now(), 1000);
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
    server.setDefault({.body = "held", .hold = true});
    bool heldCalled = false;
    auto held = http.request({.url = server.baseUrl() + "/held"}, [&](const auto&) { heldCalled = true; });
    // Waits for the server to have the request, so that the cancel hits one truly under way.
    waitUntil(rt, [&] { return server.requestCount() == 1; });
    http.cancel(held);
    EXPECT_EQ(http.inFlight(), 0u);
    server.release();

    // Within one batch of answers, an earlier callback may cancel a later one and start another.
    std::vector<std::string> calls;
    // Declared first because the first callback captures it by reference. It is filled in below,
    // before the step that runs the callback.
    engine::RequestId second = 0;
    http.request({.url = "ftp://a"}, [&](const auto&) {
        calls.push_back("first");
        http.cancel(second);
        http.request({.url = "ftp://c"}, [&](const auto&) { calls.push_back("third"); });
    });
    second = http.request({.url = "ftp://b"}, [&](const auto&) { calls.push_back("second"); });
    rt.step(16);
    // "second" was cancelled while its answer was already due, and "third" was requested during
    // this poll, so it has to wait for the next one.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    rt.step(16);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    // Gives the released answer time to arrive, so that a callback wrongly kept would be caught.
    rt.step(300);
    EXPECT_FALSE(heldCalled);
}

}  // namespace
