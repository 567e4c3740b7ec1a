// A read of the rows of many keys, on both engines: whatever the number of
// keys, below, at and past a batch's edge, every row named is read once and
// the rows read before are replaced; the caller's further conditions stand in
// every batch, and the object's own SELECT stands again afterwards; a batch
// that fails, or a caller that stops it, ends the read with false.
#include "modules/base/functions/batched_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "runtime/db/schema.hpp"
#include "tests/db/scratch_db.hpp"

namespace {

using rt::value;

constexpr long keys = 1200;

class batched_read_test : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        ASSERT_EQ(tx_->execute("CREATE TABLE bt (k INTEGER PRIMARY KEY, grp VARCHAR(2))"), 0)
            << tx_->sqlerrtext;
        for (long k = 1; k <= keys; ++k)
            ASSERT_EQ(
                tx_->execute("INSERT INTO bt (k, grp) VALUES (?, ?)", {value(k), value(k % 2 ? "a" : "b")}),
                0)
                << tx_->sqlerrtext;
        ASSERT_EQ(tx_->commit(), 0) << tx_->sqlerrtext;
        rt::dw::dw_object d;
        d.name = "d_bt";
        d.select = "SELECT k, grp FROM bt";
        for (const char* name : {"k", "grp"}) {
            rt::dw::column_def c;
            c.name = name;
            c.db_name = std::string("bt.") + name;
            c.type = name[0] == 'k' ? rt::value_type::long_ : rt::value_type::string;
            d.columns.push_back(c);
        }
        ds.set_definition(d);
        ds.set_transaction(*tx_);
    }

    // The keys 1..n, each as often as `times`.
    static std::vector<value> first(long n, int times = 1) {
        std::vector<value> v;
        for (long k = 1; k <= n; ++k)
            for (int i = 0; i < times; ++i) v.emplace_back(k);
        return v;
    }
    std::vector<long> read_keys() const {
        std::vector<long> v;
        for (long r = 1; r <= ds.row_count(); ++r) v.push_back(long(ds.get_item(r, "k").long_or()));
        std::sort(v.begin(), v.end());
        return v;
    }

    rt::dw::datastore ds;
};

TEST_P(batched_read_test, every_row_named_is_read_once_whatever_the_count) {
    if (!tx_) return;
    const std::string own = ds.sql_select();
    const long per = long(base::values_per_read);
    for (long n : {0L, 1L, per - 1, per, per + 1, 2 * per, 2 * per + 1, keys}) {
        SCOPED_TRACE(n);
        // Rows read before go: what stands is this read's.
        ASSERT_GE(ds.retrieve(), 0) << ds.last_error();
        ASSERT_TRUE(base::retrieve_in_batches(ds, "k", first(n))) << ds.last_error();
        std::vector<long> expected(std::size_t(n), 0);
        for (long k = 1; k <= n; ++k) expected[std::size_t(k - 1)] = k;
        EXPECT_EQ(read_keys(), expected);
        EXPECT_EQ(ds.sql_select(), own);
    }
}

TEST_P(batched_read_test, keys_named_again_and_keys_without_rows_read_what_there_is) {
    if (!tx_) return;
    std::vector<value> v = first(600, 2);
    v.emplace_back(keys + 5);
    ASSERT_TRUE(base::retrieve_in_batches(ds, "k", v)) << ds.last_error();
    // A key named twice in a batch reads its row once; a key of no row reads nothing.
    EXPECT_EQ(read_keys(), [] {
        std::vector<long> k;
        for (long i = 1; i <= 600; ++i) k.push_back(i);
        return k;
    }());
}

TEST_P(batched_read_test, the_callers_conditions_stand_in_every_batch) {
    if (!tx_) return;
    int batches = 0;
    ASSERT_TRUE(base::retrieve_in_batches(ds, "k", first(keys), [&] {
        ++batches;
        return ds.add_condition("grp = ?", {value("a")}) == 1;
    })) << ds.last_error();
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(ds.row_count(), keys / 2);
    std::set<std::string> groups;
    for (long r = 1; r <= ds.row_count(); ++r) groups.insert(ds.get_item(r, "grp").string_or());
    EXPECT_EQ(groups, std::set<std::string>{"a"});
}

