/*
 * Drives the file loader and the language table built on it through a started app and a loopback
 * server. A fetch asks the server under /quarn/, keeps a good answer as a document on the device,
 * and hands text and source to a callback; a fresh copy, a failure or a timeout is answered from
 * the device instead. Time is virtual and moves only when a test steps the runtime or waits, so
 * answers must be waited for before they are checked. The language tests start the app themselves,
 * because the table is fetched during start.
 */
#include "lib/smart_file_loader.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "lib/language.h"
#include "lib/log.h"
#include "lib/saver.h"
#include "lib/toast.h"
#include "support/loopback_server.h"
#include "support/test_app.h"

using glimmerly::SmartFileLoader;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;
using testing_support::TestApp;
using testing_support::waitUntil;

namespace {

// One run of a callback. The source starts at -1 so that an unset one stands out.
struct Call {
    std::optional<std::string> text;
    int source = -1;
};

class SmartFileLoaderTest : public ::testing::Test {
protected:
    static glimmerly::AppOptions options(const std::string& server) {
        glimmerly::AppOptions o;
        o.server = server;
        return o;
    }
    void SetUp() override {
        // Gives requests made during start, for which a test sets no answer, an empty JSON object.
        server.setDefault({.body = "{}"});
        t.app->start();
        t.step(100);
    }
    // The callback refers to the caller's vector, which must outlive any answer still to come.
    SmartFileLoader::Callback into(std::vector<Call>& calls) {
        return [&calls](const std::optional<std::string>& text, int source) { calls.push_back({text, source}); };
    }
    std::size_t fetches(const std::string& name) {
        std::size_t n = 0;
        // Adds the comparison as 0 or 1, so this counts requests that reached the server, whatever
        // became of their answers.
        for (const auto& r : server.requests()) n += r.path == "/quarn/" + name;
        return n;
    }
    SmartFileLoader& loader() { return *t.app->smartFileLoader; }

    // Declared before the app because the app's options need its address. Members are destroyed in
    // reverse, so the app goes first, while the server still runs.
    LoopbackServer server;
    TestApp t{options(server.baseUrl())};
};

TEST_F(SmartFileLoaderTest, SecondFetchWhileOneRunsGetsNothingAndThenTheFirstsResult) {
    server.on("/quarn/news.jsp", [](const auto&) { return ScriptedAnswer{.body = "fresh", .delayMs = 50}; });
    std::vector<Call> first, second;
    loader().loadFromServer("news.jsp", 60, std::nullopt, into(first));
    loader().loadFromServer("news.jsp", 60, std::nullopt, into(second));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, std::nullopt);
    EXPECT_EQ(second[0].source, SmartFileLoader::kSourceNone);
    EXPECT_EQ(t.app->toast->snapshot()["text"], "ERROR: news.jsp loading already in progress.");

    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return second.size() == 2; }));
    // The later callback takes the place of the earlier one, so the single download answers only
    // the second caller: at once with nothing, then with the text.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second[1].text, "fresh");
    EXPECT_EQ(second[1].source, SmartFileLoader::kSourceServer);
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "");
    EXPECT_EQ(request.header("Accept-Language"), "en-US");

    // Within the time-to-live the device's copy answers without the network.
    std::vector<Call> third;
    loader().loadFromServer("news.jsp", 1, std::nullopt, into(third));
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].text, "fresh");
    EXPECT_EQ(third[0].source, SmartFileLoader::kSourceLocalOrDisk);
    EXPECT_EQ(fetches("news.jsp"), 1u);

    // 61 seconds outlast both the 60 given with the download and the 1 given since, so the next
    // call must fetch again.
    t.runtime->advanceWall(61);
    loader().loadFromServer("news.jsp", 60, std::nullopt, into(third));
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return third.size() == 2; }));
    EXPECT_EQ(fetches("news.jsp"), 2u);
}

TEST_F(SmartFileLoaderTest, FailedDownloadKeepsTheCopyAndStartsNoTimeToLive) {
    ASSERT_TRUE(t.runtime->files().writeDocument("news.jsp", "kept"));
    server.on("/quarn/news.jsp", [](const auto&) { return ScriptedAnswer{.status = 500, .body = "oops"}; });
    std::vector<Call> calls;
    loader().loadFromServer("news.jsp", 600, std::string("Loading news"), into(calls));
    EXPECT_EQ(t.app->toast->snapshot()["text"], "Loading news");
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return calls.size() == 1; }));
    EXPECT_EQ(calls[0].text, "kept");
    // The source tells that the server answered, not where the text came from: on status 500 the
    // text is the device's copy.
    EXPECT_EQ(calls[0].source, SmartFileLoader::kSourceServer);
    loader().loadFromServer("news.jsp", 600, std::nullopt, into(calls));
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return calls.size() == 2; }));
    // No time has been added to the wall clock and 600 seconds were allowed, yet the server is
    // asked again, since only a good download starts the time-to-live.
    EXPECT_EQ(fetches("news.jsp"), 2u);
}

