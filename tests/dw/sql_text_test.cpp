/*
 * Checks the helpers that edit SQL as text: joining a condition to a statement, binding named and
 * positional values, and judging names, lists and select items. Results are compared as whole
 * strings, so spacing, parentheses and keyword placement are pinned too.
 */
#include "runtime/dw/sql_text.hpp"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::dw;

TEST(sql_text, add_condition_keeps_precedence_and_order_by) {
    struct cond_case {
        const char* sql;
        const char* cond;
        const char* out;
    };
    // The existing condition gets its own parentheses because AND binds tighter than OR: without
    // them, rows with a = 1 would pass whatever c is. ORDER BY inside a literal and WHERE inside a
    // subquery must not count as outer clauses.
    const cond_case cases[] = {
        {"SELECT a FROM t", "a = ?", "SELECT a FROM t WHERE (a = ?)"},
        {"SELECT a FROM t WHERE a = 1 OR b = 2", "c = ?",
         "SELECT a FROM t WHERE (a = 1 OR b = 2) AND (c = ?)"},
        {"SELECT a FROM t WHERE x = 'ORDER BY' ORDER BY a", "c = ?",
         "SELECT a FROM t WHERE (x = 'ORDER BY') AND (c = ?) ORDER BY a"},
        {"SELECT a FROM t ORDER BY a", "c = ?", "SELECT a FROM t WHERE (c = ?) ORDER BY a"},
        {"SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE c = 1)", "d = ?",
         "SELECT a FROM t WHERE (a IN (SELECT b FROM u WHERE c = 1)) AND (d = ?)"},
    };
    for (const auto& c : cases) EXPECT_EQ(add_condition(c.sql, c.cond), c.out) << c.sql;
}

TEST(sql_text, arguments_and_placeholders_bind_in_text_order) {
    std::vector<argument_def> args{{"ckdm", value_type::string}, {"n", value_type::long_}};
    std::vector<value> vals{value("001"), value("7")};
    std::vector<value> params{value("x")};
    auto b = bind_arguments("SELECT a FROM t WHERE ckdm = :ckdm AND s = ':n' AND n::text = ? AND m = :n",
                            args, vals, params);
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(b.text, "SELECT a FROM t WHERE ckdm = ? AND s = ':n' AND n::text = ? AND m = ?");
    // Values follow the markers left to right: :ckdm gives "001", the ? takes "x", and :n gives 7,
    // turned from text into the declared long. The quoted ':n' and the ::text cast bind nothing.
    EXPECT_EQ(b.params, (std::vector<value>{value("001"), value("x"), value(7)}));
    EXPECT_NE(bind_arguments("SELECT :nope", args, vals, {}).error, "");
    EXPECT_NE(bind_arguments("SELECT ?", args, vals, {}).error, "");
    EXPECT_NE(bind_arguments("SELECT :n", args, std::vector<value>{value(), value("x")}, {}).error, "");
}

TEST(sql_text, names_that_may_enter_statement_text) {
    EXPECT_TRUE(plain_identifier("kc_spxx"));
    EXPECT_TRUE(plain_identifier("t.col1"));
    for (const char* bad : {"", "a b", "a;drop", "a.b.c", "1a", "a'", ".a", "a."})
        EXPECT_FALSE(plain_identifier(bad)) << bad;
    EXPECT_TRUE(plain_name("kc_spxx"));
    for (const char* bad : {"t.col1", "1a", "", "a-b"}) EXPECT_FALSE(plain_name(bad)) << bad;
    EXPECT_EQ(in_list_condition("ckdm", 3), "ckdm IN (?,?,?)");
    // An empty list becomes a condition that is false for every row, since IN () is not standard
    // SQL.
    EXPECT_EQ(in_list_condition("ckdm", 0), "1 = 0");
    EXPECT_EQ(in_list_condition("x) OR (1=1", 1), "");
    EXPECT_EQ(single_from_table("SELECT t.a,t.b FROM kc_spxx WHERE x = 1"), "kc_spxx");
    EXPECT_EQ(single_from_table("SELECT a FROM t, u"), "");
    EXPECT_EQ(single_from_table("SELECT a FROM t JOIN u ON t.a = u.a"), "");
    // The comma inside COALESCE's parentheses does not split the item.
    EXPECT_EQ(select_items("SELECT t.a,t.b, COALESCE(c, 0) FROM t"),
              (std::vector<std::string>{"t.a", "t.b", "COALESCE(c, 0)"}));
}
