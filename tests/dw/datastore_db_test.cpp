// Data stores against real databases (SQLite files and, with TAVREL_TEST_PG,
// PostgreSQL): retrieve, update and what a failed update leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "runtime/db/transaction.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/dw/generate.hpp"
#include "runtime/dw/print_model.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/dw/test_objects.hpp"

using namespace dwtest;
using dbtest::succeeded;

namespace {

class dw_db : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (IsSkipped() || HasFailure()) return;
        register_test_objects();
        create_tables(*tx_);
        for (auto [code, name, qty, ckdm] :
             {std::tuple{"A", "衬衫", 1, "001"}, std::tuple{"B", "长裤", 2, "001"},
              std::tuple{"C", "外套", 3, "001"}, std::tuple{"D", "帽子", 4, "002"}})
            ASSERT_TRUE(succeeded(exec(
                "INSERT INTO goods (code, name, qty, price, rq, ckdm) VALUES (?, ?, ?, ?, ?, ?)",
                {value(code), value(name), value(qty), value(decimal(10)), value("20240101"), value(ckdm)})));
        for (auto [ckdm, ckmc] : {std::pair{"001", "总店"}, std::pair{"002", "分店"}})
            ASSERT_TRUE(
                succeeded(exec("INSERT INTO stores (ckdm, ckmc) VALUES (?, ?)", {value(ckdm), value(ckmc)})));
        ASSERT_EQ(tx_->commit(), 0);
        ds.set_dataobject("d_goods");
        ds.set_transaction(*tx_);
    }

    static void create_tables(rt::db::transaction& t) {
        ASSERT_EQ(
            t.execute("CREATE TABLE goods (code VARCHAR(10) PRIMARY KEY, name VARCHAR(40), qty INTEGER, "
                      "price DECIMAL(12,2), rq VARCHAR(8), ckdm VARCHAR(6))"),
            0)
            << t.sqlerrtext;
        ASSERT_EQ(t.execute("CREATE TABLE stores (ckdm VARCHAR(6) PRIMARY KEY, ckmc VARCHAR(40))"), 0)
            << t.sqlerrtext;
        ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
    }

    rt::db::transaction& exec(std::string_view sql, std::initializer_list<value> params = {}) {
        // The outcome stays in the transaction returned, for the caller's check.
        (void)tx_->execute(sql, params);
        return *tx_;
    }

    // The table as "code:qty" texts in key order, read on a fresh connection.
    std::vector<std::string> table() {
        auto t = second_connection(true);
        std::vector<std::string> out;
        auto cur = t->open_cursor("SELECT code, qty FROM goods ORDER BY code");
        while (cur && cur->fetch())
            out.push_back(cur->get(0).string_or() + ":" + cur->get(1).string_or("null"));
        return out;
    }

    // n goods of store 004 (code_of(i), name_of(i), qty i), read into ds
    // with the WHERE on the key and, by default, the modified columns.
    void retrieve_many_of_004(long n, const std::function<std::string(long)>& code_of,
                              const std::function<std::string(long)>& name_of,
                              where_mode where = where_mode::key_and_modified) {
        {
            datastore fill("d_goods");
            fill.set_transaction(*tx_);
            for (long i = 1; i <= n; ++i)
                fill.set_item(add_goods(fill, code_of(i), name_of(i), i), "ckdm", value("004"));
            ASSERT_EQ(fill.update(), 1) << fill.last_error();
            ASSERT_EQ(tx_->commit(), 0);
        }
        dw_object def = goods_object();
        def.update.where = where;
        ds.set_definition(def);
        ASSERT_EQ(ds.retrieve({value("004")}), n);
        ASSERT_EQ(tx_->commit(), 0);
    }

    long find_code(const std::string& code) {
        int c = ds.column_index("code");
        return ds.find([&](const row_view& r) { return r.text(c) == code; }, 1, ds.row_count());
    }

    datawindow ds;
};
TAVREL_BOTH_ENGINES(dw_db);

TEST_P(dw_db, retrieve_binds_arguments_and_applies_the_filter_set_before) {
    ds.set_filter([](const row_view& r) { return r["qty"].long_or() >= 2; });
    EXPECT_EQ(ds.retrieve({value("001")}), 2);
    EXPECT_EQ(ds.filtered_count(), 1);
    EXPECT_EQ(ds.get_item(1, "code"), value("B"));
    EXPECT_EQ(ds.get_item(1, "price"), value(decimal(10)));
    EXPECT_EQ(ds.get_row_status(1), row_status::not_modified);
    EXPECT_EQ(ds.get_row(), 1);
    // An argument that would break quoting is only ever a value.
    EXPECT_EQ(ds.retrieve({value("001' OR '1'='1")}), 0);
}

