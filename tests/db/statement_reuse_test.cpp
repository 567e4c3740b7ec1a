// Statements that run again and again reuse what the engine prepared for them
// (kept SQLite statements, PostgreSQL prepared statements). Each run must
// still give exactly what a freshly prepared statement would.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::decimal;
using rt::value;
using rt::value_type;
using rt::db::sql_error;
using rt::db::sql_ok;

constexpr const char* insert_sql = "INSERT INTO t (id, name, amount) VALUES (?, ?, ?)";

class Reuse : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        ASSERT_EQ(
            tx_->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(60), amount DECIMAL(12,2))"),
            sql_ok)
            << tx_->sqlerrtext;
        ASSERT_EQ(tx_->commit(), sql_ok);
    }

    // Texts longer than a string keeps inline, so that a value the engine
    // bound without copying would be read from freed memory.
    static std::string long_name(long id) { return "name " + std::to_string(id) + std::string(30, 'x'); }

    long insert(long id) {
        std::vector<value> params{id, long_name(id), decimal::from_units(id * 1'250'000 + 10'000)};
        return tx_->execute(insert_sql, params);
    }

    long count() {
        std::vector<value> row;
        tx_->select_into("SELECT count(*) FROM t", {}, row);
        return row.empty() ? -1 : long(row[0].long_or(-1));
    }
};

TEST_P(Reuse, EveryRunTakesItsOwnValues) {
    for (long id = 1; id <= 5; ++id) ASSERT_EQ(insert(id), sql_ok) << tx_->sqlerrtext;
    for (long id = 5; id >= 1; --id) {
        std::vector<value> row;
        ASSERT_EQ(tx_->select_into("SELECT name, amount FROM t WHERE id = ?", {id}, row), sql_ok);
        EXPECT_EQ(row[0], value(long_name(id)));
        EXPECT_EQ(row[1], value(decimal::from_units(id * 1'250'000 + 10'000)));
    }
    // A null where a value was bound before.
    ASSERT_EQ(tx_->execute("UPDATE t SET name = ? WHERE id = ?", {"n", 1}), sql_ok);
    ASSERT_EQ(tx_->execute("UPDATE t SET name = ? WHERE id = ?", {nullptr, 2}), sql_ok);
    ASSERT_EQ(tx_->execute("UPDATE t SET name = ? WHERE id = ?", {nullptr, 3}), sql_ok);
    std::vector<value> row;
    ASSERT_EQ(tx_->select_into("SELECT count(*) FROM t WHERE name IS NULL", {}, row), sql_ok);
    EXPECT_EQ(row[0], value(2));
}

TEST_P(Reuse, CursorsKeepTheirValuesAndTwoOfOneTextRunSideBySide) {
    for (long id = 1; id <= 4; ++id) ASSERT_EQ(insert(id), sql_ok);
    const char* sql = "SELECT id FROM t WHERE name <> ? ORDER BY id";
    auto open = [&](long skip) {
        std::vector<value> params{long_name(skip)};  // gone before the rows are read
        return tx_->open_cursor(sql, params);
    };
    auto a = open(2);
    auto b = open(3);
    ASSERT_TRUE(a && b) << tx_->sqlerrtext;
    std::vector<std::int64_t> from_a, from_b;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a->fetch());
        from_a.push_back(a->get(0).long_or());
        ASSERT_TRUE(b->fetch());
        from_b.push_back(b->get(0).long_or());
    }
    EXPECT_FALSE(a->fetch());
    EXPECT_FALSE(b->fetch());
    EXPECT_EQ(from_a, (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_EQ(from_b, (std::vector<std::int64_t>{1, 2, 4}));
    a.reset();
    b.reset();
    auto c = open(4);
    ASSERT_TRUE(c);
    long rows = 0;
    while (c->fetch()) ++rows;
    EXPECT_EQ(rows, 3);
}

TEST_P(Reuse, AFailedRunLeavesTheNextOneSound) {
    ASSERT_EQ(insert(1), sql_ok);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(insert(1), sql_error) << "a duplicate key, run " << i;
        EXPECT_NE(tx_->sqldbcode, 0);
        EXPECT_FALSE(tx_->sqlerrtext.empty());
    }
    EXPECT_EQ(insert(2), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(insert(3), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count(), 3);
}

TEST_P(Reuse, AChangedTableShowsInTheNextRun) {
    ASSERT_EQ(insert(1), sql_ok);
    const char* sql = "SELECT * FROM t WHERE id = ?";
    for (int i = 0; i < 3; ++i) {
        auto c = tx_->open_cursor(sql, std::vector<value>{1});
        ASSERT_TRUE(c && c->fetch()) << tx_->sqlerrtext;
        EXPECT_EQ(c->columns().size(), 3u);
    }
    ASSERT_EQ(tx_->execute("ALTER TABLE t ADD COLUMN note VARCHAR(10)"), sql_ok) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->execute("UPDATE t SET note = ?", {"n"}), sql_ok);
    {
        auto c = tx_->open_cursor(sql, std::vector<value>{1});
        ASSERT_TRUE(c && c->fetch()) << tx_->sqlerrtext;
        ASSERT_EQ(c->columns().size(), 4u);
        EXPECT_EQ(c->columns()[3].name, "note");
        EXPECT_EQ(c->get(3), value("n"));
    }
    // Same names, other types.
    ASSERT_EQ(tx_->execute("DROP TABLE t"), sql_ok);
    ASSERT_EQ(tx_->execute("CREATE TABLE t (id INTEGER, name INTEGER, amount VARCHAR(10))"), sql_ok);
    ASSERT_EQ(tx_->execute("INSERT INTO t (id, name, amount) VALUES (?, ?, ?)", {1, 7, "x"}), sql_ok);
    std::vector<rt::db::column_info> described;
    ASSERT_EQ(tx_->describe(sql, described), sql_ok) << tx_->sqlerrtext;
    ASSERT_EQ(described.size(), 3u);
    EXPECT_EQ(described[1].type, value_type::long_);
    EXPECT_EQ(described[2].type, value_type::string);
    auto c = tx_->open_cursor(sql, std::vector<value>{1});
    ASSERT_TRUE(c && c->fetch()) << tx_->sqlerrtext;
    ASSERT_EQ(c->columns().size(), 3u);
    EXPECT_EQ(c->columns()[1].type, value_type::long_);
    EXPECT_EQ(c->get(1), value(7));
    EXPECT_EQ(c->get(2), value("x"));
    c.reset();
    EXPECT_EQ(tx_->commit(), sql_ok);
}

// A statement prepared once runs as execute() of its text each time: its own
// values, rows affected, a failure that undoes only that run; it fails once
// its connection is gone.
TEST_P(Reuse, APreparedStatementRunsAsItsTextWould) {
    auto ins = tx_->prepare(insert_sql);
    ASSERT_TRUE(ins) << tx_->sqlerrtext;
    auto upd = tx_->prepare("UPDATE t SET name = ? WHERE id = ?");
    ASSERT_TRUE(upd) << tx_->sqlerrtext;
    for (long id = 1; id <= 4; ++id) {
        const std::vector<value> params{id, long_name(id), decimal::from_units(id * 10'000)};
        ASSERT_EQ(ins->run(params), sql_ok) << tx_->sqlerrtext;
        EXPECT_EQ(tx_->sqlnrows, 1);
    }
    const std::vector<value> duplicate{2L, value("again"), value()};
    EXPECT_EQ(ins->run(duplicate), sql_error);
    EXPECT_TRUE(tx_->duplicate_key());
    const std::vector<value> rename{value("renamed"), 3L}, none{nullptr, 99L};
    EXPECT_EQ(upd->run(rename), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->sqlnrows, 1);
    EXPECT_EQ(upd->run(none), sql_ok);
    EXPECT_EQ(tx_->sqlnrows, 0) << "no row with that key";
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count(), 4) << "the failed run undid only itself";
    std::vector<value> row;
    ASSERT_EQ(tx_->select_into("SELECT name, amount FROM t WHERE id = ?", {3}, row), sql_ok);
    EXPECT_EQ(row[0], value("renamed"));
    EXPECT_EQ(row[1], value(decimal::from_units(30'000)));
    ASSERT_EQ(tx_->disconnect(), sql_ok);
    EXPECT_EQ(upd->run(rename), sql_error) << "closed with its connection";
}

// Runs sent together stop where one at a time would: at the first that
// fails or, asked to change a row, changes none. What the runs before it did
// stays in the unit; it and those after it leave nothing, however many go to
// the server at once (more than any one round trip holds).
TEST_P(Reuse, ABatchStopsWhereRunningOneAtATimeWould) {
    auto ins = tx_->prepare(insert_sql);
    auto upd = tx_->prepare("UPDATE t SET name = ? WHERE id = ?");
    ASSERT_TRUE(ins && upd) << tx_->sqlerrtext;
    constexpr long rows = 2'500;
    // Runs of the statements (statement, values, must change a row).
    std::vector<std::tuple<rt::db::prepared_statement*, std::vector<value>, bool>> planned;
    // Grouped, consecutive runs of one statement go as one entry of as
    // many times.
    auto run = [&](bool grouped = false) {
        std::size_t values = 0;
        for (const auto& p : planned) values += std::get<1>(p).size();
        std::vector<rt::value_view> views;
        views.reserve(values);
        std::vector<rt::db::batch_run> runs;
        for (const auto& [st, v, must] : planned) {
            const rt::value_view* at = views.data() + views.size();
            views.insert(views.end(), v.begin(), v.end());
            rt::db::batch_run* last = runs.empty() ? nullptr : &runs.back();
            if (grouped && last && last->statement == st && last->must_change == must &&
                last->params.size() / last->times == v.size()) {
                last->params =
                    std::span<const rt::value_view>(last->params.data(), last->params.size() + v.size());
                ++last->times;
            } else {
                runs.push_back({st, std::span<const rt::value_view>(at, v.size()), must, 1});
            }
        }
        return tx_->run_batch(runs);
    };
    auto row_of = [](long id) {
        return std::vector<value>{id, long_name(id), decimal::from_units(id * 10'000)};
    };
    auto inserts = [&](long from, long to, long duplicate_at = 0) {
        for (long id = from; id <= to; ++id)
            planned.emplace_back(ins.get(), row_of(id == duplicate_at ? 7 : id), false);
    };
    auto renames = [&](long from, long to, long missing_at, bool must) {
        for (long id = from; id <= to; ++id)
            planned.emplace_back(upd.get(), std::vector<value>{value("changed"), id == missing_at ? -id : id},
                                 must);
    };
    auto renamed = [&] {
        std::vector<value> row;
        tx_->select_into("SELECT count(*) FROM t WHERE name = 'changed'", {}, row);
        return row.empty() ? -1 : long(row[0].long_or(-1));
    };
    inserts(1, rows);
    EXPECT_EQ(run(), std::size_t(rows)) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->sqlnrows, rows);
    ASSERT_EQ(tx_->commit(), sql_ok);

    for (bool grouped : {false, true})
        for (long first_bad : {1'700L, 1L, rows}) {
            SCOPED_TRACE(grouped ? "grouped" : "one by one");
            planned.clear();
            inserts(rows + 1, 2 * rows, rows + first_bad);
            EXPECT_EQ(run(grouped), std::size_t(first_bad - 1)) << first_bad;
            EXPECT_EQ(tx_->sqlcode, sql_error) << first_bad;
            EXPECT_TRUE(tx_->duplicate_key()) << first_bad << ": " << tx_->sqlerrtext;
            EXPECT_EQ(count(), rows + first_bad - 1) << first_bad << ": the runs before it stay, none after";
            ASSERT_EQ(tx_->rollback(), sql_ok);
        }
    // An update that finds no row among runs that must change one, with a
    // failure after it in the same round trip: the first in order stops it.
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "one by one");
        planned.clear();
        renames(1, 1'250, 1'200, true);
        inserts(5, 5);
        renames(1'251, rows, 0, true);
        EXPECT_EQ(run(grouped), 1'199u);
        EXPECT_EQ(tx_->sqlcode, sql_ok);
        EXPECT_EQ(tx_->sqlnrows, 0);
        EXPECT_EQ(renamed(), 1'199) << "the updates before it stay, none after";
        ASSERT_EQ(tx_->rollback(), sql_ok);
    }
    // Not asked to change a row, the same runs go on past it.
    planned.clear();
    renames(1, rows, 1'200, false);
    EXPECT_EQ(run(), std::size_t(rows));
    EXPECT_EQ(tx_->sqlnrows, rows - 1);
    EXPECT_EQ(renamed(), rows - 1);
    ASSERT_EQ(tx_->commit(), sql_ok);

    // Prepared statements dropped behind the engine's back, and runs that
    // stand alone (auto-commit): the same outcome.
    if (pg()) {
        ASSERT_EQ(tx_->execute("DEALLOCATE ALL"), sql_ok) << tx_->sqlerrtext;
    }
    ASSERT_EQ(tx_->set_autocommit(true), sql_ok);
    planned.clear();
    inserts(2 * rows + 1, 2 * rows + 5, 2 * rows + 3);
    EXPECT_EQ(run(true), 2u);
    EXPECT_TRUE(tx_->duplicate_key()) << tx_->sqlerrtext;
    EXPECT_EQ(count(), rows + 2);
    ASSERT_EQ(tx_->set_autocommit(false), sql_ok);
    if (pg()) {
        ASSERT_EQ(tx_->execute("DEALLOCATE ALL"), sql_ok) << tx_->sqlerrtext;
    }
    planned.clear();
    inserts(3 * rows + 1, 3 * rows + 1'500);
    EXPECT_EQ(run(true), 1'500u) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count(), rows + 2 + 1'500);

    // Values that do not divide among a run's times run nothing.
    const std::vector<rt::value_view> three{value("x"), value(1), value(2)};
    const rt::db::batch_run uneven{upd.get(), three, false, 2};
    EXPECT_EQ(tx_->run_batch(std::span<const rt::db::batch_run>(&uneven, 1)), 0u);
    EXPECT_EQ(tx_->sqlcode, sql_error);
    EXPECT_EQ(count(), rows + 2 + 1'500);
    // Also after a run that would have gone: the batch stops before it.
    const std::vector<rt::value_view> rename{value("changed"), value(1L)};
    const std::vector<rt::db::batch_run> good_then_uneven{{upd.get(), rename, true, 1}, uneven};
    const long renamed_before = renamed();
    EXPECT_EQ(tx_->run_batch(good_then_uneven), 0u);
    EXPECT_EQ(tx_->sqlcode, sql_error);
    EXPECT_EQ(renamed(), renamed_before);
}

// A run of many updates of rows found by their key (as the data store writes
// the rows it read) ends exactly as the same updates one at a time would: the
// same stop, the same failure, the same rows, whatever the values, a row
// changed meanwhile, a row updated twice or a value the column refuses.
TEST_P(Reuse, ARunOfManyKeyUpdatesEndsAsOneAtATimeWould) {
    constexpr long rows = 100;
    for (long id = 1; id <= rows; ++id) ASSERT_EQ(insert(id), sql_ok) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->execute("UPDATE t SET name = NULL WHERE id > 50"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    const char* const by_old_name = "UPDATE t SET name = ?, amount = ? WHERE id = ? AND name = ?";
    const char* const by_null_name = "UPDATE t SET amount = ? WHERE id = ? AND name IS NULL";
    auto renames = [&](long runs) {
        std::vector<std::vector<value>> v;
        for (long id = 1; id <= runs; ++id)
            v.push_back({value("新 \"" + std::to_string(id) + "\" {a,b} \\ 'q'"),
                         decimal::from_units(-id * 1'005'000), id, long_name(id)});
        return v;
    };
    struct run_case {
        const char* name;
        const char* sql;
        std::vector<std::vector<value>> runs;
    };
    std::vector<run_case> cases;
    cases.push_back({"every row found", by_old_name, renames(45)});
    cases.push_back({"a row changed meanwhile", by_old_name, renames(45)});
    cases.back().runs[24][3] = value("changed by another user");
    cases.push_back({"a row updated twice", by_old_name, renames(45)});
    cases.back().runs[29] = {value("twice"), value(), 10L, cases.back().runs[9][0]};
    cases.push_back({"a null among the values", by_old_name, renames(45)});
    cases.back().runs[5][0] = value();
    cases.back().runs[6][1] = value();
    cases.push_back({"a value too long for its column", by_old_name, renames(45)});
    cases.back().runs[32][0] = value(std::string(61, 'z'));
    cases.push_back({"a key that is not there", by_old_name, renames(45)});
    cases.back().runs[40][2] = value(-41L);
    cases.push_back({"compared with a null", by_null_name, {}});
    for (long id = 51; id <= rows; ++id) cases.back().runs.push_back({decimal::from_units(id * 10'000), id});
    cases.push_back(cases.back());
    cases.back().name = "compared with a null, a row that has a value";
    cases.back().runs[40][1] = value(5L);
    auto table = [&] {
        std::vector<std::vector<value>> all;
        auto c = tx_->open_cursor("SELECT id, name, amount FROM t ORDER BY id");
        while (c && c->fetch()) all.push_back({c->get(0), c->get(1), c->get(2)});
        return all;
    };
    auto prepared = tx_->prepare(by_old_name);
    auto prepared_null = tx_->prepare(by_null_name);
    ASSERT_TRUE(prepared && prepared_null) << tx_->sqlerrtext;
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::db::prepared_statement* st = c.sql == by_old_name ? prepared.get() : prepared_null.get();
        std::vector<rt::value_view> views;
        for (const auto& run : c.runs) views.insert(views.end(), run.begin(), run.end());
        const std::size_t each = c.runs.front().size();
        // One at a time: an entry for each run.
        std::vector<rt::db::batch_run> one_by_one;
        for (std::size_t k = 0; k < c.runs.size(); ++k)
            one_by_one.push_back(
                {st, std::span<const rt::value_view>(views).subspan(k * each, each), true, 1});
        const std::size_t want_stop = tx_->run_batch(one_by_one);
        const long want_code = tx_->sqlcode, want_rows = tx_->sqlnrows;
        const auto want = table();
        ASSERT_EQ(tx_->rollback(), sql_ok);
        const rt::db::batch_run together{st, views, true, c.runs.size()};
        EXPECT_EQ(tx_->run_batch(std::span<const rt::db::batch_run>(&together, 1)), want_stop);
        EXPECT_EQ(tx_->sqlcode, want_code) << tx_->sqlerrtext;
        EXPECT_EQ(tx_->sqlnrows, want_rows);
        EXPECT_EQ(table(), want);
        ASSERT_EQ(tx_->rollback(), sql_ok);
    }
}

// More texts than the engine keeps: the oldest are let go. On PostgreSQL a
// script may also drop every prepared statement behind the engine's back.
TEST_P(Reuse, ManyTextsAndStatementsDroppedByAScript) {
    ASSERT_EQ(insert(1), sql_ok);
    auto nth = [](int k) { return "SELECT count(*) + " + std::to_string(k) + " FROM t WHERE id = ?"; };
    auto run = [&](int k) {
        std::vector<value> row;
        EXPECT_EQ(tx_->select_into(nth(k), {1}, row), sql_ok) << k << ": " << tx_->sqlerrtext;
        EXPECT_EQ(row.empty() ? value() : row[0], value(1 + k));
    };
    for (int k = 0; k < 150; ++k) run(k), run(k);
    if (pg()) {
        EXPECT_EQ(tx_->execute("DEALLOCATE ALL"), sql_ok) << tx_->sqlerrtext;
    }
    for (int k = 140; k < 260; ++k) run(k), run(k);
    for (int k = 0; k < 10; ++k) run(k);
    EXPECT_EQ(insert(2), sql_ok) << "the unit of work is still usable: " << tx_->sqlerrtext;
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count(), 2);
}

TAVREL_BOTH_ENGINES(Reuse);

}  // namespace
