// The rows' stored types as read from a file's pages, against what the
// engine itself finds in the same rows: trees of one page and of several
// levels, small and large pages, rows running on to overflow pages; and the
// shapes the reader leaves to the engine, which the whole check of a
// received file still refuses as before.
#include "modules/base/exchange/stored_types.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/base/exchange/exchange_check.hpp"
#include "tests/db/scratch_db.hpp"

namespace {

using base::stored_types;
using found = stored_types::found;

// A fresh SQLite file of its own, auto-commit on.
struct file {
    dbtest::scratch_db db{dbtest::backend::sqlite};
    std::unique_ptr<rt::db::transaction> tx = db.connect(true);

    void run(const std::string& sql) const {
        ASSERT_EQ(tx->execute(sql), 0) << sql << ": " << tx->sqlerrtext;
    }
    std::uint32_t root(const std::string& table) const {
        std::vector<rt::value> row;
        EXPECT_EQ(
            tx->select_into("SELECT rootpage FROM sqlite_schema WHERE name = ?", {rt::value(table)}, row), 0);
        return row.empty() ? 0 : std::uint32_t(row[0].long_or(0));
    }
    // What the engine finds: a row with a text or a blob in one of the columns.
    found engine(const std::string& table, const std::string& columns) const {
        std::vector<rt::value> row;
        const long rc = tx->select_into("SELECT 1 FROM " + table + " WHERE 'text' IN (" + columns +
                                            ") OR 'blob' IN (" + columns + ") LIMIT 1",
                                        {}, row);
        EXPECT_NE(rc, -1) << tx->sqlerrtext;
        return rc == 0 ? found::text_or_blob : found::none;
    }
    found stored(const std::string& table, const std::vector<std::size_t>& fields) const {
        stored_types types(db.path());
        EXPECT_TRUE(types.usable());
        return types.text_or_blob(root(table), fields);
    }
};

// n1, n2, n3 are fields 1, 3 and 4 of t.
const std::vector<std::size_t> numbers = {1, 3, 4};
const std::string typeofs = "typeof(n1), typeof(n2), typeof(n3)";

TEST(stored_types, agree_with_the_engine_on_every_row_of_small_and_large_trees) {
    struct shape {
        int page_size, rows;
        const char* change;  // an UPDATE of t, or nothing
        found expected;
    };
    const std::vector<shape> shapes = {
        {4096, 5, nullptr, found::none},
        {4096, 5, "UPDATE t SET n1 = 'abc' WHERE id = 1", found::text_or_blob},
        {512, 3000, nullptr, found::none},
        {512, 3000, "UPDATE t SET n3 = x'00' WHERE id = 3000", found::text_or_blob},
        {4096, 20000, "UPDATE t SET n2 = '' WHERE id = 12345", found::text_or_blob},
        // Rows running on to overflow pages; their types stay on their page.
        {512, 3000, "UPDATE t SET b = printf('%.5000c', 'x'), n2 = 'x' WHERE id = 1500", found::text_or_blob},
        {4096, 3000, "UPDATE t SET b = printf('%.20000c', 'x') WHERE id % 7 = 0", found::none},
        {65536, 20000, "UPDATE t SET n3 = '12a' WHERE id = 19999", found::text_or_blob},
        {65536, 20000, nullptr, found::none},
    };
    for (const shape& s : shapes) {
        file f;
        // As a received file is read: its journal mode the plain one.
        f.run("PRAGMA journal_mode = DELETE");
        f.run("PRAGMA page_size = " + std::to_string(s.page_size));
        f.run("VACUUM");
        f.run(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, n1 INTEGER, b TEXT, n2 NUMERIC(12,2), n3 REAL, c TEXT)");
        f.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
              std::to_string(s.rows) +
              ") INSERT INTO t SELECT i, i, 'b' || i, CASE WHEN i % 3 THEN i * 0.5 END, i / 7.0, "
              "CASE WHEN i % 5 = 0 THEN x'0102' ELSE 'c' END FROM n");
        if (s.change) f.run(s.change);
        const std::string name = std::to_string(s.page_size) + "/" + std::to_string(s.rows) + " " +
                                 (s.change ? s.change : "as made");
        std::vector<rt::value> size;
        ASSERT_EQ(f.tx->select_into("PRAGMA page_size", {}, size), 0);
        EXPECT_EQ(size[0].long_or(0), s.page_size) << name;
        EXPECT_EQ(f.engine("t", typeofs), s.expected) << name;
        EXPECT_EQ(f.stored("t", numbers), s.expected) << name;
        // The text and blob columns, for the other answer on the same tree.
        EXPECT_EQ(f.stored("t", {2, 5}), found::text_or_blob) << name;
    }
}

TEST(stored_types, what_the_records_do_not_show_is_left_to_the_engine) {
    file f;
    f.run("CREATE TABLE t (id INTEGER PRIMARY KEY, n1 INTEGER)");
    f.run("INSERT INTO t VALUES (1, 1), (2, NULL)");
    // Rows written before a column was added hold no field for it.
    f.run("ALTER TABLE t ADD COLUMN n2 NUMERIC DEFAULT 'x'");
    EXPECT_EQ(f.stored("t", {1}), found::none);
    EXPECT_EQ(f.stored("t", {2}), found::unsure);
    // A table without rowids is a tree of another kind.
    f.run("CREATE TABLE w (k TEXT PRIMARY KEY, n INTEGER) WITHOUT ROWID");
    f.run("INSERT INTO w VALUES ('a', 1)");
    EXPECT_EQ(f.stored("w", {1}), found::unsure);
    // No tree at all, or one the file does not hold.
    stored_types types(f.db.path());
    EXPECT_EQ(types.text_or_blob(0, {1}), found::unsure);
    EXPECT_EQ(types.text_or_blob(1, {1}), found::unsure);
    EXPECT_EQ(types.text_or_blob(100000, {1}), found::unsure);
    EXPECT_FALSE(stored_types(f.db.folder() + "/none.db").usable());
    // A file in write-ahead mode may keep rows in its log: not read here.
    f.run("PRAGMA journal_mode = WAL");
    EXPECT_FALSE(stored_types(f.db.path()).usable());
}

// Through the whole check: a number column the rows do not hold as stored
// fields is still looked at by the engine, and the file refused by name.
TEST(stored_types, a_received_files_texts_behind_the_records_are_refused_as_before) {
    const std::string says = "文件格式不对，数据表kc_dcsp的列amount中有不是数字的数据!";
    const std::vector<std::vector<std::string>> files = {
        {"CREATE TABLE kc_dcsp (mxbh TEXT)", "INSERT INTO kc_dcsp VALUES ('L1')",
         "ALTER TABLE kc_dcsp ADD COLUMN amount NUMERIC DEFAULT 'x'"},
        {"CREATE TABLE kc_dcsp (mxbh TEXT PRIMARY KEY, amount NUMERIC) WITHOUT ROWID",
         "INSERT INTO kc_dcsp VALUES ('L1', 'abc')"},
        {"CREATE TABLE kc_dcsp (mxbh TEXT, g INTEGER GENERATED ALWAYS AS (1) VIRTUAL, amount NUMERIC)",
         "INSERT INTO kc_dcsp (mxbh, amount) VALUES ('L1', 'abc')"},
        {"CREATE TABLE kc_dcsp (mxbh TEXT, amount NUMERIC)", "INSERT INTO kc_dcsp VALUES ('L1', 'abc')"},
    };
    for (const auto& statements : files) {
        file f;
        for (const std::string& s : statements) f.run(s);
        f.tx->disconnect();
        EXPECT_EQ(base::check_exchange_database(f.db.path(), {}), says) << statements[0];
    }
}

}  // namespace
