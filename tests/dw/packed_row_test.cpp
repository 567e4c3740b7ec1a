#include "runtime/dw/packed_row.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace rt;
using rt::dw::packed_row;

TEST(packed_row, keeps_every_type_and_null) {
    std::vector<value> vals{value(), value("héllo"), value(-42), value(decimal::from_units(-1'250'000)), value(2.5),
                            value(date{2024, 2, 29}), value(time_of_day{23, 59, 58, 123456}),
                            value(datetime{date{9999, 12, 31}, time_of_day{1, 2, 3, 999999}}), value("")};
    packed_row r(vals);
    ASSERT_EQ(r.size(), vals.size());
    for (std::size_t i = 0; i < vals.size(); ++i) EXPECT_EQ(r.get(i), vals[i]) << i;
}

TEST(packed_row, set_replaces_one_value_and_keeps_marks) {
    packed_row r(std::vector<value>{value("abc"), value(1), value("tail")});
    r.set_modified(2, true);
    r.set(0, value("a"));  // shorter: in place
    EXPECT_EQ(r.get(0), value("a"));
    r.set(0, value("a much longer text than before"));  // rebuilt
    r.set(1, value("now text"));
    EXPECT_EQ(r.get(0), value("a much longer text than before"));
    EXPECT_EQ(r.get(1), value("now text"));
    EXPECT_EQ(r.get(2), value("tail"));
    EXPECT_TRUE(r.modified(2));
    EXPECT_FALSE(r.modified(0));
    r.set(1, value());
    EXPECT_TRUE(r.is_null(1));
    packed_row copy = r;
    EXPECT_EQ(copy.get(0), r.get(0));
    EXPECT_TRUE(copy.modified(2));
}

TEST(packed_row, repeated_growing_texts_stay_right_and_the_block_stays_small) {
    packed_row r(std::vector<value>{value("k"), value(), value(7), value("x")});
    r.set_modified(3, true);
    for (int i = 1; i <= 200; ++i) {
        std::string a(std::size_t(i % 37 + 8), char('a' + i % 26));
        std::string b(std::size_t(i % 11 + 1), 'z');
        r.set(1, value(a));
        r.set(3, value(b));
        ASSERT_EQ(r.get(0), value("k"));
        ASSERT_EQ(r.get(1), value(a));
        ASSERT_EQ(r.get(2), value(7));
        ASSERT_EQ(r.get(3), value(b));
        ASSERT_TRUE(r.modified(3));
        ASSERT_FALSE(r.modified(1));
    }
    EXPECT_LT(r.heap_bytes(), 400u);  // dead text is dropped now and then
}
