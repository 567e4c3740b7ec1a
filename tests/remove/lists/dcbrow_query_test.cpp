// The transfer-out page's query bar: its cases as one table (stores, goods
// number with its wildcards, dates as text, bad input that changes no
// statement), the opener's extra condition dropped by the first query, new
// documents found by the next query, and more documents than a statement
// takes parameters.
#include "tests/remove/lists/dcbrow_fixture.hpp"

namespace dcbrow {
namespace {

class dcbrow_query_test : public dcbrow_fixture {};

TEST_P(dcbrow_query_test, finds_the_documents_the_fields_describe) {
    gs_module = "G2";
    auto& page = open_page();
    struct row {
        const char *dcdh, *jsdh, *sphh, *start, *end;
        strings listed;
    };
    const row rows[] = {
        {"", "", "", "", "", {"D1", "D2", "D3", "D4", "D5 "}},          // headers without lines too
        {"", "", "", "", "20240105", {"D1", "D2", "D3", "D4", "D5 "}},  // an end date alone: no date
                                                                        // condition
        {"", "", "", "20240105", "", {"D1", "D4"}},
        {"", "", "", "20240105", "20240106", {"D1", "D2", "D4"}},
        {"", "", "", "20240107", "20240105", {}},
        {"", "", "", "2024-01-05", "", {}},  // another form: compared as text
        {"001", "", "", "", "", {"D1", "D2"}},
        {"001", "002", "", "", "", {"D1"}},
        {"", "001", "", "", "", {"D3", "D4"}},
        {"", "", "tx10", "", "", {"D1", "D2"}},  // typed in lower case
        {"", "", "WJ", "20240105", "", {"D1"}},
        // Wildcards keep their meaning. "D5 " has no line under its own number.
        {"", "", "%", "", "", {"D1", "D2", "D4"}},
        {"", "", "_1", "", "", {"D1", "D2", "D4"}},
        {"", "", "' OR '1'='1", "", "", {}},
        {"", "", "", "20240105' OR ''='", "", {}},
        {"002", "", "", "", "", {"D3", "D5 "}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.dcdh) + "|" + r.jsdh + "|" + r.sphh + "|" + r.start + "|" + r.end);
        run_query(page, r.dcdh, r.jsdh, r.sphh, r.start, r.end);
        EXPECT_EQ(column(page.dw_1, "dcbh"), r.listed);
        // The lines pane follows the first document found, or is empty.
        EXPECT_EQ(page.dw_2.row_count() > 0, !r.listed.empty() && r.listed[0] != "D3");
    }
    EXPECT_EQ(count("kc_dcdj"), 5);
    // A goods number that one line of a document holds lists the document,
    // and the pane shows all of its lines.
    run_query(page, "", "", "WJ4001", "", "");
    EXPECT_EQ(column(page.dw_2, "mxbh"), (strings{"L1", "L2"}));
}

TEST_P(dcbrow_query_test, the_first_query_drops_the_openers_condition_and_the_next_finds_new_documents) {
    gs_module = "G2";
    auto& page = open_page("dcdh = '002'");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    // A retrieve before any query holds to the opener's condition.
    page.dw_1.retrieve();
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{"D3", "D5 "}));
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 5);
    // A later retrieve (as after a save in the entry window) holds to the
    // last query's conditions: it shows a matching document saved meanwhile,
    // not another; the next query finds both.
    run_query(page, "", "", "", "20240105", "");
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{"D1", "D4"}));
    exec("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq) VALUES ('D6', '001', '002', '20240105')");
    exec("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq) VALUES ('D7', '001', '002', '20240301')");
    page.dw_1.retrieve();
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{"D1", "D4", "D6"}));
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 7);
}

// More documents than SQLite takes parameters in one statement.
TEST_P(dcbrow_query_test, lists_any_number_of_documents) {
    gs_module = "G2";
    const long documents = 33000;
    std::string series = pg() ? "SELECT 'N' || LPAD(CAST(n AS TEXT), 6, '0') AS n FROM generate_series(1, " +
                                    std::to_string(documents) + ") AS n"
                              : "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " +
                                    std::to_string(documents) +
                                    ") SELECT 'N' || SUBSTR('00000' || i, -6, 6) AS n FROM s";
    exec("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq) SELECT n, '001', '002', '20240301' FROM (" + series +
         ") AS t");
    auto& page = open_page();
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), documents + 5);
    run_query(page, "001", "002", "", "20240301", "");
    EXPECT_EQ(page.dw_1.row_count(), documents);
    EXPECT_EQ(page.dw_1.get_item(1, "dcbh").string_or(""), "N000001");
}

TAVREL_BOTH_ENGINES(dcbrow_query_test);

}  // namespace
}  // namespace dcbrow
