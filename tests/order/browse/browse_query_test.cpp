// The two query bars: the order page lists the orders that own a goods line
// meeting the conditions and keeps that narrowed SELECT for later retrieves;
// the goods page lists the matching lines and puts its SELECT back. Every
// value is bound: a quote is a character, "%" and "_" keep their LIKE
// meaning, the goods number is typed in capitals.
#include "runtime/dw/registry.hpp"
#include "tests/order/browse/browse_fixture.hpp"

namespace order_browse {
namespace {

// The query compares the orders' numbers as stored with the lines' numbers
// without blanks: here every order is stored without blanks.
class browse_query_test : public browse_fixture {
  protected:
    void SetUp() override {
        browse_fixture::SetUp();
        if (!HasFatalFailure() && other_) exec("UPDATE dd_dingdan SET ddbh = 'P4' WHERE ddbh = 'P4 '");
    }
};

// Fields: supplier, goods number, order dates from and to, expected arrival
// dates from and to; what each page then lists.
struct query_case {
    strings fields;
    strings orders;
    strings lines;
};

const query_case cases[] = {
    {{"", "", "", "", "", ""}, {"P1", "P2", "P4"}, {"L1", "L2", "L3", "L4"}},
    {{"  ", " ", " ", "", "  ", ""}, {"P1", "P2", "P4"}, {"L1", "L2", "L3", "L4"}},
    {{"G001", "", "", "", "", ""}, {"P1"}, {"L1", "L2"}},
    {{"G001 ", "", "", "", "", ""}, {}, {}},
    {{"", "x1", "", "", "", ""}, {"P1"}, {"L1"}},
    {{"", "00", "", "", "", ""}, {"P1", "P2"}, {"L1", "L2", "L3"}},
    {{"", "a%b", "", "", "", ""}, {"P4"}, {"L4"}},
    {{"", "A_B", "", "", "", ""}, {"P4"}, {"L4"}},
    {{"", "%", "", "", "", ""}, {"P1", "P2", "P4"}, {"L1", "L2", "L3", "L4"}},
    {{"", "'", "", "", "", ""}, {}, {}},
    {{"", "", "20240110", "", "", ""}, {"P2"}, {"L3"}},
    {{"", "", " 20240105 ", "20240110", "", ""}, {"P1", "P2"}, {"L1", "L2", "L3"}},
    {{"", "", "", "20240105", "", ""}, {"P1", "P2", "P4"}, {"L1", "L2", "L3", "L4"}},
    {{"", "", "20240111", "20240105", "", ""}, {}, {}},
    {{"", "", "", "", "20240125", "20240205"}, {"P2", "P4"}, {"L3", "L4"}},
    {{"", "", "", "", "20240120", ""}, {"P1"}, {"L1", "L2"}},
    {{"G002", "NZ", "20240101", "20240131", "20240101", "20240131"}, {"P2"}, {"L3"}},
    {{"G002", "TX", "20240101", "20240131", "20240101", "20240131"}, {}, {}},
};

std::string trace(const strings& fields) {
    std::string s;
    for (const std::string& f : fields) s += "[" + f + "]";
    return s;
}

TEST_P(browse_query_test, the_order_page_lists_the_orders_of_the_matching_lines) {
    auto& page = orders();
    for (const query_case& c : cases) {
        SCOPED_TRACE(trace(c.fields));
        run_query(page, c.fields);
        EXPECT_EQ(sorted(page.dw_1, "ddbh"), c.orders);
        if (c.orders.empty()) {
            EXPECT_EQ(page.dw_2.row_count(), 0);
            EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
        } else {
            EXPECT_EQ(page.dw_1.get_row(), 1);
            EXPECT_GT(page.dw_2.row_count(), 0);
        }
    }
    // The fields keep what the last query read.
    EXPECT_EQ(page.ddlb_1.text(), "G002");
    EXPECT_EQ(page.sle_5.text(), "TX");
    EXPECT_EQ(page.sle_4.text(), "20240131");
}

TEST_P(browse_query_test, the_goods_page_lists_the_matching_lines) {
    auto& page = goods();
    for (const query_case& c : cases) {
        SCOPED_TRACE(trace(c.fields));
        run_query(page, c.fields);
        EXPECT_EQ(sorted(page.dw_1, "spbh"), c.lines);
        EXPECT_EQ(page.dw_1.sql_select(), page.iw_syntax1);
        if (c.lines.empty()) {
            EXPECT_EQ(page.dw_2.row_count(), 0);
        }
    }
}

// The order page's narrowed SELECT stays for the entry window's refresh: a
// new order that meets the conditions shows; a query that finds nothing
// leaves the last one in force; each query starts from the whole list.
TEST_P(browse_query_test, the_order_query_stays_in_force_until_the_next) {
    auto& page = orders("ckdm = '002'");
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), strings{"P3"});
    run_query(page, {"G001", "", "", "", "", ""});
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), strings{"P1"});
    const std::string narrowed = page.dw_1.sql_select();
    exec("INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, riqi) VALUES ('P5', '001', 'G001', '20240301')");
    add_line("L5", "P5", "TX1009", "6901001", 1);
    exec("INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, riqi) VALUES ('P6', '001', 'G002', '20240301')");
    add_line("L6", "P6", "TX1009", "6901001", 1);
    sqlca.rollback();
    page.dw_1.retrieve();
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P1", "P5"}));

    run_query(page, {"G009", "", "", "", "", ""});
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_EQ(page.dw_1.sql_select(), narrowed);
    page.dw_1.retrieve();
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P1", "P5"}));

    run_query(page, {"", "TX1009", "", "", "", ""});
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P5", "P6"}));
}

// Many matching orders go through one sub-query, not one value each.
TEST_P(browse_query_test, any_number_of_orders_is_listed) {
    const std::string numbers =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) ";
    const std::string number = "'Q' || CAST(10000 + i AS VARCHAR(10))";
    exec(numbers + "INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, riqi) SELECT " + number +
         ", '001', 'G007', '20240301' FROM n");
    exec(numbers + "INSERT INTO dd_spxx (spbh, ddbh, ckdm, cjdm, riqi, sphh) SELECT " + number + ", " +
         number + ", '001', 'G007', '20240301', 'QQ1' FROM n");
    sqlca.rollback();
    auto& page = orders();
    run_query(page, {"G007", "QQ", "20240301", "", "", ""});
    EXPECT_EQ(page.dw_1.row_count(), 1200);
    EXPECT_EQ(page.dw_1.sql_select_params().size(), 3u);
}

// On the goods page the opener's condition narrows nothing the bar finds,
// and a later retrieve of the list by other code lists every line.
TEST_P(browse_query_test, the_goods_query_starts_from_the_objects_select) {
    auto& page = goods("cjdm = 'G002'");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.iw_syntax1, rt::dw::find_object("dw_order_spxx")->select);
    run_query(page, {"", "TX", "", "", "", ""});
    EXPECT_EQ(sorted(page.dw_1, "spbh"), strings{"L1"});
    page.dw_1.retrieve();
    EXPECT_EQ(sorted(page.dw_1, "spbh"), (strings{"L1", "L2", "L3", "L4"}));
}

TAVREL_BOTH_ENGINES(browse_query_test);

}  // namespace
}  // namespace order_browse
