// The in-memory behaviour of data stores: status on insert and set, bad
// input, filter, sort, find, rows-copy/move, share-data, display texts.
#include <gtest/gtest.h>

#include "runtime/dw/display_format.hpp"
#include "runtime/dw/narrowing.hpp"
#include "tests/dw/test_objects.hpp"

using namespace dwtest;

namespace {

class memory : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_objects();
        ASSERT_EQ(ds.set_dataobject("d_goods"), 1);
    }
    datastore ds;
};

TEST_F(memory, inserted_empty_row_is_no_change_but_a_value_set_in_code_is) {
    long r = ds.insert_row(0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(ds.get_row_status(1), row_status::new_);
    EXPECT_EQ(ds.modified_count(), 0);
    EXPECT_EQ(ds.get_item(1, "qty"), value(0));  // initial value
    EXPECT_EQ(ds.get_item_status(1, "qty"), row_status::not_modified);
    ASSERT_EQ(ds.set_item(1, "name", value("衬衫")), 1);
    EXPECT_EQ(ds.get_row_status(1), row_status::new_modified);
    EXPECT_EQ(ds.get_item_status(1, "name"), row_status::data_modified);
    EXPECT_EQ(ds.modified_count(), 1);
    // A new row deleted is dropped, not remembered for the database.
    EXPECT_EQ(ds.delete_row(1), 1);
    EXPECT_EQ(ds.row_count(), 0);
    EXPECT_EQ(ds.deleted_count(), 0);
}

TEST_F(memory, insert_before_a_row_and_at_the_end) {
    add_goods(ds, "A", "a", 1);
    add_goods(ds, "C", "c", 1);
    EXPECT_EQ(ds.insert_row(2), 2);
    ds.set_item(2, "code", value("B"));
    EXPECT_EQ(ds.get_item(3, "code"), value("C"));
    EXPECT_EQ(ds.insert_row(5), -1);
    EXPECT_EQ(ds.row_count(), 3);
}

TEST_F(memory, bad_rows_columns_and_types_fail_without_changing_anything) {
    add_goods(ds, "A", "a", 5);
    struct bad_case {
        const char* what;
        long row;
        const char* column;
        value v;
    };
    const bad_case cases[] = {
        {"row 0", 0, "qty", value(1)},
        {"row past the end", 2, "qty", value(1)},
        {"unknown column", 1, "nope", value(1)},
        {"text into a long", 1, "qty", value("abc")},
        {"text into a decimal", 1, "price", value("1.2.3")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds.set_item(c.row, c.column, c.v), -1) << c.what;
        EXPECT_FALSE(ds.last_error().empty()) << c.what;
    }
    EXPECT_EQ(ds.get_item(1, "qty"), value(5));
    EXPECT_TRUE(ds.get_item(2, "qty").is_null());
    EXPECT_TRUE(ds.get_item(1, "nope").is_null());
    EXPECT_EQ(ds.delete_row(3), -1);
    EXPECT_EQ(ds.row_count(), 1);
    // Values that convert are taken in the column's type; null always fits.
    EXPECT_EQ(ds.set_item(1, "qty", value("12")), 1);
    EXPECT_EQ(ds.get_item(1, "qty"), value(12));
    EXPECT_EQ(ds.set_item(1, "price", value()), 1);
    EXPECT_TRUE(ds.get_item(1, "price").is_null());
    EXPECT_EQ(ds.set_dataobject("d_unknown"), -1);
}

// A drop-down's list narrowed as its field is typed in: the beginning taken
// literally and case counting; rows without a value only while nothing is
// typed, where the list asks for them.
TEST_F(memory, a_list_narrows_to_what_begins_with_the_typing) {
    add_goods(ds, "A", "a%b", 1);
    add_goods(ds, "B", "ab", 1);
    add_goods(ds, "C", "Ab", 1);
    ds.set_item(ds.insert_row(0), "code", value("D"));  // no name
    using nulls = rt::dw::null_rows;
    const struct {
        const char* typed;
        nulls rule;
        const char* codes;
    } cases[] = {
        {"", nulls::hidden, "ABC"}, {"", nulls::shown_untyped, "ABCD"}, {"a", nulls::hidden, "AB"},
        {"a%", nulls::hidden, "A"}, {"a_", nulls::shown_untyped, ""},   {"A", nulls::shown_untyped, "C"},
        {"abc", nulls::hidden, ""},
    };
    for (const auto& c : cases) {
        rt::dw::filter_begins_with(ds, "name", c.typed, c.rule);
        ASSERT_EQ(ds.set_sort("code A"), 1);
        ds.sort();
        std::string codes;
        for (long r = 1; r <= ds.row_count(); ++r) codes += ds.get_item(r, "code").string_or("");
        EXPECT_EQ(codes, c.codes) << "typed \"" << c.typed << "\"";
    }
}

TEST_F(memory, filter_sort_and_find_by_predicate) {
    add_goods(ds, "C", "c", 3);
    add_goods(ds, "A", "a", 1);
    add_goods(ds, "B", "it's \"quoted\"", 2);
    int name = ds.column_index("name");
    // A typed value with quotes is compared as a value, never parsed.
    std::string typed = "it's \"quoted\"";
    EXPECT_EQ(ds.find([&](const row_view& r) { return r.text(name) == typed; }, 1, ds.row_count()), 3);
    EXPECT_EQ(ds.find([&](const row_view& r) { return r["qty"] == value(9); }, 1, 3), 0);
    EXPECT_EQ(ds.find([&](const row_view& r) { return r["qty"].long_or() >= 1; }, 3, 1), 3);  // backwards
    EXPECT_EQ(ds.find([](const row_view&) { return true; }, 7, 9), -1);

    ds.set_filter([](const row_view& r) { return r["qty"].long_or() >= 2; });
    ds.filter();
    EXPECT_EQ(ds.row_count(), 2);
    EXPECT_EQ(ds.filtered_count(), 1);
    EXPECT_EQ(ds.modified_count(), 3);  // filtered rows still count

    ASSERT_EQ(ds.set_sort("code A"), 1);
    ds.sort();
    EXPECT_EQ(ds.get_item(1, "code"), value("B"));
    ds.set_filter(nullptr);
    ds.filter();
    ds.sort();
    EXPECT_EQ(ds.row_count(), 3);
    EXPECT_EQ(ds.get_item(1, "code"), value("A"));
    ASSERT_EQ(ds.set_sort("qty D, code A"), 1);
    ds.sort();
    EXPECT_EQ(ds.get_item(1, "code"), value("C"));
    EXPECT_EQ(ds.set_sort("nope A"), -1);
    EXPECT_EQ(ds.set_sort("amount D"), 1);  // computed column
}

TEST_F(memory, nulls_sort_first_and_computed_fields_treat_them_as_nothing) {
    add_goods(ds, "A", "a", 2, "1.5");
    add_goods(ds, "B", "b", 3, "2");
    long r = ds.insert_row(0);
    ds.set_item(r, "code", value("0"));
    ds.set_item(r, "qty", value());
    EXPECT_EQ(ds.get_item(1, "compute_1"), value(decimal(9)));  // 3 + 6, the null row as 0
    EXPECT_EQ(ds.get_item(2, "amount"), value(decimal(6)));
    EXPECT_TRUE(ds.get_item(3, "amount").is_null());
    ds.set_sort("qty A");
    ds.sort();
    EXPECT_EQ(ds.get_item(1, "code"), value("0"));
}

TEST_F(memory, rows_copy_and_move_between_stores_match_columns_by_position) {
    add_goods(ds, "A", "a", 1);
    add_goods(ds, "B", "b", 2);
    // Another object whose columns match by position but not by name.
    dw_object other = goods_object();
    other.name = "d_other";
    other.columns[0].name = "bh";
    other.columns[2].type = value_type::decimal;
    datastore target;
    target.set_definition(other);
    ASSERT_EQ(ds.rows_copy(1, 2, buffer::primary, target, 0, buffer::primary), 1);
    EXPECT_EQ(target.row_count(), 2);
    EXPECT_EQ(target.get_item(2, "bh"), value("B"));
    EXPECT_EQ(target.get_item(2, "qty"), value(decimal(2)));
    EXPECT_EQ(target.get_row_status(1), row_status::new_modified);
    EXPECT_EQ(ds.row_count(), 2);

    ASSERT_EQ(ds.rows_move(1, 1, buffer::primary, target, 1, buffer::primary), 1);
    EXPECT_EQ(ds.row_count(), 1);
    EXPECT_EQ(ds.deleted_count(), 0);  // moved away, not deleted
    EXPECT_EQ(target.row_count(), 3);
    EXPECT_EQ(target.get_item(1, "bh"), value("A"));
    EXPECT_EQ(ds.rows_copy(3, 4, buffer::primary, target, 0, buffer::primary), -1);
}

// Items of another store's row put in place by column pairs: in the item's
// own form when the types agree, converted when they differ, a null as a
// null; the row's other items and marks stay, and a value that does not fit
// changes nothing.
TEST_F(memory, items_of_another_row_are_copied_in_place) {
    add_goods(ds, "A-001", "羊毛衫 加厚款 深灰色", 7);
    ds.set_item(1, "price", value(*decimal::parse("12.50")));
    dw_object other = goods_object();
    other.name = "d_other";
    other.columns = {col("bz", value_type::string, 20),   col("qty", value_type::decimal),
                     col("name", value_type::string, 40), col("rq", value_type::string, 8),
                     col("price", value_type::decimal),   col("bh", value_type::string, 10)};
    datastore target;
    target.set_definition(other);
    const long row = target.insert_row(0);
    target.set_item(row, "bz", value("留着"));
    target.set_item(row, "rq", value("20260101"));
    target.set_row_status(row, row_status::not_modified);  // as read from the database
    const std::vector<std::pair<int, int>> pairs = {{5, 0}, {1, 2}, {2, 1}, {3, 4}, {4, 3}};
    ASSERT_EQ(target.copy_items(row, ds, 1, pairs), 1) << target.last_error();
    EXPECT_EQ(target.get_item(row, "bh"), value("A-001"));
    EXPECT_EQ(target.get_item(row, "name"), value("羊毛衫 加厚款 深灰色"));
    EXPECT_EQ(target.get_item(row, "qty"), value(decimal(7)));
    EXPECT_EQ(target.get_item(row, "price"), value(*decimal::parse("12.50")));
    EXPECT_TRUE(target.get_item(row, "rq").is_null());
    EXPECT_EQ(target.get_item(row, "bz"), value("留着"));
    EXPECT_EQ(target.get_row_status(row), row_status::data_modified);
    EXPECT_EQ(target.get_item_status(row, "rq"), row_status::data_modified);
    EXPECT_EQ(target.get_item_status(row, "bz"), row_status::not_modified);
    EXPECT_EQ(target.get_item(row, "rq", buffer::primary, true), value("20260101"));  // the original kept

    // A text that is no number, for a number column: nothing changes.
    ds.set_item(1, "rq", value("明天"));
    EXPECT_EQ(target.copy_items(row, ds, 1, std::vector<std::pair<int, int>>{{5, 1}, {1, 4}}), -1);
    EXPECT_EQ(target.get_item(row, "bh"), value("A-001"));
    EXPECT_EQ(target.get_item(row, "qty"), value(decimal(7)));
    EXPECT_EQ(target.copy_items(row, ds, 2, pairs), -1);  // no such row
    EXPECT_EQ(target.copy_items(row, ds, 1, std::vector<std::pair<int, int>>{{9, 0}}), -1);
}

// What keeps column places found by name sees each new definition by its
// serial: another with every definition given, never one of another store.
TEST_F(memory, every_definition_given_has_a_serial_of_its_own) {
    datastore other;
    const std::uint64_t first = ds.definition_serial();
    EXPECT_NE(other.definition_serial(), first);
    ASSERT_EQ(other.set_dataobject("d_goods"), 1);
    EXPECT_NE(other.definition_serial(), first);
    ASSERT_EQ(ds.set_definition(ds.definition()), 1);  // the same columns, given again
    EXPECT_NE(ds.definition_serial(), first);
    EXPECT_NE(ds.definition_serial(), other.definition_serial());
}

// The copy of a whole row into a new row by the same places, as the merges
// copy row after row: an item of its column's type goes over as it is, one
// of another type is converted, wherever among the columns it stands (the
// types are compared eight at a time), and a new row holding an initial
// value keeps it where nothing is copied.
TEST_F(memory, a_row_copied_into_a_new_row_by_place_converts_what_differs) {
    dw_object wide = goods_object();
    wide.name = "d_wide";
    wide.columns.clear();
    for (int i = 0; i < 11; ++i)
        wide.columns.push_back(
            col("c" + std::to_string(i), i % 2 ? value_type::decimal : value_type::string, 20));
    struct case_t {
        const char* what;
        int text_at;         // a column whose source item is a text "7" (-1: none)
        bool initial_value;  // the last column of the target starts as "初"
    };
    for (const case_t& c :
         {case_t{"all of their types", -1, false}, case_t{"a text in the first word", 3, false},
          case_t{"a text past the first word", 9, false}, case_t{"an initial value", -1, true}}) {
        SCOPED_TRACE(c.what);
        // The source's column at text_at is a text column holding "7".
        dw_object source = wide;
        if (c.text_at >= 0) source.columns[std::size_t(c.text_at)].type = value_type::string;
        dw_object target = wide;
        if (c.initial_value) target.columns[10].initial = value("初");
        datastore from, to;
        ASSERT_EQ(from.set_definition(source), 1);
        ASSERT_EQ(to.set_definition(target), 1);
        const long f = from.insert_row(0);
        for (int i = 0; i < 10; ++i) {
            if (i == 5) continue;  // stays null
            const value v = i == c.text_at ? value("7")
                            : i % 2 == 0   ? value(std::to_string(i))
                                           : value(decimal(i));
            ASSERT_EQ(from.set_item(f, i, v), 1);
        }
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < 10; ++i) pairs.emplace_back(i, i);
        const long row = to.insert_row(0);
        ASSERT_EQ(to.copy_items(row, from, f, pairs), 1) << to.last_error();
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const value want = i == 5           ? value()
                               : i == c.text_at ? value(decimal(7))
                               : i % 2 == 0     ? value(std::to_string(i))
                                                : value(decimal(i));
            EXPECT_EQ(to.get_item(row, i), want);
            EXPECT_EQ(to.get_item(row, i).type(), want.type());
            EXPECT_EQ(to.get_item_status(row, "c" + std::to_string(i)), row_status::data_modified);
        }
        EXPECT_EQ(to.get_item(row, 10), c.initial_value ? value("初") : value());
        EXPECT_EQ(to.get_item_status(row, "c10"), row_status::not_modified);
        EXPECT_EQ(to.get_row_status(row), row_status::new_modified);
    }
}

