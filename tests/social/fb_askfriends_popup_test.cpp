/*
 * Drives the friend chooser through a running app, tapping its controls by name and reading back
 * its table, its ticks and the recipient string it builds. The friends come either from a real
 * login or from a list saved straight into the friends module, which counts as fresh and opens the
 * chooser at once. Whoever opens the chooser hands it a callback, and the ask button is what runs
 * it, so the tests watch that callback to tell asking from mere scrolling or ticking. The
 * remaining cases cover a long list, a name too wide for its row, and no friends at all.
 */
#include <gtest/gtest.h>

#include <set>

#include "lib/toast.h"
#include "meta/friend_requests.h"
#include "social/fb_askfriends_popup.h"
#include "social/fb_friends.h"
#include "social_fixture.h"

namespace social_test {

namespace {

using nlohmann::json;

class ChooserTest : public SocialTest {
protected:
    // Open, and grown in: a finger then finds the controls where they stay.
    bool waitForChooser() {
        // A chooser that never opens gives false instead of a failure here, so callers wrap this
        // in ASSERT_TRUE and stop before they look for controls.
        if (!waitFor([&] { return topPopupIs("fb_askfriends_popup"); })) return false;
        t->step(400);
        return true;
    }
    engine::TableView& list() { return *app->fbAskfriendsPopup->list(); }
};

TEST_F(ChooserTest, AnAskLogsInFirstListsFriendsWhoPlayFirstAndSendsToTheTickedOnes) {
    // Starts at -1 so that the later wait for asked >= 0 can tell "no answer yet" from an answer
    // of nobody asked.
    int asked = -1;
    app->friendRequests->askFriends(nullptr, glimmerly::kAskForLife, [&](int n) { asked = n; });
    ASSERT_TRUE(waitFor([&] { return alertOpen("Log in with Facebook"); }));
    press(2);
    ASSERT_TRUE(waitForChooser());
    EXPECT_TRUE(app->toast->snapshot().is_null()) << "\"Loading friends...\" is gone";

    const auto& listed = app->fbAskfriendsPopup->friendsTable();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].name, "Kit Alder");
    EXPECT_EQ(listed[1].name, "Sam Fenwick");
    EXPECT_FALSE(listed[2].installed);
    EXPECT_FALSE(listed[3].installed);
    // Every friend starts ticked, and the ids are joined by commas in table order. The last two
    // are read from the table because the test only requires that those without the game come
    // after the players.
    EXPECT_EQ(app->fbAskfriendsPopup->generateToParameter(), "100002,100003," + listed[2].id + "," + listed[3].id);
    EXPECT_TRUE(shows("Kit Alder"));

    // Control names count from 1 and the status list from 0, so checkbox_2 is entry 1, Sam.
    ASSERT_TRUE(tap("checkbox_2"));
    EXPECT_EQ(app->fbAskfriendsPopup->friendsTableCheckStatus()[1], false);
    EXPECT_FLOAT_EQ(glimmerly::findControl(*app, "checkbox_2")->object->alpha, 0.33f);
    ASSERT_TRUE(tap("checkbox_3"));
    ASSERT_TRUE(tap("checkbox_4"));
    // With boxes 2, 3 and 4 unticked only Kit's id is left, and no comma remains.
    EXPECT_EQ(app->fbAskfriendsPopup->generateToParameter(), kKit);

