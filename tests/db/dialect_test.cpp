// The SQL subset that module code writes once for both engines, and text
// compared without regard to case.
#include <gtest/gtest.h>

#include "runtime/db/pg_sql.hpp"
#include "runtime/db/schema.hpp"
#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::decimal;
using rt::value;
using rt::db::column_type;
using rt::db::sql_error;
using rt::db::sql_ok;

// Compares the rewritten text character for character and needs no database. Placeholders become
// $1, $2 and so on from left to right; a ? inside a quoted text, a quoted name, a line comment or
// a nested block comment stays and takes no number. LIKE turns into ILIKE, with ESCAPE '' added to
// switch off the backslash, which PostgreSQL takes as the escape character by default. A pattern
// with its own ESCAPE keeps it.
TEST(PostgresText, PlaceholdersAndLikeOutsideLiteralsAndComments) {
    struct {
        const char* in;
        const char* out;
        // Counts just the placeholders that were rewritten, so it equals the highest $n in the
        // output: 2 in the first case, 0 where the one ? stands in an unterminated literal.
        int params;
    } cases[] = {
        {"SELECT a FROM t WHERE a = ? AND b = ?", "SELECT a FROM t WHERE a = $1 AND b = $2", 2},
        {"SELECT '?', 'it''s ?', \"odd?\" FROM t WHERE x=?",
         "SELECT '?', 'it''s ?', \"odd?\" FROM t WHERE x=$1", 1},
        {"SELECT ? -- a ? here\n, ?", "SELECT $1 -- a ? here\n, $2", 2},
        {"/* ? /* ? */ ? */ SELECT ?", "/* ? /* ? */ ? */ SELECT $1", 1},
        {"WHERE a LIKE ? AND b not like ?", "WHERE a ILIKE $1 ESCAPE '' AND b not ILIKE $2 ESCAPE ''", 2},
        {"WHERE (a LIKE 'x\\_%'), b LIKE ? ESCAPE '!'",
         "WHERE (a ILIKE 'x\\_%' ESCAPE ''), b ILIKE $1 ESCAPE '!'", 1},
        // A pattern that is an expression: ESCAPE would bind to its tail.
        {"WHERE a LIKE ? || '%'", "WHERE a ILIKE $1 || '%'", 1},
        {"WHERE a LIKE UPPER(?)", "WHERE a ILIKE UPPER($1)", 1},
        {"SELECT likes, unlike, 'like' FROM liked", "SELECT likes, unlike, 'like' FROM liked", 0},
        {"SELECT 'unterminated ?", "SELECT 'unterminated ?", 0},
    };
    for (auto& c : cases) {
        auto r = rt::db::to_postgresql(c.in);
        EXPECT_EQ(r.text, c.out) << c.in;
        EXPECT_EQ(r.params, c.params) << c.in;
    }
}

// Gives the tests two small tables, made from a registry so that the same declaration serves both
// engines. The helpers below record a failed query and let the test go on.
class Dialect : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        // A skip or a fatal failure inside the base SetUp only leaves that function, so control
        // can come back here with no transaction to use.
        if (!tx_) return;
        rt::db::table_registry reg;
        // Only k refuses null: the tests insert rows that leave out qty, amt or name.
        reg.add({.name = "g",
                 .columns = {{.name = "k", .type = column_type::text, .length = 10, .nullable = false},
                             {.name = "qty", .type = column_type::long_},
                             {.name = "amt", .type = column_type::decimal, .length = 12, .scale = 2},
                             {.name = "name", .type = column_type::text, .length = 20}},
                 .primary_key = {"k"}});
        // Login names as the message module keeps them: sjr and fjr compared
        // without case, the subject zt with case.
        reg.add({.name = "msg",
                 .columns = {{.name = "sjr", .type = column_type::text, .length = 20, .nocase = true},
                             {.name = "fjr", .type = column_type::text, .length = 20, .nocase = true},
                             {.name = "zt", .type = column_type::text, .length = 40}},
                 .primary_key = {"sjr", "fjr"}});
        ASSERT_EQ(rt::db::create_tables(*tx_, reg), sql_ok) << tx_->sqlerrtext;
    }

    // A failed query is recorded with its SQL, and the row is returned as it stands, so callers
    // must be ready for an empty one.
    std::vector<value> one_row(const char* sql, std::initializer_list<value> params = {}) {
        std::vector<value> row;
        tx_->select_into(sql, params, row);
        EXPECT_TRUE(succeeded(*tx_)) << sql;
        return row;
    }
    // Takes the text after WHERE. The result is -1 when no row came back, so a failed query can't
    // pass for a count of 0.
    std::int64_t count(const char* where, std::initializer_list<value> params) {
        auto row = one_row((std::string("SELECT count(*) FROM msg WHERE ") + where).c_str(), params);
        return row.empty() ? -1 : row[0].long_or(-1);
    }
};

