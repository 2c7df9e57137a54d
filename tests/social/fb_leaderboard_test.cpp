// The level leaderboards against the companion server on 127.0.0.1: a new best reported
// once with its check fields, the strip with its two tabs, with and without a Facebook
// session, a free life sent from an entry; and what the strip makes of unsound answers.

#include "social/fb_leaderboard.h"

#include <gtest/gtest.h>

#include "core/score_check.h"
#include "lib/analytics.h"
#include "lib/screen.h"
#include "lib/string_extensions.h"
#include "lib/toast.h"
#include "meta/leaderboards.h"
#include "play/level_outcome_step.h"
#include "screens/popup_ready.h"
#include "screens/popup_result_quarn.h"
#include "social/fb_leaderboard_widget.h"
#include "social_fixture.h"

namespace {

using glimmerly::FbLeaderboard;
using glimmerly::FbLeaderboardWidget;
using glimmerly::LeaderboardEntry;
using nlohmann::json;
using social_test::kKit;
using social_test::kRobin;
using social_test::kSam;

constexpr const char* kLee = "100006";

// Plays the user's side through the game itself and other players' side through plain HTTP posts.
// As level 7 starts without scores, the global list holds just what a test has reported.
class LeaderboardTest : public social_test::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        app->popups->popOffAll();  // the title's Facebook invitation
        // Level 7: beyond the demo's scores, and no powerup is new there.
        catalogueOf(8);
        // Taken only after the catalogue has been replaced, since level 7 has to exist in it.
        app->currentLevel = app->level->getLevel(7);
    }

    engine::Group& view() { return t->runtime->scenes().current()->view(); }
    FbLeaderboardWidget& widget() { return *app->fbLeaderboardWidget; }
    // Finds the raw, still encoded value of a form field, or "" if it is absent. The leading "&"
    // keeps "r" from matching inside "&spr=", but it also means the first field of a body is not
    // found. For a last field the end is npos, and substr then takes the rest.
    std::string field(const std::string& body, const std::string& key) {
        auto at = body.find("&" + key + "=");
        if (at == std::string::npos) return "";
        at += key.size() + 2;
        return body.substr(at, body.find('&', at) - at);
    }

    // Another player's game reports a score, as the game does.
    void reportAs(const std::string& user, int level, std::int64_t points) {
        // Any number would do here, provided the same one is sent as r and used for both check
        // values.
        const std::int64_t r = 4242;
        httplib::Client client(server.baseUrl());
        auto reply = client.Post("/es/s/CP",
                                 "Command=Games_ReportScore&faid=" + std::string(social_test::kAppId) + "&fid=" + user +
                                     "&ftok=" + tokenOf(user) + "&level_id=L_" + std::to_string(level) +
                                     "&scorePoints=" + std::to_string(points) + "&scoreTime=0&stars=0&r=" +
                                     std::to_string(r) + "&spr=" + std::to_string(glimmerly::ScoreCheck::spr(points, r)) +
                                     "&str=" + std::to_string(glimmerly::ScoreCheck::str(0, r)),
                                 "application/x-www-form-urlencoded");
        // An ASSERT in a helper ends only the helper. The test runs on, with the failure recorded.
        ASSERT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no answer");
    }

    // A won play of the current level with that score as the play scene decides it: vouched
    // for, recorded by the outcome step, then shown.
    void win(double score) {
        glimmerly::LevelOutcomeStep step(*app);
        auto outcome = step.settle(*app->currentLevel, {true, score});
        // Uses the settled score and has to come before showResult, because a score that was not
        // vouched for is not reported.
        app->leaderboards->vouchForScore(glimmerly::levelId(*app->currentLevel), outcome.score);
        step.record(*app->currentLevel, outcome);
        app->popupResultQuarn->showResult(&view(), outcome, {}, {}, {});
    }

    // The level must be set before show, which takes no level of its own. With forceFetch the
    // strip asks the server even if the level is cached. The position is set by hand so that the
    // hearts and tabs lie where touches can reach them.
    std::shared_ptr<glimmerly::LeaderboardStrip> showStrip(bool forceFetch = false) {
        app->leaderboards->setLevelId("L_7");
        auto strip = app->leaderboards->show(view(), 1, forceFetch);
        strip->x = 160;
        strip->y = 480;
        return strip;
    }
};

