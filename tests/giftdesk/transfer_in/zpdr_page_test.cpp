// The gift transfers-in page on both engines: it opens empty, its query bar
// finds transfers in by store, goods number and date (every value bound), the
// pictures, menus and keys follow the rights, and a deletion takes the
// selected headers only, or nothing when the database refuses.
#include <gtest/gtest.h>

#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/transfer_in/zpdr_site.hpp"

namespace zpdr {
namespace {

// Drives the page through the headless ui and compares what it lists with what the tables hold.
// SetUp adds two headers to the demo's one, so a query without conditions lists three. The tests
// must call open_page before search or listed, because both reach the page through the pointer
// open_page sets. Expected dialogs and message boxes are queued on ui before the click, key or
// event that raises them, and in the order they will appear.
class zpdr_page_test : public site {
  protected:
    // Besides the demo's transfer in of 001 (from 002, two days ago): H1 from
    // 001 to 002 with a line of socks, H2 from 003 to 002 without lines.
    void SetUp() override {
        site::SetUp();
        // A return inside site::SetUp leaves only that function, so a failed or skipped base setup
        // must be caught here before the inserts run.
        if (HasFatalFailure() || IsSkipped()) return;
        exec(
            "INSERT INTO kc_zpdr (drbh, dcck, drck, amount, riqi) VALUES ('H1', '001', '002', 4, "
            "'20260105')");
        exec(
            "INSERT INTO kc_zpdr (drbh, dcck, drck, amount, riqi) VALUES ('H2', '003', '002', 0, "
            "'20260110')");
        exec(
            "INSERT INTO kc_zpdrmx (mxbh, barcode, sphh, amount, drbh, ckdm) VALUES ('M1', 'ZP0003', "
            "'Z2001', 4, "
            "'H1', '002')");
    }

