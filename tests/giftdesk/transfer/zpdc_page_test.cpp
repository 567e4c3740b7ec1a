// The gift transfer-out page as staff find it: opened from the menu with an
// empty list, its layout, the toolbar, keys, menus and the four events under
// each user's rights, the refusal of a user who may not view it, the lines
// pane following the current document, the double click and the calendar.
#include "runtime/core/clock.hpp"
#include "runtime/dw/registry.hpp"
#include "tests/giftdesk/transfer/zpdc_page_site.hpp"

namespace zpdc {
namespace {

// The fixture adds nothing to page_site; it gives these tests a suite name of their own for the
// instantiation at the end. SetUp runs before each test, so each starts from D1 to D4 and may
// change rights or rows freely.
class zpdc_page : public page_site {};

TEST_P(zpdc_page, opens_empty_with_both_store_lists_and_waits_for_the_first_query) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    EXPECT_EQ(page.dw_1.dataobject(), "dw_giftdesk_zpdc");
    EXPECT_EQ(page.dw_2.dataobject(), "dw_giftdesk_dcmxadd");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    // After opening with the view right, iw_syntax1 holds the SELECT registered for the list's
    // data object. The test without that right finds it empty.
    EXPECT_EQ(page.iw_syntax1, rt::dw::find_object("dw_giftdesk_zpdc")->select);
    EXPECT_TRUE(page.dw_1.read_only());
    EXPECT_TRUE(page.dw_2.read_only());
    EXPECT_TRUE(page.dw_1.has_focus());
    EXPECT_EQ(page.p_add.picture_name(), "add1.gif");
    // The last five characters tell the picture's state: "delete4.gif" gives "4.gif", the greyed
    // form. With no document listed, even 超级用户 gets modify and delete disabled, while add is live.
    for (const ui::picture* p : {&page.p_modify, &page.p_delete}) {
        EXPECT_EQ(p->picture_name().substr(p->picture_name().size() - 5), "4.gif");
        EXPECT_FALSE(p->enabled());
    }
    EXPECT_FALSE(page.ole_1.visible());
    for (const ui::drop_down_list_box* d : {&page.ddlb_1, &page.ddlb_2}) {
        EXPECT_EQ(d->text(), "全部");
        strings items;
        // Item numbers start at 1, so the loop runs up to and including total_items().
        for (int i = 1; i <= d->total_items(); ++i) items.push_back(d->item_text(i));
        EXPECT_EQ(items, (strings{"全部", "000", "001", "002"}));
    }
    // The list: its total, and the date shown yyyy-mm-dd.
    query_all(page);
    ASSERT_EQ(page.dw_1.row_count(), 4);
    // SetUp stores the date as the text 20240105. display_text gives what the cell shows, so the
    // hyphens come from the column's display format and not from the data.
    EXPECT_EQ(page.dw_1.display_text(1, page.dw_1.column_index("riqi")), "2024-01-05");
    EXPECT_EQ(page.dw_1.display_text(1, page.dw_1.column_index("amount")), "1.00");
    // Each of the four headers has amount 1, so the list totals 4. The pane holds only the current
    // document's lines, D1's two of amount 1, hence 2 below.
    EXPECT_EQ(page.dw_1.definition().computed_field("compute_1")->summary_expr(page.dw_1).decimal_or(0),
              rt::decimal(4));
    EXPECT_EQ(page.dw_2.definition().computed_field("sum_amount")->summary_expr(page.dw_2).decimal_or(0),
              rt::decimal(2));
}

TEST_P(zpdc_page, lays_itself_out_for_its_size) {
    gs_userstatus = "超级用户";
    // Each calendar button lies within the right end of its date field: sle_1 spans 1787 to 2098
    // and pb_1 2016 to 2089; sle_2 and pb_2 repeat this further right.
    auto& page = open_page();
    // The bar as designed, left to right.
    for (auto [c, x, y, w] : {std::tuple<const ui::control*, int, int, int>{&page.st_5, 37, 244, 274},
                              {&page.ddlb_2, 311, 224, 210},
                              {&page.st_4, 535, 244, 288},
                              {&page.ddlb_1, 809, 224, 210},
                              {&page.st_3, 1033, 244, 165},
                              {&page.sle_3, 1198, 224, 297},
                              {&page.st_1, 1509, 244, 274},
                              {&page.sle_1, 1787, 224, 311},
                              {&page.pb_1, 2016, 232, 73},
                              {&page.st_2, 2117, 244, 274},
                              {&page.sle_2, 2395, 224, 311},
                              {&page.pb_2, 2624, 232, 73},
                              {&page.cb_query, 2752, 220, 274},
                              {&page.ole_1, 1477, 316, 1239}}) {
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->x(), x);
        EXPECT_EQ(c->y(), y);
        EXPECT_EQ(c->width(), w);
    }
    struct row {
        int w, h;
        int list_h, bar_y, pane_y, pane_h;
    };
    // The expected heights fit three quarters of the page height less 278 for the list, never
    // below 0: 1760 gives 1320 - 278 = 1042, and 300 gives 225 - 278, so 0. The bar starts where
    // the list ends (340 + 1042 = 1382), the pane 24 below it, and the pane stops 7 short of the
    // page: 1760 - 7 - 1406 = 347. At 300 that would be negative too, so the pane is 0 high.
    for (const row& r : {row{3456, 1760, 1042, 1382, 1406, 347}, row{2000, 1000, 472, 812, 836, 157},
                         row{1000, 300, 0, 340, 364, 0}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        page.set_size(r.w, r.h);
        page.call_function("of_resize");
        for (const ui::control* c : std::vector<const ui::control*>{&page.uo_1, &page.uo_2, &page.uo_5})
            EXPECT_EQ(c->width(), r.w);
        for (const ui::control* c : std::vector<const ui::control*>{&page.dw_1, &page.dw_2, &page.st_hs})
            EXPECT_EQ(c->width(), r.w - 10);
        EXPECT_EQ(page.dw_1.y(), 340);
        EXPECT_EQ(page.dw_1.height(), r.list_h);
        EXPECT_EQ(page.st_hs.y(), r.bar_y);
        EXPECT_EQ(page.dw_2.y(), r.pane_y);
        EXPECT_EQ(page.dw_2.height(), r.pane_h);
        EXPECT_EQ(page.dw_bar.width(), r.w - 2);
    }
}

// Each user's rights against the pictures, the Ctrl and Delete keys, the two
// menus and the four events raised directly.
TEST_P(zpdc_page, rights_decide_pictures_keys_menus_and_events) {
    // The three flags are the expected outcome for a status and module string; pictures, keys,
    // menus and events are all checked against them.
    struct row {
        const char* status;
        const char* module;
        bool add, change, del;
    };
    // For 店长, H2 alone lets the list be viewed, and the sign straight after it adds one right: +
    // add, * change, - delete. The last row shows that a sign counts only for its own module: the
    // + belongs to H1 and the * to H3, so H2 grants viewing alone. 超级用户 needs no module string.
    const row rows[] = {
        {"超级用户", "", true, true, true},  {"店长", "H2", false, false, false},
        {"店长", "H2+", true, false, false}, {"店长", "H2*", false, true, false},
        {"店长", "H2-", false, false, true}, {"店长", "H1+H2H3*", false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        entries.clear();
        auto& page = open_page();
        record_entries(page);
        int replaced = 0, repriced = 0;
        // Replace and change price open no document window, so record_entries cannot see them;
        // these handlers count them instead.
        page.extend("ue_replace", [&] { ++replaced; });
        page.extend("ue_changeprice", [&] { ++repriced; });
        query_all(page);
        ASSERT_EQ(page.dw_1.row_count(), 4);
        EXPECT_EQ(page.p_add.picture_name(), r.add ? "add1.gif" : "add4.gif");
        EXPECT_EQ(page.p_add.enabled(), r.add);
        EXPECT_EQ(page.p_delete.picture_name(), r.del ? "delete1.gif" : "delete4.gif");
        EXPECT_EQ(page.p_delete.enabled(), r.del);
        // The modify picture is expected greyed in every row, even with the change right. That
        // right shows in Ctrl+M and ue_modify instead.
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
        EXPECT_FALSE(page.p_modify.enabled());

        // Makes D2 current, which is why the modify key is expected to open "modify " with D2's
        // number.
        ui.click_cell(page.dw_1, 2, "dcbh");
        ui.hold_key(ui::key::control);
        for (char c : {'A', 'C', 'M', 'O', 'H'}) ui.press_key(ui::key::letter(c), ui::keyflag::control);
        ui.press_key(ui::key::del, ui::keyflag::control);  // Delete with Ctrl is nothing
        ui.release_key(ui::key::control);
        // The question is expected only where deleting is allowed. Answer 2 is No, so all four
        // documents are still there for the menu and event checks.
        if (r.del) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        ui.press_key(ui::key::del);
        strings by_keys;
        if (r.add) by_keys = {"add", "copy"};
        if (r.change) by_keys.push_back("modify " + D2);
        EXPECT_EQ(entries, by_keys);
        EXPECT_EQ(replaced, r.change ? 1 : 0);
        EXPECT_EQ(repriced, r.change ? 1 : 0);

        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, 1, "dcbh");
        // This is the edit menu just shown. The files menu becomes the newest popup further down,
        // so its entries are looked up through back() again and not through edit.
        const auto& edit = ui.popups().back();
        EXPECT_EQ(edit.entry("m_add")->enabled, r.add);
        EXPECT_EQ(edit.entry("m_copy")->enabled, r.add);
        EXPECT_FALSE(edit.entry("m_modify")->enabled);
        EXPECT_EQ(edit.entry("m_replace")->enabled, r.change);
        EXPECT_EQ(edit.entry("m_delete")->enabled, r.del);
        EXPECT_TRUE(edit.entry("m_see")->enabled);
        for (const char* n : {"m_copy", "m_modify"}) EXPECT_TRUE(edit.entry(n)->visible) << n;
        ui.expect_popup("");
        ui.click(page.p_files);
        for (const char* n : {"m_import", "m_output", "m_drsp", "m_dcsp"})
            EXPECT_FALSE(ui.popups().back().entry(n)->visible) << n;

        // Raised directly, as the pictures and menus raise them.
        entries.clear();
        if (r.del) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see", "ue_delete"}) page.trigger_event(e);
        strings opened;
        if (r.add) opened = {"add", "copy"};
        // The right-clicked row is the current one.
        if (r.change) opened.push_back("modify " + D1);
        // Viewing needs no sign after H2, so "see" is expected in every row, after whatever the
        // other rights opened.
        opened.push_back("see " + D1);
        EXPECT_EQ(entries, opened);
        EXPECT_EQ(count("kc_zpdc"), 4);
        // Checking inside the loop ties an expectation left over to this row's trace. Closing the
        // main window then lets the next row open a page under its own rights.
        ui.verify();
        ui::close(*main);
    }
}

TEST_P(zpdc_page, without_the_view_right_the_page_says_so_once_and_lists_nothing) {
    // The string has no H2, and the + after H1 does not help.
    gs_module = "H1+H3H4";
    ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件").buttons(ui::button_set::ok);
    auto& page = open_page();
    // Verified before the query, so the refusal belongs to opening the page. No second message is
    // expected, so the query below must stay silent.
    ui.verify();
    // The store lists are filled despite the refusal: 全部 and three stores. The list itself gets no
    // transaction, which leaves the query nothing to read through.
    EXPECT_EQ(page.ddlb_2.total_items(), 4);
    EXPECT_TRUE(page.iw_syntax1.empty());
    EXPECT_EQ(page.dw_1.transaction(), nullptr);
    EXPECT_EQ(page.p_add.picture_name(), "add4.gif");
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
}

TEST_P(zpdc_page, the_lines_pane_follows_the_current_document) {
    gs_module = "H2";
    auto& page = open_page();
    record_entries(page);
    query_all(page);
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{D1, D2, D3, D4}));
    EXPECT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(column(page.dw_2, "sphh"), (strings{"Z1001", "Z2001"}));
    ui.click_cell(page.dw_1, 3, "dcbh");
    EXPECT_EQ(page.dw_2.row_count(), 0);  // a document without lines
    // Up moves from D3 to D2, so the pane must follow the keyboard as well as the mouse, and
    // refill after having been empty.
    ui.press_key(ui::key::up);
    EXPECT_EQ(column(page.dw_2, "sphh"), strings{"Z1002"});

    // A double click (its first click makes the row current) views the
    // document; one on the header nothing.
    ui.click_cell(page.dw_1, 4, "dcbh");
    ui.double_click_cell(page.dw_1, 4, "dcbh");
    ui.double_click_cell(page.dw_1, 0, "dcbh");
    EXPECT_EQ(entries, strings{"see " + D4});

    // A query that finds nothing: modify and delete greyed, add by the
    // rights; copy, modify and see open nothing, add does.
    gs_userstatus = "超级用户";
    // A start date without an end date matches that day only, so 19990101 finds nothing although
    // all four documents are later.
    run_query(page, "", "", "", "19990101", "");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
    EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
    for (const char* e : {"ue_copy", "ue_modify", "ue_see", "ue_add"}) page.trigger_event(e);
    // entries was not cleared, so the earlier "see" stays first. The page was opened as 店长 with H2
    // alone; "add" opening now shows that ue_add goes by the rights in force when it is raised.
    EXPECT_EQ(entries, (strings{"see " + D4, "add"}));
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 0, "dcbh");
    for (const char* n : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
        EXPECT_FALSE(ui.popups().back().entry(n)->enabled) << n;
    EXPECT_TRUE(ui.popups().back().entry("m_add")->enabled);
}

