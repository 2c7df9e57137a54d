/*
 * Drives the inbox of friends' requests from fetch to tap. A fetch sends Games_GetAppRequests, the
 * answer fills the popup's table and opens it, and a tap on a row's button gives or takes a life
 * or ticket and deletes the request. InboxTest plays against a server that keeps the requests, so
 * its tests can look at what is left there, while InboxAnswersTest scripts the replies itself.
 * Buttons count from 1 and the table from 0, so accept_2 belongs to table[1].
 */
#include <gtest/gtest.h>

#include <atomic>

#include "lib/saver.h"
#include "lib/toast.h"
#include "meta/progress.h"
#include "screens/friends_gifts.h"
#include "social/fb_apprequests_popup.h"
#include "social_fixture.h"

namespace social_test {

namespace {

using nlohmann::json;
using testing_support::LoopbackServer;
using testing_support::ScriptedAnswer;

class InboxTest : public SocialTest {
protected:
    // The result tells whether a request was sent, not what came back, so tests wait for the inbox
    // or for a count of commands afterwards.
    bool fetch(bool forceCheck = false) {
        return glimmerly::fetchFriendsGifts(*app, nullptr, forceCheck);
    }
    // Open, and grown in: a finger then finds the controls where they stay.
    bool waitForInbox() {
        if (!waitFor([&] { return topPopupIs("fb_apprequests_popup"); })) return false;
        t->step(400);
        return true;
    }
    void closeInbox() {
        ASSERT_TRUE(tap("close_button"));
        ASSERT_FALSE(app->fbApprequestsPopup->isOpen());
    }
    // The pointer is not checked, so a fetch must have gone out before this is called.
    const engine::SentRequest& lastFetch() { return *lastCommand("Games_GetAppRequests"); }
};

// Kit's ask is already on the server when the test begins, so nothing is sent first. The tap must
// lead to three things in order: the deletion, the dialog a second later, and a gift in Kit's own
// inbox.
TEST_F(InboxTest, AFriendsAskGetsASendButtonThatDeletesItAndOpensTheGiftDialogASecondLater) {
    logIn();
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(waitForInbox());
    const auto& body = lastFetch().body;
    // The start of the body is compared as one text, so the order of these fields is checked along
    // with their values.
    EXPECT_TRUE(body.starts_with(std::string("Command=Games_GetAppRequests&delete=false&includeFakes=true&faid=") +
                                 kAppId + "&fid=" + kRobin));
    const auto& table = app->fbApprequestsPopup->apprequestsTable();
    // The number of asks the server adds is not fixed, so only a lower bound is checked, and the
    // loop below tests whichever rows follow Kit's.
    ASSERT_GE(table.size(), 2u) << "Kit's ask, then the server's own from friends who sent nothing";
    EXPECT_EQ(table[0].fromName, "Kit Alder");
    EXPECT_FALSE(table[0].kind.gift);
    EXPECT_TRUE(shows("Kit Alder"));
    EXPECT_TRUE(shows("needs you to send"));
    EXPECT_TRUE(shows("a free life!"));
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_TRUE(table[i].kind.fake);
    EXPECT_TRUE(reachable("send_1"));

    ASSERT_TRUE(tap("send_1"));
    EXPECT_FALSE(reachable("send_1")) << "a used button shows no more";
    ASSERT_TRUE(waitFor([&] { return count("POST /graph/1000000000000001_100001") == 1; })) << "deleted first";
    // The deletion has just been seen, so 800 ms is still short of the one-second wait; a dialog
    // opened along with the deletion would show up here.
    t->step(800);
    EXPECT_TRUE(alerts().empty()) << "the dialog waits a second after the deletion";
    ASSERT_TRUE(waitFor([&] { return alertOpen("Send a free life!"); }));
    EXPECT_NE(alerts().back().message.find("Here is a free life! Enjoy!"), std::string::npos);
    EXPECT_NE(alerts().back().message.find("To: Kit Alder"), std::string::npos);
    press(2);
    ASSERT_TRUE(waitFor([&] { return openRequests(kKit).size() == 1; }));
    // The ask was for a life, so what reaches Kit must be send.life and not another ask.
    EXPECT_EQ(openRequests(kKit)[0]["data"], "send.life");
    EXPECT_TRUE(openRequests(kRobin).empty()) << "Kit's ask is gone";
}

// Two separate rules are tested: the pause between fetches, which force overrides, and the open
// inbox, which it does not. Whether fakes are asked for depends on when the inbox last opened.
TEST_F(InboxTest, FetchesPauseAMinuteUnlessForcedAndAskForFakesUntilTheInboxOpened) {
    logIn();
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(waitForInbox());
    EXPECT_FALSE(fetch(true)) << "never while the inbox is open";
    closeInbox();

    // Only 30 of the 60 seconds have passed, so the plain fetch is refused and the count stays at
    // 1, while the forced one goes out.
    t->runtime->advanceWall(30);
    EXPECT_FALSE(fetch()) << "within a minute of the last fetch";
    EXPECT_EQ(count("Games_GetAppRequests"), 1);
    ASSERT_TRUE(fetch(true));
    ASSERT_TRUE(waitFor([&] { return count("Games_GetAppRequests") == 2; }));
    EXPECT_EQ(lastFetch().body.find("includeFakes"), std::string::npos) << "the inbox opened a moment ago";
    ASSERT_TRUE(waitForInbox());
    // A key press is a down and an up event, and both are sent as a real keyboard would.
    t->runtime->dispatchKey({"back", true});
    t->runtime->dispatchKey({"back", false});
    EXPECT_FALSE(app->fbApprequestsPopup->isOpen()) << "the back key closes it as its close picture does";

    // This is 18001 seconds, far past the minute's pause, so the fetch needs no force, and long
    // enough after the last opening for fakes to be asked for again.
    t->runtime->advanceWall(5 * 3600 + 1);
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(waitFor([&] { return count("Games_GetAppRequests") == 3; }));
    EXPECT_NE(lastFetch().body.find("&includeFakes=true"), std::string::npos);
}

// 45 levels fill stages 1 to 3, so 60 fill four, and stage 4 is the lowest one locked. That is
// where the ticket must go.
TEST_F(InboxTest, AcceptingAFriendsTicketPutsItOnTheLowestLockedStageAndDeletesTheRequest) {
    catalogueOf(60);
    // Sent before the fetch so that the first answer holds it. Kit's standing ask takes row 1 and
    // the ticket row 2, hence accept_2.
    sendRequest(kKit, kRobin, "send.ticket");
    logIn();
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(waitForInbox());
    const auto& table = app->fbApprequestsPopup->apprequestsTable();
    ASSERT_GE(table.size(), 2u);
    EXPECT_TRUE(table[1].kind.gift && table[1].kind.ticket);
    EXPECT_TRUE(shows("just sent you"));
    EXPECT_TRUE(shows("a free ticket!"));
    ASSERT_TRUE(tap("accept_2"));
    EXPECT_EQ(app->progress->lowestStageStillLocked(), 4);
    ASSERT_EQ(app->progress->getTicketsForStage(4).size(), 1u);
    // A ticket is known by the id of the friend who gave it.
    EXPECT_EQ(app->progress->getTicketsForStage(4)[0], glimmerly::Progress::TicketId(std::string(kKit)));
    EXPECT_FALSE(reachable("accept_2"));
    // Robin had two requests, the ask and the ticket. One left means that accepting deleted the
    // ticket alone.
    ASSERT_TRUE(waitFor([&] { return openRequests(kRobin).size() == 1; })) << "only Kit's ask stays";
}

// No catalogue is loaded, so the app cannot count stages from levels, yet the ticket must still be
// kept for stage 4.
TEST_F(InboxTest, OnTheTitleBeforeAnyCatalogueATicketWaitsOnTheLowestLockedStage) {
    sendRequest(kKit, kRobin, "send.ticket");
    logIn();
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(waitForInbox());
    ASSERT_TRUE(tap("accept_2"));
    EXPECT_EQ(app->progress->getTicketsForStage(4),
              std::vector<glimmerly::Progress::TicketId>{std::string(kKit)});
}

// A gift that brings nothing now must still be used up: its button goes and its request is
// deleted, or it would come back with the next fetch.
TEST_F(InboxTest, AcceptingWithFullLivesOrNoLockedStageTakesTheGiftAndDeletesIt) {
    catalogueOf(45);  // stages 1 to 3 only, all free: no stage waits for a ticket
    sendRequest(kKit, kRobin, "send.life");
    sendRequest(kSam, kRobin, "send.ticket");
    logIn();
    ASSERT_TRUE(fetch());
    ASSERT_TRUE(waitForInbox());
    const auto& table = app->fbApprequestsPopup->apprequestsTable();
    std::string life, ticket;
    // The order of the two gifts is not relied on, so each button is found by the kind of its row.
    // A ticket at index 2, for example, has the button accept_3.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].kind.gift) (table[i].kind.ticket ? ticket : life) = "accept_" + std::to_string(i + 1);
    }
    ASSERT_FALSE(life.empty() || ticket.empty());
    // Counted before the taps: Kit's ask and the two gifts make three, so one must be left at the
    // end.
    const auto requests = openRequests(kRobin).size();
    const auto lives = app->progress->getLives();
    ASSERT_EQ(lives, app->progress->getMaxLives());
    ASSERT_TRUE(tap(life));
    EXPECT_EQ(app->progress->getLives(), lives) << "capped at the maximum";
    EXPECT_FALSE(reachable(life));
    t->step(300);
    ASSERT_TRUE(tap(ticket));
    EXPECT_EQ(app->progress->getTicketsForStage(4), std::vector<glimmerly::Progress::TicketId>{std::string(kSam)})
        << "the ticket waits on the stage after the last";
    EXPECT_FALSE(reachable(ticket));
    ASSERT_TRUE(waitFor([&] { return openRequests(kRobin).size() == requests - 2; })) << "both deleted";
}

// Answers the real server does not give: requests that are not this player's to take,
// and answers that are not as described.
class InboxAnswersTest : public ScriptedPeerTest {
protected:
    // Forced, so that several fetches can follow within one test. An idle HTTP queue means the
    // answer has come, and the 50 ms step after it lets the app act on it. The comma makes that
    // step part of the condition and then yields true.
    bool fetchAndWait() {
        if (!glimmerly::fetchFriendsGifts(*app, nullptr, true)) return false;
        return testing_support::waitUntil(*t->runtime, [&] { return t->runtime->http().inFlight() == 0; }) &&
               (t->step(50), true);
    }
};

// Of eleven entries only the first and the last may become rows; each of the others breaks one
// rule.
TEST_F(InboxAnswersTest, RequestsNotThisPlayersToTakeAreLeftOut) {
    app->progress->setLives(3);
    // Marked as handled before the answer comes, so 55_100001 must be left out although it is
    // otherwise a good gift.
    app->fbUtils->markRequestHandled("55_100001");
    // The part after the underscore is the recipient, so 12_100009 belongs to someone else. Others
    // fall out for coming from the player, from id -1, without an id, a second time, with another
    // "to", with a number as data, or as plain text. The fake ask at the end has no id either but
    // is kept.
    answer(R"({"status":0,"currenttime":1700000000,"apprequests":[
        {"id":"11_100001","from":{"id":"100002","name":"Kit"},"data":"send.life"},
        {"id":"12_100009","from":{"id":"100002","name":"Kit"},"data":"send.life"},
        {"id":"13_100001","from":{"id":"100001","name":"Me"},"data":"send.life"},
        {"id":"14_100001","from":{"id":"-1","name":"Time"},"data":"send.ticket"},
        {"from":{"id":"100002","name":"Kit"},"data":"send.life"},
        {"id":"55_100001","from":{"id":"100003","name":"Sam"},"data":"send.life"},
        {"id":"11_100001","from":{"id":"100002","name":"Kit"},"data":"send.life"},
        {"id":"16_100001","from":{"id":"100003","name":"Sam"},"to":{"id":"100004"},"data":"send.life"},
        {"id":"17_100001","from":{"id":"100003","name":"Sam"},"data":7},
        "not a request",
        {"from":{"id":"100003","name":"Sam"},"data":"fake.request.life"}]})");
    ASSERT_TRUE(fetchAndWait());
    const auto& table = app->fbApprequestsPopup->apprequestsTable();
    ASSERT_EQ(table.size(), 2u) << "Kit's gift addressed to this player, and the server's own ask";
    // The id shows that the first 11_100001 was kept and its repeat made no second row.
    EXPECT_EQ(table[0].id, "11_100001");
    EXPECT_TRUE(table[1].kind.fake);
    EXPECT_TRUE(app->fbApprequestsPopup->isOpen());
}

// In turn: text that is not JSON, an error status, an object where the list should be, an array as
// the whole answer, and a valid empty list.
TEST_F(InboxAnswersTest, AnAnswerNotAsDescribedOpensNothingAndSaysWhy) {
    struct Case {
        std::string body;
        int status;
        // Null means that no toast may appear.
        const char* toast;
    };
    for (const auto& c : std::vector<Case>{{"<html>", 200, "t was null"},
                                           {R"({"status":2,"error":"no token"})", 401, "Could not fetch FB messages"},
                                           {R"({"status":0,"apprequests":{"id":"1"}})", 200, "Could not fetch FB messages"},
                                           {R"([{"status":0}])", 200, "Could not fetch FB messages"},
                                           {R"({"status":0,"apprequests":[]})", 200, nullptr}}) {
        answer(c.body, c.status);
        // Clears the toast of the case before, whose equal text would otherwise let the next case
        // pass unseen.
        app->toast->hide();
        t->step(300);
        ASSERT_TRUE(fetchAndWait()) << c.body;
        EXPECT_FALSE(app->fbApprequestsPopup->isOpen()) << c.body;
        if (c.toast) {
            EXPECT_EQ(app->toast->snapshot()["text"], c.toast) << c.body;
        } else {
            EXPECT_TRUE(app->toast->snapshot().is_null()) << "an empty list opens nothing, quietly";
        }
    }
}

// The name is far wider than a row, so the text must be both shortened and made smaller, but not
// below size 12.
TEST_F(InboxAnswersTest, AVeryLongSendersNameIsCutToFitAtAReadableSize) {
    const std::string longName(220, 'W');
    // Built as a value and dumped, so that the long name can be put in without writing the JSON by
    // hand.
    answer(json({{"status", 0},
                 {"apprequests", {{{"id", "31_100001"}, {"from", {{"id", "100002"}, {"name", longName}}}, {"data", "send.life"}}}}})
               .dump());
    ASSERT_TRUE(fetchAndWait());
    ASSERT_TRUE(app->fbApprequestsPopup->isOpen());
    t->step(400);  // grown in
    const auto name = shownStartingWith(*app, "WW");
    // The result pairs the text as drawn with its size. It is searched by its first letters
    // because the end has been cut off.
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->first.ends_with("\u2026"));
    EXPECT_GE(name->second, 12.0f) << "still readable";
}

// The scripted answer stays the same for both fetches, so the second one lists a gift that the app
// has already taken.
TEST_F(InboxAnswersTest, AGiftAcceptedOnceIsNotTakenAgainWhenTheServerListsItAgain) {
    app->progress->setLives(3);
    answer(R"({"status":0,"apprequests":[{"id":"21_100001","from":{"id":"100002","name":"Kit"},"data":"send.life"}]})");
    ASSERT_TRUE(fetchAndWait());
    ASSERT_TRUE(app->fbApprequestsPopup->isOpen());
    // This peer knows no Graph session, so the kept one is asked to log in again over the inbox.
    ASSERT_TRUE(app->runtime.native().dismissAlert());
    auto control = glimmerly::findControl(*app, "accept_1");
    ASSERT_TRUE(control);
    // Began and ended at the same point make a tap, with a step after each so that the app handles
    // one before the other.
    t->runtime->dispatchTouch(engine::TouchPhase::began, control->centre().x, control->centre().y);
    t->step(60);
    t->runtime->dispatchTouch(engine::TouchPhase::ended, control->centre().x, control->centre().y);
    t->step(60);
    // Three lives and one gift make four; the same number after the second fetch shows that it was
    // not counted twice.
    EXPECT_EQ(app->progress->getLives(), 4);
    // The inbox must be closed first, as even a forced fetch is refused while it is open.
    app->popups->popOffAll();

    // The deletion did not reach Facebook and the server lists the gift again.
    ASSERT_TRUE(fetchAndWait());
    // The id was remembered as handled when it was accepted, so its row is dropped and the table
    // is empty.
    EXPECT_TRUE(app->fbApprequestsPopup->apprequestsTable().empty());
    EXPECT_EQ(app->progress->getLives(), 4);
}

// Uses a bare app instead of a fixture because it needs a server address that refuses connections.
TEST(InboxOffline, ANetworkErrorShowsItsToast) {
    glimmerly::AppOptions options;
    options.server = LoopbackServer::refusingUrl();
    testing_support::TestApp t(options);
    // The token goes into the credential store and the player's id into the save file, and only
    // then is the app launched again, so that it comes up as a player who had logged in earlier.
    t.runtime->credentials().store(glimmerly::FbUtils::kTokenKey, "TOKEN");
    t.app->start();
    t.app->saver->save({{"fb_id", kRobin}, {"fbNumLogin", 1}}, glimmerly::FbUtils::kSaveFile);
    t.relaunch();
    ASSERT_TRUE(glimmerly::fetchFriendsGifts(*t.app, nullptr, true));
    // The failure arrives some time after the fetch has started, so the toast is waited for. The
    // default "" keeps the check false while the toast has no text.
    ASSERT_TRUE(testing_support::waitUntil(*t.runtime, [&] {
        return t.app->toast->snapshot().value("text", "") == "Network error fetching FB messages";
    }));
    EXPECT_FALSE(t.app->fbApprequestsPopup->isOpen());
}

}  // namespace

}  // namespace social_test

namespace social_test {

namespace {

// Both fetches leave before either answer is in, so the second answer finds the inbox already
// open. It must not change the table beneath rows that are drawn.
TEST_F(InboxAnswersTest, ASecondAnswerWhileTheInboxShowsLeavesItsRowsAsDrawn) {
    // Atomic because the peer's handler counts while the test reads.
    std::atomic<int> calls = 0;
    peer.on("/es/s/CP", [&](const testing_support::RecordedRequest&) {
        json list = json::array();
        // The first call gets one request and the second nine, so the two lists cannot be mistaken
        // for each other.
        const int n = ++calls == 1 ? 1 : 9;
        for (int i = 1; i <= n; ++i)
            list.push_back({{"id", std::to_string(30 + i) + "_100001"}, {"from", {{"id", "100002"}, {"name", "Kit"}}},
                            {"data", "request.life"}});
        return ScriptedAnswer{200, json{{"status", 0}, {"apprequests", list}}.dump(), "application/json"};
    });
    ASSERT_TRUE(glimmerly::fetchFriendsGifts(*app, nullptr, true));
    ASSERT_TRUE(glimmerly::fetchFriendsGifts(*app, nullptr, true)) << "forced, and nothing open yet";
    // Both conditions are needed: the count alone could be reached while an answer is still on its
    // way.
    ASSERT_TRUE(testing_support::waitUntil(*t->runtime, [&] { return calls == 2 && t->runtime->http().inFlight() == 0; }))
        << calls << " " << t->runtime->http().inFlight();
    t->step(100);
    ASSERT_TRUE(app->fbApprequestsPopup->isOpen());
    // Whichever answer came first, the rows stand for the list they were drawn from.
    const auto shown = static_cast<int>(app->fbApprequestsPopup->apprequestsTable().size());
    auto* list = app->fbApprequestsPopup->list();
    ASSERT_TRUE(list);
    // The list has at least five rows: a table of 1 gives 5 and a table of 9 gives 9. A table
    // swapped after drawing would break this match.
    EXPECT_EQ(list->numRows(), std::max(shown, 5));
    // Scrolling to the end brings the last rows into view, where a row count taken from one answer
    // and a table from the other would clash.
    list->scrollToY(list->maxScrollY());
    t->step(100);
}

}  // namespace

}  // namespace social_test
