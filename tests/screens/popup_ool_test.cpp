// The out-of-lives popup: its title chosen as it opens, the live countdown, the ask for a
// life and the fetch of friends' gifts when no life is left.

#include "screens/popup_ool.h"

#include <gtest/gtest.h>

#include "lib/analytics.h"
#include "lib/toast.h"
#include "meta/progress.h"
#include "popup_test_app.h"
#include "screens/heart_display.h"

namespace {

class PopupOolTest : public testing_support::PopupTest {};

TEST_F(PopupOolTest, TheTitleSaysWhetherAnyLifeIsLeft) {
    struct Case {
        std::int64_t lives;
        const char* title;
    };
    for (const Case& c : {Case{3, "Lives left"}, Case{0, "Out of lives"}}) {
        // The lives are set before show, because the title is chosen once, as the popup opens.
        app.progress->setLives(c.lives);
        app.popupOol->show(sceneView());
        // Gives the popup time to grow in, so that the text is measured at its full size.
        t.step(400);
        auto title = findText(c.title);
        ASSERT_FALSE(title.is_null()) << c.title;
        EXPECT_FLOAT_EQ(title["size"].get<float>(), 24);
        EXPECT_EQ(title["color"], nlohmann::json({255, 0, 0}));
        // Closes this case's popup, so that the next one does not open over it and leave two
        // titles to be found.
        app.popups->pop();
    }
}

TEST_F(PopupOolTest, WithNoLifeLeftItFetchesFriendsGiftsAndShowsTheCountdown) {
    app.progress->setLives(0);
    t.step(1000);  // the lives clock sets its anchor
    app.popupOol->show(sceneView());
    t.step(400);
    // The fixture records fetches instead of answering them. The count is asserted first because
    // the next line takes element 0 by reference.
    ASSERT_EQ(friendRequests->fetches.size(), 1u);
    const auto& inbox = friendRequests->fetches[0];
    EXPECT_TRUE(inbox.forceCheck);
    EXPECT_EQ(inbox.buttonGraphicFileSend, "images/button_send.png");
    // The widths are optional values; value() throws when one was left unset, so this checks
    // presence as well as size.
    EXPECT_FLOAT_EQ(inbox.buttonOptionsSend.fixedWidth.value(), 77.75f);
    EXPECT_FLOAT_EQ(inbox.buttonOptionsAccept.fixedWidth.value(), 87.5f);
    EXPECT_TRUE(shows("19:59") || shows("20:00"));
    EXPECT_TRUE(shows("0"));

    // Accepting a life and a ticket: one more life, the friend's ticket on the lowest locked stage.
    inbox.acceptLifeFn();
    // The test plays the friend's part by calling the callbacks the popup handed over. The
    // argument is the friend's id, and the popup itself picks the stage that gets the ticket.
    inbox.acceptTicketFn("1234");
    EXPECT_EQ(app.progress->getLives(), 1);
    // Asked of the store and not written as a number, so the check follows whichever stage is the
    // lowest one locked.
    const int stage = app.progress->lowestStageStillLocked();
    ASSERT_EQ(app.progress->getTicketsForStage(stage).size(), 1u);
    // The store has the life at once, but the display inside the popup shows it only at its next
    // refresh.
    t.step(1000);
    EXPECT_TRUE(shows("1")) << "the popup's display follows the store";
    EXPECT_TRUE(shows("Out of lives")) << "the title stays as it opened";
}

TEST_F(PopupOolTest, WithLivesLeftNothingIsFetched) {
    // Two lives, not the full eight: the fetch depends on having none left, not on having fewer
    // than the maximum.
    app.progress->setLives(2);
    app.popupOol->show(sceneView());
    EXPECT_TRUE(friendRequests->fetches.empty());
}

TEST_F(PopupOolTest, AskFriendsSendsTheLifeRequest) {
    app.progress->setLives(0);
    app.popupOol->show(sceneView());
    t.step(400);
    ASSERT_TRUE(tap("ask_friends_button"));
    // The ask is only recorded by the fixture, so its wording can be checked without a login or a
    // friend chooser.
    ASSERT_EQ(friendRequests->asks.size(), 1u);
    EXPECT_EQ(friendRequests->asks[0].message, "Can you please send me a free life? I'll be sure to return the favor!");
    EXPECT_EQ(friendRequests->asks[0].title, "Request a free life");
    EXPECT_EQ(friendRequests->asks[0].data, "request.life");
    const auto& events = app.analytics->logged();
    // Looks for the event anywhere in the log, since opening the popup may log others before it.
    EXPECT_NE(std::find(events.begin(), events.end(), "Clicked Ask FB Friends"), events.end());
}

TEST_F(PopupOolTest, ClosingTakesTheDisplayAlong) {
    // The handle is kept so that the popup can still be asked, after closing, whether it was
    // removed.
    auto popup = app.popupOol->show(sceneView());
    t.step(400);
    EXPECT_TRUE(shows("Full"));
    ASSERT_TRUE(tap("close_button"));
    EXPECT_EQ(app.popups->numPopupsShowing(), 0);
    EXPECT_TRUE(popup->removed());
    // The lives display is created by the popup, so it has to go with it; left behind, it would
    // still show "Full" on the scene.
    EXPECT_FALSE(shows("Full"));
}

// Uses a whole started app instead of the recording fixture, so the ask really runs into the login
// alert.
TEST(PopupOolAskFriends, WithoutASessionTheAskLogsInFirstAndACancelledLoginAsksNobody) {
    testing_support::TestApp t;
    t.app->start();
    ASSERT_TRUE(t.stepUntil([&] { return t.runtime->scenes().currentName() == "scene_title"; }));
    // Without this the invitation would stay open and the count of one popup at the end would be
    // wrong.
    t.app->popups->popOffAll();  // the title's Facebook invitation
    t.app->popupOol->show(nullptr);
    t.step(400);
    ASSERT_TRUE(testing_support::tapControl(t, "ask_friends_button"));
    t.step(50);
    const auto& alerts = t.runtime->native().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Log in with Facebook");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel", "Log in"}));
    // Alert buttons are numbered from 1, so 1 is "Cancel" and 2 would be "Log in".
    t.runtime->native().pressAlertButton(1);
    t.step(100);
    // The one popup left is the out-of-lives popup itself; a friend chooser would make it two.
    EXPECT_EQ(t.app->popups->numPopupsShowing(), 1) << "no friend chooser opens";
}

}  // namespace