TEST_P(zpdc_page, the_calendar_fills_the_date_its_button_named_last) {
    gs_module = "H2";
    auto& page = open_page();
    // Fixes today for the rest of the test, so the calendar's opening date does not depend on the
    // day of the run.
    rt::clock_override today(rt::datetime{rt::date{2024, 3, 9}, {}});
    ui.click(page.pb_1);
    ui.click(page.pb_2);
    EXPECT_TRUE(page.ole_1.visible());
    EXPECT_EQ(page.ole_1.value(), (rt::date{2024, 3, 9}));
    page.ole_1.user_click_date(rt::date{2024, 3, 12});
    // pb_2 was clicked last, so the chosen day goes to sle_2 as yyyymmdd and sle_1 stays empty.
    // Choosing a day also hides the calendar.
    EXPECT_EQ(page.sle_2.text(), "20240312");
    EXPECT_EQ(page.sle_1.text(), "");
    EXPECT_FALSE(page.ole_1.visible());
    ui.click(page.pb_1);
    page.ole_1.user_click_date(rt::date{2024, 3, 1});
    EXPECT_EQ(page.sle_1.text(), "20240301");
    // Goods numbers are typed in capitals; choosing a store runs no query.
    ui.type(page.sle_3, "z1");
    EXPECT_EQ(page.sle_3.text(), "Z1");
    page.ddlb_1.select_item("002");
    // D1 and D2 are received by 002, so a query run by the choice itself would have listed rows.
    EXPECT_EQ(page.dw_1.row_count(), 0);
}

// Runs every zpdc_page test once for each value in engines, with engine_name supplying the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(engines, zpdc_page, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdc
