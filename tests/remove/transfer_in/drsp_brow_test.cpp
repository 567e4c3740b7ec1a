// The transfers-in page as the user works it, on both engines: opening under
// the rights (view, cost), its layout, the query bar, the delete in one unit
// of work, and the import and delete refused without their rights whatever
// raises them.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/ui/keys.hpp"
#include "tests/remove/transfer_in/drsp_fixture.hpp"

namespace drsp {
namespace {

class drsp_brow_test : public drsp_fixture {
  protected:
    // Transfers in besides the demo's (00000101000001 from 002, two lines):
    // R2 from 001 on 20260105 with a line of goods XA12, R3 from 000 with
    // no lines, and "R'4" from the store "0'1".
    void add_documents() {
        for (auto [drbh, drdh, drrq] :
             {std::tuple{"R2", "001", "20260105"}, {"R3", "000", "20260106"}, {"R'4", "0'1", "20260107"}})
            exec("INSERT INTO kc_drdj (drbh, drdh, ckdm, drrq, amount) VALUES (?, ?, '002', ?, 1)",
                 {value(drbh), value(drdh), value(drrq)});
        exec("INSERT INTO kc_drsp (mxbh, drbh, sphh, amount) VALUES ('M2', 'R2', 'XA12', 1)");
        exec("INSERT INTO kc_drsp (mxbh, drbh, sphh, amount) VALUES ('M3', 'R2', 'XA13', 1)");
        exec(
            "INSERT INTO kc_drmx (bh, drbh, mxbh, ckdm, color, xh01) VALUES ('S2', 'R2', 'M2', '002', '红', "
            "1)");
        exec("INSERT INTO kc_drsp (mxbh, drbh, sphh, amount) VALUES ('M4', 'R''4', 'Q''1', 1)");
    }
    bool cost_shown() {
        auto shown = page->dw_1.visible_columns();
        return std::find(shown.begin(), shown.end(), page->dw_1.column_index("jhje")) != shown.end();
    }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (long r = 1; r <= page->dw_1.row_count(); ++r)
            out.push_back(page->dw_1.get_item(r, "drbh").string_or());
        return out;
    }
    // A query with the bar's boxes: sending store, receiving store, goods
    // number, start and end date.
    std::vector<std::string> run_query(const char* from, const char* to, const char* sphh, const char* start,
                                       const char* end) {
        page->ddlb_2.set_text(from);
        page->ddlb_1.set_text(to);
        page->sle_3.set_text(sphh);
        page->sle_1.set_text(start);
        page->sle_2.set_text(end);
        ui.click(page->cb_query);
        return listed();
    }
};

using list = std::vector<std::string>;

TEST_P(drsp_brow_test, the_query_bar_finds_documents_by_store_goods_and_date) {
    add_documents();
    open_page();
    EXPECT_EQ(page->dw_1.row_count(), 0);  // nothing until the first query
    EXPECT_EQ(page->ddlb_1.total_items(), 4);
    EXPECT_EQ(page->ddlb_1.item_text(1), "全部");
    const std::string demo = "00000101000001";
    struct query_case {
        const char *from, *to, *sphh, *start, *end;
        list expected;
    };
    const std::vector<query_case> cases = {
        // Every document, those without lines too.
        {"全部", "全部", "", "", "", {demo, "R'4", "R2", "R3"}},
        {"000", "全部", "", "", "", {"R3"}},
        {"全部", "002", "", "20260105", "20260106", {"R2", "R3"}},
        {"全部", "全部", "", "20260106", "", {"R3"}},
        {"全部", "全部", "", "", "20260101", {demo, "R'4", "R2", "R3"}},  // an end alone restricts nothing
        {"全部", "全部", "", "20260106", "20260105", {}},
        // Contained, and listed once for two lines that contain it.
        {"全部", "全部", "A1", "", "", {"R2"}},
        {"全部", "全部", " A1", "", "", {}},
        // Quotes are characters like any other.
        {"0'1", "全部", "Q'", "", "", {"R'4"}},
        {"全部", "001", "", "", "", {demo}},
        {"全部", "003", "", "", "", {}},
    };
    for (const query_case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "|" + c.to + "|" + c.sphh + "|" + c.start + "|" + c.end);
        EXPECT_EQ(run_query(c.from, c.to, c.sphh, c.start, c.end), c.expected);
    }
    // Goods numbers are typed in capitals.
    ui.type(page->sle_3, "xa1", true);
    EXPECT_EQ(page->sle_3.text(), "XA1");
    // The lines pane follows the current document; an empty list empties it.
    run_query("全部", "全部", "A1", "", "");
    EXPECT_EQ(page->dw_2.row_count(), 2);
    EXPECT_TRUE(page->p_delete.enabled());
    run_query("全部", "003", "", "", "");
    EXPECT_EQ(page->dw_2.row_count(), 0);
    EXPECT_FALSE(page->p_delete.enabled());
    EXPECT_FALSE(page->p_modify.enabled());
}

TEST_P(drsp_brow_test, the_calendar_fills_the_box_of_the_last_button) {
    open_page();
    ui.click(page->pb_1);
    ui.click(page->pb_2);
    EXPECT_TRUE(page->ole_1.visible());
    ui.click_calendar(page->ole_1, rt::date(2026, 3, 4));
    EXPECT_EQ(page->sle_2.text(), "20260304");
    EXPECT_EQ(page->sle_1.text(), "");
    EXPECT_FALSE(page->ole_1.visible());
}