TEST_P(Dialect, UpsertOnConflict) {
    // In the SET part g.qty is the stored value and excluded.qty the one the insert brought: 2
    // stored and 3 brought give 5, while amt is simply replaced.
    const char* upsert =
        "INSERT INTO g (k, qty, amt) VALUES (?, ?, ?) "
        "ON CONFLICT (k) DO UPDATE SET qty = g.qty + excluded.qty, amt = excluded.amt";
    EXPECT_EQ(tx_->execute(upsert, {"A1", 2, *decimal::parse("1.50")}), sql_ok) << tx_->sqlerrtext;
    EXPECT_EQ(tx_->sqlnrows, 1);
    EXPECT_EQ(tx_->execute(upsert, {"A1", 3, *decimal::parse("2.25")}), sql_ok) << tx_->sqlerrtext;
    // An insert that turned into an update still counts as one row.
    EXPECT_EQ(tx_->sqlnrows, 1);
    EXPECT_EQ(one_row("SELECT qty, amt FROM g WHERE k = ?", {"A1"}),
              (std::vector<value>{5, *decimal::parse("2.25")}));
    EXPECT_EQ(tx_->execute("INSERT INTO g (k, qty) VALUES (?, ?) ON CONFLICT (k) DO NOTHING", {"A1", 9}),
              sql_ok);
    // A skipped insert is a success with no rows; only sqlnrows tells it from a real one.
    EXPECT_EQ(tx_->sqlnrows, 0);
}

TEST_P(Dialect, SharedFunctionsAndOperators) {
    // qty is null on purpose: COALESCE must replace it, while joining it to a text or casting it
    // must give null again.
    ASSERT_EQ(tx_->execute("INSERT INTO g (k, qty, amt, name) VALUES (?, ?, ?, ?)",
                           {"AB12", nullptr, *decimal::parse("19.90"), "Shirt"}),
              sql_ok);
    struct {
        const char* expr;
        std::vector<value> params;
        // Compared by value, except for the cast of amt: there both texts are parsed as decimals,
        // so "19.9" and "19.90" count as equal. SUBSTR and LENGTH must count characters, not
        // bytes: "中文" has length 2, though UTF-8 takes six bytes for it.
        value expected;
    } cases[] = {
        {"COALESCE(qty, 0)", {}, 0},
        {"COALESCE(qty, ?)", {7}, 7},
        {"SUBSTR(k, 1, 2)", {}, "AB"},
        {"SUBSTR(?, 2)", {"中文字"}, "文字"},
        {"k || '-' || name", {}, "AB12-Shirt"},
        {"? || k", {"x"}, "xAB12"},
        {"name || qty", {}, value()},
        {"CAST(qty AS INTEGER)", {}, value()},
        {"CAST(? AS INTEGER) + 1", {"12"}, 13},
        {"CAST(amt AS VARCHAR(20))", {}, "19.9"},
        {"UPPER(name) || LOWER(k)", {}, "SHIRTab12"},
        {"LENGTH(?)", {"中文"}, 2},
        {"CASE WHEN amt > ? THEN 'dear' ELSE 'cheap' END", {*decimal::parse("10")}, "dear"},
    };
    for (auto& c : cases) {
        std::vector<value> row;
        std::string sql = std::string("SELECT ") + c.expr + " FROM g WHERE k = 'AB12'";
        EXPECT_EQ(tx_->select_into(sql, c.params, row), sql_ok) << c.expr << ": " << tx_->sqlerrtext;
        // The failure is already recorded; reading row[0] of an empty row would be out of bounds.
        if (row.empty()) continue;
        // Text of a number: PostgreSQL keeps the column's places ("19.90").
        if (c.expected.if_string() && row[0].if_string() && std::string(c.expr).starts_with("CAST(amt"))
            EXPECT_EQ(decimal::parse(*row[0].if_string()), decimal::parse(*c.expected.if_string())) << c.expr;
        else
            EXPECT_EQ(compare(row[0], c.expected), std::strong_ordering::equal)
                << c.expr << " gave " << row[0].debug_string();
    }
}