    // Keeps the list's own row order, so comparisons with it check the order as well as the
    // content.
    texts listed() {
        texts out;
        for (long r = 1; r <= page->dw_1.row_count(); ++r)
            out.push_back(page->dw_1.get_item(r, "drbh").string_or());
        return out;
    }
    // The sending store goes into ddlb_2 and the receiving one into ddlb_1. All five fields are
    // written on every call, so nothing typed for one case carries over into the next.
    void search(const std::string& from, const std::string& to, const std::string& sphh,
                const std::string& start, const std::string& end) {
        page->ddlb_2.set_text(from);
        page->ddlb_1.set_text(to);
        page->sle_3.set_text(sphh);
        page->sle_1.set_text(start);
        page->sle_2.set_text(end);
        ui.click(page->cb_query);
    }
};

TEST_P(zpdr_page_test, opens_empty_and_queries_by_store_goods_number_and_date) {
    // This condition matches no header. The first case below still finds all three, which shows
    // that a query does not keep what the opener passed.
    auto& p = open_page("drck = '999'");
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_EQ(p.dw_2.row_count(), 0);
    EXPECT_EQ(p.p_modify.picture_name(), "modify4.gif");
    EXPECT_FALSE(p.p_modify.enabled());
    EXPECT_EQ(p.p_add.picture_name(), "dr1.gif");
    EXPECT_EQ(p.p_add.tip(), "导入赠品");
    EXPECT_EQ(p.ddlb_1.item_text(1), "全部");
    EXPECT_GT(p.ddlb_1.find_item("001"), 1);
    EXPECT_EQ(p.ddlb_1.total_items(), p.ddlb_2.total_items());

    struct query_case {
        const char* name;
        const char* from;
        const char* to;
        const char* sphh;
        const char* start;
        const char* end;
        texts found;
    };
    const std::string demo = "00000101000001";
    // The dates are picked so that a wrong reading changes the result: with 20260101 alone as the
    // end date, H1 (20260105) and H2 (20260110) would drop out if it were applied. Likewise "200"
    // is found only as a part of Z2001, the number on H1's line.
    const std::vector<query_case> cases = {
        {"nothing chosen (the opener's condition dropped)", "全部", "全部", "", "", "", {demo, "H1", "H2"}},
        {"sending store", "001", "全部", "", "", "", {"H1"}},
        {"receiving store", "全部", "001", "", "", "", {demo}},
        {"goods number inside a line's", "全部", "全部", "200", "", "", {"H1"}},
        {"a typed quote is a character", "全部", "全部", "2'", "", "", {}},
        {"a start date alone is that day", "全部", "全部", "", "20260110", "", {"H2"}},
        {"a range, both ends in", "全部", "全部", "", "20260105", "20260110", {"H1", "H2"}},
        {"an end date alone is no condition", "全部", "全部", "", "", "20260101", {demo, "H1", "H2"}},
        {"start after end", "全部", "全部", "", "20260110", "20260105", {}},
    };
    for (const query_case& c : cases) {
        SCOPED_TRACE(c.name);
        search(c.from, c.to, c.sphh, c.start, c.end);
        EXPECT_EQ(listed(), c.found);
    }
    // The current transfer in shows its lines; an empty list greys delete.
    search("001", "全部", "", "", "");
    EXPECT_EQ(p.dw_2.row_count(), 1);
    EXPECT_EQ(p.dw_2.get_item(1, "barcode").string_or(), "ZP0003");
    EXPECT_EQ(p.p_delete.picture_name(), "delete1.gif");
    // The reversed range finds no header, so the lines of H1 shown a moment ago must disappear
    // too.
    search("", "", "", "20260110", "20260105");
    EXPECT_EQ(p.dw_2.row_count(), 0);
    EXPECT_EQ(p.p_delete.picture_name(), "delete4.gif");
    EXPECT_FALSE(p.p_delete.enabled());
}

TEST_P(zpdr_page_test, pictures_menus_and_keys_follow_the_rights) {
    struct row {
        const char* module;
        bool add, modify, remove;
    };
    for (const row& r : {row{"H2", false, false, false}, row{"H2+H2*H2-", true, true, true}}) {
        SCOPED_TRACE(r.module);
        // The fixture sets a user status under which the other tests delete without touching
        // gs_module. It is emptied here so that gs_module decides the rights.
        gs_userstatus = "";
        gs_module = r.module;
        auto& p = open_page();
        ui.click(p.cb_query);
        ASSERT_EQ(p.dw_1.row_count(), 3);
        EXPECT_EQ(p.p_add.picture_name(), r.add ? "dr1.gif" : "dr4.gif");
        EXPECT_EQ(p.p_add.enabled(), r.add);
        EXPECT_EQ(p.p_delete.enabled(), r.remove);
        EXPECT_FALSE(p.p_modify.enabled());
        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 1, "drbh");
        const auto& menu = ui.popups().back();
        EXPECT_EQ(menu.entry("m_add")->enabled, r.add);
        EXPECT_FALSE(menu.entry("m_copy")->enabled);
        EXPECT_FALSE(menu.entry("m_modify")->enabled);
        EXPECT_EQ(menu.entry("m_replace")->enabled, r.modify);
        EXPECT_EQ(menu.entry("m_delete")->enabled, r.remove);
        EXPECT_TRUE(menu.entry("m_see")->enabled);
        texts raised;
        // Records the events in the order raised. Ctrl+A has no entry here; it shows itself
        // through the import's file dialog instead.
        for (const char* e :
             {"ue_copy", "ue_modify", "ue_changeprice", "ue_filter", "ue_replace", "ue_goto", "ue_print"})
            p.on(e, [&raised, e] { raised.push_back(e); });
        if (r.add) ui.expect_file_dialog("");  // Ctrl+A: the import's dialog, cancelled
        ui.hold_key(ui::key::control);
        // The event carries no key, so the page has to read which keys are down; that is why Ctrl
        // and the letter are held while ue_key is triggered. The letters from C to P stand in the
        // same order as the event names expected below.
        for (char letter : {'A', 'C', 'M', 'O', 'F', 'H', 'G', 'P'}) {
            ui.hold_key(ui::key::letter(letter));
            p.trigger_event("ue_key");
            ui.release_key(ui::key::letter(letter));
        }
        ui.release_key(ui::key::control);
        const texts keys = r.modify ? texts{"ue_copy",    "ue_modify", "ue_changeprice", "ue_filter",
                                            "ue_replace", "ue_goto",   "ue_print"}
                                    : texts{"ue_filter", "ue_goto", "ue_print"};
        EXPECT_EQ(raised, keys);
        // Answer 2 is No, so the row survives and ue_delete below has something to ask about
        // again.
        if (r.remove) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        ui.hold_key(ui::key::del);
        p.trigger_event("ue_key");
        ui.release_key(ui::key::del);
        // Raised by other means, the import and the deletion test their right.
        if (r.add) ui.expect_file_dialog("");
        p.trigger_event("ue_add");
        if (r.remove) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        p.trigger_event("ue_delete");
        // open_page looks its host window up by type, so this round's host has to be gone before
        // the next one opens. The reference p must not be used after this.
        for (ui::window* w : ui::open_windows()) ui::close(*w);
    }
    // Without the view right the page says so and stays empty.
    gs_module = "H1";
    ui.expect_message("对不起，你没有权限查看!!!");
    auto& p = open_page();
    ui.click(p.cb_query);
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_EQ(p.ddlb_1.item_text(1), "全部");
}

TEST_P(zpdr_page_test, deletes_the_selected_headers_only) {
    const std::string stock_before = stock("002", "ZP0003");
    auto& p = open_page();
    ui.click(p.cb_query);
    // Fixes which headers stand in rows 2 and 3, since the clicks below go by row number.
    ASSERT_EQ(listed(), (texts{"00000101000001", "H1", "H2"}));
    ui.click_cell(p.dw_1, 2, "drbh");
    // With Ctrl held the second click adds row 3 to the selection, so H1 and H2 go together.
    ui.hold_key(ui::key::control);
    ui.click_cell(p.dw_1, 3, "drbh");
    ui.release_key(ui::key::control);
    ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
    ui.click(p.p_delete);
    EXPECT_EQ(listed(), texts{"00000101000001"});
    EXPECT_EQ(rows("SELECT drbh FROM kc_zpdr"), texts{"00000101000001"});
    // The line M1 outlives its header H1: deleting removes rows of kc_zpdr and leaves kc_zpdrmx
    // and the gift stock as they were.
    EXPECT_EQ(rows("SELECT drbh FROM kc_zpdrmx WHERE mxbh = 'M1'"), texts{"H1"});
    EXPECT_EQ(stock("002", "ZP0003"), stock_before);
    // Answered No: nothing goes.
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    p.trigger_event("ue_delete");
    EXPECT_EQ(count("kc_zpdr"), 1);
}

TEST_P(zpdr_page_test, a_refused_delete_is_rolled_back_and_the_list_read_again) {
    auto& p = open_page();
    ui.click(p.cb_query);
    // Ends the transaction the query may have left open on sqlca before the trigger is put on the
    // table. The same is done before the trigger is dropped.
    sqlca.rollback();
    trigger("keep_zpdr", "BEFORE DELETE", "kc_zpdr", "RAISE");
    ui.click_cell(p.dw_1, 2, "drbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    // Yes is answered first, then the trigger refuses the delete and the page reports the failure.
    ui.expect_message("赠品数据更新失败!!!");
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_zpdr"), 3);
    EXPECT_EQ(p.dw_1.row_count(), 3);
    // The refused row must not linger among the list's deleted rows, where a later update could
    // send its deletion again.
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
    sqlca.rollback();
    drop("keep_zpdr", "kc_zpdr");
    // The list was read again after the failure, so the row is clicked anew. With the trigger gone
    // the same steps take one header, 3 - 1 = 2.
    ui.click_cell(p.dw_1, 2, "drbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_zpdr"), 2);
}

TEST_P(zpdr_page_test, lays_out_for_its_size) {
    auto& p = open_page();
    p.set_size(900, 800);
    // open_page already laid the page out at its first size; this second call works from 900 by
    // 800.
    p.call_function("of_resize");
    EXPECT_EQ(p.dw_1.width(), 890);
    // (800 - 340 - 30) * 3 / 4
    EXPECT_EQ(p.dw_1.height(), 322);
    EXPECT_EQ(p.st_hs.y(), 340 + 322);
    // The remaining quarter: 800 - 340 - 30 = 430, and 430 / 4 = 107.5 is cut to 107, as 322.5 is
    // cut to 322 above.
    EXPECT_EQ(p.dw_2.height(), 107);
    EXPECT_EQ(p.uo_5.width(), 900);
}

// Runs each test above once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(engines, zpdr_page_test, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdr
