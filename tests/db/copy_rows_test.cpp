// Many new rows at once (transaction::copy_rows): PostgreSQL's binary COPY
// inside a unit of work, which must store exactly what the INSERTs of the
// same rows store and fail as one statement; elsewhere, and for what it
// cannot write, nothing is done and the caller inserts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::decimal;
using rt::value;
using rt::db::sql_ok;
using copy_outcome = rt::db::transaction::copy_outcome;

class CopyRows : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        ASSERT_EQ(
            tx_->execute(
                "CREATE TABLE c (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER, je DECIMAL(12,2), "
                "big BIGINT, rate DOUBLE PRECISION, rq DATE, sj TIME, ts TIMESTAMP)"),
            sql_ok)
            << tx_->sqlerrtext;
        ASSERT_EQ(tx_->commit(), sql_ok);
    }
    std::vector<std::vector<value>> rows(const char* sql) {
        std::vector<std::vector<value>> out;
        auto cur = tx_->open_cursor(sql);
        while (cur && cur->fetch()) out.push_back(cur->row());
        return out;
    }
    // The rows handed over as the data store hands them: views of values.
    copy_outcome copy_rows(std::string_view table, const std::vector<std::string>& columns,
                           const std::vector<value>& values) {
        const std::vector<rt::value_view> views(values.begin(), values.end());
        return tx_->copy_rows(table, columns, views);
    }
    const std::vector<std::string> all{"id", "name", "qty", "je", "big", "rate", "rq", "sj", "ts"};
};
TAVREL_BOTH_ENGINES(CopyRows);

// Every kind of value the COPY writes, nulls and the edges of numbers among
// them, reads back as the same rows INSERTs store.
TEST_P(CopyRows, StoresWhatInsertsStore) {
    const rt::date day{2026, 12, 17};
    const rt::time_of_day noon{12, 30, 5, 250000};
    const std::vector<std::vector<value>> wanted = {
        {1L, "衬衫", 3L, *decimal::parse("18.56"), 9'000'000'000L, 2.5, day, noon, rt::datetime{day, noon}},
        {2L, "", -2'147'483'648L, *decimal::parse("-0.01"), -1L, -0.125, rt::date{1999, 12, 31},
         rt::time_of_day{0, 0, 0, 0},
         rt::datetime{rt::date{1970, 1, 1}, rt::time_of_day{23, 59, 59, 999999}}},
        {3L, value(), value(), *decimal::parse("9999999999.99"), value(), value(), value(), value(), value()},
        {4L, "x", 2'147'483'647L, decimal(0), 0L, 0.0, rt::date{2100, 2, 28}, noon, value()},
        {5L, "长", 7L, *decimal::parse("123.4"), 5L, 1e-3, day, noon, rt::datetime{day, noon}},
        {6L, "y", 1L, decimal(12), 1L, 1.0, day, noon, value()},  // a whole amount
    };
    std::vector<value> values;
    for (const auto& r : wanted) values.insert(values.end(), r.begin(), r.end());
    const copy_outcome got = copy_rows("c", all, values);
    if (!pg()) {
        EXPECT_EQ(got, copy_outcome::not_copied) << "SQLite has no bulk load of its own";
        return;
    }
    ASSERT_EQ(got, copy_outcome::copied) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->sqlnrows, long(wanted.size()));
    ASSERT_EQ(tx_->commit(), sql_ok);
    auto read = rows("SELECT id, name, qty, je, big, rate, rq, sj, ts FROM c ORDER BY id");
    ASSERT_EQ(read.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        for (std::size_t c = 0; c < all.size(); ++c)
            EXPECT_EQ(read[i][c].debug_string(), wanted[i][c].debug_string())
                << "row " << i + 1 << " " << all[c];
    // An amount with more places is rounded by the column as an INSERT's is.
    const std::vector<value> more = {7L, "z", 1L, *decimal::parse("2.675")};
    ASSERT_EQ(copy_rows("c", std::vector<std::string>{"id", "name", "qty", "je"}, more),
              copy_outcome::copied);
    EXPECT_EQ(rows("SELECT je FROM c WHERE id = 7")[0][0], value(*decimal::parse("2.68")));
    ASSERT_EQ(tx_->commit(), sql_ok);
}

// A refused row fails the COPY as one statement: none of its rows stays, what
// came before in the unit does, and the unit goes on.
TEST_P(CopyRows, AFailureUndoesTheCopyAloneAndTheUnitGoesOn) {
    if (!pg()) GTEST_SKIP() << "no bulk load on SQLite";
    const std::vector<std::string> two{"id", "name"};
    ASSERT_EQ(tx_->execute("INSERT INTO c (id, name) VALUES (1000, 'before')"), sql_ok);
    std::vector<value> values;
    for (long id = 1; id <= 500; ++id)
        values.insert(values.end(), {value(id == 300 ? 1000 : id), value("n")});
    EXPECT_EQ(copy_rows("c", two, values), copy_outcome::failed);
    EXPECT_TRUE(tx_->duplicate_key()) << tx_->sqlerrtext;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM c")[0][0], value(1L));
    values[2 * 299] = value(300L);
    EXPECT_EQ(copy_rows("c", two, values), copy_outcome::copied) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM c")[0][0], value(501L));
}

// What the COPY would have to cast is left to INSERTs, which say what is
// wrong with it or cast it as the server does: nothing is sent.
TEST_P(CopyRows, ValuesOfAnotherTypeAndAutoCommitAreLeftToInserts) {
    if (!pg()) GTEST_SKIP() << "no bulk load on SQLite";
    const std::vector<std::string> two{"id", "qty"};
    for (const value& v : {value("12"), value(*decimal::parse("1.5")), value(2.0), value(3'000'000'000L)}) {
        EXPECT_EQ(copy_rows("c", two, std::vector<value>{1L, v}), copy_outcome::not_copied)
            << v.debug_string();
        EXPECT_EQ(tx_->sqlcode, sql_ok);
    }
    EXPECT_EQ(copy_rows("c", std::vector<std::string>{"id", "name"}, std::vector<value>{1L, 5L}),
              copy_outcome::not_copied);
    EXPECT_EQ(copy_rows("none", two, std::vector<value>{1L, 1L}), copy_outcome::not_copied)
        << "a table that is not there";
    EXPECT_EQ(tx_->commit(), sql_ok) << "the unit stays usable";
    ASSERT_EQ(tx_->set_autocommit(true), sql_ok);
    EXPECT_EQ(copy_rows("c", two, std::vector<value>{1L, 1L}), copy_outcome::not_copied);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM c")[0][0], value(0L));
}

}  // namespace
