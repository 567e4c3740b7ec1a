// Values in and out of both engines: every type round trips, decimals exactly.
#include <gtest/gtest.h>

#include "runtime/db/schema.hpp"
#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::decimal;
using rt::value;
using rt::value_type;
using rt::db::column_type;
using rt::db::sql_ok;

// The text must be a valid decimal: the parse result is dereferenced unchecked.
decimal dec(const char* text) {
    return *decimal::parse(text);
}

// Table v is built from a schema definition rather than SQL text, with a nullable column for each
// type under test. round_trip() adds one row per call and fills one column besides the key, so
// rows pile up within a test and later queries there must allow for the nulls in the other
// columns.
class Types : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        rt::db::table_registry reg;
        reg.add({.name = "v",
                 .columns = {{.name = "id", .type = column_type::long_, .nullable = false},
                             {.name = "s", .type = column_type::text, .length = 40},
                             {.name = "n", .type = column_type::long_},
                             {.name = "d", .type = column_type::decimal, .length = 18, .scale = 6},
                             {.name = "m", .type = column_type::decimal, .length = 15, .scale = 2},
                             {.name = "f", .type = column_type::double_},
                             {.name = "dt", .type = column_type::date},
                             {.name = "tm", .type = column_type::time},
                             {.name = "ts", .type = column_type::datetime}},
                 .primary_key = {"id"}});
        ASSERT_EQ(rt::db::create_tables(*tx_, reg), sql_ok) << tx_->sqlerrtext;
    }

    // Stores v in column col of a new row and reads it back.
    value round_trip(const char* col, const value& v) {
        // Raising the id first gives each call a fresh key, and the same key finds the row again
        // below.
        ++id_;
        // A column name cannot be bound as a parameter, so it is joined into the statement; the
        // value itself is bound.
        EXPECT_EQ(tx_->execute(std::string("INSERT INTO v (id, ") + col + ") VALUES (?, ?)", {id_, v}),
                  sql_ok)
            << col << " " << v.debug_string() << ": " << tx_->sqlerrtext;
        std::vector<value> row;
        tx_->select_into(std::string("SELECT ") + col + " FROM v WHERE id = ?", {id_}, row);
        EXPECT_TRUE(succeeded(*tx_));
        // A missing row comes back as a text rather than null, since null would satisfy the null
        // checks in EveryTypeRoundTrips.
        return row.empty() ? value("<no row>") : row[0];
    }

    long id_ = 0;
};

TEST_P(Types, EveryTypeRoundTrips) {
    // Values are compared for exact equality. 0.5 is exact in binary but -1.25e-3 is not, so it
    // returns equal only at full double precision. The timestamps cover one with microseconds and
    // one without.
    struct {
        const char* column;
        value in;
    } cases[] = {
        {"s", "中文 text with 'quotes' and ?"},
        {"s", ""},
        {"n", 42},
        {"n", -7},
        {"f", 0.5},
        {"f", -1.25e-3},
        {"dt", rt::date{2024, 2, 29}},
        {"tm", rt::time_of_day{23, 59, 58}},
        {"ts", rt::datetime{{2024, 2, 29}, {23, 59, 58, 123456}}},
        {"ts", rt::datetime{{1999, 12, 31}, {0, 0, 0}}},
    };
    for (auto& c : cases)
        EXPECT_EQ(round_trip(c.column, c.in), c.in) << c.column << " " << c.in.debug_string();
    // The id column is left out because it is declared not nullable.
    for (const char* col : {"s", "n", "d", "m", "f", "dt", "tm", "ts"})
        EXPECT_TRUE(round_trip(col, value()).is_null()) << col;
}

TEST_P(Types, DecimalsComeBackExactly) {
    // Column m has 15 digits with 2 after the point, so -4503599627370.49 fills it completely.
    // Values such as 0.1 and 19.99 have no exact binary form and would show any rounding on the
    // way.
    struct {
        const char* column;
        const char* in;
    } cases[] = {
        {"m", "0.1"},
        {"m", "19.99"},
        {"m", "-0.01"},
        {"m", "100"},
        {"m", "0"},
        {"m", "999999999999.99"},
        {"m", "-4503599627370.49"},
        {"d", "123456.123456"},
        {"d", "0.000001"},
        {"d", "999999999.999999"},
        {"d", "-0.5"},
    };
    for (auto& c : cases)
        EXPECT_EQ(round_trip(c.column, dec(c.in)), value(dec(c.in))) << c.column << " " << c.in;
    // A whole number stored into a decimal column reads as a decimal.
    EXPECT_EQ(round_trip("m", 7), value(decimal(7)));
}

