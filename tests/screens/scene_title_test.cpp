// What the title's buttons and answers hand on: the version's wording, the invitation's
// two answers, and the game network's screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/popups.h"
#include "meta/friend_requests.h"
#include "meta/gamenetwork_utils.h"
#include "meta/progress.h"
#include "screens/scene_title.h"
#include "test_app.h"

namespace {

using glimmerly::SceneTitle;

// 150 would fail if a trailing zero were dropped (v1.5), and 1203 if the remainder were not padded
// to two digits (v12.3).
TEST(SceneTitleVersion, IsTheVersionOverAHundredWithTwoDecimals) {
    EXPECT_EQ(SceneTitle::versionText(147), "v1.47");
    EXPECT_EQ(SceneTitle::versionText(150), "v1.50");
    EXPECT_EQ(SceneTitle::versionText(1203), "v12.03");
}

// An inbox that notes each fetch asked of it.
class CountingRequests final : public glimmerly::FriendRequests {
public:
    void askFriends(engine::Group*, const glimmerly::FriendAsk&, std::function<void(int)>) override {}
    bool getAppRequests(engine::Group*, const glimmerly::InboxOptions& options) override {
        fetches.push_back(options);
        return true;
    }
    std::vector<glimmerly::InboxOptions> fetches;
};

// The app is built in start() and not by the fixture, so one test can run several fresh apps in a
// row, each on its own platform.
class SceneTitleTest : public ::testing::Test {
protected:
    void start(const std::string& platform = "desktop") {
        glimmerly::AppOptions options;
        options.platform = platform;
        t = std::make_unique<testing_support::TestApp>(options);
        auto requests = std::make_unique<CountingRequests>();
        // Taken before the move below, because the app then owns the recorder. The pointer holds
        // only until the next start() replaces the app.
        requests_ = requests.get();
        t->app->start();
        // The swap has to come before the steps that bring up the title: the fetch is made on
        // arrival there, and the recorder must already be in place to count it.
        t->app->friendRequests = std::move(requests);
        ASSERT_TRUE(t->stepUntil([&] { return t->runtime->scenes().currentName() == "scene_title"; }));
    }

    void tap(const std::string& id) {
        // A failed ASSERT ends only this helper, so the calling test carries on after a missed
        // tap.
        ASSERT_TRUE(testing_support::tapControl(*t, id, 60)) << id;
        t->step(60);
    }

    const std::vector<std::string>& events() const { return t->app->analytics->logged(); }

    // The login the simulated Facebook asks the player about.
    bool askedToLogIn() const {
        const auto& alerts = t->runtime->native().alerts();
        // Only the newest alert is compared; the emptiness check keeps back() from being called on
        // an empty list.
        return !alerts.empty() && alerts.back().title == "Log in with Facebook";
    }

    std::unique_ptr<testing_support::TestApp> t;
    CountingRequests* requests_ = nullptr;
};

TEST_F(SceneTitleTest, EachArrivalFetchesWhatFriendsSentAndAcceptsItAsLivesAndTickets) {
    start();
    ASSERT_EQ(requests_->fetches.size(), 1u);
    const auto& inbox = requests_->fetches[0];
    EXPECT_FALSE(inbox.forceCheck) << "the inbox's own pause between fetches holds";
    EXPECT_FLOAT_EQ(inbox.buttonOptionsSend.fixedWidth.value(), 77.75f);
    EXPECT_FLOAT_EQ(inbox.buttonOptionsAccept.fixedWidth.value(), 87.5f);
    // Lives start from a known 3, so the one accepted life shows as exactly 4.
    t->app->progress->setLives(3);
    inbox.acceptLifeFn();
    inbox.acceptTicketFn("100002");
    EXPECT_EQ(t->app->progress->getLives(), 4);
    EXPECT_EQ(t->app->progress->getTicketsForStage(4).size(), 1u);
}

TEST_F(SceneTitleTest, ConnectLogsInThroughTheSessionAndLaterOnlyNotesIt) {
    start();
    tap("ok_button");
    EXPECT_TRUE(askedToLogIn());
    EXPECT_EQ(events().back(), "Clicked FB Login at Startup");

    // A second start() brings a new app with no alerts or logged events, so the login asked for
    // above cannot be mistaken for an answer to this tap.
    start();
    tap("cancel_button");
    // Leaves time for a login question that would come up late, so its absence means something.
    t->step(100);
    EXPECT_FALSE(askedToLogIn());
    EXPECT_EQ(events().back(), "Clicked No Thanks for FB Connect at Startup");
}

TEST_F(SceneTitleTest, TheGameNetworkButtonsOpenItsScreens) {
    auto topPopupType = [&] { return t->app->popups->getTypeOfTopPopup().value_or(""); };
    auto signIn = [&] {
        // Exactly one alert is expected, which holds because each platform begins with a new app
        // that is not signed in.
        ASSERT_EQ(t->runtime->native().alerts().size(), 1u) << "the network asks to sign in";
        t->runtime->native().pressAlertButton(2);
    };
    // Play Games and the desktop's network: the first press signs in, the screen follows a second later.
    for (const char* platform : {"android", "desktop"}) {
        start(platform);
        // The invitation has to go first: it is a popup too, and the check for an empty type
        // further down would find it.
        tap("cancel_button");
        tap("leaderboards_button");
        EXPECT_EQ(events().back(), "GPGS Leaderboard button");
        signIn();
        // The two steps bracket the one-second wait: nothing is open after about 900 ms, and the
        // screen is there after about 1100.
        t->step(900);
        EXPECT_EQ(topPopupType(), "") << platform;
        t->step(200);
        EXPECT_EQ(topPopupType(), "leaderboards") << platform;
        // Takes the leaderboards off, so the type read next can only come from the achievements
        // button.
        t->app->popups->pop();
        tap("achievements_button");
        EXPECT_EQ(events().back(), "GPGS Achievements button");
        // No signIn() and no extra step come before this check: the sign-in from the first button
        // still counts, and the tap's own time is enough.
        EXPECT_EQ(topPopupType(), "achievements") << platform << ": signed in, at once";
    }

    // Game Center shows its leaderboards at once, asking for the sign-in itself.
    start("ios");
    tap("cancel_button");
    tap("gamecenter_button");
    EXPECT_EQ(events().back(), "Game Center button");
    signIn();
    t->step(20);
    EXPECT_EQ(topPopupType(), "leaderboards");
    EXPECT_TRUE(t->app->gamenetworkUtils->loggedIntoGN());
}

}  // namespace
