// What each engine's dialect promises, asked of the engine itself: every call
// of rt::db::dialect run on SQLite and on PostgreSQL, its SQL executed and
// its answer held against the tables the test made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/db/dialect.hpp"
#include "runtime/db/schema.hpp"
#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::value;
using rt::db::catalog_query;
using rt::db::column_def;
using rt::db::column_type;
using rt::db::sql_not_found;
using rt::db::sql_ok;

class dialect_contract : public dbtest::both_engines {
  protected:
    const rt::db::dialect& d() const { return *tx_->sql_dialect(); }

    // CREATE TABLE of these columns as the dialect declares them, and the
    // key given.
    void make_table(const std::string& name, const std::vector<column_def>& columns, const std::string& key) {
        std::string sql = "CREATE TABLE " + d().quoted(name) + " (";
        for (const column_def& c : columns) sql += d().quoted(c.name) + " " + d().column_type(c) + ", ";
        sql += "PRIMARY KEY (" + key + "))";
        ASSERT_EQ(tx_->execute(sql), sql_ok) << sql << ": " << tx_->sqlerrtext;
    }
    // The first column of every row the query gives, as text.
    std::vector<std::string> texts(const catalog_query& q) {
        std::vector<std::string> out;
        auto cur = tx_->open_cursor(q.sql, q.params);
        EXPECT_TRUE(cur) << q.sql << ": " << tx_->sqlerrtext;
        while (cur && cur->fetch()) out.push_back(cur->get(0).string_or(""));
        EXPECT_NE(tx_->sqlcode, rt::db::sql_error) << q.sql << ": " << tx_->sqlerrtext;
        return out;
    }
};

// The key's order is not the table's: PostgreSQL's catalogue joined without
// an order gave the table's.
TEST_P(dialect_contract, primary_key_columns_come_in_the_keys_order) {
    if (!tx_) return;
    make_table("keyed",
               {{.name = "a", .type = column_type::text, .length = 4},
                {.name = "b", .type = column_type::long_},
                {.name = "c", .type = column_type::text, .length = 4},
                {.name = "d", .type = column_type::long_}},
               "d, a, c");
    make_table("plain", {{.name = "k", .type = column_type::text, .length = 4}}, "k");
    EXPECT_EQ(texts(d().primary_key_columns("keyed")), (std::vector<std::string>{"d", "a", "c"}));
    EXPECT_EQ(texts(d().primary_key_columns("plain")), (std::vector<std::string>{"k"}));
}

TEST_P(dialect_contract, catalogue_finds_tables_and_tells_unique_indexes) {
    if (!tx_) return;
    make_table(
        "t1",
        {{.name = "k", .type = column_type::text, .length = 4}, {.name = "n", .type = column_type::long_}},
        "k");
    ASSERT_EQ(tx_->execute("CREATE UNIQUE INDEX t1_n_unique ON t1 (n)"), sql_ok) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->execute("CREATE INDEX t1_n_plain ON t1 (n)"), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(texts(d().count_tables("t1")), (std::vector<std::string>{"1"}));
    EXPECT_EQ(texts(d().count_tables("t2")), (std::vector<std::string>{"0"}));

    struct index_case {
        const char* index;
        long rc;
        long unique;
    };
    for (const index_case& c : {index_case{"t1_n_unique", sql_ok, 1}, index_case{"t1_n_plain", sql_ok, 0},
                                index_case{"t1_none", sql_not_found, 0}}) {
        SCOPED_TRACE(c.index);
        const catalog_query q = d().index_is_unique("t1", c.index);
        std::vector<value> row;
        EXPECT_EQ(tx_->select_into(q.sql, q.params, row), c.rc) << tx_->sqlerrtext;
        // A boolean on PostgreSQL reads as 1 or 0.
        if (c.rc == sql_ok) {
            EXPECT_EQ(row.at(0).long_or(-1) != 0, c.unique != 0);
        }
    }
}

// Every declared type takes its value and gives it back as its type; text
// of a nocase column compares without case once the set-up ran (twice: a
// database made before has it already); a decimal keeps to its places by
// itself exactly when the dialect says so.
TEST_P(dialect_contract, declared_columns_keep_their_values) {
    if (!tx_) return;
    if (const std::string setup = d().nocase_setup(); !setup.empty()) {
        ASSERT_EQ(tx_->execute(setup), sql_ok) << tx_->sqlerrtext;
        ASSERT_EQ(tx_->execute(setup), sql_ok) << tx_->sqlerrtext;
    }
    make_table("typed",
               {{.name = "k", .type = column_type::text, .length = 8},
                {.name = "word", .type = column_type::text, .length = 8, .nocase = true},
                {.name = "note", .type = column_type::text},
                {.name = "qty", .type = column_type::long_},
                {.name = "amt", .type = column_type::decimal, .length = 10, .scale = 2},
                {.name = "ratio", .type = column_type::double_},
                {.name = "day", .type = column_type::date},
                {.name = "at", .type = column_type::time},
                {.name = "stamp", .type = column_type::datetime}},
               "k");
    const rt::date day{2024, 2, 29};
    const rt::time_of_day at{13, 5, 9};
    const rt::datetime stamp{day, at};
    ASSERT_EQ(tx_->execute("INSERT INTO typed (k, word, note, qty, amt, ratio, day, at, stamp) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {value("k1"), value("Ab"), value("长的文字"), value(42L),
                            value(rt::decimal::from_units(18'555'000)), value(0.25), value(day), value(at),
                            value(stamp)}),
              sql_ok)
        << tx_->sqlerrtext;

    std::vector<value> row;
    ASSERT_EQ(tx_->select_into("SELECT word, note, qty, amt, ratio, day, at, stamp FROM typed WHERE word = ?",
                               {value("aB")}, row),
              sql_ok)
        << tx_->sqlerrtext;
    EXPECT_EQ(row.at(0).string_or(""), "Ab");
    EXPECT_EQ(row.at(1).string_or(""), "长的文字");
    EXPECT_EQ(row.at(2).long_or(0), 42);
    EXPECT_EQ(row.at(3).decimal_or({}),
              rt::decimal::from_units(d().rounds_to_scale() ? 18'560'000 : 18'555'000));
    EXPECT_EQ(row.at(4).as_double(), 0.25);
    EXPECT_EQ(row.at(5).as_date(), day);
    EXPECT_EQ(row.at(6).as_time(), at);
    EXPECT_EQ(row.at(7).as_datetime(), stamp);
}

