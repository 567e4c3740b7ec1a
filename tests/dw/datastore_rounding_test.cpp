// Amounts written by a data store's update into a decimal column of a
// declared table: rounded to the column's places on both engines alike, the
// rows holding what was written, a text that is no number refused.
#include <gtest/gtest.h>

#include "runtime/db/schema.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/support/decimal_cases.hpp"

using rt::decimal;
using rt::value;
using rt::value_type;
using namespace rt::dw;
using dbtest::succeeded;

namespace {

// Keys that sort as their numbers.
std::string key(const char* prefix, std::size_t i) {
    return prefix + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

rt::db::table_registry amount_tables() {
    rt::db::table_registry r;
    r.add({.name = "kc_amount",
           .columns = {{.name = "bh", .type = rt::db::column_type::text, .length = 10, .nullable = false},
                       {.name = "je", .type = rt::db::column_type::decimal, .length = 12, .scale = 2},
                       {.name = "bz", .type = rt::db::column_type::text, .length = 20}},
           .primary_key = {"bh"}});
    return r;
}

// The object over kc_amount; `je` of the given type. Its WHERE holds every
// written column, so a row that differs from what the table holds is not
// found.
dw_object amount_object(value_type je_type) {
    dw_object d;
    d.name = "d_amount";
    d.select = "SELECT bh, je, bz FROM kc_amount ORDER BY bh";
    auto col = [](const char* name, value_type t) {
        column_def c;
        c.name = name;
        c.db_name = std::string("kc_amount.") + name;
        c.type = t;
        return c;
    };
    d.columns = {col("bh", value_type::string), col("je", je_type), col("bz", value_type::string)};
    d.columns[0].key = true;
    d.update = {.table = "kc_amount", .where = where_mode::key_and_updatable};
    return d;
}

class amounts : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (IsSkipped() || HasFailure()) return;
        ASSERT_EQ(rt::db::create_tables(*tx_, tables_), 0) << tx_->sqlerrtext;
        before_ = rt::db::declared_tables();
        rt::db::declare_tables(&tables_);
        declared_ = true;
    }
    void TearDown() override {
        if (declared_) rt::db::declare_tables(before_);
    }

    // What the table keeps of row bh, read on a connection of its own.
    std::string kept(const std::string& bh) {
        auto t = second_connection(true);
        std::vector<value> row;
        if (t->select_into("SELECT je FROM kc_amount WHERE bh = ?", {value(bh)}, row) != 0) return "none";
        return row[0].is_null() ? "null" : row[0].decimal_or(-1).to_string();
    }
    long count(const char* where = "1 = 1") {
        auto t = second_connection(true);
        std::vector<value> row;
        t->select_into(std::string("SELECT COUNT(*) FROM kc_amount WHERE ") + where, {}, row);
        return row.empty() ? -1 : row[0].long_or(-1);
    }

    rt::db::table_registry tables_ = amount_tables();
    const rt::db::table_registry* before_ = nullptr;
    bool declared_ = false;
};
TAVREL_BOTH_ENGINES(amounts);

TEST_P(amounts, are_rounded_to_their_places_inserted_or_updated_and_the_rows_hold_them) {
    const auto& cases = tests::two_place_cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_EQ(tx_->execute("INSERT INTO kc_amount (bh, je) VALUES (?, 0)", {value(key("U", i))}), 0);
    ASSERT_EQ(tx_->commit(), 0);
    datastore ds;
    ds.set_definition(amount_object(value_type::decimal));
    ds.set_transaction(*tx_);
    ASSERT_EQ(ds.retrieve(), long(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const value written(*decimal::parse(cases[i].written));
        ASSERT_EQ(ds.set_item(long(i) + 1, "je", written), 1);
        const long r = ds.insert_row(0);
        ds.set_item(r, "bh", value(key("I", i)));
        ds.set_item(r, "je", written);
    }
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].written);
        EXPECT_EQ(kept(key("U", i)), cases[i].kept);
        EXPECT_EQ(kept(key("I", i)), cases[i].kept);
        EXPECT_EQ(ds.get_item(long(i) + 1, "je").decimal_or(-1).to_string(), cases[i].kept) << "updated row";
        EXPECT_EQ(ds.get_item(long(cases.size() + i) + 1, "je").decimal_or(-1).to_string(), cases[i].kept)
            << "inserted row";
    }
    // A later update's WHERE holds the amount: it finds every row.
    for (long r = 1; r <= ds.row_count(); ++r) ds.set_item(r, "bz", value("再改"));
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(count("bz = '再改'"), long(2 * cases.size()));
}

