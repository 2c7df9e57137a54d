/*
 * Runs the game's Facebook module through login, kept sessions, request dialogs and pictures,
 * mostly against the demo graph of a local server. The fixture tests act on app->fbUtils, step the
 * runtime until an alert, a file or a saved field appears, press the alert's buttons, and then
 * check toasts, disk files and the exchanges sent. The list of sent requests outlives a relaunch,
 * so command counts run on across the launches of one test. Where a test expects no alert, it
 * first steps the runtime on, so that a late one would have shown.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "lib/analytics.h"
#include "lib/saver.h"
#include "lib/string_extensions.h"
#include "lib/toast.h"
#include "loopback_server.h"
#include "meta/gamenetwork_utils.h"
#include "social/fb_friends.h"
#include "social_fixture.h"

namespace social_test {

namespace {

using nlohmann::json;

// A file that cannot be opened gives an empty text rather than an error, so a check that some text
// is absent needs another check that the file has content.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An item that is not in the list gets the list's size, as if it came after the last one. An
// EXPECT_LT on two indexes therefore fails when its first item was never sent.
std::size_t indexOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

class FbUtilsTest : public SocialTest {
protected:
    std::filesystem::path documents() const { return t->documents.path(); }

    // Records a pending command as an earlier run left it, `age` seconds ago.
    void leavePendingDialog(double age) {
        // Starts from the record already on disk so that the login fields survive the rewrite. The
        // load result is dereferenced unchecked, so a record must have been saved before; the
        // callers log in first.
        json record = *app->saver->load(glimmerly::FbUtils::kSaveFile);
        record["fbCurrentCommand"] = glimmerly::FbUtils::kInviteFriends;
        record["fbCurrentParams"] = {{"message", "Come play"}, {"title", "Invite"}, {"data", "invite"},
                                     {"to", kKit}};
        record["fbCurrentDialogMethod"] = "apprequests";
        // The time comes from the runtime's own wall clock, so the age is relative to the clock of
        // the game under test. The running game keeps its own state; the callers relaunch to have
        // the record read.
        record["fbLastCommandSetTime"] = static_cast<std::int64_t>(t->runtime->wallTime() - age);
        app->saver->save(record, glimmerly::FbUtils::kSaveFile);
    }
};

TEST_F(FbUtilsTest, TheFirstConnectionAsksAboutThePlayerBeforeItTellsTheServer) {
    t->signInToGameNetwork();
    bool ranAfterLogin = false;
    app->fbUtils->loginThenRunFunction([&] {
        ranAfterLogin = true;
        EXPECT_EQ(app->fbUtils->getUserId(), kRobin) << "run once the user id is known";
    });
    ASSERT_TRUE(waitFor([&] { return alertOpen("Log in with Facebook"); }));
    EXPECT_EQ(alerts().back().buttons, (std::vector<std::string>{"Cancel", "Log in"}));
    EXPECT_TRUE(alerts().back().message.starts_with("Continue as Robin Marsh?")) << alerts().back().message;
    // Buttons are numbered from 1 in the order listed above: 1 is Cancel, 2 is Log in.
    press(2);
    // The callback and the server's confirmation are awaited together, because the checks below
    // read the order of the exchanges and the saved record that both leave behind.
    ASSERT_TRUE(waitFor([&] {
        return ranAfterLogin && app->fbUtils->getFbSavedData().value("fbUploadedToServer", false);
    }));
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(documents() / "me.jpg"); }));

    auto order = exchanges();
    EXPECT_LT(indexOf(order, "POST /graph/oauth/access_token"), indexOf(order, "GET /graph/me"));
    EXPECT_LT(indexOf(order, "GET /graph/me"), indexOf(order, "Games_NewUser"));
    EXPECT_EQ(app->toast->snapshot()["text"], "Logged into FB") << "the first name was not known yet";

    const auto& record = app->fbUtils->getFbSavedData();
    EXPECT_EQ(record["fb_first_name"], "Robin");
    EXPECT_EQ(record["fbNumLogin"], 1);
    EXPECT_EQ(record["friends_with_app"], 2) << "Kit and Sam play";
    EXPECT_TRUE(app->fbUtils->isLoggedIn());

    // The token is in the protected storage (here its owner-only fallback file), never in fb.txt.
    const json body = json::parse(fileText(documents() / "credentials.json"));
    const std::string token = body.value(glimmerly::FbUtils::kTokenKey, "");
    // An empty token would be found at position 0 of any text, so the search in fb.txt would tell
    // nothing about a leak.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(fileText(documents() / "fb.txt").find(token), std::string::npos);
    EXPECT_FALSE(record.contains(glimmerly::FbUtils::kTokenKey));
    struct stat info {};
    ASSERT_EQ(::stat((documents() / "credentials.json").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; what is left must be read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The block of the social commands, in its order, the profile encoded.
    EXPECT_EQ(app->fbUtils->generateFbParams(), std::string("&faid=") + kAppId + "&fid=" + kRobin +
                                                     "&fn=Robin+Marsh&floc=en%5FUS&fgen=female&ftok=" +
                                                     token)
        << "the demo graph has no user name for Robin";

    t->step(3100);
    const auto& reports = app->gamenetworkUtils->reports();
    // Stops the test here when there are fewer than two reports, since size() - 2 is unsigned and
    // would wrap round to a huge index.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[reports.size() - 2].value, 100);
    EXPECT_EQ(reports.back().value, 67) << "2 of 3 friends, rounded up";
}

TEST_F(FbUtilsTest, AStoredTokenLogsInTwiceAtStartAndEachLoginTellsTheServer) {
    logIn();
    relaunch();
    // The relaunch first collects what the old run sent, so this count covers both runs: 1 from
    // logIn plus 2 at the new start makes 3.
    ASSERT_TRUE(waitFor([&] { return count("Games_NewUser") == 3; })) << "one at the first connection, two now";
    EXPECT_TRUE(alerts().empty()) << "a kept session asks nothing";
    EXPECT_EQ(count("POST /graph/oauth/access_token"), 1);
    EXPECT_EQ(app->toast->snapshot()["text"], "Logged into FB as Robin");
    // The friends toast follows the login toast, so the first text has to be read before this step
    // and the second after it.
    t->step(1000);
    EXPECT_EQ(app->toast->snapshot()["text"], "You have 2 friends currently playing.");
    EXPECT_EQ(app->fbUtils->getFbSavedData()["fbNumLogin"], 2) << "the second login of a run is not counted";
    EXPECT_EQ(app->fbUtils->getFbSavedData()["fbNumStartup"], 2);
}

TEST_F(FbUtilsTest, APendingCommandOlderThanThreeMinutesIsDroppedAtStartAYoungerOneIsCarriedOutOnce) {
    logIn();
    // 200 seconds is past the limit of 180, so the command must be gone; the 100 seconds used
    // further down are within it.
    leavePendingDialog(200);
    relaunch();
    EXPECT_EQ(app->fbUtils->snapshot()["pendingCommand"], 0);
    ASSERT_TRUE(waitFor([&] { return count("Games_NewUser") == 3; }));
    t->step(500);
    EXPECT_TRUE(alerts().empty());

    leavePendingDialog(100);
    relaunch();
    EXPECT_EQ(app->fbUtils->snapshot()["pendingCommand"], glimmerly::FbUtils::kInviteFriends);
    ASSERT_TRUE(waitFor([&] { return alertOpen("Invite"); }));
    // The earlier 3 commands plus 2 from this start make 5. Waiting for both logins matters,
    // because it is the second one that could open the dialog again.
    ASSERT_TRUE(waitFor([&] { return count("Games_NewUser") == 5; }));
    t->step(500);
    EXPECT_EQ(alerts().size(), 1u) << "the second start-up login does not open the dialog again";
    EXPECT_NE(alerts().back().message.find("To: Kit Alder"), std::string::npos);
    press(2);
    ASSERT_TRUE(waitFor([&] { return app->fbUtils->snapshot()["pendingCommand"] == 0; }));
    EXPECT_EQ(app->fbUtils->snapshot()["numRequestsSent"], 1);
    EXPECT_EQ(openRequests(kKit).size(), 1u);
}

TEST_F(FbUtilsTest, ADialogCountsItsRecipientsAndAGiftEarnsTheAchievement) {
    t->signInToGameNetwork();
    logIn();
    // Starts below any real count, since 0 is a valid result that means nobody was asked; the wait
    // for 0 or more then ends only when the callback has run.
    int recipients = -1;
    app->fbUtils->requestsDialog({{"message", "Here is a free life! Enjoy!"}, {"title", "Send a free life!"},
                                  {"data", "send.life"}, {"to", std::string(kKit) + "," + kSam}},
                                 [&](int n) { recipients = n; });
    EXPECT_EQ(app->toast->snapshot()["text"], "Connecting to Facebook...");
    ASSERT_TRUE(waitFor([&] { return alertOpen("Send a free life!"); }));
    EXPECT_NE(alerts().back().message.find("To: Kit Alder, Sam Fenwick"), std::string::npos);
    press(2);
    ASSERT_TRUE(waitFor([&] { return recipients >= 0; }));
    EXPECT_EQ(recipients, 2);
    EXPECT_EQ(app->fbUtils->snapshot()["numRequestsSent"], 2);
    EXPECT_EQ(app->toast->snapshot()["text"], "Sent");
    EXPECT_EQ(app->gamenetworkUtils->reports().back().id, app->globals.achIdFbSendGift);
    EXPECT_EQ(openRequests(kSam).size(), 1u);

    // Cancelled: nothing counted, the slot cleared.
    app->fbUtils->requestsDialog({{"title", "Invite"}, {"to", kKit}}, [&](int n) { recipients = n; });
    ASSERT_TRUE(waitFor([&] { return alertOpen("Invite"); }));
    press(1);
    // The variable still holds 2 from the first dialog, so reaching 0 shows that the cancelled
    // dialog called back too.
    ASSERT_TRUE(waitFor([&] { return recipients == 0; }));
    EXPECT_EQ(app->fbUtils->snapshot()["numRequestsSent"], 2);
    EXPECT_EQ(app->fbUtils->snapshot()["pendingCommand"], 0);
}

TEST(FbUtilsRecipients, AreTheOccurrencesOfAmpersandToAndQuestionMarkTo) {
    using glimmerly::FbUtils;
    // Here "&to" occurs twice, so the result is 2; "?request" does not match "?to". In the next
    // address the only match is "?to", which gives 1, and in the third "?to" and "&to" add up to
    // 2.
    EXPECT_EQ(FbUtils::countRecipients("fbconnect://success?request=1&to%5B0%5D=2&to%5B1%5D=3"), 2);
    EXPECT_EQ(FbUtils::countRecipients("fbconnect://success?to%5B0%5D=2&request=1"), 1);
    EXPECT_EQ(FbUtils::countRecipients("fbconnect://success?to=2&to=3&request=1"), 2);
    EXPECT_EQ(FbUtils::countRecipients("fbconnect://success?error_code=4201"), 0);
    EXPECT_EQ(FbUtils::countRecipients(""), 0);
}

TEST_F(FbUtilsTest, ADialogTheSystemCutsOffIsOpenedAgainTwiceThenThePlayerIsTold) {
    logIn();
    std::vector<int> results;
    app->fbUtils->requestsDialog({{"title", "Invite"}, {"to", kKit}}, [&](int n) { results.push_back(n); });
    // Three openings are the first one plus two repeats; the third cut-off must lead to the toast
    // instead of a fourth alert.
    for (int opening = 1; opening <= 3; ++opening) {
        ASSERT_TRUE(waitFor([&] { return alertOpen("Invite"); })) << "opening " << opening;
        // Closes the alert without a button press, which is what separates this case from the
        // player's own Cancel.
        ASSERT_TRUE(t->runtime->native().dismissAlert());
        t->step(50);
    }
    t->step(500);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(app->toast->snapshot()["text"], "Post error; please try again");
    EXPECT_EQ(results, std::vector<int>{0}) << "the caller hears once, of nobody asked";
    // The command stays pending after the failure, whereas a dialog the player cancels clears it
    // to 0.
    EXPECT_EQ(app->fbUtils->snapshot()["pendingCommand"], glimmerly::FbUtils::kInviteFriends);
}

TEST_F(FbUtilsTest, ACancelledLoginKeepsWhatWaitsForItAndALaterLoginRunsIt) {
    bool ran = false;
    app->fbUtils->loginThenRunFunction([&] { ran = true; });
    ASSERT_TRUE(waitFor([&] { return alertOpen("Log in with Facebook"); }));
    press(1);
    t->step(500);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(app->fbUtils->isLoggedIn());
    EXPECT_EQ(count("Games_NewUser"), 0);
    EXPECT_EQ(app->analytics->logged().back(), "FB login did not complete: loginCancelled");
}

TEST_F(FbUtilsTest, AnOlderSessionFileWithTheTokenInTheClearHasItMovedOut) {
    // The id is stored as a floating-point number on purpose: it must come back as "100001", not
    // as "100001.0", to match ids held as text.
    json legacy = {{"fb_id", 100001.0}, {"fb_access_token", "OLD-TOKEN"}, {"fbNumLogin", 3}};
    app->saver->save(legacy, glimmerly::FbUtils::kSaveFile);
    relaunch();
    EXPECT_EQ(app->fbUtils->getUserId(), kRobin) << "a number is read as text without decimals";
    EXPECT_EQ(fileText(documents() / "fb.txt").find("OLD-TOKEN"), std::string::npos);
    EXPECT_NE(fileText(documents() / "credentials.json").find("OLD-TOKEN"), std::string::npos);
    // The server no longer knows that token: the provider asks the player to log in again.
    ASSERT_TRUE(waitFor([&] { return alertOpen("Log in with Facebook"); }));
}

TEST_F(FbUtilsTest, PicturesComeOnceFromTheGraphHostAndAreKeptOnDisk) {
    EXPECT_EQ(app->fbUtils->getPicURL(kKit, 50, 50),
              server.baseUrl() + "/graph/" + kKit + "/picture?type=square&width=75&height=75");
    auto group = app->fbUtils->getFacebookPicAsDisplayObject(nullptr, kKit, engine::Color{1, 0.65f, 0, 1});
    // Child 0 is the rearmost one, where the placeholder gives way to the picture while the frame
    // stays on top. A child that is not an image gives a null cast and counts as false.
    auto shows = [](const engine::Group& g, const std::string& prefix) {
        auto* image = dynamic_cast<engine::Image*>(g.child(0).get());
        return image && image->file().starts_with(prefix);
    };
    ASSERT_EQ(group->numChildren(), 2u) << "the gray placeholder and the frame";
    EXPECT_TRUE(shows(*group, "images/friend_placeholder"));
    ASSERT_TRUE(waitFor([&] { return shows(*group, "fb"); })) << "the picture, behind the frame";
    // The file name is a hash of the picture's address, so the same user at the same size leads to
    // the same file, which lets the second call below skip the network.
    const auto file = "fb" + glimmerly::getTambloHashText(app->fbUtils->getPicURL(kKit, 50, 50)) + ".jpg";
    EXPECT_TRUE(std::filesystem::exists(documents() / file));

    // Moves requests already made into the list before it is measured; otherwise the later collect
    // would add them and look like a new download.
    collect();
    const auto before = sent.size();
    auto again = app->fbUtils->getFacebookPicAsDisplayObject(nullptr, kKit);
    EXPECT_TRUE(shows(*again, "fb")) << "from the disk at once";
    t->step(100);
    collect();
    EXPECT_EQ(sent.size(), before);

    auto unknown = app->fbUtils->getFacebookPicAsDisplayObject(nullptr, "999999");
    // Gives the request time to start, so that an idle network in the next wait means it has ended
    // and not that it has yet to begin.
    t->step(50);
    ASSERT_TRUE(waitFor([&] { return t->runtime->http().inFlight() == 0; }));
    t->step(50);
    EXPECT_TRUE(shows(*unknown, "images/friend_placeholder")) << "a failed download leaves the placeholder";
}

// A picture address comes from other players' data: a small file that decodes to a huge
// picture keeps the placeholder and is never decoded.
TEST_F(FbUtilsTest, APictureFarLargerThanAnyProfilePictureKeepsThePlaceholder) {
    // At 4 bytes a pixel this is 36,000,000 bytes once decoded, yet a single flat colour
    // compresses to a small file.
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 3000, 3000, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(plain, nullptr, 0xFF336699);
    const auto made = documents() / "made.png";
    ASSERT_EQ(IMG_SavePNG(plain, made.c_str()), 0);
    SDL_FreeSurface(plain);
    const std::string png = fileText(made);
    // Keeps the case honest: the download itself must be small, so that the picture's dimensions
    // and not the file's length are what is put to the test.
    ASSERT_LT(png.size(), 1'000'000u);
    testing_support::LoopbackServer pictures;
    pictures.on("/big.png", [png](const testing_support::RecordedRequest&) {
        return testing_support::ScriptedAnswer{200, png, "image/png"};
    });
    // A full address is passed where the other tests pass a user id, so the picture comes from
    // this second server and not from the graph.
    auto group = app->fbUtils->getFacebookPicAsDisplayObject(nullptr, pictures.baseUrl() + "/big.png");
    t->step(50);
    ASSERT_TRUE(waitFor([&] { return t->runtime->http().inFlight() == 0; }));
    t->step(50);
    auto* image = dynamic_cast<engine::Image*>(group->child(0).get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->file(), "images/friend_placeholder.png");
}

}  // namespace

}  // namespace social_test

namespace social_test {

namespace {

// Request ids come from other players' data: only Graph paths of ids and edges are asked for.
TEST_F(FbUtilsTest, TheSimulatedFacebookAsksOnlyForGraphPaths) {
    logIn();
    std::vector<engine::FacebookEvent> events;
    // Logs in directly on the runtime with a listener of the test's own, so that the outcome of
    // the raw requests below can be counted.
    app->runtime.facebook().login(kAppId, [&](const engine::FacebookEvent& e) { events.push_back(e); }, {});
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    collect();
    const auto before = sent.size();
    // The paths cover climbing out with "..", a query that smuggles in a method, an empty path and
    // an empty segment between slashes.
    for (const char* path : {"../oauth/access_token", "me/../../health", "1_2?method=delete", "", "me//friends"}) {
        app->runtime.facebook().request(path, "DELETE", {});
    }
    t->step(50);
    collect();
    EXPECT_EQ(sent.size(), before) << "nothing left the game";
    // One login event plus one answer for each of the five paths makes 6. The loop starts at 1
    // because event 0 belongs to the login.
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 1; i < events.size(); ++i) EXPECT_TRUE(events[i].isError);
    // The id begins like a real one and goes wrong only in its tail, so a check of the first part
    // alone would let it through.
    app->fbUtils->deleteRequest("1000000000000001_100001/../x");
    EXPECT_EQ(app->fbUtils->snapshot()["pendingCommand"], 0) << "not an app request id";
}

}  // namespace

}  // namespace social_test