// The planner's statistics of a table are counted anew on demand; the shared
// locks are seen by every connection: one held (for the connection, or for
// a unit of work) is not taken by another until let go or the unit ends. An
// engine without them says so by empty statements.
TEST_P(dialect_contract, statistics_count_anew_and_locks_are_shared_between_connections) {
    if (!tx_) return;
    make_table("grown", {{.name = "k", .type = column_type::long_}}, "k");
    for (long k = 1; k <= 5; ++k)
        ASSERT_EQ(tx_->execute("INSERT INTO grown (k) VALUES (?)", {value(k)}), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok) << tx_->sqlerrtext;
    if (!pg()) {
        EXPECT_TRUE(d().refresh_statistics("grown").empty());
        EXPECT_TRUE(d().refresh_statistics("grown", {"k"}).empty());
        for (const std::string& s : {d().statistics_rows("grown").sql, d().take_shared_lock(),
                                     d().release_shared_lock(), d().lock_for_unit()})
            EXPECT_EQ(s, "");
        return;
    }
    const auto counted = [&] {
        const catalog_query q = d().statistics_rows("grown");
        std::vector<value> row;
        EXPECT_EQ(tx_->select_into(q.sql, q.params, row), sql_ok) << tx_->sqlerrtext;
        (void)tx_->rollback();
        return row.empty() ? -2L : row[0].decimal_or(rt::decimal(-2)).truncate();
    };
    EXPECT_LT(counted(), 1) << "never counted";
    const auto count_anew = [&](const std::vector<std::string>& columns) {
        for (const std::string& sql : d().refresh_statistics("grown", columns))
            ASSERT_EQ(tx_->execute(sql), sql_ok) << tx_->sqlerrtext;
        ASSERT_EQ(tx_->commit(), sql_ok) << tx_->sqlerrtext;
    };
    count_anew({});
    EXPECT_EQ(counted(), 5);
    // Counting the key's values alone counts the rows too, and leaves the
    // connection's sample size as it was.
    for (long k = 6; k <= 8; ++k)
        ASSERT_EQ(tx_->execute("INSERT INTO grown (k) VALUES (?)", {value(k)}), sql_ok);
    std::vector<value> before, after;
    ASSERT_EQ(tx_->select_into("SHOW default_statistics_target", {}, before), sql_ok) << tx_->sqlerrtext;
    count_anew({"k"});
    EXPECT_EQ(counted(), 8);
    ASSERT_EQ(tx_->select_into("SHOW default_statistics_target", {}, after), sql_ok) << tx_->sqlerrtext;
    (void)tx_->rollback();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].string_or(), before.at(0).string_or());

    auto other = second_connection();
    ASSERT_TRUE(other);
    const value key[] = {value(static_cast<long long>(0x7461767200000042LL))};
    const auto ask = [&](rt::db::transaction& t, const std::string& sql) {
        std::vector<value> row;
        EXPECT_EQ(t.select_into(sql, key, row), sql_ok) << t.sqlerrtext;
        (void)t.rollback();
        return row.empty() ? -1L : row[0].long_or(-1);
    };
    EXPECT_EQ(ask(*tx_, d().take_shared_lock()), 1);
    EXPECT_EQ(ask(*other, d().take_shared_lock()), 0)
        << "held by the first connection, past its unit of work";
    EXPECT_EQ(ask(*tx_, d().release_shared_lock()), 1);
    EXPECT_EQ(ask(*other, d().take_shared_lock()), 1);
    EXPECT_EQ(ask(*other, d().release_shared_lock()), 1);

    ASSERT_EQ(tx_->execute(d().lock_for_unit(), key), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(ask(*other, d().take_shared_lock()), 0) << "held for the first connection's unit";
    ASSERT_EQ(tx_->commit(), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(ask(*other, d().take_shared_lock()), 1) << "let go with the unit's end";
    EXPECT_EQ(ask(*other, d().release_shared_lock()), 1);
}

TAVREL_BOTH_ENGINES(dialect_contract);

}  // namespace