TEST_P(drsp_brow_test, deleting_takes_documents_with_their_lines_and_size_rows) {
    add_documents();
    open_page();
    run_query("全部", "全部", "", "", "");
    const long stock = query("SELECT SUM(kcsl) FROM kc_spxx").long_or(-1);
    page->dw_1.set_row(3);
    page->dw_1.select_row(3, true);  // R2
    page->dw_1.select_row(4, true);  // R3, without lines
    ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
    page->trigger_event("ue_delete");
    EXPECT_EQ(listed(), (list{"00000101000001", "R'4"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drdj WHERE drbh IN ('R2', 'R3')").long_or(-1), 0);
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drsp WHERE drbh = 'R2'").long_or(-1), 0);
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drmx WHERE drbh = 'R2'").long_or(-1), 0);
    EXPECT_EQ(count("kc_drsp"), 3);
    EXPECT_EQ(query("SELECT SUM(kcsl) FROM kc_spxx").long_or(-1), stock);
    EXPECT_EQ(query("SELECT nr FROM sys_log WHERE mkmc = '调入商品'").string_or(),
              "删除明细编号为:R3,R2, 的记录");

    // A refused deletion of size rows keeps everything, and the list shows
    // what the database holds.
    if (pg()) {
        exec(
            "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE "
            "plpgsql");
        exec("CREATE TRIGGER refuse BEFORE DELETE ON kc_drmx FOR EACH ROW EXECUTE FUNCTION refuse()");
    } else {
        exec("CREATE TRIGGER refuse BEFORE DELETE ON kc_drmx BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    page->dw_1.set_row(1);
    page->dw_1.select_row(1, true);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.expect_message("调入尺码数据更新失败!!!");
    page->trigger_event("ue_delete");
    EXPECT_EQ(count("kc_drdj"), 2);
    EXPECT_EQ(count("kc_drsp"), 3);
    EXPECT_EQ(page->dw_1.row_count(), 2);
    EXPECT_EQ(page->dw_1.deleted_count(), 0);
}

TEST_P(drsp_brow_test, import_and_delete_need_their_rights_whatever_raises_them) {
    add_documents();
    gs_userstatus = "店长";
    gs_module = "G1*";
    open_page();
    run_query("全部", "全部", "", "", "");
    page->dw_1.select_row(1, true);
    // No file dialog and no question comes: the driver fails on either.
    page->trigger_event("ue_add");
    page->trigger_event("ue_delete");
    ui.focus(page->dw_1);
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::control);
    ui.press_key(ui::key::del);
    EXPECT_FALSE(page->p_add.enabled());
    EXPECT_FALSE(page->p_delete.enabled());
    EXPECT_EQ(count("kc_drdj"), 4);

    // With the add right Ctrl+A opens the file dialog at once.
    gs_module = "G1+";
    ui.expect_file_dialog("");
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::control);
}

TEST_P(drsp_brow_test, the_menus_follow_the_rights_and_the_rows) {
    auto entry = [&](std::size_t popup, const char* name) { return *ui.popups()[popup].entry(name); };
    gs_userstatus = "店长";
    gs_module = "G1G1-";
    open_page();
    // An empty list: the edit menu offers the import by its own text, under
    // the right, and nothing that needs a row; the data menu has no export.
    ui.expect_popup("");
    ui.right_click_cell(page->dw_1, 0, "drbh");
    EXPECT_EQ(entry(0, "m_add").text, "导入(&A)");
    for (const char* n : {"m_add", "m_delete", "m_see", "m_replace"}) EXPECT_FALSE(entry(0, n).enabled) << n;
    for (const char* n : {"m_copy", "m_modify"}) EXPECT_FALSE(entry(0, n).visible) << n;
    ui.expect_popup("");
    ui.click(page->p_files);
    EXPECT_FALSE(entry(1, "m_import").enabled);
    EXPECT_FALSE(entry(1, "m_output").enabled);
    // Rows: the delete under its right, the import still not.
    ui.click(page->cb_query);
    ui.expect_popup("");
    ui.right_click_cell(page->dw_1, 1, "drbh");
    for (const char* n : {"m_delete", "m_see"}) EXPECT_TRUE(entry(2, n).enabled) << n;
    for (const char* n : {"m_add", "m_replace"}) EXPECT_FALSE(entry(2, n).enabled) << n;
    EXPECT_TRUE(page->p_delete.enabled());
    EXPECT_FALSE(page->p_add.enabled());
}

TEST_P(drsp_brow_test, opening_follows_the_view_and_cost_rights) {
    gs_userstatus = "店长";
    gs_module = "G1-zZ";
    open_page();
    EXPECT_FALSE(cost_shown());
    EXPECT_FALSE(page->p_modify.enabled());
    ui::close(*ui::find_window<w_drsp_host>());

    // The super user sees cost whatever the rights say.
    gs_userstatus = "超级用户";
    open_page();
    EXPECT_TRUE(cost_shown());
    ui::close(*ui::find_window<w_drsp_host>());

    // Without the view right: the message after opening, and no query finds anything.
    gs_userstatus = "店长";
    gs_module = "A1";
    ui.expect_message("对不起，你没有权限查看!!!");
    open_page();
    ui.click(page->cb_query);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    EXPECT_EQ(page->ddlb_2.total_items(), 4);
}

TEST_P(drsp_brow_test, lays_itself_out_for_its_size) {
    open_page();
    page->set_size(3600, 1760);
    page->call_function("of_resize", {});
    EXPECT_EQ(page->dw_1.width(), 3590);
    EXPECT_EQ(page->dw_1.height(), 1039);
    EXPECT_EQ(page->st_hs.y(), 1383);
    EXPECT_EQ(page->dw_2.y(), 1407);
    EXPECT_EQ(page->dw_2.height(), 346);
    EXPECT_EQ(page->dw_bar.width(), 3598);
}

INSTANTIATE_TEST_SUITE_P(engines, drsp_brow_test,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace drsp
