// The catalogue loader's own promises: every call completes once, whatever comes late or
// overlaps; a broken catalogue never replaces the one in memory, and says which level is
// broken and why.

#include "meta/catalogue_loader.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "lib/saver.h"
#include "meta/level.h"
#include "support/loopback_server.h"
#include "support/test_app.h"

namespace {

using nlohmann::json;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;
using testing_support::waitUntil;

constexpr const char* kPath = "/glimmerly/master.jsp";

// A level the loader accepts; the tests break a catalogue by adding a bad field to it or by
// leaving fields out.
json levelNamed(const std::string& name) {
    return {{"name", name}, {"columns", 6}, {"rows", 6}, {"star_thresholds", {1, 2, 3}}};
}

class CatalogueLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.app->start();
        ASSERT_TRUE(waitUntil(*t.runtime, [&] { return t.runtime->scenes().currentName() == "scene_title"; }));
    }

    static glimmerly::AppOptions options(const std::string& server) {
        glimmerly::AppOptions o;
        o.server = server;
        return o;
    }
    // Replaces the scripted answer for requests that come after it. The answer is captured by
    // copy, since the handler runs after this call has returned.
    void answer(ScriptedAnswer a) { server.on(kPath, [a](const auto&) { return a; }); }
    glimmerly::CatalogueLoader& loader() { return *t.app->catalogueLoader; }
    std::string source() { return loader().snapshot().value("source", ""); }

    // Declared before the app, which takes its address from baseUrl(), and so also destroyed after
    // it.
    LoopbackServer server;
    testing_support::TestApp t{options(server.baseUrl())};
    int done = 0;
};

TEST_F(CatalogueLoaderTest, ABrokenEntryFailsTheFetchWithItsPlaceAndName) {
    json levels = {levelNamed("Meadow"), levelNamed("Windy Hill")};
    // Index 1 is reported as level 2, and the 9 at index 1 as entry 2: the log counts from one.
    levels[1]["colors"] = {1, 9};
    answer({.body = json({{"levels", levels}}).dump()});
    testing::internal::CaptureStderr();
    loader().loadLevels("master", [&] { ++done; });
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return done == 1; }));
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("level server: level 2 \"Windy Hill\": \"colors\" entry 2 is 9"), std::string::npos)
        << console;
    EXPECT_EQ(source(), "package");
    EXPECT_FALSE(t.app->saver->load(glimmerly::CatalogueLoader::kCacheFile));
}

TEST_F(CatalogueLoaderTest, ManyBrokenEntriesLogTheFirstProblemsAndHowManyMore) {
    answer({.body = json({{"levels", json::array_t(1000, json::object())}}).dump()});
    testing::internal::CaptureStderr();
    loader().loadLevels("master", [&] { ++done; });
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return done == 1; }));
    const std::string console = testing::internal::GetCapturedStderr();
    std::size_t problemLines = 0;
    // The search goes on one character past the start of each match. The closing "and ... more
    // problems" line has no "level " after the prefix, so it is not counted.
    for (std::size_t at = 0; (at = console.find("level server: level ", at)) != std::string::npos; ++at) ++problemLines;
    EXPECT_EQ(problemLines, glimmerly::kProblemsInFull) << console;
    // An empty object lacks the four fields levelNamed sets, which makes 4000 problems for 1000 of
    // them; with 20 written out, 3980 remain. The number is fixed in the text, so it has to follow
    // a change of kProblemsInFull.
    EXPECT_NE(console.find("level server: and 3980 more problems\n"), std::string::npos) << console;
    EXPECT_EQ(source(), "package");
}

TEST_F(CatalogueLoaderTest, ABrokenCacheLeavesThePackageToServe) {
    // One sound level and one without a board: the bad entry spoils the whole cache, so not even
    // "Cached" may be served when the server fails too.
    t.app->saver->save(json::array({levelNamed("Cached"), {{"name", "No board"}}}), glimmerly::CatalogueLoader::kCacheFile);
    answer({.status = 500, .body = "{}"});
    loader().loadLevels("master", [&] { ++done; });
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return done == 1; }));
    EXPECT_EQ(source(), "package");
    EXPECT_NE(t.app->level->getLevel(1)->name, "Cached");
}

TEST_F(CatalogueLoaderTest, APressDuringAFetchSupersedesItAndEachCallCompletesOnce) {
    // The held answer keeps the first fetch open until release(), by which time the second has put
    // its catalogue in memory. The late answer must neither replace "Second" nor run the first
    // callback, and neither may the time limits that pass in the 6000 ms.
    answer({.body = json({{"levels", {levelNamed("First")}}}).dump(), .hold = true});
    int first = 0, second = 0;
    loader().loadLevels("master", [&] { ++first; });
    t.step(100);
    answer({.body = json({{"levels", {levelNamed("Second")}}}).dump()});
    loader().loadLevels("master", [&] { ++second; });
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return second == 1; }));
    server.release();  // the first fetch's answer, late
    ASSERT_TRUE(waitUntil(*t.runtime, [&] { return t.runtime->http().inFlight() == 0; }));
    t.step(6000);  // past both time limits
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(t.app->level->getLevel(1)->name, "Second");
    EXPECT_EQ(source(), "server");
}

}  // namespace
