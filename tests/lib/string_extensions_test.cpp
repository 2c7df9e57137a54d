/*
 * Checks the text helpers for URL encoding, splitting, plain searching, font fitting and hashing.
 * They are called directly with fixed inputs, without an app.
 */
#include "lib/string_extensions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using glimmerly::split;

TEST(StringExtensionsTest, UrlEncodeTurnsNewlinesIntoCrLfAndSpacesIntoPlus) {
    EXPECT_EQ(glimmerly::urlEncode("a b\n"), "a+b%0D%0A");
    EXPECT_EQ(glimmerly::urlEncode("x=1&y/z"), "x%3D1%26y%2Fz");
    EXPECT_EQ(glimmerly::urlEncode("\xC3\xA9"), "%C3%A9");  // bytes, upper-case hex
    EXPECT_EQ(glimmerly::urlEncode(""), "");
}

TEST(StringExtensionsTest, SplitDropsOnlyTheLeadingEmptyPiece) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // An empty piece between separators is kept, but none is given for a separator at the start or
    // end, and empty text gives no pieces.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {",a", {"a"}},
        {"a,", {"a"}},
        {"a,b,c", {"a", "b", "c"}},
        {"", {}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.text, ","), c.pieces) << c.text;
    // A longer separator is matched as a whole; the four dashes are two separators with an empty
    // piece between.
    EXPECT_EQ(split("1--2----3", "--"), (std::vector<std::string>{"1", "2", "", "3"}));
}

TEST(StringExtensionsTest, StartsWithAndContainsArePlainText) {
    EXPECT_TRUE(glimmerly::startsWith("scene_map", "scene_"));
    // A prefix longer than the text is simply no match.
    EXPECT_FALSE(glimmerly::startsWith("map", "scene_map"));
    EXPECT_TRUE(glimmerly::contains("iPhone7,2", "iPhone"));
    EXPECT_TRUE(glimmerly::contains("a.b", "."));
    EXPECT_FALSE(glimmerly::contains("ab", "."));
}

TEST(StringExtensionsTest, FontSizeThatFitsNeverExceedsTheStartSize) {
    const std::string font = "fonts/Comfortaa-Bold.ttf";
    EXPECT_EQ(glimmerly::getFontSizeThatFit("Hi", 20, 1000, font), 20);
    int fitted = glimmerly::getFontSizeThatFit("A rather long title for a small box", 30, 120, font);
    EXPECT_LT(fitted, 30);
    EXPECT_GE(fitted, 1);
    // Nothing fits a width of 0, so the search ends at size 1 rather than reaching 0.
    EXPECT_EQ(glimmerly::getFontSizeThatFit("unfittable", 12, 0, font), 1);
}

TEST(StringExtensionsTest, TambloHashWeighsBytesByPosition) {
    // 'a' (97) at 1 and 'b' (98) at 2: 97 + 98 * 2^1.1.
    EXPECT_DOUBLE_EQ(glimmerly::getTambloHash("ab"), 97 + 98 * std::pow(2.0, 1.1));
    EXPECT_EQ(glimmerly::getTambloHashText("a"), "97");
    // The text form has 14 significant digits, and a whole number such as 97 shows no decimal
    // point.
    EXPECT_EQ(glimmerly::getTambloHashText("ab"), "307.06759865711");
    EXPECT_EQ(glimmerly::getTambloHash(""), 0);
}

}  // namespace
