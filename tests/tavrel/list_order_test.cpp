// Every list of the back office and the till shows its rows in an order of
// its own, the same on every engine.
#include "tests/support/list_order.hpp"

#include <gtest/gtest.h>

#include "programs/tavrel/tavrel.hpp"

TEST(list_order, every_list_of_the_programs_has_a_defined_order) {
    tavrel_register_classes();
    EXPECT_EQ(list_order::unordered_objects(), std::vector<std::string>{});
}