TEST_F(memory, move_within_a_store_keeps_status) {
    add_goods(ds, "A", "a", 1);
    ds.set_row_status(1, row_status::not_modified);
    ASSERT_EQ(ds.rows_move(1, 1, buffer::primary, ds, 0, buffer::deleted), 1);
    EXPECT_EQ(ds.deleted_count(), 1);
    EXPECT_EQ(ds.get_row_status(1, buffer::deleted), row_status::not_modified);
    ASSERT_EQ(ds.rows_move(1, 1, buffer::deleted, ds, 0, buffer::primary), 1);
    EXPECT_EQ(ds.row_count(), 1);
    EXPECT_EQ(ds.get_row_status(1), row_status::not_modified);
}

TEST_F(memory, share_data_shows_one_set_of_rows_in_both) {
    datastore second("d_goods");
    std::vector<change::kind_t> seen;
    second.add_observer([&](const change& c) { seen.push_back(c.kind); });
    ASSERT_EQ(ds.share_data(second), 1);
    add_goods(ds, "A", "a", 1);
    EXPECT_EQ(second.row_count(), 1);
    second.set_item(1, "qty", value(7));
    EXPECT_EQ(ds.get_item(1, "qty"), value(7));
    EXPECT_NE(std::find(seen.begin(), seen.end(), change::rows_inserted), seen.end());
    second.share_data_off();
    EXPECT_EQ(second.row_count(), 0);
    EXPECT_EQ(ds.row_count(), 1);
    datastore narrow;
    narrow.set_dataobject("d_stores");
    EXPECT_EQ(ds.share_data(narrow), -1);
}

