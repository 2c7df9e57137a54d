/*
 * Drives the three ticket popups by tapping their controls, then checks the texts shown, the row
 * of ticket pictures, the stored progress and the requests made to friends. The recorder for
 * friend requests keeps each callback, and the tests run these themselves to play the part of a
 * friend's gift or of the dialog ending. Ticket counts and the timer are read for stage 4. The
 * picture row is found by walking the top popup's display tree, so a popup must be open before it
 * is read.
 */
#include <gtest/gtest.h>

#include "lib/analytics.h"
#include "lib/controls.h"
#include "meta/progress.h"
#include "popup_test_app.h"
#include "screens/popup_ask_friends_tickets.h"
#include "screens/popup_congrats_all_tickets.h"
#include "screens/popup_tickets.h"

namespace {

using glimmerly::Progress;

class TicketsPopupsTest : public testing_support::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The answer is dropped, so the call matters only for what it does to progress. Stage 4 is
        // the one whose tickets the tests read.
        app.progress->isStageUnlocked(4);
    }
    // The pictures of the ticket row, left to right: "ticket" or "empty", with x and rotation.
    std::vector<std::tuple<std::string, float, float>> slots() {
        std::vector<std::tuple<std::string, float, float>> found;
        collectSlots(*app.popups->getTopPopup(), found);
        // The walk returns pictures in tree order, which need not be their order on screen, so
        // they are sorted by x.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return std::get<1>(a) < std::get<1>(b); });
        return found;
    }
    void collectSlots(const engine::Group& group, std::vector<std::tuple<std::string, float, float>>& found) {
        for (const auto& child : group.children()) {
            if (auto* image = dynamic_cast<const engine::Image*>(child.get())) {
                // The width limit leaves out larger pictures drawn from the same ticket file, so
                // only those of a size for the row are counted.
                const bool ticket = image->file() == "images/ticket.png" && image->w < 100;
                if (ticket || image->file() == "images/profile_empty.png") {
                    auto box = image->contentBounds();
                    // x is the middle of the bounds on screen, measured from the centre at 160,
                    // because the image's own x is relative to its group. A picture centred at 75
                    // gives -85. The rotation is the image's own, without any turn of its parents.
                    found.emplace_back(ticket ? "ticket" : "empty", (box.xMin + box.xMax) / 2 - 160, image->rotation);
                }
            } else if (child->isGroup()) {
                collectSlots(static_cast<const engine::Group&>(*child), found);
            }
        }
    }
};

TEST_F(TicketsPopupsTest, TheTicketsPopupOffersToAskAndFetchesWhatFriendsSentOnceItIsRead) {
    int closed = 0;
    glimmerly::PopupTickets::show(app, sceneView(), [&] { ++closed; });
    t.step(400);
    EXPECT_TRUE(shows("Unlock more levels!"));
    const auto [left, right] = textEdges(findText("Unlock more levels!"));
    auto close = glimmerly::findControl(app, "close_button");
    ASSERT_TRUE(close);
    EXPECT_LT(right, close->bounds.xMin) << "the title stands clear of the close picture";
    // The middle is half the sum of the edges, so a centred title's edges add up to 320, for
    // example 60 and 260. The tolerance of 1 on the sum allows half a unit of shift.
    EXPECT_NEAR(left + right, 2 * 160, 1) << "centred";
    EXPECT_TRUE(friendRequests->fetches.empty()) << "the inbox would open over the explanation";

    ASSERT_TRUE(tap("ask_friends_button"));
    EXPECT_EQ(popupModules(), (std::vector<std::string>{"popup_tickets", "popup_ask_friends_tickets"}));
    t.step(400);
    // Both popups answer to the same id. This tap closes the upper one and must not fetch yet; the
    // next closes the tickets popup, which runs the callback once and starts the fetch.
    ASSERT_TRUE(tap("close_button"));
    EXPECT_TRUE(friendRequests->fetches.empty());
    ASSERT_TRUE(tap("close_button"));
    EXPECT_TRUE(popupModules().empty());
    EXPECT_EQ(closed, 1);

    ASSERT_EQ(friendRequests->fetches.size(), 1u);
    const auto& inbox = friendRequests->fetches[0];
    // Unlike the fetch on arriving at the title, this one is forced.
    EXPECT_TRUE(inbox.forceCheck);
    EXPECT_FLOAT_EQ(*inbox.buttonOptionsSend.fixedWidth, 77.75f);
    EXPECT_FLOAT_EQ(*inbox.buttonOptionsAccept.fixedWidth, 87.5f);
    app.progress->setLives(3);
    inbox.acceptLifeFn();
    EXPECT_EQ(app.progress->getLives(), 4);
    inbox.acceptTicketFn("100002");
    EXPECT_EQ(app.progress->getTicketsForStage(4), std::vector<Progress::TicketId>{std::string("100002")});
}