TEST_P(Types, DecimalsCompareAndAddAsNumbers) {
    // Ten rows of 0.1 must sum to exactly 1, where adding 0.1 ten times in doubles gives slightly
    // less.
    for (int i = 0; i < 10; ++i) round_trip("m", dec("0.1"));
    round_trip("m", dec("19.99"));
    std::vector<value> row;
    EXPECT_EQ(tx_->select_into("SELECT count(*) FROM v WHERE m = ?", {dec("19.99")}, row), sql_ok);
    EXPECT_EQ(row[0].long_or(), 1);
    // The result is 1, for 19.99 alone: a stored 0.1 that came out slightly above the bound one
    // would be counted too.
    EXPECT_EQ(tx_->select_into("SELECT count(*) FROM v WHERE m > ?", {dec("0.1")}, row), sql_ok);
    EXPECT_EQ(row[0].long_or(), 1);
    EXPECT_EQ(tx_->select_into("SELECT sum(m) FROM v WHERE m < 1", {}, row), sql_ok);
    EXPECT_EQ(row[0].as_decimal(), decimal(1)) << row[0].debug_string();
    EXPECT_EQ(tx_->execute("UPDATE v SET m = m + ? WHERE m = ?", {dec("0.01"), dec("19.99")}), sql_ok);
    EXPECT_EQ(tx_->select_into("SELECT m FROM v WHERE m > 1", {}, row), sql_ok);
    // 19.99 + 0.01 is stored as 20.00, which must equal a decimal parsed from "20".
    EXPECT_EQ(row[0], value(dec("20")));
}

TEST_P(Types, TextAndNumbersMeetAsLiteralsWould) {
    round_trip("n", 42);
    std::vector<value> row;
    // A script's string value compared with a whole-number column.
    EXPECT_EQ(tx_->select_into("SELECT count(*) FROM v WHERE n = ?", {"42"}, row), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(row[0].long_or(), 1);
    // A date kept as "yyyymmdd" text, the system's own form.
    round_trip("s", "20240105");
    // Fixed-width yyyymmdd text sorts in calendar order, so a plain text range selects January:
    // "20240105" lies between both bounds.
    EXPECT_EQ(
        tx_->select_into("SELECT count(*) FROM v WHERE s >= ? AND s <= ?", {"20240101", "20240131"}, row),
        sql_ok);
    EXPECT_EQ(row[0].long_or(), 1);
}

TEST_P(Types, DescribeNamesTypesAndSizes) {
    std::vector<rt::db::column_info> cols;
    // The placeholder gets no value, as describe() reports columns without needing one.
    ASSERT_EQ(tx_->describe("SELECT S, n, m, d, f, dt, tm, ts FROM v WHERE id = ?", cols), sql_ok)
        << tx_->sqlerrtext;
    ASSERT_EQ(cols.size(), 8u);
    // The types follow the select list, not the table: m comes before d, so index 2 below is m
    // with length 15 and scale 2.
    value_type types[] = {value_type::string,  value_type::long_, value_type::decimal, value_type::decimal,
                          value_type::double_, value_type::date,  value_type::time,    value_type::datetime};
    for (std::size_t i = 0; i < cols.size(); ++i) EXPECT_EQ(cols[i].type, types[i]) << cols[i].name;
    EXPECT_EQ(cols[0].name, "s");
    EXPECT_EQ(cols[0].length, 40);
    EXPECT_EQ(cols[2].length, 15);
    EXPECT_EQ(cols[2].scale, 2);
    EXPECT_EQ(tx_->describe("SELECT nothing FROM v", cols), rt::db::sql_error);

    // An expression has no declared column; a cursor names its type from what
    // comes back.
    round_trip("n", 1);
    auto c = tx_->open_cursor("SELECT count(*) AS N, max(n) FROM v");
    ASSERT_TRUE(c) << tx_->sqlerrtext;
    // The types are checked after a fetch because they come from the values returned.
    ASSERT_TRUE(c->fetch());
    // PostgreSQL folds an unquoted alias to lower case while SQLite keeps its spelling, so the
    // lower-case name has to hold on both.
    EXPECT_EQ(c->columns()[0].name, "n");
    EXPECT_EQ(c->columns()[0].type, value_type::long_);
    EXPECT_EQ(c->get(0), value(1));
}

TAVREL_BOTH_ENGINES(Types);

}  // namespace