TEST_F(LeaderboardTest, ABestScoreIsReportedOnceWithItsCheckAndTheStripShowsIt) {
    logIn();
    t->step(1500);  // past the login's welcome toasts
    win(150);
    ASSERT_TRUE(waitFor([&] { return count("Games_ReportScore") == 1; }));
    const std::string body = lastCommand("Games_ReportScore")->body;
    EXPECT_NE(body.find(std::string("&fid=") + kRobin), std::string::npos);
    // The underscore is percent-encoded on the way out, so L_7 travels as L%5F7.
    EXPECT_NE(body.find("&level_id=L%5F7&scorePoints=150&scoreTime=0&stars=0&r="), std::string::npos) << body;
    // The game picks r itself, so it is read back from the body and both check values are worked
    // out again from it.
    const auto r = std::stoll(field(body, "r"));
    EXPECT_EQ(field(body, "spr"), std::to_string(glimmerly::ScoreCheck::spr(150, r)));
    EXPECT_EQ(field(body, "str"), std::to_string(glimmerly::ScoreCheck::str(0, r)));

    // The answer's own toast, then the strip, fetched anew, with the player first.
    ASSERT_TRUE(waitFor([&] { return count("Games_GetLeaderboard") == 1 && widget().cached("L_7"); }));
    EXPECT_EQ(app->toast->snapshot()["color"], json({128, 255, 128}));
    // The list was fetched after the report, so the new 150 is already in it, under the full name.
    // The strip itself shows just the first word, "Robin".
    EXPECT_EQ(widget().cached("L_7")->global.front(), (LeaderboardEntry{kRobin, "Robin Marsh", 150}));
    ASSERT_TRUE(waitFor([&] { return shows("Robin") && shows("150"); }));
    EXPECT_TRUE(reachable("tab_global") && reachable("tab_friends"));
    EXPECT_FALSE(reachable("heart_1")) << "no heart for the player's own entry";

    // A lower score the same stars: nothing reported, the strip fetched again at once.
    app->popups->popOffAll();
    // 120 is below the best of 150, so there is nothing to report and no upload to wait for before
    // the fetch.
    win(120);
    ASSERT_TRUE(waitFor([&] { return count("Games_GetLeaderboard") == 2; }));
    // Gives a mistaken second report time to reach the server before the count is checked.
    t->step(500);
    EXPECT_EQ(count("Games_ReportScore"), 1);

    // A report nobody vouched for never leaves; one without a level id leaves out the field.
    app->fbLeaderboard->reportScore("L_7", 99999, 0, 0, nullptr);
    // The empty level id has to be vouched for like any other, or this report would be held back
    // as well.
    app->fbLeaderboard->vouchForScore("", 10);
    app->fbLeaderboard->reportScore("", 10, 1.2345, 0, nullptr);
    // The count goes from 1 to 2 although two reports were made, and the body below carries 10
    // points, so the 99999 was not sent.
    ASSERT_TRUE(waitFor([&] { return count("Games_ReportScore") == 2; }));
    const std::string bare = lastCommand("Games_ReportScore")->body;
    EXPECT_EQ(bare.find("level_id"), std::string::npos);
    // 1.2345 seconds are 1234.5 milliseconds, sent as 1235.
    EXPECT_NE(bare.find("&scorePoints=10&scoreTime=1235&"), std::string::npos) << "milliseconds, rounded half up";
    ASSERT_TRUE(waitFor([&] { return app->toast->snapshot()["text"] == "Score upload failed"; }));
}

TEST_F(LeaderboardTest, TheFriendsTabWithoutASessionConnectsFirstAndIsKeptForTheNextStrip) {
    // Gives Kit a score on a level where Sam and the player have none, so that the two tabs will
    // differ.
    reportAs(kKit, 7, 300);
    app->popupReady->show(&view());
    t->step(1200);  // the strip slides in
    EXPECT_TRUE(reachable("connect_button"));
    EXPECT_FALSE(shows("Fetching leaderboard..."));
    EXPECT_EQ(count("Games_GetLeaderboard"), 0) << "nothing to fetch for yet";
    ASSERT_TRUE(tap("tab_friends"));
    EXPECT_EQ(widget().selectedTab(), FbLeaderboardWidget::kFriendsTab);

    ASSERT_TRUE(tap("connect_button"));
    ASSERT_TRUE(waitFor([&] { return alertOpen("Log in with Facebook"); }));
    press(2);
    ASSERT_TRUE(waitFor([&] { return shows("Kit") && shows("Sam"); }));
    EXPECT_FALSE(reachable("connect_button"));
    const auto& friends = widget().cached("L_7")->friends;
    // Unlike the global list, this one includes friends without a score on the level: only Kit has
    // reported here.
    ASSERT_EQ(friends.size(), 3u) << "the player and the two friends who play";
    EXPECT_EQ(friends[0], (LeaderboardEntry{kKit, "Kit Alder", 300}));
    EXPECT_TRUE(reachable("heart_1"));
    // Sam and the player have no points, and their order is left open. The inequality holds when
    // exactly one of the two places has a heart.
    EXPECT_NE(reachable("heart_2"), reachable("heart_3")) << "a heart for Sam, none for the player";

    // The global tab lists only who reported; back on friends, the next strip opens there
    // from the cache, without a fetch.
    ASSERT_TRUE(tap("tab_global"));
    EXPECT_FALSE(shows("Sam"));
    ASSERT_TRUE(tap("tab_friends"));
    app->popups->popOffAll();
    // Counted before the second strip opens, so that any fetch it makes shows up as a difference.
    const int fetches = count("Games_GetLeaderboard");
    app->popupReady->show(&view());
    t->step(1200);
    EXPECT_EQ(widget().selectedTab(), FbLeaderboardWidget::kFriendsTab);
    EXPECT_TRUE(shows("Sam"));
    EXPECT_EQ(count("Games_GetLeaderboard"), fetches);
}

TEST_F(LeaderboardTest, AHeartSendsAFreeLifeUnlessItsTouchScrolledTheStrip) {
    // Falling scores fix the order: Kit is entry 1, Sam entry 2 and Lee entry 3, and the hearts
    // are numbered the same way. The player has no score yet and so is not in the global list.
    for (auto [user, points] : {std::pair{kKit, 400}, std::pair{kSam, 300}, std::pair{kLee, 200}}) {
        reportAs(user, 7, points);
    }
    logIn();
    auto first = showStrip(true);
    ASSERT_TRUE(waitFor([&] { return shows("Lee"); }));
    const auto& global = widget().cached("L_7")->global;
    ASSERT_EQ(global.size(), 3u);
    EXPECT_EQ(global[0].uid, kKit);

    ASSERT_TRUE(tap("heart_2"));  // Sam
    // The tap only starts the heart's movement; the dialog opens when that is over.
    EXPECT_FALSE(alertOpen("Send a free life!")) << "once the heart is back";
    ASSERT_TRUE(waitFor([&] { return alertOpen("Send a free life!"); }));
    EXPECT_NE(alerts().back().message.find("To: Sam Fenwick"), std::string::npos);
    press(2);
    ASSERT_TRUE(waitFor([&] { return openRequests(kSam).size() == 1; }));
    // A gift is stored as "send.life", which sets it apart from the "request.life" of someone
    // asking for one.
    EXPECT_EQ(openRequests(kSam)[0]["data"], "send.life");
    const auto& events = app->analytics->logged();
    EXPECT_NE(std::find(events.begin(), events.end(), "Send Life from Leaderboard"), events.end());

    // A drag that begins on a heart scrolls the strip and sends nothing. Four entries are
    // wider than the strip.
    reportAs(kRobin, 7, 100);
    // Closed first, so that a search for heart_3 can only find the new strip's control.
    first->close();
    showStrip(true);
    // The cache shows that the four entries have arrived, and the heart that they are drawn and
    // can be touched.
    ASSERT_TRUE(waitFor([&] { return widget().cached("L_7")->global.size() == 4 && reachable("heart_3"); }));
    auto heart = glimmerly::findControl(*app, "heart_3")->centre();
    t->runtime->dispatchTouch(engine::TouchPhase::began, heart.x, heart.y);
    // Six moves of 8 to the left make 48 in all, sideways because the strip scrolls horizontally.
    for (int i = 1; i <= 6; ++i) {
        t->step(16);
        t->runtime->dispatchTouch(engine::TouchPhase::moved, heart.x - 8 * i, heart.y);
    }
    t->runtime->dispatchTouch(engine::TouchPhase::ended, heart.x - 48, heart.y);
    // Leaves time for a dialog to open, since after a real tap it does not come at once either.
    t->step(600);
    EXPECT_TRUE(alerts().empty());
}