TEST_F(TicketsPopupsTest, HeldTicketsFillThePlacesFromTheLeft) {
    // Added before the popup is shown, so the row is built with one ticket already held.
    app.progress->addTicketsToStage(4, std::string("100002"));
    glimmerly::PopupAskFriendsTickets::show(app, sceneView());
    t.step(400);
    EXPECT_TRUE(shows("Ask friends"));
    auto row = slots();
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(std::get<0>(row[0]), "ticket");
    EXPECT_NEAR(std::get<1>(row[0]), -85, 0.5);
    // The held ticket in the first place is tilted; the places lie 85 units apart around the
    // centre.
    EXPECT_FLOAT_EQ(std::get<2>(row[0]), -45);
    EXPECT_EQ(std::get<0>(row[1]), "empty");
    EXPECT_NEAR(std::get<1>(row[1]), 0, 0.5);
    EXPECT_EQ(std::get<0>(row[2]), "empty");
    EXPECT_NEAR(std::get<1>(row[2]), 85, 0.5);
}

TEST_F(TicketsPopupsTest, EveryAskRestartsTheTicketTimerAndAddsTheFriendsAsked) {
    glimmerly::PopupAskFriendsTickets::show(app, sceneView());
    t.step(400);
    // Plays one whole ask: the tap records a request, then its callback runs with n as the number
    // of friends asked, 0 standing for a cancelled dialog. The popup stays open, so the next ask
    // can tap the same button.
    auto ask = [&](int n) {
        EXPECT_TRUE(tap("ask_friends_button"));
        ASSERT_FALSE(friendRequests->sent.empty());
        EXPECT_EQ(friendRequests->asks.back().data, "request.ticket");
        EXPECT_EQ(friendRequests->asks.back().title, "Request a ticket");
        friendRequests->sent.back()(n);
    };
    // The expected anchors are all counted from this reading: first, then first + 100, then first
    // + 150 as the wall clock is moved on by 100 and 50.
    const auto first = static_cast<std::int64_t>(t.runtime->wallTime());
    ask(0);
    EXPECT_EQ(app.progress->getNumTicketsRequested(4), 0);
    EXPECT_EQ(app.progress->getTicketsTimerAnchor(4), 0) << "nobody asked yet: no wait starts";
    ask(3);
    EXPECT_EQ(app.progress->getNumTicketsRequested(4), 3);
    EXPECT_EQ(app.progress->getTicketsTimerAnchor(4), first);
    t.runtime->advanceWall(100);
    ask(2);
    EXPECT_EQ(app.progress->getNumTicketsRequested(4), 5);
    EXPECT_EQ(app.progress->getTicketsTimerAnchor(4), first + 100);
    t.runtime->advanceWall(50);
    // Differs from the first ask(0) only in that 5 friends were asked before: the count stays at
    // 5, but the anchor moves.
    ask(0);
    EXPECT_EQ(app.progress->getNumTicketsRequested(4), 5);
    EXPECT_EQ(app.progress->getTicketsTimerAnchor(4), first + 150) << "a cancelled ask still restarts the wait";
    EXPECT_EQ(app.analytics->logged().back(), "Clicked Ask Friends for Tickets");
}

TEST_F(TicketsPopupsTest, TheCongratulationsShowThreeTicketsAndContinueCloses) {
    int closed = 0;
    glimmerly::PopupCongratsAllTickets::show(app, sceneView(), [&] { ++closed; });
    t.step(400);
    EXPECT_TRUE(shows("Congratulations"));
    auto row = slots();
    ASSERT_EQ(row.size(), 3u);
    // No ticket was added to progress in this test, so the three pictures do not depend on tickets
    // held.
    for (const auto& place : row) EXPECT_EQ(std::get<0>(place), "ticket");
    // With no close button offered, the test leaves by the continue button, which must also run
    // the callback exactly once.
    EXPECT_FALSE(glimmerly::findControl(app, "close_button"));
    ASSERT_TRUE(tap("continue_button"));
    EXPECT_TRUE(popupModules().empty());
    EXPECT_EQ(closed, 1);
}

}  // namespace
