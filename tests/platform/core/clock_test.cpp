/*
 * Checks that the two tick counters share one time base and that the local date is today's,
 * formatted as YYYY-MM-DD.
 */
#include "platform/core/clock.h"

#include <ctime>

#include <gtest/gtest.h>

using namespace plat;

TEST(Clock, TicksNeverGoBackAndAgree) {
    uint64_t us0 = ticks_usec();
    uint64_t ms = ticks_msec();
    uint64_t us1 = ticks_usec();
    EXPECT_LE(us0, us1);
    // Division rounds down, so the millisecond reading must lie between its two microsecond
    // neighbours, even when a millisecond boundary passes between calls.
    EXPECT_LE(us0 / 1000, ms);
    EXPECT_LE(ms, us1 / 1000);
}

TEST(Clock, LocalDateIsTodayAsIsoText) {
    std::string before = local_date();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[16];
    std::strftime(expected, sizeof(expected), "%Y-%m-%d", &local);
    std::string after = local_date();
    // Around midnight the two calls may straddle the change of day.
    EXPECT_TRUE(before == expected || after == expected) << before << " " << expected;
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(after[4], '-');
    EXPECT_EQ(after[7], '-');
}
