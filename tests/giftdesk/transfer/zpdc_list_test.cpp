// What fills and empties the gift transfer-out page's list: the query bar's
// cases as one table (stores, goods number with its wildcards and letter
// case, dates as text, bad input that changes no statement), the opener's
// condition dropped by the first query, more documents than a statement takes
// parameters, the list read again after a save in the document window, and
// the delete of the selected headers (their lines and the gift stock kept; a
// refusal or a failed COMMIT deletes nothing and reads the list again).
#include "tests/giftdesk/transfer/zpdc_page_site.hpp"

namespace zpdc {
namespace {

class zpdc_list : public page_site {};

TEST_P(zpdc_list, a_query_finds_the_documents_the_fields_describe) {
    gs_module = "H2";
    auto& page = open_page();
    struct row {
        const char *dcck, *drck, *sphh, *start, *end;
        strings listed;
    };
    const row rows[] = {
        {"", "", "", "", "", {D1, D2, D3, D4}},          // a document without lines too
        {"", "", "", "", "20240105", {D1, D2, D3, D4}},  // an end date alone: no date condition
        {"", "", "", "20240105", "", {D1, D4}},
        {"", "", "", "20240105", "20240106", {D1, D2, D4}},
        {"", "", "", "20240107", "20240105", {}},
        {"", "", "", "2024-01-05", "", {}},  // another form: compared as text
        {"001", "", "", "", "", {D1, D2}},
        {"002", "001", "", "", "", {D3, D4}},
        {"001", "001", "", "", "", {}},
        {"", "", "Z", "", "", {D1, D2}},  // two lines of D1: listed once
        {"", "", "z20", "", "", {D1}},    // letter case
        {"", "", "Z1", "20240106", "", {D2}},
        {"", "", "%", "", "", {D1, D2, D4}},  // wildcards keep their meaning
        {"", "", "_1", "", "", {D1, D2, D4}},
        {"", "", "' OR '1'='1", "", "", {}},
        {"", "", "", "20240105' OR ''='", "", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.dcck) + "|" + r.drck + "|" + r.sphh + "|" + r.start + "|" + r.end);
        run_query(page, r.dcck, r.drck, r.sphh, r.start, r.end);
        EXPECT_EQ(column(page.dw_1, "dcbh"), r.listed);
        // The pane shows the first document's lines, or nothing.
        EXPECT_EQ(page.dw_2.row_count() > 0, !r.listed.empty() && r.listed[0] != D3);
    }
    EXPECT_EQ(count("kc_zpdc"), 4);
    // A goods number one line holds lists the document with all its lines.
    run_query(page, "", "", "Z2001", "", "");
    EXPECT_EQ(column(page.dw_2, "sphh"), (strings{"Z1001", "Z2001"}));
}

TEST_P(zpdc_list, the_first_query_drops_the_openers_condition_and_a_refresh_keeps_the_last_query) {
    gs_module = "H2";
    auto& page = open_page("dcck = '002'");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    page.dw_1.retrieve();  // before any query: the opener's condition
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{D3, D4}));
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 4);
    // A retrieve after a query (a save's refresh) runs its conditions again:
    // a matching document saved meanwhile shows, another does not.
    run_query(page, "", "", "", "20240105", "");
    exec("INSERT INTO kc_zpdc (dcbh, dcck, drck, riqi) VALUES ('00000101000006', '001', '002', '20240105')");
    exec("INSERT INTO kc_zpdc (dcbh, dcck, drck, riqi) VALUES ('00000101000007', '001', '002', '20240301')");
    page.dw_1.retrieve();
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{D1, D4, "00000101000006"}));
    // So does one after a query that found nothing.
    run_query(page, "", "", "", "20240301", "");
    EXPECT_EQ(page.dw_1.row_count(), 1);
    run_query(page, "", "", "", "20240302", "");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    exec("INSERT INTO kc_zpdc (dcbh, dcck, drck, riqi) VALUES ('00000101000008', '001', '002', '20240302')");
    page.dw_1.retrieve();
    EXPECT_EQ(column(page.dw_1, "dcbh"), strings{"00000101000008"});
}

// More documents than SQLite takes parameters in one statement.
TEST_P(zpdc_list, lists_any_number_of_documents) {
    gs_module = "H2";
    const long documents = 33000;
    const std::string series =
        pg() ? "SELECT 'N' || LPAD(CAST(n AS TEXT), 6, '0') AS n FROM generate_series(1, " +
                   std::to_string(documents) + ") AS n"
             : "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " +
                   std::to_string(documents) + ") SELECT 'N' || SUBSTR('00000' || i, -6, 6) AS n FROM s";
    exec("INSERT INTO kc_zpdc (dcbh, dcck, drck, riqi) SELECT n, '001', '002', '20240301' FROM (" + series +
         ") AS t");
    auto& page = open_page();
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), documents + 4);
    run_query(page, "001", "002", "", "20240301", "");
    EXPECT_EQ(page.dw_1.row_count(), documents);
    EXPECT_EQ(page.dw_1.get_item(1, "dcbh").string_or(""), "N000001");
}

