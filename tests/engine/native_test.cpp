/*
 * Checks how alerts are answered and which addresses may be opened. Each test uses its own Native
 * and plays the user by calling pressAlertButton or dismissAlert. Results are read back from
 * alerts() and opened(), so no dialog or browser is needed.
 */
#include "engine/native.h"

#include <gtest/gtest.h>

namespace {

TEST(Native, AlertsAnswerFromTheTopAndAreGoneBeforeTheirCallback) {
    engine::Native native;
    std::vector<std::pair<std::string, int>> answers;
    native.showAlert("Exit Game", "Are you sure?", {"No", "Yes"}, [&](int button) {
        answers.push_back({"exit", button});
    });
    native.showAlert("Rate", "Like it?", {"Yes"}, [&](int button) {
        // Only the older alert is left here, so a callback may show another alert without meeting
        // its own.
        EXPECT_EQ(native.alerts().size(), 1u);
        answers.push_back({"rate", button});
    });
    EXPECT_TRUE(answers.empty()) << "showAlert returns at once";
    // Buttons count from 1, so 0 and 2 are both out of range for a single button. A refused press
    // leaves the alerts as they were.
    EXPECT_FALSE(native.pressAlertButton(2)) << "the top alert has one button";
    EXPECT_FALSE(native.pressAlertButton(0));
    EXPECT_EQ(native.alerts().size(), 2u);
    EXPECT_TRUE(native.pressAlertButton(1));
    // Dismissing answers the remaining alert with 0, a number no button has.
    EXPECT_TRUE(native.dismissAlert());
    EXPECT_FALSE(native.dismissAlert());
    EXPECT_FALSE(native.pressAlertButton(1));
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{"rate", 1}, {"exit", 0}}));
}

TEST(Native, CancelledAlertsCloseSilently) {
    engine::Native native;
    bool called = false;
    int id = native.showAlert("T", "M", {"OK"}, [&](int) { called = true; });
    // Unlike dismissing, cancelling by id doesn't call the callback at all, not even with 0.
    native.cancelAlert(id);
    EXPECT_TRUE(native.alerts().empty());
    EXPECT_FALSE(called);
}

TEST(Native, OnlyWebAndMailAddressesOpen) {
    engine::Native native;
    for (std::string url : {"https://example.com/rate", "HTTP://example.com", "mailto:help@example.com"})
        EXPECT_TRUE(native.openURL(url)) << url;
    // The explicit length of 11 keeps the zero byte inside the string.
    for (std::string url : std::vector<std::string>{"file:///etc/passwd", "javascript:alert(1)", "example.com", "",
                                                    "http:", "https://exa\nmple.com", std::string("https://a\0b", 11),
                                                    "sms:123", "http:/x"})
        EXPECT_FALSE(native.openURL(url)) << url;
    std::vector<std::string> opened;
    // Refused addresses must leave no entry, so exactly the three accepted ones remain, in order
    // and with their case unchanged.
    for (const auto& entry : native.opened()) opened.push_back(entry.kind + " " + entry.address);
    EXPECT_EQ(opened, (std::vector<std::string>{"url https://example.com/rate", "url HTTP://example.com",
                                                "url mailto:help@example.com"}));
}

TEST(Native, MailIsAMailtoAddressWithEncodedFields) {
    engine::Native native;
    // The & and = of the body must come out as %26 and %3D, or the mail program would read a
    // separate bcc field.
    EXPECT_TRUE(native.showMail({"help@example.com", "Glimmerly Feedback", "<Enter Suggestions>\n&bcc=x"}));
    ASSERT_EQ(native.opened().size(), 1u);
    EXPECT_EQ(native.opened()[0].kind, "mail");
    EXPECT_EQ(native.opened()[0].address,
              "mailto:help@example.com?subject=Glimmerly%20Feedback&body=%3CEnter%20Suggestions%3E%0A%26bcc%3Dx");
}

}  // namespace