TEST_P(batched_read_test, a_failed_batch_or_a_stop_ends_the_read_with_false) {
    if (!tx_) return;
    const std::string own = ds.sql_select();
    int batches = 0;
    EXPECT_FALSE(base::retrieve_in_batches(ds, "k", first(keys), [&] { return ++batches < 2; }));
    EXPECT_EQ(batches, 2);
    EXPECT_EQ(ds.row_count(), long(base::values_per_read));
    EXPECT_EQ(ds.sql_select(), own);

    tx_->rollback();
    ASSERT_EQ(tx_->execute("DROP TABLE bt"), 0) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_FALSE(base::retrieve_in_batches(ds, "k", first(3)));
    EXPECT_NE(ds.last_error(), "");
    EXPECT_EQ(ds.sql_select(), own);
}

// Text keys of a declared table: batches whose range the table holds no row
// of are passed over, and every row named is still read; a column that
// ignores case (its order not that of the bytes) is always looked up.
TEST_P(batched_read_test, ranges_without_rows_are_passed_over_and_case_blind_keys_still_found) {
    if (!tx_) return;
    rt::db::table_registry tables;
    tables.add(
        {.name = "bk",
         .columns = {{.name = "code", .type = rt::db::column_type::text, .length = 10, .nullable = false},
                     {.name = "who", .type = rt::db::column_type::text, .length = 10, .nocase = true}},
         .primary_key = {"code"}});
    ASSERT_EQ(rt::db::create_tables(*tx_, tables), 0) << tx_->sqlerrtext;
    auto code = [](long n) {
        char s[16];
        std::snprintf(s, sizeof s, "K%05ld", n);
        return std::string(s);
    };
    for (long n : {1L, 2L, 700L, 1150L})
        ASSERT_EQ(tx_->execute("INSERT INTO bk (code, who) VALUES (?, ?)",
                               {value(code(n)), value(n == 2 ? "b" : "x")}),
                  0);
    ASSERT_EQ(tx_->commit(), 0);
    struct declared {
        const rt::db::table_registry* before = rt::db::declared_tables();
        explicit declared(const rt::db::table_registry& t) { rt::db::declare_tables(&t); }
        ~declared() { rt::db::declare_tables(before); }
    } in_use(tables);
    rt::dw::datastore bk;
    rt::dw::dw_object d;
    d.name = "d_bk";
    d.select = "SELECT code, who FROM bk";
    for (const char* name : {"code", "who"}) {
        rt::dw::column_def c;
        c.name = c.db_name = name;
        c.key = name[0] == 'c';
        d.columns.push_back(c);
    }
    d.update.table = "bk";
    bk.set_definition(d);
    bk.set_transaction(*tx_);
    auto read = [&] {
        std::set<std::string> got;
        for (long r = 1; r <= bk.row_count(); ++r) got.insert(bk.get_item(r, "code").string_or());
        return got;
    };
    std::vector<value> wanted;
    for (long n = 1; n <= keys; ++n) wanted.emplace_back(code(n));
    EXPECT_TRUE(base::retrieve_in_batches(bk, "code", wanted)) << bk.last_error();
    EXPECT_EQ(read(), (std::set<std::string>{code(1), code(2), code(700), code(1150)}));
    wanted.assign({value(code(3)), value(code(699)), value(code(1151))});
    EXPECT_TRUE(base::retrieve_in_batches(bk, "code", wanted)) << bk.last_error();
    EXPECT_EQ(bk.row_count(), 0);
    EXPECT_TRUE(base::retrieve_in_batches(bk, "who", {value("B"), value("a")})) << bk.last_error();
    EXPECT_EQ(read(), std::set<std::string>{code(2)});
}

TAVREL_BOTH_ENGINES(batched_read_test);

}  // namespace
