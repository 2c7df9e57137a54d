#include "engine/util.h"

#include <gtest/gtest.h>

#include "core/json.h"

namespace {

TEST(Util, Md5IsLowerCaseHex) {
    EXPECT_EQ(engine::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The explicit length keeps the zero byte and what follows it; the next check shows hashing
    // does not stop there.
    EXPECT_EQ(engine::md5Hex(std::string("a\0b", 3)), engine::md5Hex(std::string("a\0b", 3)));
    EXPECT_NE(engine::md5Hex(std::string("a\0b", 3)), engine::md5Hex("a"));
}

TEST(Util, ParseJsonGivesNothingForGarbage) {
    for (std::string text : {"", "   ", "{", "nul", "{\"a\":}", "[1,2", "{\"a\":1}}", "\xff\xfe", "'a'"})
        EXPECT_FALSE(engine::parseJson(text)) << text;
    // Anything after the value is refused, a NUL byte too (the reader took it for the end).
    for (std::string text : {std::string("123\0", 4), std::string("[1]\0]", 5), std::string("\"a\0b\"", 5),
                             std::string("{}\0{}", 5), std::string("1 2")})
        EXPECT_FALSE(engine::parseJson(text)) << ::testing::PrintToString(text);
    auto value = engine::parseJson(R"({"levels":[1,2],"name":"x"})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["levels"].size(), 2u);
    auto null = engine::parseJson("null");
    ASSERT_TRUE(null);
    EXPECT_TRUE(null->is_null());
}

// Every document the game reads goes through this parser; copying or writing a
// deeper value than the limit would overflow the stack.
TEST(Util, ParseJsonRefusesDocumentsBeyondTheDepthAndSizeLimits) {
    auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(engine::parseJson(nested(glimmerly::kMaxJsonDepth)));
    EXPECT_FALSE(engine::parseJson(nested(glimmerly::kMaxJsonDepth + 1)));
    EXPECT_FALSE(engine::parseJson(nested(200'000)));
    EXPECT_FALSE(engine::parseJson(R"({"a":)" + nested(glimmerly::kMaxJsonDepth) + "}"));
    // Brackets inside strings, escaped quotes included, are text.
    EXPECT_TRUE(engine::parseJson(R"({"s":"\"[[[[[)" + std::string(200, '{') + R"("})"));

    auto text = [](std::size_t bytes) { return "\"" + std::string(bytes - 2, 'a') + "\""; };
    EXPECT_TRUE(engine::parseJson(text(glimmerly::kMaxJsonBytes)));
    EXPECT_FALSE(engine::parseJson(text(glimmerly::kMaxJsonBytes + 1)));
}

}  // namespace
