#include "engine/util.h"

#include <gtest/gtest.h>

namespace {

TEST(Util, Md5IsLowerCaseHex) {
    EXPECT_EQ(engine::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(engine::md5Hex(std::string("a\0b", 3)), engine::md5Hex(std::string("a\0b", 3)));
    EXPECT_NE(engine::md5Hex(std::string("a\0b", 3)), engine::md5Hex("a"));
}

TEST(Util, ParseJsonGivesNothingForGarbage) {
    for (std::string text : {"", "   ", "{", "nul", "{\"a\":}", "[1,2", "{\"a\":1}}", "\xff\xfe", "'a'"})
        EXPECT_FALSE(engine::parseJson(text)) << text;
    auto value = engine::parseJson(R"({"levels":[1,2],"name":"x"})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["levels"].size(), 2u);
    auto null = engine::parseJson("null");
    ASSERT_TRUE(null);
    EXPECT_TRUE(null->is_null());
}

}  // namespace
