// The rating prompt: asked at every configured check, answered once for good.

#include "meta/rating.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "engine/runtime.h"
#include "lib/analytics.h"
#include "lib/saver.h"
#include "meta/progress.h"
#include "test_app.h"

namespace {

using glimmerly::Rating;
using testing_support::TestApp;

constexpr const char* kEnjoying = "Are you enjoying Glimmerly?";
constexpr const char* kRate = "Rate Glimmerly now.";
// Where the rating page lives; the test only looks at the address the browser is given.
constexpr const char* kWebHost = "http://127.0.0.1:9";

class RatingTest : public ::testing::Test {
protected:
    // The server's settings, as the last exchange left them.
    void launch(nlohmann::json settings = nlohmann::json::object()) {
        t = std::make_unique<TestApp>();
        glimmerly::Saver(t->documents.path(), t->app->config.saveDigestPrefix, t->app->config.saveDigestSuffix)
            .save({{"t", settings}}, "settings.txt");
        t->app->config.webHost = kWebHost;
        t->app->start();
        t->step(10);
    }
    void relaunch() {
        t->relaunch();
        t->app->config.webHost = kWebHost;
        t->step(10);
    }
    Rating& rating() { return *t->app->rating; }
    engine::Native& native() { return t->runtime->native(); }
    // Checks until one shows the prompt: the count of checks then (the title's arrival
    // at each launch was one), or 0 when none did.
    std::int64_t checksUntilAsked(int limit = 100) {
        for (int n = 1; n <= limit; ++n)
            if (rating().checkforRatingPopup()) return rating().record().numberOfChecks;
        return 0;
    }
    std::string topAlertTitle() { return native().alerts().empty() ? "" : native().alerts().back().title; }
    const std::vector<std::string>& analytics() { return t->app->analytics->logged(); }

    std::unique_ptr<TestApp> t;
};

// Never right after a loss, nor while lives are out: the question waits for a win, and
// such checks do not count.
TEST_F(RatingTest, ALossOrNoLivesHoldsTheQuestionBackUntilAWin) {
    launch({{"ask_for_rating_freq_mod", 1}});
    rating().levelEnded(false);
    EXPECT_EQ(checksUntilAsked(5), 0);
    rating().levelEnded(true);
    t->app->progress->setLives(0);
    EXPECT_EQ(checksUntilAsked(5), 0);
    t->app->progress->setLives(3);
    EXPECT_GT(checksUntilAsked(5), 0);
    EXPECT_EQ(topAlertTitle(), kEnjoying);
}

TEST_F(RatingTest, EveryTwelfthCheckAsksUntilAnAnswerEndsIt) {
    launch();
    EXPECT_EQ(checksUntilAsked(), 12);
    EXPECT_EQ(topAlertTitle(), kEnjoying);
    EXPECT_EQ(native().alerts().back().buttons, (std::vector<std::string>{"Yes!", "No, tell us why"}));
    native().dismissAlert();
    EXPECT_EQ(checksUntilAsked(), 24) << "dismissed: asked again at the 24th";

    native().pressAlertButton(1);  // "Yes!"
    t->step(32);
    EXPECT_EQ(topAlertTitle(), "") << "the second alert comes 33 ms later";
    t->step(1);
    EXPECT_EQ(topAlertTitle(), kRate);
    EXPECT_EQ(native().alerts().back().message, "Thanks for your support!");
    EXPECT_EQ(native().alerts().back().buttons, (std::vector<std::string>{"Rate Now", "Later", "Don't ask again"}));
    native().pressAlertButton(2);  // "Later"
    EXPECT_EQ(analytics().back(), "Rating - rate later");
    const auto& later = rating().record();
    EXPECT_FALSE(later.optedOut || later.saidDontLike || later.alreadyRated);

    // The count goes on across launches.
    relaunch();
    EXPECT_EQ(rating().record().numberOfChecks, 25);
    EXPECT_EQ(checksUntilAsked(), 36);
    native().pressAlertButton(1);
    t->step(40);
    native().pressAlertButton(1);  // "Rate Now"
    EXPECT_TRUE(rating().record().alreadyRated);
    EXPECT_EQ(analytics().back(), "Rating - rated");
    ASSERT_EQ(native().opened().size(), 1u);
    const auto& page = native().opened().back().address;
    EXPECT_TRUE(page.starts_with("http://127.0.0.1:9/quarn_rate_this.jsp?av=147&platform=")) << page;

    EXPECT_EQ(checksUntilAsked(), 0) << "never again";
    EXPECT_EQ(rating().record().numberOfChecks, 36) << "nothing more is counted";
    relaunch();
    EXPECT_EQ(checksUntilAsked(), 0) << "not after a relaunch either";
}

TEST_F(RatingTest, NoTellUsWhyOpensTheFeedbackMailAndEndsTheAsking) {
    launch({{"ask_for_rating_freq_mod", 2}});
    EXPECT_EQ(checksUntilAsked(), 2);
    native().pressAlertButton(2);
    ASSERT_EQ(native().opened().size(), 1u);
    EXPECT_EQ(native().opened().back().address,
              "mailto:support@ambervane.com?subject=Glimmerly%20Feedback&body=%3CEnter%20Suggestions%3E");
    EXPECT_TRUE(rating().record().saidDontLike);
    EXPECT_EQ(analytics().back(), "Rating - email bc dislike");
    EXPECT_EQ(checksUntilAsked(), 0);
    EXPECT_EQ(rating().record().numberOfChecks, 2);
}

TEST_F(RatingTest, TheOptOutIsOfferedOnlyWhenAllowed) {
    launch({{"ask_for_rating_freq_mod", 1}, {"allow_rating_optout", false}});
    EXPECT_TRUE(rating().checkforRatingPopup()) << "every check asks";
    native().pressAlertButton(1);
    t->step(40);
    EXPECT_EQ(native().alerts().back().buttons, (std::vector<std::string>{"Rate Now", "Later"}));

    launch({{"ask_for_rating_freq_mod", 1}});
    EXPECT_TRUE(rating().checkforRatingPopup());
    native().pressAlertButton(1);
    t->step(40);
    native().pressAlertButton(3);  // "Don't ask again"
    EXPECT_TRUE(rating().record().optedOut);
    EXPECT_EQ(analytics().back(), "Rating - opted out");
    EXPECT_EQ(checksUntilAsked(), 0);
}

TEST_F(RatingTest, BadValuesNeverAskAndNeverBreak) {
    // A frequency below 1 from the server never asks, rather than dividing by zero.
    launch({{"ask_for_rating_freq_mod", 0}});
    EXPECT_EQ(checksUntilAsked(30), 0);
    // A damaged record starts again from the defaults and keeps a copy; the title's
    // arrival is the first check of the new count.
    t->app->saver->save({{"numberOfChecks", -5}, {"optedOut", "yes"}}, Rating::kSaveFile);
    relaunch();
    EXPECT_FALSE(rating().record().optedOut);
    EXPECT_EQ(t->app->saver->load(Rating::kSaveFile),
              nlohmann::json({{"numberOfChecks", 1}, {"optedOut", false}, {"saidDontLike", false},
                              {"alreadyRated", false}}));
    EXPECT_TRUE(std::filesystem::exists(t->documents.path() / glimmerly::Saver::damagedName(Rating::kSaveFile, 1)));
}

}  // namespace
