/*
 * Checks how JSON values are read as whole numbers, counts and times, and when the wall clock is
 * believed. The readers give nothing, rather than a default, for a value of the wrong type or
 * outside their range.
 */
#include "lib/record_values.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace records = glimmerly::records;

namespace {

TEST(RecordValues, WholeNumbersCountsAndTimes) {
    using Expected = std::optional<std::int64_t>;
    // Each value goes through all three readers, which accept different ranges: fractions are cut
    // off, so 3.7 becomes 3; counts stop at 1'000'000'000 either side of zero; times take 0 or a
    // plausible date.
    struct Case {
        nlohmann::json value;
        Expected whole, count, time;
    };
    const Expected none;
    const Case cases[] = {
        {5, 5, 5, none},
        {-3, -3, -3, none},
        {3.7, 3, 3, none},
        {0, 0, 0, 0},
        {1'700'000'000, 1'700'000'000, none, 1'700'000'000},
        {1'000'000'000, 1'000'000'000, 1'000'000'000, 1'000'000'000},
        {1'000'000'001, 1'000'000'001, none, 1'000'000'001},
        {-1'000'000'001, -1'000'000'001, none, none},
        {1234, 1234, 1234, none},                        // 1970: a broken clock
        {9'000'000'000, 9'000'000'000, none, none},      // the year 2255
        {-9'000'000'000'000'000'000, -9'000'000'000'000'000'000, none, none},
        {1e300, none, none, none},
        {18446744073709551615ull, none, none, none},
        {"7", none, none, none},
        {true, none, none, none},
        {nullptr, none, none, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records::wholeNumber(c.value), c.whole) << c.value;
        EXPECT_EQ(records::count(c.value), c.count) << c.value;
        EXPECT_EQ(records::time(c.value), c.time) << c.value;
    }
    // A caller can narrow the range, and 16 is just above 15. clampCount instead pulls extremes to
    // the nearest limit.
    EXPECT_EQ(records::count(16, 0, 15), std::nullopt);
    EXPECT_EQ(records::clampCount(std::numeric_limits<std::int64_t>::max()), records::kMaxCount);
    EXPECT_EQ(records::clampCount(std::numeric_limits<std::int64_t>::min()), -records::kMaxCount);
}

TEST(RecordValues, AWallClockFarFromAnyRealTimeIsUnknown) {
    EXPECT_EQ(records::now(*testing_support::TestRuntime().runtime), 1'700'000'000);
    // The clock starts at 1'700'000'000, so -1.6e9 leaves 100'000'000, which is too early to be
    // believed; the other shifts land far outside any plausible date.
    for (double away : {1e308, -1e308, 1e12, -1.6e9}) {
        testing_support::TestRuntime rt;
        rt.runtime->advanceWall(away);
        EXPECT_EQ(records::now(*rt.runtime), std::nullopt) << away;
    }
}

}  // namespace