// What the strip and the report make of answers the real server does not give.
class LeaderboardAnswersTest : public social_test::ScriptedPeerTest {
protected:
    void SetUp() override {
        ScriptedPeerTest::SetUp();
        app->popups->popOffAll();
        // A catalogue of one level is enough: the tests here work with L_1 alone.
        app->catalogueLoader->buildGiven(json::array({{{"name", "Meadow"}, {"columns", 6}, {"rows", 6},
                                                       {"star_thresholds", {100, 200, 300}}}}));
        app->currentLevel = app->level->getLevel(1);
    }
    bool waitFor(const std::function<bool()>& condition) {
        return testing_support::waitUntil(*t->runtime, condition);
    }
    // The texts on screen at their drawn sizes.
    std::map<std::string, float> shown() {
        // Keyed by the text, so a text drawn twice appears once, with the size of the later one.
        std::map<std::string, float> texts;
        for (const auto& text : glimmerly::textsSnapshot(*app)) texts[text["text"]] = text["size"];
        return texts;
    }
};

TEST_F(LeaderboardAnswersTest, AServersToastIsShownCleanCutShortAndWithinTheScreen) {
    // The message carries a control character, a line break and 10000 letters, to test cleaning
    // and cutting together.
    answer(json({{"status", 0}, {"toastMessage", "New\u0007 best\n " + std::string(10000, 'x')}, {"toastMessageTime", 3000}})
               .dump());
    // Without this the report would not leave, and the scripted answer would never be read.
    app->fbLeaderboard->vouchForScore("L_1", 150);
    app->fbLeaderboard->reportScore("L_1", 150, 0, 0, nullptr);
    ASSERT_TRUE(waitFor([&] { return app->toast->text().starts_with("New best "); }));
    // The limit is on characters, not bytes. The width on screen is checked separately because a
    // short text can still be too wide.
    EXPECT_LE(glimmerly::characterCount(app->toast->text()), FbLeaderboard::kMaxToastLength);
    EXPECT_LE(app->toast->group()->contentBounds().width(), app->screen->screenWidth);
}

