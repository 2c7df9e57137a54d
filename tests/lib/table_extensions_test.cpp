/*
 * Checks that the merge, concatenate and contains helpers work alike on standard containers and,
 * for the first two, on JSON values. The first argument is changed in place, and a null JSON value
 * as the second leaves it as it was.
 */
#include "lib/table_extensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(TableExtensionsTest, MergeCopiesEveryKeyOfTheSecondIntoTheFirst) {
    std::map<std::string, int> a{{"x", 1}, {"y", 2}};
    // On a shared key the second map wins, so y goes from 2 to 20 while x stays.
    glimmerly::merge(a, std::map<std::string, int>{{"y", 20}, {"z", 30}});
    EXPECT_EQ(a, (std::map<std::string, int>{{"x", 1}, {"y", 20}, {"z", 30}}));

    nlohmann::json doc = {{"x", 1}};
    // The braces make an object whose y is the array [1, 2]; it is copied as one value.
    glimmerly::merge(doc, nlohmann::json{{"y", {1, 2}}});
    EXPECT_EQ(doc, (nlohmann::json{{"x", 1}, {"y", {1, 2}}}));
    glimmerly::merge(doc, nlohmann::json());  // nothing to merge
    EXPECT_EQ(doc.size(), 2u);
}

TEST(TableExtensionsTest, ConcatenateAppendsInOrderAndIgnoresAnAbsentList) {
    std::vector<int> a{1, 2};
    glimmerly::concatenate(a, std::vector<int>{3, 4});
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4}));

    nlohmann::json list = {1};
    glimmerly::concatenate(list, nlohmann::json{2, 3});
    // A null must not be appended as an element, or the list would end in null.
    glimmerly::concatenate(list, nlohmann::json());
    EXPECT_EQ(list, (nlohmann::json{1, 2, 3}));
}

TEST(TableExtensionsTest, ContainsLooksAtValues) {
    EXPECT_TRUE(glimmerly::contains(std::vector<int>{1, 5, 9}, 5));
    EXPECT_FALSE(glimmerly::contains(std::vector<int>{}, 5));
    std::map<std::string, std::string> byName{{"a", "apple"}};
    EXPECT_TRUE(glimmerly::contains(byName, std::string("apple")));
    EXPECT_FALSE(glimmerly::contains(byName, std::string("a")));  // keys are not values
}

}  // namespace