TEST_F(SmartFileLoaderTest, NoAnswerWithinTheLimitGivesTheDevicesCopy) {
    server.on("/quarn/news.jsp", [](const auto&) { return ScriptedAnswer{.body = "late", .hold = true}; });
    std::vector<Call> calls;
    // Nothing can answer before release(), so virtual time need not wait for real time.
    t.runtime->paceNetwork = false;
    loader().loadFromServer("news.jsp", 600, std::nullopt, into(calls));
    // The limit lies between 7.9 and 8.1 seconds of virtual time: nothing is told after the first
    // step, and the callback has run after the second.
    t.step(7900);
    EXPECT_TRUE(calls.empty());
    t.step(200);
    ASSERT_EQ(calls.size(), 1u);
    // There is no device copy yet, so the text is empty although the source names the device.
    EXPECT_EQ(calls[0].text, std::nullopt);
    EXPECT_EQ(calls[0].source, SmartFileLoader::kSourceLocalOrDisk);

    t.runtime->paceNetwork = true;
    server.release();
    // The late answer is still kept as a document for the next call. The extra step after it gives
    // a second callback the chance to show up, and none may.
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return t.runtime->files().documentExists("news.jsp"); }));
    t.step(100);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SmartFileLoaderTest, PackageAndDeviceCopies) {
    EXPECT_EQ(loader().loadFileLocal("no-such.jsp"), std::nullopt);
    EXPECT_TRUE(loader().loadFileLocal("language.jsp"));
    EXPECT_TRUE(loader().loadFileFromDiskOrLocal("language.jsp", true));
    ASSERT_TRUE(t.runtime->files().writeDocument("mine.jsp", "x"));
    EXPECT_EQ(loader().loadFileFromDiskOrLocal("mine.jsp", false), "x");
    EXPECT_EQ(loader().loadFileFromDiskOrLocal("other.jsp", false), std::nullopt);
}

class LanguageTest : public SmartFileLoaderTest {
protected:
    // Left empty so that launch can set the served table before the app starts; the base fixture
    // would already have fetched the default answer.
    void SetUp() override {}
    void launch(ScriptedAnswer table) {
        server.on("/quarn/language.jsp", [table](const auto&) { return table; });
        t.app->start();
        ASSERT_TRUE(waitUntil(*t.runtime, [&] { return fetches("language.jsp") == 1; }));
        // The server counts a request when it arrives, before the app has its answer, so some
        // steps are needed for the table to be taken in.
        t.step(100);
    }
};

TEST_F(LanguageTest, ServerTableAndFallbacks) {
    launch({.body = R"({"hello": {"en": "Hello", "fr": "Bonjour"}, "bye": {"de": "Tschuss"}})"});
    auto& language = *t.app->language;
    EXPECT_EQ(language.get("hello", std::string("fr")), "Bonjour");
    // A language without an entry falls back to English. With no English either, as for "bye" in
    // French, the key itself is returned.
    EXPECT_EQ(language.get("hello", std::string("it")), "Hello");
    EXPECT_EQ(language.get("bye", std::string("fr")), "bye");
    EXPECT_EQ(language.get("missing"), "missing");
    auto record = glimmerly::Saver(*t.app).load("language.txt");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["languageWhenInstalled"], t.app->device.language);
    EXPECT_EQ((*record)["lastLanguage"], t.app->device.language);
}

TEST_F(LanguageTest, BrokenServerTableIsIgnoredAndSaysSo) {
    launch({.body = "{broken"});
    // The translation cannot come from the broken answer, so the app still uses a table it had
    // before.
    EXPECT_EQ(t.app->language->get("Initializing...", std::string("fr")), "Chargement...");
    bool shown = false;
    for (const auto& label : t.app->log->snapshot()) shown |= label["text"] == "language.jsp from server is broken";
    EXPECT_TRUE(shown);
}

// An error page or an endless answer must never be written over the good copy that
// is read at every start.
TEST_F(LanguageTest, AServedTableThatIsNoTableOrTooLargeLeavesTheDevicesCopy) {
    const std::string good = R"({"hello": {"en": "Hello from the device"}})";
    for (const ScriptedAnswer& served : {
             ScriptedAnswer{.body = "<html><body>Service unavailable</body></html>", .contentType = "text/html"},
             ScriptedAnswer{.body = std::string(9 << 20, ' '), .chunked = true},
         }) {
        SCOPED_TRACE(served.body.substr(0, 20));
        TestApp app{options(server.baseUrl())};
        // Written before start, which reads the device's copy and fetches the new table.
        ASSERT_TRUE(app.runtime->files().writeDocument("language.jsp", good));
        server.on("/quarn/language.jsp", [served](const auto&) { return served; });
        // Both rounds share one server, so its count goes on from the round before, and the wait
        // looks for one more.
        const std::size_t before = fetches("language.jsp");
        app.app->start();
        ASSERT_TRUE(waitUntil(*app.runtime, [&] {
            // The request is counted while its long body may still be under way. Without the check
            // for requests in flight, the copy could be compared before the answer had a chance to
            // replace it.
            return fetches("language.jsp") == before + 1 && app.runtime->http().inFlight() == 0;
        }));
        app.step(100);
        EXPECT_EQ(app.runtime->files().readDocument("language.jsp"), good);
        EXPECT_EQ(app.app->language->get("hello", std::string("en")), "Hello from the device");
    }
}

}  // namespace