TEST_P(dw_db, retrievestart_can_stop_a_retrieve_or_append_to_the_rows) {
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    ds.retrievestart = [] { return 1L; };
    EXPECT_EQ(ds.retrieve({value("002")}), 0);
    EXPECT_EQ(ds.row_count(), 3);
    ds.retrievestart = [] { return 2L; };
    EXPECT_EQ(ds.retrieve({value("002")}), 4);
    long ended = -1;
    ds.retrievestart = nullptr;
    ds.retrieveend = [&](long n) { ended = n; };
    EXPECT_EQ(ds.retrieve({value("002")}), 1);
    EXPECT_EQ(ended, 1);
}

TEST_P(dw_db, print_layout_with_a_nested_report_per_row) {
    dw_object outer = stores_object();
    outer.name = "d_stores_report";
    outer.style = presentation::print_layout;
    outer.reports.push_back({"goods", "d_goods", {"ckdm"}, {band::detail, 200, 72, 1500, 0}});
    datastore report;
    report.set_definition(outer);
    report.set_transaction(*tx_);
    ASSERT_EQ(report.retrieve(), 2);
    auto pages = layout_pages(report);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& i : pages[0].items) texts.push_back(i.content);
    auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    // Each store is followed by its own goods, taken with the store as argument.
    EXPECT_LT(at("总店"), at("衬衫"));
    EXPECT_LT(at("外套"), at("分店"));
    EXPECT_LT(at("分店"), at("帽子"));
    EXPECT_LT(at("帽子"), long(texts.size()));
}

TEST_P(dw_db, a_failing_select_keeps_the_rows_and_raises_dberror) {
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    ds.set_item(1, "qty", value(9));
    std::vector<std::string> boxes;
    rt::dw::set_db_error_reporter([&](const std::string& t) { boxes.push_back(t); });
    std::string seen;
    ds.dberror = [&](long, const std::string& text, const std::string&, buffer, long) {
        return seen = text, 1L;
    };
    ASSERT_EQ(ds.set_sql_select("SELECT code, nope FROM goods"), 1);
    EXPECT_EQ(ds.retrieve({value("001")}), -1);
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(boxes.empty());  // the handler took it
    EXPECT_EQ(ds.row_count(), 3);
    EXPECT_EQ(ds.get_item(1, "qty"), value(9));
    ds.dberror = nullptr;
    EXPECT_EQ(ds.retrieve({value("001")}), -1);
    EXPECT_EQ(boxes.size(), 1u);  // the standard box
    rt::dw::set_db_error_reporter(nullptr);
    tx_->rollback();
    ds.restore_sql_select();
    EXPECT_EQ(ds.retrieve({value("002")}), 1);
}

TEST_P(dw_db, update_sends_deletes_first_then_updates_and_inserts) {
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    ds.delete_row(find_code("A"));
    ds.set_item(find_code("B"), "qty", value(20));
    add_goods(ds, "A", "新衬衫", 5);  // the deleted key again: only works if the delete goes first
    ds.set_item(ds.row_count(), "ckdm", value("001"));
    ds.insert_row(0);  // empty: not written
    EXPECT_EQ(ds.modified_count(), 2);
    EXPECT_EQ(ds.deleted_count(), 1);
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"A:5", "B:20", "C:3", "D:4"}));
    EXPECT_EQ(ds.deleted_count(), 0);
    EXPECT_EQ(ds.modified_count(), 0);
    EXPECT_EQ(ds.get_row_status(find_code("A")), row_status::not_modified);
}

TEST_P(dw_db, failed_update_leaves_every_status_so_a_retry_sends_it_all_again) {
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    ds.delete_row(find_code("A"));
    ds.set_item(find_code("B"), "qty", value(20));
    long bad = add_goods(ds, "D", "重复", 1);  // D exists already: the insert violates the key
    std::string error;
    ds.dberror = [&](long, const std::string& text, const std::string&, buffer, long row) {
        error = text;
        EXPECT_EQ(row, bad);
        return 1L;
    };
    EXPECT_EQ(ds.update(), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ds.deleted_count(), 1);
    EXPECT_EQ(ds.get_row_status(find_code("B")), row_status::data_modified);
    EXPECT_EQ(ds.get_item(find_code("B"), "qty", buffer::primary, true), value(2));
    EXPECT_EQ(ds.get_row_status(bad), row_status::new_modified);
    ASSERT_EQ(tx_->rollback(), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"A:1", "B:2", "C:3", "D:4"}));

    ds.set_item(bad, "code", value("E"));
    // Kept flags: a later failure in the same unit can still roll back and retry.
    ASSERT_EQ(ds.update(true, false), 1) << ds.last_error();
    EXPECT_EQ(ds.deleted_count(), 1);
    ASSERT_EQ(tx_->commit(), 0);
    ds.reset_update();
    EXPECT_EQ(ds.deleted_count(), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"B:20", "C:3", "D:4", "E:1"}));
}

