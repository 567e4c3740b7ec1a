// Every list of the time clock shows its rows in an order of its own, the
// same on every engine.
#include "tests/support/list_order.hpp"

#include <gtest/gtest.h>

#include "programs/clockin/clockin.hpp"

TEST(clockin_list_order, every_list_of_the_time_clock_has_a_defined_order) {
    clockin_register_classes();
    EXPECT_EQ(list_order::unordered_objects(), std::vector<std::string>{});
}