    ASSERT_TRUE(tap("ask_button"));
    EXPECT_FALSE(app->fbAskfriendsPopup->isOpen());
    // The chooser closes within the tap, but the request dialog comes later, so it has to be
    // waited for.
    ASSERT_TRUE(waitFor([&] { return alertOpen("Request a free life"); }));
    EXPECT_NE(alerts().back().message.find("Can you please send me a free life?"), std::string::npos);
    EXPECT_NE(alerts().back().message.find("To: Kit Alder"), std::string::npos);
    press(2);
    ASSERT_TRUE(waitFor([&] { return asked >= 0; }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(openRequests(kKit).size(), 1u);
    EXPECT_EQ(openRequests(kKit)[0]["data"], "request.life");
}

TEST_F(ChooserTest, FiftyOfManyFriendsAreListedAndTheListScrollsAlsoFromACheckbox) {
    json many = json::array();
    for (int i = 1; i <= 120; ++i) {
        // Every twelfth friend plays: numbers 12, 24 and so on to 120, which makes ten players.
        many.push_back({{"id", std::to_string(200000 + i)}, {"name", "Friend " + std::to_string(i)},
                        {"installed", i % 12 == 0}});
    }
    app->fbFriends->saveAllFriends(many);
    bool asked = false;
    app->fbAskfriendsPopup->askFriends(nullptr, [&] { asked = true; });
    ASSERT_TRUE(topPopupIs("fb_askfriends_popup")) << "a fresh list opens at once";
    t->step(400);
    const auto& listed = app->fbAskfriendsPopup->friendsTable();
    ASSERT_EQ(listed.size(), 50u);
    // All ten players fill the first rows in their given order, from 200012 at i = 0 to 200120 at
    // i = 9. The other 40 rows go to friends without the game.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(listed[i].id, std::to_string(200000 + 12 * (i + 1))) << i;
    std::set<std::string> ids;
    for (const auto& f : listed) ids.insert(f.id);
    EXPECT_EQ(ids.size(), 50u) << "nobody twice";
    for (bool ticked : app->fbAskfriendsPopup->friendsTableCheckStatus()) EXPECT_TRUE(ticked);

    EXPECT_TRUE(reachable("checkbox_1"));
    EXPECT_FALSE(reachable("checkbox_20")) << "far below the list's window";
    // A drag that starts on a checkbox scrolls the list and leaves the tick alone.
    auto box = glimmerly::findControl(*app, "checkbox_5")->centre();
    // Ten moves of 15 carry the finger 150 upwards, with time passing between them so that the
    // list sees a drag with speed and not a jump.
    t->runtime->dispatchTouch(engine::TouchPhase::began, box.x, box.y);
    for (int i = 1; i <= 10; ++i) {
        t->step(16);
        t->runtime->dispatchTouch(engine::TouchPhase::moved, box.x, box.y - 15.0f * i);
    }
    t->runtime->dispatchTouch(engine::TouchPhase::ended, box.x, box.y - 150);
    t->step(100);
    EXPECT_GT(list().scrollY(), 150) << "and coasts a little further";
    // Long enough for the coasting to end. Only then is the final position settled for the checks
    // below.
    t->step(3000);
    EXPECT_FALSE(list().moving());
    // Entry 4 belongs to checkbox_5, where the drag began.
    EXPECT_TRUE(app->fbAskfriendsPopup->friendsTableCheckStatus()[4]);
    EXPECT_FALSE(reachable("checkbox_1"));
    EXPECT_FALSE(asked);
}

TEST_F(ChooserTest, AVeryLongNameIsCutToFitAtAReadableSize) {
    app->fbFriends->saveAllFriends(
        json::array({{{"id", "200001"}, {"name", std::string(220, 'W')}, {"installed", true}},
                     {{"id", "200002"}, {"name", "Kit Alder"}, {"installed", true}}}));
    app->fbAskfriendsPopup->askFriends(nullptr, [] {});
    ASSERT_TRUE(waitForChooser());
    // Looked up by its beginning, since where the name gets cut depends on the measured width. The
    // result pairs the drawn text with its size.
    const auto name = shownStartingWith(*app, "WW");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->first.ends_with("\u2026"));
    EXPECT_GE(name->second, 12.0f) << "still readable";
    const auto shortName = shownStartingWith(*app, "Kit");
    ASSERT_TRUE(shortName);
    EXPECT_EQ(shortName->first, "Kit Alder");
    EXPECT_EQ(shortName->second, 20.0f) << "a name that fits keeps the largest size";
}

TEST_F(ChooserTest, WithoutFriendsTheChooserShowsEmptyRowsAndStillAsks) {
    bool asked = false;
    app->fbAskfriendsPopup->askFriends(nullptr, [&] { asked = true; });
    EXPECT_EQ(app->toast->snapshot()["text"], "Loading friends...");
    ASSERT_TRUE(waitForChooser()) << "a failed refresh (not logged in) still opens it";
    EXPECT_TRUE(app->fbAskfriendsPopup->friendsTable().empty());
    // The empty list still has eight rows, but they carry no checkboxes.
    EXPECT_EQ(list().numRows(), 8);
    EXPECT_FALSE(reachable("checkbox_1"));
    EXPECT_EQ(app->fbAskfriendsPopup->generateToParameter(), "");
    ASSERT_TRUE(tap("ask_button"));
    // The callback runs even with an empty recipient string, so whoever opens the chooser must be
    // ready for nobody being chosen.
    EXPECT_TRUE(asked);
}

}  // namespace

}  // namespace social_test