TEST_F(memory, selected_rows) {
    for (auto c : {"A", "B", "C"}) add_goods(ds, c, c, 1);
    ds.select_row(2, true);
    ds.select_row(3, true);
    EXPECT_EQ(ds.get_selected_row(0), 2);
    EXPECT_EQ(ds.get_selected_row(2), 3);
    EXPECT_EQ(ds.get_selected_row(3), 0);
    ds.select_row(0, false);
    EXPECT_EQ(ds.get_selected_row(0), 0);
}

TEST_F(memory, display_texts) {
    long r = add_goods(ds, "A", "a", 1, "1234.5");
    ds.set_item(r, "rq", value("20240305"));
    EXPECT_EQ(ds.display_text(r, ds.column_index("rq")), "2024-03-05");
    EXPECT_EQ(ds.display_text(r, ds.column_index("price")), "1,234.50");
    // A drop-down shows its display column for the value held.
    datastore* stores = ds.get_child("ckdm");
    ASSERT_NE(stores, nullptr);
    long s = stores->insert_row(0);
    stores->set_item(s, "ckdm", value("001"));
    stores->set_item(s, "ckmc", value("总店"));
    ds.set_item(r, "ckdm", value("001"));
    EXPECT_EQ(ds.display_text(r, ds.column_index("ckdm")), "总店");
    ds.set_item(r, "ckdm", value("002"));
    EXPECT_EQ(ds.display_text(r, ds.column_index("ckdm")), "002");

    struct fmt_case {
        value v;
        const char* format;
        const char* shown;
    };
    const fmt_case cases[] = {
        {value(decimal::from_units(-1234567890000)), "#,##0.00", "-1,234,567.89"},
        {value(decimal::from_units(500000)), "0", "1"},
        {value(date{2024, 1, 2}), "", "2024-01-02"},
        {value("2024"), "yyyy-mm-dd", "2024"},
        {value(), "0.00", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(format_value(c.v, c.format), c.shown) << c.format;
}

TEST_F(memory, layout_changes_at_run_time) {
    EXPECT_EQ(ds.set_header_text("name_t", "品名"), 1);
    EXPECT_EQ(ds.header_text("name_t"), "品名");
    EXPECT_EQ(ds.set_visible("price", false), 1);
    auto cols = ds.visible_columns();
    EXPECT_EQ(std::count(cols.begin(), cols.end(), ds.column_index("price")), 0);
    EXPECT_EQ(ds.set_x("code", 5000), 1);
    EXPECT_EQ(ds.visible_columns().back(), ds.column_index("code"));
    EXPECT_EQ(ds.set_protect("qty", true), 1);
    add_goods(ds, "A", "a", 1);
    EXPECT_TRUE(ds.protected_item(1, ds.column_index("qty")));
    EXPECT_EQ(ds.set_width("nope", 10), -1);
    EXPECT_EQ(ds.set_background("qty", 0xff), 1);
}

}  // namespace