// Ctrl+A opens the document window over the page's list; its save reads the
// list again under the last query and stands on the new document, with its
// gifts in the pane.
TEST_P(zpdc_list, a_document_added_from_the_page_is_listed_with_its_lines) {
    gs_module = "H2H2+";
    auto& page = open_page();
    run_query(page, "001", "", "", "20240105", "");
    ASSERT_EQ(column(page.dw_1, "dcbh"), strings{D1});
    bool opened = false;
    ui.on_modal("w_giftdesk_zpdc", [&](ui::window& win) {
        auto& w = dynamic_cast<w_giftdesk_zpdc&>(win);
        opened = true;
        EXPECT_EQ(w.iw_stat, "add");
        EXPECT_EQ(w.iw_dw, &page.dw_1);
        w.dw_1.set_item(1, "riqi", "20240105");
        fill(w, {"ZP0001", "ZP0003", "ZP0001"});
        save_with_file(w, "001ZP002" + D5);
        EXPECT_TRUE(w.is_open());  // ready for the next one
        ui.click(w.cb_cancel);
    });
    ui.click_cell(page.dw_1, 1, "dcbh");
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::control);
    EXPECT_TRUE(opened);
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{D1, D5}));
    EXPECT_EQ(page.dw_1.get_row(), 2);
    EXPECT_EQ(column(page.dw_2, "barcode"), (strings{"ZP0001", "ZP0003"}));
    EXPECT_EQ(page.dw_1.get_item(2, "amount").decimal_or(0), rt::decimal(3));
}

class zpdc_delete : public page_site {
  protected:
    // D1 and D4 selected, D2 and D3 between them not.
    void select_d1_and_d4(uo_giftdesk_zpdc& page) {
        ui.click_cell(page.dw_1, 1, "dcbh");
        ui.hold_key(ui::key::control);
        ui.click_cell(page.dw_1, 4, "dcbh");
        ui.release_key(ui::key::control);
    }
    strings lines() { return rows("SELECT mxbh FROM kc_zpdcmx ORDER BY mxbh"); }
};

TEST_P(zpdc_delete, the_selected_headers_go_their_lines_and_the_stock_stay) {
    gs_module = "H2-";
    const std::string stock_before = snapshot({"SELECT * FROM kc_zpxx ORDER BY spbh"});
    const strings lines_before = lines();
    auto& page = open_page();
    query_all(page);
    select_d1_and_d4(page);
    ui.expect_message("确定删除选定的行及相关的数据吗???")
        .title("岚川软件")
        .icon(ui::icon::question)
        .buttons(ui::button_set::yes_no)
        .answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{D2, D3}));
    EXPECT_EQ(rows("SELECT dcbh FROM kc_zpdc ORDER BY dcbh"), (strings{D2, D3}));
    EXPECT_EQ(lines(), lines_before);
    EXPECT_EQ(snapshot({"SELECT * FROM kc_zpxx ORDER BY spbh"}), stock_before);
    EXPECT_EQ(page.dw_1.deleted_count(), 0);
    EXPECT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(column(page.dw_2, "sphh"), strings{"Z1002"});

    // A current row that is not selected: asked, nothing deleted.
    page.dw_1.select_row(0, false);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_zpdc"), 2);
    // No: nothing happens.
    ui.click_cell(page.dw_1, 1, "dcbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_zpdc"), 2);
    EXPECT_EQ(page.dw_1.row_count(), 2);
}

TEST_P(zpdc_delete, a_refused_delete_or_commit_deletes_nothing_and_reads_the_list_again) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    query_all(page);
    std::vector<std::string> faults = {"delete"};
    if (pg()) faults.push_back("commit");
    for (const std::string& f : faults) {
        SCOPED_TRACE(f);
        sqlca.rollback();  // a PostgreSQL unit the reads opened would keep the DDL waiting
        if (f == "delete") {
            trigger("refuse_zpdc", "BEFORE DELETE", "kc_zpdc", "RAISE");
        } else {
            exec(
                "CREATE FUNCTION refuse_commit_f() RETURNS trigger LANGUAGE plpgsql AS "
                "$f$ BEGIN RAISE EXCEPTION 'refused'; END $f$");
            exec(
                "CREATE CONSTRAINT TRIGGER refuse_commit AFTER DELETE ON kc_zpdc DEFERRABLE INITIALLY "
                "DEFERRED "
                "FOR EACH ROW EXECUTE FUNCTION refuse_commit_f()");
        }
        select_d1_and_d4(page);
        ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
        ui.on_failure = [](const std::string&) {};  // the engine's own box of a refused update comes first
        ui.press_key(ui::key::del);
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().request.text, "赠品数据更新失败!!!");
        EXPECT_EQ(ui.messages().back().request.title, "岚川软件");
        EXPECT_EQ(count("kc_zpdc"), 4);
        EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{D1, D2, D3, D4}));
        EXPECT_EQ(page.dw_1.deleted_count(), 0);
        EXPECT_EQ(column(page.dw_2, "sphh"), (strings{"Z1001", "Z2001"}));
        sqlca.rollback();
        if (f == "delete")
            drop("refuse_zpdc", "kc_zpdc");
        else
            exec("DROP TRIGGER refuse_commit ON kc_zpdc");
    }
    // A later delete of another document goes alone.
    ui.click_cell(page.dw_1, 2, "dcbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(rows("SELECT dcbh FROM kc_zpdc ORDER BY dcbh"), (strings{D1, D3, D4}));
}

INSTANTIATE_TEST_SUITE_P(engines, zpdc_list, engines, dbtest::engine_name);
INSTANTIATE_TEST_SUITE_P(engines, zpdc_delete, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdc
