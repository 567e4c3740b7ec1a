// Large results read a row at a time: every value as it was written, the
// same on both engines and on every run of the statement, with other
// statements run on the connection between rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::decimal;
using rt::value;
using rt::db::sql_error;
using rt::db::sql_not_found;
using rt::db::sql_ok;

constexpr long rows = 1500;
constexpr const char* select_all = "SELECT id, txt, amount, d, tm, ts, f, n FROM s ORDER BY id";

// Row i as written: texts with blanks at either end, decimals of both signs,
// dates across a leap day, times with and without microseconds, NULLs.
std::vector<value> row_of(long i) {
    const rt::date day = rt::date{2024, 2, 1}.add_days(i);
    const rt::time_of_day time{int(i % 24), int(i % 60), int(i * 7 % 60),
                               i % 2 ? int(i * 997 % 1'000'000) : 0};
    return {
        value(i),
        i % 7 == 0 ? value() : value(std::string(std::size_t(i % 3), ' ') + "款 " + std::to_string(i) + "  "),
        value(decimal::from_units((i * 7'919 - 4'000'000) * 10'000)),
        value(day),
        value(time),
        i % 5 == 0 ? value() : value(rt::datetime{day, time}),
        value(double(i) / 8 - 90),
        i % 4 == 0 ? value() : value(i * 1'000'003),
    };
}

class Streaming : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        ASSERT_EQ(tx_->execute("CREATE TABLE s (id INTEGER PRIMARY KEY, txt VARCHAR(40), amount "
                               "DECIMAL(15,2), d DATE, tm TIME, "
                               "ts TIMESTAMP, f DOUBLE PRECISION, n BIGINT)"),
                  sql_ok)
            << tx_->sqlerrtext;
        ASSERT_EQ(tx_->execute("CREATE TABLE log (id INTEGER PRIMARY KEY)"), sql_ok) << tx_->sqlerrtext;
        for (long i = 1; i <= rows; ++i) {
            ASSERT_EQ(tx_->execute(
                          "INSERT INTO s (id, txt, amount, d, tm, ts, f, n) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          row_of(i)),
                      sql_ok)
                << i << ": " << tx_->sqlerrtext;
        }
        ASSERT_EQ(tx_->commit(), sql_ok);
    }

    long count(const char* table) {
        std::vector<value> r;
        tx_->select_into(std::string("SELECT count(*) FROM ") + table, {}, r);
        EXPECT_TRUE(succeeded(*tx_));
        return r.empty() ? -1 : long(r[0].long_or(-1));
    }
};

TEST_P(Streaming, EveryRunGivesEveryValueAsWrittenWhateverRunsBetweenRows) {
    // The first run and later ones may travel differently (a prepared
    // statement's results in binary): all must read the same.
    for (int run = 1; run <= 3; ++run) {
        auto c = tx_->open_cursor(select_all);
        ASSERT_TRUE(c) << tx_->sqlerrtext;
        long i = 0;
        while (c->fetch()) {
            ++i;
            ASSERT_EQ(c->row(), row_of(i)) << "run " << run << " row " << i;
            if (run == 2 && i % 500 == 0) {
                // The connection stays free for other statements; the
                // cursor goes on where it was.
                EXPECT_EQ(count("s"), rows);
                ASSERT_EQ(tx_->execute("INSERT INTO log (id) VALUES (?)", {i}), sql_ok) << tx_->sqlerrtext;
                EXPECT_FALSE(tx_->open_cursor("SELECT nothing FROM s"));
            }
        }
        EXPECT_EQ(tx_->sqlcode, sql_not_found) << tx_->sqlerrtext;
        EXPECT_EQ(i, rows) << "run " << run;
    }
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count("log"), 3);
}

TEST_P(Streaming, DecimalsReadTheSameOnEveryRun) {
    // Rounding at the seventh place, signs, whole numbers past a decimal's
    // range, tiny fractions: a statement's first run and its later ones
    // (prepared, on PostgreSQL in binary) must agree, and on PostgreSQL give
    // what the text itself parses to.
    const char* texts[] = {"0.0000005",
                           "-0.0000005",
                           "0.00000049",
                           "123456789012.1234564",
                           "-98765.4321",
                           "10000",
                           "0.0001",
                           "99999999999999999999",
                           "-1234567890123",
                           "0",
                           "0.00000000000000000001"};
    for (const char* text : texts) {
        std::vector<value> first, later;
        const std::vector<value> param{value(text)};
        ASSERT_EQ(tx_->select_into("SELECT CAST(? AS DECIMAL(45,20))", param, first), sql_ok)
            << tx_->sqlerrtext;
        for (int run = 2; run <= 3; ++run) {
            ASSERT_EQ(tx_->select_into("SELECT CAST(? AS DECIMAL(45,20))", param, later), sql_ok)
                << tx_->sqlerrtext;
            EXPECT_EQ(later, first) << text << " run " << run;
        }
        if (pg()) {
            if (auto d = decimal::parse(text))
                EXPECT_EQ(first[0], value(*d)) << text;
            else
                EXPECT_EQ(first[0].type(), rt::value_type::double_) << text;
        }
    }
    tx_->rollback();
}

TEST_P(Streaming, AnErrorPartWayUndoesOnlyThatStatement) {
    ASSERT_EQ(tx_->execute("INSERT INTO log (id) VALUES (1)"), sql_ok) << tx_->sqlerrtext;
    // The smallest whole number has no positive counterpart: both engines
    // fail at row 1000, after handing over the rows before it.
    auto c = tx_->open_cursor(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "SELECT abs(CASE WHEN i = 1000 THEN -9223372036854775807 - 1 ELSE i END) FROM n");
    ASSERT_TRUE(c) << tx_->sqlerrtext;
    long read = 0;
    while (c->fetch()) ++read;
    EXPECT_EQ(tx_->sqlcode, sql_error);
    EXPECT_FALSE(tx_->sqlerrtext.empty());
    EXPECT_EQ(read, 999);
    c.reset();
    ASSERT_EQ(tx_->execute("INSERT INTO log (id) VALUES (2)"), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count("log"), 2);
}

TEST_P(Streaming, LeavingALargeResultEarlyDoesNotWaitForTheRest) {
    // Far more rows than could be read whole in the time allowed: only a
    // reader that gets rows as they come, and drops the rest, finishes.
    if (pg()) {
        ASSERT_EQ(tx_->execute("SET statement_timeout = 120000"), sql_ok) << tx_->sqlerrtext;
    }
    const char* endless =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) "
        "SELECT i FROM n";
    for (int run = 1; run <= 2; ++run) {
        auto c = tx_->open_cursor(endless);
        ASSERT_TRUE(c) << tx_->sqlerrtext;
        for (long i = 1; i <= 3; ++i) {
            ASSERT_TRUE(c->fetch()) << tx_->sqlerrtext;
            EXPECT_EQ(c->get(0), value(i));
        }
        c.reset();
        std::vector<value> r;
        EXPECT_EQ(tx_->select_into(endless, {}, r), sql_error) << "more than one row";
        EXPECT_EQ(count("s"), rows) << "the connection is free again";
    }
    ASSERT_EQ(tx_->execute("INSERT INTO log (id) VALUES (1)"), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count("log"), 1);
}

TAVREL_BOTH_ENGINES(Streaming);

}  // namespace
