/*
 * Checks that the date and time calls follow the machine's local clock until a moment is pinned,
 * and that leaving a scoped pin brings back whatever held before it.
 */
#include "runtime/core/clock.hpp"

#include <gtest/gtest.h>

#include <ctime>

namespace {

rt::date system_today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TEST(Clock, ReadsTheLocalClockUnlessPinned) {
    rt::date before = system_today();
    rt::date d = rt::today();
    rt::date after = system_today();
    EXPECT_TRUE(d == before || d == after);  // the test may straddle midnight
    EXPECT_TRUE(rt::now().valid());
    EXPECT_TRUE(rt::current_datetime().valid());
}

TEST(Clock, PinsAndRestores) {
    rt::datetime noon{{2024, 5, 1}, {12, 0, 0}};
    rt::datetime midnight{{2024, 12, 31}, {23, 59, 59}};
    rt::set_clock(noon);
    EXPECT_EQ(rt::today().yyyymmdd(), "20240501");
    EXPECT_EQ(rt::now().hhmmss(), "120000");
    {
        rt::clock_override inner(midnight);
        EXPECT_EQ(rt::current_datetime(), midnight);
    }
    EXPECT_EQ(rt::current_datetime(), noon);  // the earlier pin comes back
    // Without this reset the block below would hand back noon of 1 May 2024, which also differs
    // from midnight.date, so the last check would pass without reaching the real clock.
    rt::reset_clock();
    {
        rt::clock_override pinned(midnight);
        EXPECT_EQ(rt::today(), midnight.date);
    }
    // With no earlier pin, the real clock comes back.
    EXPECT_NE(rt::today(), midnight.date);
}

}  // namespace
