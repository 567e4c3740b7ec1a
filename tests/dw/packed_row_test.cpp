#include "runtime/dw/packed_row.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace rt;
using rt::dw::packed_row;

TEST(packed_row, keeps_every_type_and_null) {
    std::vector<value> vals{value(),
                            value("héllo"),
                            value(-42),
                            value(decimal::from_units(-1'250'000)),
                            value(2.5),
                            value(date{2024, 2, 29}),
                            value(time_of_day{23, 59, 58, 123456}),
                            value(datetime{date{9999, 12, 31}, time_of_day{1, 2, 3, 999999}}),
                            value(std::string(300, 'x')),
                            value(decimal::from_units(99'990'000)),
                            value("")};
    packed_row r(vals);
    ASSERT_EQ(r.size(), vals.size());
    for (std::size_t i = 0; i < vals.size(); ++i) EXPECT_EQ(r.get(i), vals[i]) << i;

    // Seen where they are kept (an update's values), one walk over the row
    // for several, the same items, after what out held already.
    const value before("before");
    for (const std::vector<std::size_t>& columns : std::vector<std::vector<std::size_t>>{
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 9, 10}, {8}, {10}, {}}) {
        std::vector<value_view> out{before};
        r.append(columns, out);
        ASSERT_EQ(out.size(), columns.size() + 1);
        EXPECT_EQ(out[0].to_value(), before);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(out[k + 1].to_value(), vals[columns[k]]) << columns[k];
        out.clear();
        for (std::size_t c : columns) r.append(c, out);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(out[k].to_value(), vals[columns[k]]) << columns[k];
        r.get_all(out);
        ASSERT_EQ(out.size(), vals.size());
        for (std::size_t i = 0; i < vals.size(); ++i) EXPECT_EQ(out[i].to_value(), vals[i]) << i;
    }
}

// Each item takes only the bytes its value needs: values at the edges of
// every width come back the same from a row made at once, from the builder,
// and set over an item of another width between two others.
TEST(packed_row, values_at_the_edges_of_their_widths_come_back) {
    std::vector<value> vals;
    for (std::int64_t n : {0LL, 1LL, -1LL, 127LL, 128LL, -128LL, -129LL, 32767LL, 32768LL, -32769LL,
                           8388607LL, 8388608LL, 2147483647LL, -2147483649LL, 140737488355328LL,
                           std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()}) {
        vals.emplace_back(static_cast<long long>(n));
        vals.emplace_back(decimal::from_units(n));
    }
    for (std::int64_t units : {10'000LL, -10'000LL, 1'270'000LL, 1'280'000LL, 999'750'000LL, -5'000'000'000LL,
                               1'000'000LL * 1'000'000'000LL, 12'345LL, 99'990'000LL})
        vals.emplace_back(decimal::from_units(units));
    for (std::size_t n : {0u, 1u, 12u, 13u, 255u, 256u, 65535u, 65536u})
        vals.emplace_back(std::string(n, 'a' + n % 26));
    vals.emplace_back(-0.0);
    vals.emplace_back(0.0);
    vals.emplace_back(1e300);
    vals.emplace_back(date{1, 1, 1});
    vals.emplace_back(time_of_day{0, 0, 0, 0});
    vals.emplace_back(datetime{date{1900, 1, 1}, time_of_day{0, 0, 0, 0}});

    packed_row whole(vals);
    packed_row::builder b(vals.size());
    for (std::size_t i = 0; i < vals.size(); ++i) b.set(i, vals[i]);
    packed_row built = b.finish();
    std::vector<value> all;
    built.get_all(all);
    for (std::size_t i = 0; i < vals.size(); ++i) {
        EXPECT_EQ(whole.get(i), vals[i]) << i;
        EXPECT_EQ(all[i], vals[i]) << i;
        EXPECT_EQ(whole.get(i).type(), vals[i].type()) << i;
    }
    EXPECT_EQ(built.heap_bytes(), whole.heap_bytes());
    // Items are found past tags of every kind, the modified marks among them.
    for (std::size_t i = 0; i < vals.size(); i += 3) whole.set_modified(i, true);
    for (std::size_t i = 0; i < vals.size(); ++i) EXPECT_EQ(whole.get(i), vals[i]) << i;
    for (std::size_t from = 0; from < vals.size(); ++from) {
        const std::vector<std::size_t> columns{from, std::min(from + 9, vals.size() - 1), vals.size() - 1};
        std::vector<value_view> out;
        whole.append(columns, out);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(out[k].to_value(), vals[columns[k]]) << from << " " << columns[k];
    }
    for (std::size_t i = 0; i < vals.size(); ++i) {
        packed_row r(std::vector<value>{value("before"), value(std::string(300, 'w')), value(7)});
        r.set_modified(1, true);
        r.set(1, vals[i]);
        ASSERT_EQ(r.get(0), value("before")) << i;
        ASSERT_EQ(r.get(1), vals[i]) << i;
        ASSERT_EQ(r.get(2), value(7)) << i;
        ASSERT_TRUE(r.modified(1)) << i;
    }
    b.clear();
    b.set_long(2, 1);
    EXPECT_THROW(b.set_long(1, 1), std::logic_error) << "items come in column order";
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

// Marks are cleared a word of tags at a time: every mark goes, on rows of
// whole words and of a part word after them, and every item stays.
TEST(packed_row, clear_modified_clears_every_mark_and_keeps_every_item) {
    for (std::size_t n : {1, 7, 8, 9, 16, 19}) {
        std::vector<value> vals;
        for (std::size_t i = 0; i < n; ++i)
            vals.push_back(i % 3 == 0   ? value()
                           : i % 3 == 1 ? value(long(i) * 1000)
                                        : value(std::string(i, 'a')));
        packed_row r(vals);
        for (std::size_t i = 0; i < n; ++i) r.set_modified(i, true);
        r.clear_modified();
        EXPECT_FALSE(r.any_modified()) << n;
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(r.get(i), vals[i]) << n << " " << i;
    }
}

TEST(packed_row, set_many_replaces_some_items_and_keeps_the_others_and_every_mark) {
    // Texts before, between and after the replaced items, of other lengths
    // than the new ones; a text turned number and a number turned text.
    packed_row r(
        std::vector<value>{value("first"), value("second item"), value(3), value(), value("last one")});
    r.set_modified(0, true);
    r.set_modified(2, true);
    const value longer("a second item longer than before"), number(-9), text("now a text"),
        day(date{2024, 2, 29});
    const std::pair<std::size_t, value> items[] = {{1, longer}, {4, number}, {2, text}, {3, day}};
    r.set_many(items);
    const std::vector<value> want{value("first"), longer, text, day, number};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r.get(i), want[i]) << i;
    EXPECT_TRUE(r.modified(0));
    EXPECT_TRUE(r.modified(2));
    EXPECT_FALSE(r.modified(1));
    EXPECT_FALSE(r.modified(4));
    EXPECT_EQ(r.heap_bytes(), packed_row(want).heap_bytes()) << "no dead bytes";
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

TEST(packed_row, builder_makes_the_rows_assign_makes) {
    std::vector<value> vals{value(),
                            value("héllo"),
                            value(-42),
                            value(decimal::from_units(-1'250'000)),
                            value(2.5),
                            value(date{2024, 2, 29}),
                            value(time_of_day{23, 59, 58, 123456}),
                            value(datetime{date{9999, 12, 31}, time_of_day{1, 2, 3, 999999}}),
                            value(""),
                            value(std::string(300, 'x'))};
    packed_row::builder b(vals.size() + 1);
    for (int round = 0; round < 3; ++round) {  // the scratch block is reused from row to row
        b.clear();
        for (std::size_t i = 0; i < vals.size(); ++i) b.set(i, vals[i]);
        packed_row r = b.finish();
        ASSERT_EQ(r.size(), vals.size() + 1);
        for (std::size_t i = 0; i < vals.size(); ++i) EXPECT_EQ(r.get(i), vals[i]) << i;
        EXPECT_TRUE(r.is_null(vals.size())) << "an item not set is null";
        EXPECT_FALSE(r.any_modified());
        std::vector<value> with_null = vals;
        with_null.emplace_back();
        EXPECT_EQ(r.heap_bytes(), packed_row(with_null).heap_bytes());
    }
}

// Past the first MiB a builder carves rows from shared blocks; each row must
// still change, copy and go on its own, also after the builder is gone.
TEST(packed_row, rows_of_a_large_build_live_and_change_on_their_own) {
    constexpr int n = 12'000;  // about 2.5 MiB of rows: the last ones share blocks
    auto text_of = [](int i) {
        return "row " + std::to_string(i) + std::string(std::size_t(150 + i % 50), char('a' + i % 26));
    };
    const std::string longer = " and a good deal longer than before";
    std::vector<packed_row> rows;
    {
        packed_row::builder b(3);
        for (int i = 0; i < n; ++i) {
            b.clear();
            b.set_long(0, i);
            b.set_text(1, text_of(i));
            if (i % 3) b.set_decimal(2, decimal::from_units(i));
            rows.push_back(b.finish());
        }
    }
    std::vector<packed_row> copies;
    for (int i = 0; i < n; ++i) {
        packed_row& r = rows[std::size_t(i)];
        if (i % 7 == 0) r.set(1, value(text_of(i) + longer));  // leaves its block
        if (i % 7 == 1) r.set(1, value("short"));              // stays in place
        if (i % 11 == 0) r.set_modified(0, true);
        if (i % 13 == 0) copies.push_back(r);
    }
    // Let most rows go, in an order unlike the one they were made in.
    std::vector<packed_row> kept;
    for (int i = n - 1; i >= 0; --i)
        if (i % 5 == 0) kept.push_back(std::move(rows[std::size_t(i)]));
    rows.clear();
    for (const packed_row& r : kept) {
        int i = int(*r.get(0).if_long());
        std::string want = i % 7 == 0 ? text_of(i) + longer : i % 7 == 1 ? "short" : text_of(i);
        ASSERT_EQ(r.get(1), value(want)) << i;
        ASSERT_EQ(r.get(2), i % 3 ? value(decimal::from_units(i)) : value()) << i;
        ASSERT_EQ(r.modified(0), i % 11 == 0) << i;
    }
    kept.clear();
    for (const packed_row& c : copies) {
        int i = int(*c.get(0).if_long());
        ASSERT_EQ(c.get(2), i % 3 ? value(decimal::from_units(i)) : value()) << i;
        ASSERT_EQ(c.modified(0), i % 11 == 0) << i;
    }
}

// A scan of many rows for the columns null in some and given in others, a
// word of tags at a time: for rows shorter than a word, of whole words, and
// of a last word that overlaps the one before.
TEST(packed_row, mark_nulls_flags_each_column_as_its_items_say) {
    for (std::size_t n : {3u, 8u, 11u, 17u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> null(n, 0), set(n, 0), want_null(n, 0), want_set(n, 0);
        for (std::size_t shift = 0; shift < 3; ++shift) {
            // Every third item null, from another column in each row.
            std::vector<value> items(n);
            for (std::size_t i = 0; i < n; ++i)
                if ((i + shift) % 3 != 0)
                    items[i] = i % 2 ? value(std::int64_t(i)) : value(std::string(i, 'x'));
            const packed_row row(items);
            row.mark_nulls(null.data(), set.data());
            for (std::size_t i = 0; i < n; ++i) (items[i].is_null() ? want_null : want_set)[i] = 1;
            EXPECT_EQ(null, want_null);
            EXPECT_EQ(set, want_set);
        }
    }
    // One row alone: nothing null, then everything.
    std::vector<std::uint8_t> null(9, 0), set(9, 0);
    packed_row(std::vector<value>(9, value(std::int64_t(0)))).mark_nulls(null.data(), set.data());
    EXPECT_EQ(null, std::vector<std::uint8_t>(9, 0));
    EXPECT_EQ(set, std::vector<std::uint8_t>(9, 1));
}