// Many new rows of one shape (on PostgreSQL they go by the bulk load): the
// same amounts kept as by single INSERTs, and a row the table refuses fails
// the update whole, every row keeping its status for a retry.
TEST_P(amounts, many_new_rows_at_once_keep_their_rounded_amounts_and_fail_whole) {
    const auto& cases = tests::two_place_cases();
    datastore ds;
    ds.set_definition(amount_object(value_type::decimal));
    ds.set_transaction(*tx_);
    constexpr long rows = 300;
    auto code = [](long r) { return "M" + std::to_string(1000 + r); };
    for (long r = 1; r <= rows; ++r) {
        ds.insert_row(0);
        ds.set_item(r, "bh", value(r == 250 ? code(7) : code(r)));  // row 250 takes row 7's key
        ds.set_item(r, "je", value(*decimal::parse(cases[std::size_t(r) % cases.size()].written)));
        ds.set_item(r, "bz", value("批量"));
    }
    std::vector<long> reported;
    ds.dberror = [&](long, const std::string&, const std::string&, buffer, long row) {
        reported.push_back(row);
        return 1L;
    };
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(tx_->duplicate_key()) << tx_->sqlerrtext;
    EXPECT_EQ(ds.modified_count(), rows);
    ASSERT_EQ(tx_->rollback(), 0);
    EXPECT_EQ(count(), 0);

    ds.set_item(250, "bh", value(code(250)));
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(count("bz = '批量'"), rows);
    for (long r = 1; r <= rows; ++r) {
        const std::string kept_as = cases[std::size_t(r) % cases.size()].kept;
        ASSERT_EQ(ds.get_item(r, "je").decimal_or(-1).to_string(), kept_as) << r;
        if (r % 37 == 0) {
            EXPECT_EQ(kept(code(r)), kept_as) << r;
        }
    }
    for (long r = 1; r <= rows; ++r) ds.set_item(r, "bz", value("再改"));
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(count("bz = '再改'"), rows);
}

// A text column written into a decimal column: a number's text is rounded by
// its own digits; a text that is no number refuses the update before anything
// is sent, on both engines alike (PostgreSQL would refuse it, SQLite keep it).
TEST_P(amounts, texts_are_rounded_by_their_digits_and_a_text_that_is_no_number_is_refused) {
    datastore ds;
    ds.set_definition(amount_object(value_type::string));
    ds.set_transaction(*tx_);
    const auto& cases = tests::two_place_text_cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const long r = ds.insert_row(0);
        ds.set_item(r, "bh", value(key("T", i)));
        ds.set_item(r, "je", value(cases[i].written));
    }
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].written);
        EXPECT_EQ(kept(key("T", i)), cases[i].kept);
        EXPECT_EQ(ds.get_item(long(i) + 1, "je").string_or(), cases[i].kept);
    }
    for (const std::string& text : tests::no_number_texts()) {
        SCOPED_TRACE(text);
        datastore bad;
        bad.set_definition(amount_object(value_type::string));
        bad.set_transaction(*tx_);
        for (const char* bh : {"N1", "N2"}) {
            const long r = bad.insert_row(0);
            bad.set_item(r, "bh", value(bh));
            bad.set_item(r, "je", value(bh == std::string("N1") ? "1" : text));
        }
        EXPECT_EQ(bad.update(), -1);
        EXPECT_NE(bad.last_error().find("je"), std::string::npos) << bad.last_error();
        EXPECT_EQ(bad.get_row_status(1), row_status::new_modified);
        EXPECT_EQ(tx_->rollback(), 0);
        EXPECT_EQ(count("bh LIKE 'N%'"), 0);
    }
    // A decimal column takes no such text at all.
    datastore typed;
    typed.set_definition(amount_object(value_type::decimal));
    typed.insert_row(0);
    EXPECT_EQ(typed.set_item(1, "je", value("abc")), -1);
}

// An amount a database kept with more places before the program rounded what
// it writes is found by an update's WHERE as it is; only what is written is
// rounded. A table the program does not declare keeps what it is given.
TEST_P(amounts, rows_stored_unrounded_before_are_found_and_undeclared_tables_are_left_alone) {
    ASSERT_EQ(
        tx_->execute("INSERT INTO kc_amount (bh, je) VALUES ('OLD', ?)", {value(*decimal::parse("18.555"))}),
        0);
    ASSERT_EQ(tx_->commit(), 0);
    const std::string old = kept("OLD");
    datastore ds;
    ds.set_definition(amount_object(value_type::decimal));
    ds.set_transaction(*tx_);
    ASSERT_EQ(ds.retrieve(), 1);
    ds.set_item(1, "bz", value("改"));
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(count("bz = '改'"), 1);
    EXPECT_EQ(kept("OLD"), old) << "a column not written keeps its value";

    rt::db::declare_tables(nullptr);
    ds.set_item(1, "je", value(*decimal::parse("2.675")));
    ASSERT_EQ(ds.update(), 1) << ds.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(kept("OLD"), pg() ? "2.68" : "2.675") << "the engine's own way";
}

}  // namespace