// An update of more rows than go to the server at once stops at its first
// failing row as sending one statement at a time would: the rows before it
// are written in the open unit, it and the rows after it are not, every row
// keeps its status for a retry, and dberror names that row.
TEST_P(dw_db, a_large_update_stops_at_its_first_failing_row) {
    ASSERT_TRUE(
        succeeded(exec("CREATE TABLE lots (code VARCHAR(10) PRIMARY KEY, qty INTEGER CHECK (qty >= 0))")));
    ASSERT_EQ(tx_->commit(), 0);
    dw_object def;
    def.name = "d_lots";
    def.select = "SELECT code, qty FROM lots ORDER BY code";
    for (const char* name : {"code", "qty"}) {
        column_def c;
        c.name = c.db_name = name;
        c.type = name[0] == 'q' ? value_type::long_ : value_type::string;
        c.key = name[0] == 'c';
        def.columns.push_back(c);
    }
    def.update.table = "lots";
    constexpr long rows = 2'500;
    auto code_of = [](long r) { return "L" + std::to_string(10'000 + r); };
    datastore lots;
    lots.set_definition(def);
    lots.set_transaction(*tx_);
    for (long r = 1; r <= rows; ++r) {
        lots.insert_row(0);
        lots.set_item(r, "code", value(code_of(r)));
        lots.set_item(r, "qty", value(1));
    }
    ASSERT_EQ(lots.update(), 1) << lots.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    auto count_qty = [&](long qty) {
        std::vector<value> row;
        tx_->select_into("SELECT count(*) FROM lots WHERE qty = ?", {value(qty)}, row);
        return row.empty() ? -1 : long(row[0].long_or(-1));
    };

    struct failing_case {
        long gone;     // a row another user deleted after the retrieve (0: none)
        long refused;  // a row whose new value the table refuses (0: none)
        long first;    // the row the update stops at
    };
    const failing_case cases[] = {
        {0, 1'700, 1'700}, {1'700, 0, 1'700},     {0, 1, 1},
        {rows, 0, rows},   {1'200, 1'300, 1'200}, {1'300, 1'200, 1'200},
    };
    for (const auto& c : cases) {
        const std::string label = "gone " + std::to_string(c.gone) + ", refused " + std::to_string(c.refused);
        ASSERT_EQ(lots.retrieve(), rows);
        ASSERT_EQ(tx_->commit(), 0);
        for (long r = 1; r <= rows; ++r) lots.set_item(r, "qty", value(r == c.refused ? -1 : 2));
        if (c.gone) {
            auto other = second_connection(true);
            ASSERT_EQ(other->execute("DELETE FROM lots WHERE code = ?", {value(code_of(c.gone))}), 0)
                << other->sqlerrtext;
        }
        std::vector<std::pair<long, std::string>> reported;
        lots.dberror = [&](long, const std::string& text, const std::string&, buffer, long row) {
            reported.emplace_back(row, text);
            return 1L;
        };
        EXPECT_EQ(lots.update(), -1) << label;
        ASSERT_EQ(reported.size(), 1u) << label;
        EXPECT_EQ(reported[0].first, c.first) << label;
        const std::string expected =
            c.first == c.gone ? "Row changed between retrieve and update." : tx_->sqlerrtext;
        EXPECT_EQ(reported[0].second, expected) << label;
        EXPECT_FALSE(expected.empty()) << label;
        EXPECT_EQ(count_qty(2), c.first - 1) << label << ": the rows before it are written, none after";
        EXPECT_EQ(lots.modified_count(), rows) << label;
        ASSERT_EQ(tx_->rollback(), 0);
        EXPECT_EQ(count_qty(2), 0) << label;
        if (c.gone) {
            ASSERT_TRUE(
                succeeded(exec("INSERT INTO lots (code, qty) VALUES (?, 1)", {value(code_of(c.gone))})));
            ASSERT_EQ(tx_->commit(), 0);
        }
    }
    // Put right, the same rows go through.
    ASSERT_EQ(lots.retrieve(), rows);
    for (long r = 1; r <= rows; ++r) lots.set_item(r, "qty", value(3));
    ASSERT_EQ(lots.update(), 1) << lots.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(count_qty(3), rows);
}

TEST_P(dw_db, where_clause_decides_whether_a_concurrent_change_fails_the_update) {
    struct mode_case {
        where_mode mode;
        const char* other_change;  // what another user changed after our retrieve
        long result;
    };
    const mode_case cases[] = {
        {where_mode::key_only, "UPDATE goods SET qty = 50 WHERE code = 'B'", 1},
        {where_mode::key_and_modified, "UPDATE goods SET qty = 50 WHERE code = 'B'", -1},
        {where_mode::key_and_modified, "UPDATE goods SET name = 'x' WHERE code = 'B'", 1},
        {where_mode::key_and_updatable, "UPDATE goods SET name = 'x' WHERE code = 'B'", -1},
        {where_mode::key_and_modified, "DELETE FROM goods WHERE code = 'B'", -1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(succeeded(exec("UPDATE goods SET qty = 2, name = 'n' WHERE code = 'B'")));
        ASSERT_EQ(tx_->commit(), 0);
        dw_object def = goods_object();
        def.update.where = c.mode;
        ds.set_definition(def);
        ASSERT_EQ(ds.retrieve({value("001")}), 3);
        ASSERT_EQ(tx_->commit(), 0);
        auto other = second_connection(true);
        ASSERT_EQ(other->execute(c.other_change), 0) << other->sqlerrtext;
        ds.set_item(find_code("B"), "qty", value(7));
        ds.dberror = [](long, const std::string&, const std::string&, buffer, long) { return 1L; };
        EXPECT_EQ(ds.update(), c.result) << c.other_change << " mode " << int(c.mode);
        EXPECT_EQ(ds.get_row_status(find_code("B")),
                  c.result == 1 ? row_status::not_modified : row_status::data_modified);
        ASSERT_EQ(c.result == 1 ? tx_->commit() : tx_->rollback(), 0) << tx_->sqlerrtext;
        if (c.other_change[0] == 'D') {
            ASSERT_TRUE(succeeded(exec("INSERT INTO goods (code, qty, ckdm) VALUES ('B', 2, '001')")));
        }
        ASSERT_EQ(tx_->commit(), 0) << tx_->sqlerrtext;
    }
}

// Rows of one update that write other columns, or whose WHERE meets a null
// in another place, each take a statement of their own shape, however they
// alternate: every row lands as it was meant to.
TEST_P(dw_db, rows_of_alternating_shapes_each_write_what_they_changed) {
    ASSERT_TRUE(succeeded(exec("UPDATE goods SET name = NULL WHERE code IN ('A', 'C')")));
    ASSERT_EQ(tx_->commit(), 0);
    dw_object def = goods_object();
    def.update.where = where_mode::key_and_updatable;
    ds.set_definition(def);
    ds.set_transaction(*tx_);
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    for (const char* code : {"A", "B", "C"}) ds.set_item(find_code(code), "qty", value(10));
    ds.set_item(find_code("B"), "name", value("新长裤"));
    // New rows with and without a name, one after the other.
    for (int i = 0; i < 5; ++i) {
        long r = add_goods(ds, "N" + std::to_string(i), i % 2 ? "有名" : "", 20 + i);
        ds.set_item(r, "ckdm", value("001"));
        if (i % 2 == 0) ds.set_item(r, "name", value());
    }
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(table(), (std::vector<std::string>{"A:10", "B:10", "C:10", "D:4", "N0:20", "N1:21", "N2:22",
                                                 "N3:23", "N4:24"}));
    auto t = second_connection(true);
    auto cur =
        t->open_cursor("SELECT code, name FROM goods WHERE code IN ('A', 'B', 'N0', 'N1') ORDER BY code");
    std::vector<std::string> names;
    while (cur && cur->fetch())
        names.push_back(cur->get(0).string_or() + ":" + cur->get(1).string_or("null"));
    EXPECT_EQ(names, (std::vector<std::string>{"A:null", "B:新长裤", "N0:null", "N1:有名"}));
}

// A run of rows that change the same items shares one statement: a row
// whose WHERE meets a null where the one before it met a value (or the other
// way round), a row that changes other items, or a key changed in the middle
// of the run still each get a statement of their own, and a row of the run
// that someone else changed since the retrieve still fails the update.
TEST_P(dw_db, a_run_of_rows_changing_the_same_items_writes_each_as_its_own_statement_would) {
    struct run_case {
        where_mode mode;
        const char* edits;  // per row: q qty, n name, b both, k the key, - nothing
        const char* other;  // another user's change after the retrieve, or ""
        long result;
    };
    const run_case cases[] = {
        {where_mode::key_and_updatable, "qqqqqqqq", "", 1},  // the nulls of names 4, 5 and 7 in the WHERE
        {where_mode::key_and_modified, "qqqnnqnq", "", 1},   // shapes changing after runs
        {where_mode::key_and_modified, "bbbbbbbb", "", 1},   // a null in the WHERE mid-run, by name
        {where_mode::key_only, "qnqnbq-q", "", 1},           // alternating
        {where_mode::key_and_modified, "qqqkqqqq", "", 1},   // a key changed mid-run
        {where_mode::key_and_updatable, "qqqqqqqq", "UPDATE goods SET name = 'x' WHERE code = 'R6'", -1},
        {where_mode::key_and_modified, "qqqqqqqq", "UPDATE goods SET qty = 99 WHERE code = 'R6'", -1},
        {where_mode::key_only, "qqqqqqqq", "UPDATE goods SET qty = 99 WHERE code = 'R6'", 1},
        // an unchanged row between two runs of the same statement
        {where_mode::key_and_modified, "qq-qqqqq", "UPDATE goods SET qty = 99 WHERE code = 'R6'", -1},
    };
    auto stored = [&] {
        auto t = second_connection(true);
        std::vector<std::string> out;
        auto cur = t->open_cursor("SELECT code, qty, name FROM goods WHERE ckdm = '003' ORDER BY code");
        while (cur && cur->fetch())
            out.push_back(cur->get(0).string_or() + ":" + cur->get(1).string_or() + ":" +
                          cur->get(2).string_or("null"));
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edits) + " mode " + std::to_string(int(c.mode)) + " " + c.other);
        ASSERT_TRUE(succeeded(exec("DELETE FROM goods WHERE ckdm = '003'")));
        std::vector<std::string> expected;
        for (int i = 1; i <= 8; ++i) {
            const bool null_name = i == 4 || i == 5 || i == 7;
            const std::string code = "R" + std::to_string(i);
            ASSERT_TRUE(succeeded(exec("INSERT INTO goods (code, name, qty, ckdm) VALUES (?, ?, ?, '003')",
                                       {value(code), null_name ? value() : value("n"), value(i)})));
            const char e = c.edits[i - 1];
            std::string qty = std::to_string(e == 'q' || e == 'b' ? 100 + i : i);
            std::string name = e == 'n' || e == 'b' ? "m" + std::to_string(i) : null_name ? "null" : "n";
            expected.push_back((e == 'k' ? "S" : "R") + std::to_string(i) + ":" + qty + ":" + name);
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(tx_->commit(), 0);
        const std::vector<std::string> before = stored();
        dw_object def = goods_object();
        def.update.where = c.mode;
        def.update.key_in_place = false;
        ds.set_definition(def);
        ASSERT_EQ(ds.retrieve({value("003")}), 8);
        ASSERT_EQ(tx_->commit(), 0);
        for (long r = 1; r <= 8; ++r) {
            const char e = c.edits[r - 1];
            if (e == 'q' || e == 'b') ds.set_item(r, "qty", value(100 + r));
            if (e == 'n' || e == 'b') ds.set_item(r, "name", value("m" + std::to_string(r)));
            if (e == 'k') ds.set_item(r, "code", value("S" + std::to_string(r)));
        }
        if (*c.other) {
            auto other = second_connection(true);
            ASSERT_EQ(other->execute(c.other), 0) << other->sqlerrtext;
        }
        long reported_row = 0;
        ds.dberror = [&](long, const std::string&, const std::string&, buffer, long row) {
            reported_row = row;
            return 1L;
        };
        ASSERT_EQ(ds.update(), c.result) << ds.last_error();
        EXPECT_EQ(reported_row, c.result == 1 ? 0 : 6) << "the row whose statement stopped the update";
        if (c.result == 1) {
            ASSERT_EQ(tx_->commit(), 0);
            if (!*c.other) {
                EXPECT_EQ(stored(), expected);
            }
        } else {
            ASSERT_EQ(tx_->rollback(), 0);
            std::vector<std::string> now = stored();
            EXPECT_NE(now, before) << "the other user's change stays";
            EXPECT_EQ(ds.get_row_status(6), row_status::data_modified);
        }
        ds.dberror = nullptr;
    }
}

TEST_P(dw_db, a_changed_key_is_updated_in_place_or_deleted_and_inserted) {
    for (bool in_place : {true, false}) {
        dw_object def = goods_object();
        def.update.key_in_place = in_place;
        ds.set_definition(def);
        ds.set_transaction(*tx_);
        ASSERT_EQ(ds.retrieve({value("002")}), 1);
        ds.set_item(1, "code", value(in_place ? "D2" : "D3"));
        ASSERT_EQ(ds.update(), 1) << ds.last_error();
        ASSERT_EQ(tx_->commit(), 0);
        auto rows = table();
        EXPECT_EQ(rows.back(), in_place ? "D2:4" : "D3:4");
        EXPECT_EQ(rows.size(), 4u);
    }
}

TEST_P(dw_db, replaced_select_with_bound_in_list) {
    std::vector<value> codes;
    for (int i = 0; i < 500; ++i) codes.push_back(value("X" + std::to_string(i)));
    codes.push_back(value("C"));
    codes.push_back(value("A"));
    ASSERT_EQ(ds.add_in_condition("code", codes), 1);
    EXPECT_EQ(ds.retrieve({value("001")}), 2);
    ASSERT_EQ(ds.add_condition("qty > ?", {value(2)}), 1);
    EXPECT_EQ(ds.retrieve({value("001")}), 1);
    EXPECT_EQ(ds.add_in_condition("code) OR (1=1", {value(1)}), -1);
    ds.restore_sql_select();
    EXPECT_EQ(ds.retrieve({value("001")}), 3);
}

TEST_P(dw_db, definition_generated_from_select_text) {
    std::string error;
    auto def = object_from_select(*tx_, "SELECT goods.code,goods.name,goods.qty,goods.price FROM goods",
                                  presentation::grid, error);
    ASSERT_TRUE(def) << error;
    ASSERT_EQ(def->columns.size(), 4u);
    EXPECT_EQ(def->column_type_text(0).substr(0, 4), "char");
    EXPECT_EQ(def->column_type_text(2), "long");
    EXPECT_EQ(def->column_type_text(3).substr(0, 3), "dec");
    EXPECT_TRUE(def->columns[0].key);
    EXPECT_EQ(def->update.table, "goods");
    datastore g;
    g.set_definition(*def);
    g.set_transaction(*tx_);
    EXPECT_EQ(g.retrieve(), 4);
    g.set_item(1, "qty", value(11));
    long r = g.insert_row(0);
    g.set_item(r, "code", value("Z"));
    ASSERT_EQ(g.update(), 1) << g.last_error();
    ASSERT_EQ(tx_->commit(), 0) << tx_->sqlerrtext;
    EXPECT_EQ(table().front(), "A:11");
    EXPECT_EQ(table().back(), "Z:null");

    // A join has no update table: nothing to send succeeds, a change cannot be sent.
    auto joined =
        object_from_select(*tx_, "SELECT g.code, s.ckmc FROM goods g JOIN stores s ON s.ckdm = g.ckdm",
                           presentation::grid, error);
    ASSERT_TRUE(joined) << error;
    EXPECT_EQ(joined->update.table, "");
    datastore j;
    j.set_definition(*joined);
    j.set_transaction(*tx_);
    EXPECT_EQ(j.retrieve(), 4);
    EXPECT_EQ(j.update(), 1);
    j.set_item(1, "ckmc", value("x"));
    EXPECT_EQ(j.update(), -1);
    EXPECT_NE(j.last_error().find("update table"), std::string::npos);

    EXPECT_FALSE(object_from_select(*tx_, "SELECT nope FROM missing_table", presentation::grid, error));
    EXPECT_FALSE(error.empty());
    tx_->rollback();
}

TEST_P(dw_db, rows_copy_between_two_transactions) {
    dbtest::scratch_db other_db(GetParam());
    auto other = other_db.connect();
    ASSERT_TRUE(other);
    create_tables(*other);
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    datastore target("d_goods");
    target.set_transaction(*other);
    ASSERT_EQ(ds.rows_copy(1, ds.row_count(), buffer::primary, target, 0, buffer::primary), 1);
    ASSERT_EQ(target.update(), 1) << target.last_error();
    ASSERT_EQ(other->commit(), 0) << other->sqlerrtext;
    datastore check("d_goods");
    check.set_transaction(*other);
    EXPECT_EQ(check.retrieve({value("001")}), 3);
    EXPECT_EQ(check.get_item(2, "name"), value("长裤"));
}

TEST_P(dw_db, drop_down_child_lists) {
    // The parent's retrieve loads a child list nobody loaded, on its transaction.
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    datastore* child = ds.get_child("ckdm");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->row_count(), 2);
    EXPECT_EQ(ds.display_text(1, ds.column_index("ckdm")), "总店");
    // Its own filter and find, as the store fields use them.
    std::string sending = "001";
    int ckdm = child->column_index("ckdm");
    child->set_filter([&](const row_view& r) { return r.text(ckdm) != sending; });
    child->filter();
    EXPECT_EQ(child->row_count(), 1);
    EXPECT_EQ(child->find([&](const row_view& r) { return r.text(ckdm) == sending; }, 1, child->row_count()),
              0);
    EXPECT_EQ(child->retrieve(), 1);  // the filter survives a retrieve
}

TEST_P(dw_db, items_of_another_type_than_their_column_are_converted_on_retrieve) {
    dw_object def = goods_object();
    def.columns[0].type = value_type::long_;    // "A": no number, so null
    def.columns[2].type = value_type::string;   // 1
    def.columns[3].type = value_type::double_;  // 10
    def.columns[4].type = value_type::date;     // "20240101"
    ds.set_definition(def);
    ds.set_transaction(*tx_);
    ASSERT_EQ(ds.retrieve({value("001")}), 3);
    EXPECT_TRUE(ds.get_item(1, "code").is_null());
    EXPECT_EQ(ds.get_item(1, "name"), value("衬衫"));
    EXPECT_EQ(ds.get_item(1, "qty"), value("1"));
    EXPECT_EQ(ds.get_item(1, "price"), value(10.0));
    EXPECT_EQ(ds.get_item(1, "rq"), value(rt::date{2024, 1, 1}));
}

// Enough changed rows that their original values are kept in shared blocks:
// the WHERE still finds a row someone else changed, a failed update leaves
// every original as it was for the retry, and after a saved update the next
// changes keep their own.
TEST_P(dw_db, many_changed_rows_keep_their_original_values) {
    constexpr long n = 3'000;
    auto code_of = [](long i) { return "M" + std::to_string(10'000 + i); };
    ASSERT_NO_FATAL_FAILURE(retrieve_many_of_004(
        n, code_of, [](long i) { return "名称 " + std::to_string(i) + std::string(20, '-'); }));
    auto change_all = [&](long by) {
        for (long r = 1; r <= n; ++r) ds.set_item(r, "qty", value(r + by));
    };
    change_all(100);
    {
        auto other = second_connection(true);
        ASSERT_EQ(other->execute("UPDATE goods SET qty = -1 WHERE code = ?", {value(code_of(2'000))}), 0);
    }
    long reported = 0;
    ds.dberror = [&](long, const std::string&, const std::string&, buffer, long row) {
        reported = row;
        return 1L;
    };
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(reported, 2'000);
    ASSERT_EQ(tx_->rollback(), 0);
    for (long r = 1; r <= n; ++r) {
        ASSERT_EQ(ds.get_item(r, "qty", buffer::primary, true), value(r)) << r;
        ASSERT_EQ(ds.get_item(r, "qty"), value(r + 100)) << r;
    }
    {
        auto other = second_connection(true);
        ASSERT_EQ(other->execute("UPDATE goods SET qty = 2000 WHERE code = ?", {value(code_of(2'000))}), 0);
    }
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(ds.modified_count(), 0);
    change_all(200);
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    ASSERT_EQ(ds.retrieve({value("004")}), n);
    for (long r = 1; r <= n; ++r) ASSERT_EQ(ds.get_item(r, "qty"), value(r + 200)) << r;
}

// A run of rows changing the same item longer than one window of the
// update's values (60,000, six or seven a row here): the row someone else
// changed past the window's end is the one reported, and once that change
// is gone every row is written.
TEST_P(dw_db, a_run_of_rows_past_a_window_reports_the_row_that_stopped_it) {
    constexpr long n = 11'000;
    constexpr long changed = 10'500;
    auto code_of = [](long i) { return "W" + std::to_string(100'000 + i); };
    ASSERT_NO_FATAL_FAILURE(retrieve_many_of_004(
        n, code_of, [](long) { return std::string("n"); }, where_mode::key_and_updatable));
    for (long r = 1; r <= n; ++r) ds.set_item(r, "qty", value(r + 100));
    {
        auto other = second_connection(true);
        ASSERT_EQ(other->execute("UPDATE goods SET qty = -1 WHERE code = ?", {value(code_of(changed))}), 0);
    }
    long reported = 0;
    ds.dberror = [&](long, const std::string&, const std::string&, buffer, long row) {
        reported = row;
        return 1L;
    };
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(reported, changed);
    ASSERT_EQ(tx_->rollback(), 0);
    {
        auto other = second_connection(true);
        ASSERT_EQ(other->execute("UPDATE goods SET qty = ? WHERE code = ?",
                                 {value(changed), value(code_of(changed))}),
                  0);
    }
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    ds.dberror = nullptr;
    ASSERT_EQ(ds.retrieve({value("004")}), n);
    for (long r = 1; r <= n; ++r) ASSERT_EQ(ds.get_item(r, "qty"), value(r + 100)) << r;
}

TEST_P(dw_db, a_large_retrieve_keeps_every_row_through_changes_and_update) {
    // Enough rows that the retrieve carves most of them from shared blocks.
    constexpr long n = 20'000;
    auto code_of = [](long i) {
        std::string digits = std::to_string(i);
        return "G" + std::string(6 - digits.size(), '0') + digits;
    };
    auto name_of = [](long i) { return "名称 " + std::to_string(i) + std::string(std::size_t(i % 10), '-'); };
    {
        datastore fill("d_goods");
        fill.set_transaction(*tx_);
        for (long i = 1; i <= n; ++i) {
            long r = add_goods(fill, code_of(i), name_of(i), i);
            fill.set_item(r, "ckdm", value("003"));
        }
        ASSERT_EQ(fill.update(), 1) << fill.last_error();
        ASSERT_EQ(tx_->commit(), 0);
    }
    ASSERT_EQ(ds.retrieve({value("003")}), n);
    for (long r = 1; r <= n; r += 5) ds.set_item(r, "name", value(name_of(r) + " longer than it was"));
    for (long r = 2; r <= n; r += 5) ds.set_item(r, "qty", value(-r));
    for (long r = n; r > n - 50; --r) ds.delete_row(r);
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    // A second retrieve replaces every row.
    ASSERT_EQ(ds.retrieve({value("003")}), n - 50);
    for (long r = 1; r <= n - 50; ++r) {
        ASSERT_EQ(ds.get_item(r, "code"), value(code_of(r))) << r;
        ASSERT_EQ(ds.get_item(r, "name"), value(name_of(r) + (r % 5 == 1 ? " longer than it was" : ""))) << r;
        ASSERT_EQ(ds.get_item(r, "qty"), value(r % 5 == 2 ? -r : r)) << r;
    }
}

}  // namespace

namespace {

TEST_P(dw_db, retrieve_batches_hands_a_large_result_over_a_batch_at_a_time) {
    // 1,050 rows of store 004 in batches of 100: ten full batches and one of
    // 50, every value as written (names with blanks, exact prices, NULLs),
    // while each batch's handler runs its own statements on the connection.
    constexpr long n = 1050;
    auto code_of = [](long i) { return "B" + std::to_string(10000 + i); };
    auto name_of = [](long i) {
        return std::string(std::size_t(i % 3), ' ') + "款 " + std::to_string(i) + " ";
    };
    auto price_of = [](long i) { return decimal::from_units((i * 1'234 - 600'000) * 10'000); };
    {
        datastore fill("d_goods");
        fill.set_transaction(*tx_);
        for (long i = 1; i <= n; ++i) {
            long r = add_goods(fill, code_of(i), name_of(i), i);
            fill.set_item(r, "price", value(price_of(i)));
            fill.set_item(r, "ckdm", value("004"));
            if (i % 4 == 0) fill.set_item(r, "qty", value());
        }
        ASSERT_EQ(fill.update(), 1) << fill.last_error();
        ASSERT_EQ(tx_->commit(), 0);
    }
    std::vector<long> sizes;
    long seen = 0;
    const std::vector<value> store{value("004")};
    const long total = ds.retrieve_batches(
        100,
        [&] {
            sizes.push_back(ds.row_count());
            for (long r = 1; r <= ds.row_count(); ++r) {
                const long i = ++seen;
                EXPECT_EQ(ds.get_item(r, "code"), value(code_of(i))) << i;
                EXPECT_EQ(ds.get_item(r, "name"), value(name_of(i))) << i;
                EXPECT_EQ(ds.get_item(r, "qty"), i % 4 == 0 ? value() : value(i)) << i;
                EXPECT_EQ(ds.get_item(r, "price"), value(price_of(i))) << i;
            }
            std::vector<value> row;
            EXPECT_EQ(tx_->select_into("SELECT count(*) FROM stores", {}, row), 0) << tx_->sqlerrtext;
            return true;
        },
        store);
    EXPECT_EQ(total, n);
    EXPECT_EQ(sizes, (std::vector<long>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50}));
    EXPECT_EQ(ds.row_count(), 0);
    EXPECT_EQ(tx_->commit(), 0) << tx_->sqlerrtext;
}

}  // namespace