TEST_F(LeaderboardAnswersTest, ANameIsItsFirstWordAtAReadableSizeCutToFit) {
    // Three names for three rules: a first word too wide for its place, leading spaces before
    // "Sam", and nothing but spaces.
    answer(json({{"status", 0},
                 {"level_id", "L_1"},
                 {"global",
                  {{{"UID", "100002"}, {"Name", std::string(60, 'W') + " Alder"}, {"ScorePoints", 30}},
                   {{"UID", "100003"}, {"Name", "   Sam Fenwick"}, {"ScorePoints", 20}},
                   {{"UID", "100004"}, {"Name", "    "}, {"ScorePoints", 10}}}}})
               .dump());
    app->leaderboards->setLevelId("L_1");
    auto strip = app->leaderboards->show(t->runtime->scenes().current()->view(), 1, true);
    strip->x = 160;
    strip->y = 480;
    // Waits for Sam because that text is known exactly; how much of the long name is drawn is not.
    ASSERT_TRUE(waitFor([&] { return shown().contains("Sam"); }));
    EXPECT_EQ(app->fbLeaderboardWidget->cached("L_1")->global.size(), 2u) << "a name of spaces is none";
    const auto texts = shown();
    auto cut = std::find_if(texts.begin(), texts.end(), [](const auto& text) { return text.first.starts_with("WW"); });
    ASSERT_NE(cut, texts.end());
    EXPECT_TRUE(cut->first.ends_with("\u2026"));
    EXPECT_GE(cut->second, 10.0f) << "still readable";
}

TEST_F(LeaderboardAnswersTest, AnAnswerForAnotherLevelThanAskedIsLeftOutWithOneShortLine) {
    // The entries themselves are sound, so the echoed level id is the one thing that can get the
    // answer refused.
    const json entries = {{{"UID", "100002"}, {"Name", "Kit"}, {"ScorePoints", 30}}};
    // An overlong string, another level's id, a number and a null: each differs from the L_1 asked
    // for.
    for (const json& echoed : {json(std::string(15000, 'L')), json("L_2"), json(1), json(nullptr)}) {
        SCOPED_TRACE(echoed.dump().substr(0, 20));
        answer(json({{"status", 0}, {"currenttime", 1800000000}, {"level_id", echoed}, {"global", entries}}).dump());
        auto& leaderboard = *app->fbLeaderboard;
        // The level and the callback are state on the shared leaderboard object and have to be set
        // before getLeaderboard, which takes no arguments.
        leaderboard.levelId = "L_1";
        bool called = false;
        // An empty board is how a refusal is reported, so the separate flag is needed to tell it
        // from a callback that has not run.
        std::optional<glimmerly::Leaderboard> got;
        leaderboard.callbackGetLeaderboard = [&](const std::optional<glimmerly::Leaderboard>& board) {
            called = true;
            got = board;
        };
        testing::internal::CaptureStderr();
        leaderboard.getLeaderboard();
        const bool answered = waitFor([&] { return called; });
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answered);
        EXPECT_FALSE(got) << "nothing of it is taken";
        EXPECT_EQ(leaderboard.levelId, "L_1");
        // The refused answer carried this time, so finding it here would mean that part of the
        // answer had been taken.
        EXPECT_NE(leaderboard.currenttime, 1800000000);
        const auto line = said.find("leaderboard: an answer for ");
        ASSERT_NE(line, std::string::npos) << said;
        // Holds for the echoed id of 15000 letters too, so the id cannot be written out whole.
        EXPECT_LT(said.find('\n', line) - line, 200u) << "cut";
        EXPECT_EQ(said.find("leaderboard: an answer for ", line + 1), std::string::npos) << "one line";
    }

    // The level asked for, echoed, is taken.
    answer(json({{"status", 0}, {"level_id", "L_1"}, {"global", entries}}).dump());
    app->fbLeaderboard->levelId = "L_1";
    std::optional<glimmerly::Leaderboard> got;
    app->fbLeaderboard->callbackGetLeaderboard = [&](const std::optional<glimmerly::Leaderboard>& board) { got = board; };
    app->fbLeaderboard->getLeaderboard();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->levelId, "L_1");
    EXPECT_EQ(got->global.size(), 1u);
}

TEST(LeaderboardOffline, AFetchThatFailsOnTheWaySaysWhy) {
    glimmerly::AppOptions options;
    options.server = testing_support::LoopbackServer::refusingUrl();
    testing_support::TestApp t(options);
    // A fetch needs a session, and with no server to log in to, one is laid down by hand: the
    // token in the credential store, the user id and login count in the save file. The relaunch
    // then starts with both in place.
    t.runtime->credentials().store(glimmerly::FbUtils::kTokenKey, "TOKEN");
    t.app->start();
    t.app->saver->save({{"fb_id", social_test::kRobin}, {"fbNumLogin", 1}}, glimmerly::FbUtils::kSaveFile);
    t.relaunch();
    auto& leaderboard = *t.app->fbLeaderboard;
    leaderboard.levelId = "L_1";
    bool called = false;
    leaderboard.callbackGetLeaderboard = [&](const std::optional<glimmerly::Leaderboard>& board) {
        called = true;
        EXPECT_FALSE(board);
    };
    testing::internal::CaptureStderr();
    leaderboard.getLeaderboard();
    const bool answered = testing_support::waitUntil(*t.runtime, [&] { return called; });
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered);
    const std::string failed = "leaderboard: the fetch of L_1 failed: ";
    const auto line = said.find(failed);
    ASSERT_NE(line, std::string::npos) << said;
    // The reason is what follows the fixed text up to the end of the line, so its length is the
    // newline's position less the line's start and the length of that text.
    const auto reason = said.substr(line + failed.size(), said.find('\n', line) - line - failed.size());
    EXPECT_FALSE(reason.empty()) << "the transport's reason";
}

TEST(LeaderboardEntries, OnlySoundEntriesAreKeptCutToFit) {
    const std::string longName(10000, 'a');
    // Three of the nine are kept. Dropped are the one without an id, the second 100002 (the first
    // wins), the negative score, the id that is a path, the name made only of control characters,
    // and the plain string.
    json list = json::array({
        {{"UID", "100002"}, {"Name", "Kit Alder"}, {"ScorePoints", 500}},
        {{"Name", "No Id"}, {"ScorePoints", 400}},
        {{"UID", "100003"}, {"Name", "Sam\u0007 Fen\nwick"}, {"ScorePoints", 300}},
        {{"UID", "100002"}, {"Name", "Kit Again"}, {"ScorePoints", 250}},
        {{"UID", "100004"}, {"Name", "Jo"}, {"ScorePoints", -5}},
        {{"UID", 100005}, {"Name", longName}},
        {{"UID", "../100006"}, {"Name", "Lee"}, {"ScorePoints", 1}},
        {{"UID", "100007"}, {"Name", "\u0001\u0002"}, {"ScorePoints", 1}},
        "junk",
    });
    const auto kept = FbLeaderboard::readEntries(list, "test");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], (LeaderboardEntry{"100002", "Kit Alder", 500}));
    // Control characters are removed without a space in their place, so "Fen\nwick" closes up to
    // "Fenwick".
    EXPECT_EQ(kept[1], (LeaderboardEntry{"100003", "Sam Fenwick", 300}));
    // The id was given as a number and is kept as its text.
    EXPECT_EQ(kept[2].uid, "100005");
    EXPECT_EQ(kept[2].name, std::string(FbLeaderboard::kMaxNameLength, 'a'));
    EXPECT_EQ(kept[2].scorePoints, 0) << "no points given";

    json many = json::array();
    // 100000 sound entries with distinct ids, so the cap is the only thing that can shorten the
    // list.
    for (int i = 0; i < 100000; ++i) many.push_back({{"UID", std::to_string(200000 + i)}, {"Name", "P"}, {"ScorePoints", i}});
    EXPECT_EQ(FbLeaderboard::readEntries(many, "test").size(), FbLeaderboard::kMaxEntries);
    // A string or a null in place of the list gives no entries and does not throw.
    EXPECT_TRUE(FbLeaderboard::readEntries(json("nonsense"), "test").empty());
    EXPECT_TRUE(FbLeaderboard::readEntries(json(), "test").empty());
}

}  // namespace