TEST_P(Dialect, DoubleQuotesNameColumnsNeverTexts) {
    // VALUES has no row to take a column from, so the name "k" can't be resolved. An engine that
    // fell back to reading it as a text would store the letter k.
    EXPECT_EQ(tx_->execute("INSERT INTO g (k) VALUES (\"k\")"), sql_error)
        << "a double-quoted word is a name on both engines";
    // Also shows that the error above doesn't block the next statement on the same transaction.
    EXPECT_EQ(tx_->execute("SELECT \"k\" FROM g"), sql_ok) << tx_->sqlerrtext;
}

TEST_P(Dialect, NocaseColumnsCompareWithoutCase) {
    ASSERT_EQ(tx_->execute("INSERT INTO msg (sjr, fjr, zt) VALUES (?, ?, ?)", {"alice", "Bob", "Hello"}),
              sql_ok);
    // What the message module asks: the stored name against the login in capitals.
    EXPECT_EQ(count("sjr = ?", {"ALICE"}), 1);
    EXPECT_EQ(count("fjr = ? AND sjr = ?", {"BOB", "Alice"}), 1);
    EXPECT_EQ(count("sjr IN (?, ?)", {"ALICE", "x"}), 1);
    // Other text compares with case.
    EXPECT_EQ(count("zt = ?", {"HELLO"}), 0);
    // The control for the line above: the row is there, so the 0 came from the difference in case
    // alone.
    EXPECT_EQ(count("zt = ?", {"Hello"}), 1);
    // A key without case: the same name in capitals is the same key.
    EXPECT_EQ(tx_->execute("INSERT INTO msg (sjr, fjr) VALUES (?, ?)", {"ALICE", "BOB"}), sql_error);
}

TEST_P(Dialect, LikeIgnoresCaseOnEveryTextColumn) {
    ASSERT_EQ(
        tx_->execute("INSERT INTO msg (sjr, fjr, zt) VALUES (?, ?, ?)", {"alice", "bob", "Spring Sale"}),
        sql_ok);
    // Patterns as the query panels build them: "%" + typed text + "%", bound.
    EXPECT_EQ(count("sjr LIKE ?", {"%LIC%"}), 1);
    // zt tells case apart under "=", yet LIKE on it does not.
    EXPECT_EQ(count("zt LIKE ?", {"%spring%"}), 1);
    // The pattern matches the one row without regard to case, so its negation leaves none.
    EXPECT_EQ(count("zt NOT LIKE ?", {"%SALE"}), 0);
    // The "_" stands for exactly one character, here the space.
    EXPECT_EQ(count("zt LIKE ?", {"Spring_Sale"}), 1);
}

// A backslash typed into a search box is a character on both engines, while
// "%" and "_" keep their wildcard meaning.
TEST_P(Dialect, LikeTakesABackslashAsACharacter) {
    // After C++ escaping the stored texts are A_B, A\_B, A\xB and AxB. Each is also used as sjr,
    // which keeps the keys apart while fjr stays 'b'.
    for (const char* z : {"A_B", "A\\_B", "A\\xB", "AxB"})
        ASSERT_EQ(tx_->execute("INSERT INTO msg (sjr, fjr, zt) VALUES (?, 'b', ?)", {z, z}), sql_ok);
    EXPECT_EQ(count("zt LIKE ?", {"A\\_B"}), 2);  // A\_B and A\xB
    // If the backslash were an escape, this would look for texts ending in a percent sign and find
    // none.
    EXPECT_EQ(count("zt LIKE ?", {"%\\%"}), 2);
    EXPECT_EQ(count("zt LIKE ?", {"A_B"}), 2);    // A_B and AxB
    EXPECT_EQ(count("sjr LIKE ?", {"a\\%"}), 2);  // a column without case
    // A pattern written into the SQL must behave like the bound one above.
    EXPECT_EQ(count("zt LIKE 'A\\_B'", {}), 2);
}

TEST_P(Dialect, TextSortsByCodePoint) {
    // Inserted out of order, so rows read back in the order of insertion would fail the test.
    for (const char* k : {"b", "B", "a", "中", "A"})
        ASSERT_EQ(tx_->execute("INSERT INTO g (k) VALUES (?)", {k}), sql_ok);
    auto c = tx_->open_cursor("SELECT k FROM g ORDER BY k");
    ASSERT_TRUE(c);
    std::string order;
    while (c->fetch()) order += c->get(0).string_or() + " ";
    // Code points run A 41, B 42, a 61, b 62 in hexadecimal, with 中 far above. A language's
    // collation would put a and A side by side. The last space is there because the loop adds one
    // after each key.
    EXPECT_EQ(order, "A B a b 中 ");
}

TAVREL_BOTH_ENGINES(Dialect);

}  // namespace
