// The transfer-out page as the user finds it: opened from the menu with an
// empty list, its layout, the store filters, the toolbar, keys, menus and the
// four events under each user's rights, the cost figures, the lines pane
// following the current row, the double click and the calendar.
#include "runtime/core/clock.hpp"
#include "runtime/dw/registry.hpp"
#include "tests/remove/lists/dcbrow_fixture.hpp"

namespace dcbrow {
namespace {

// Adds nothing to the fixture. googletest ties parameters to the suite's class, so a class of its
// own lets these cases be instantiated apart from the delete and query suites. The fixture signs
// in as 店长; a case that needs other rights sets gs_userstatus or gs_module before open_page.
class dcbrow_page_test : public dcbrow_fixture {};

TEST_P(dcbrow_page_test, opens_empty_and_waits_for_the_first_query) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    EXPECT_EQ(page.dw_1.dataobject(), "dw_dcdj_brow");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    // The page keeps the registered statement as its base text. A user without the view right
    // leaves it empty, as a later case checks.
    EXPECT_EQ(page.iw_syntax1, rt::dw::find_object("dw_dcdj_brow")->select);
    EXPECT_TRUE(page.dw_1.read_only());
    EXPECT_TRUE(page.dw_2.read_only());
    EXPECT_TRUE(page.dw_1.has_focus());
    EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
    // Gray even for 超级用户, who holds each right in the table further down.
    EXPECT_FALSE(page.p_modify.enabled());
    EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
    EXPECT_FALSE(page.ole_1.visible());
    for (const ui::drop_down_list_box* d : {&page.ddlb_1, &page.ddlb_2}) {
        EXPECT_EQ(d->text(), "全部");
        strings items;
        for (int i = 1; i <= d->total_items(); ++i) items.push_back(d->item_text(i));
        // The filters do not come from the documents: D2 and D5 go to store 003, which is missing
        // here.
        EXPECT_EQ(items, (strings{"全部", "000", "001", "002"}));
    }
}

TEST_P(dcbrow_page_test, lays_itself_out_for_its_size) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    struct row {
        int w, h;
        int list_h, bar_y, pane_y, pane_h;
    };
    // The list starts at 344, the bar takes 24 and 7 stay free below; the rest is shared three to
    // one. For 1864 that leaves 1489, so 1117 and 372; for 1000 it leaves 625, so 469 and 156. At
    // 300 nothing is left: both heights stop at 0 instead of going negative, and the bar and pane
    // keep their places at 344 and 368.
    for (const row& r : {row{3600, 1864, 1117, 1461, 1485, 372}, row{2000, 1000, 469, 813, 837, 156},
                         row{1000, 300, 0, 344, 368, 0}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        page.set_size(r.w, r.h);
        page.call_function("of_resize");
        for (const ui::control* c : std::vector<const ui::control*>{&page.uo_1, &page.uo_2, &page.uo_5})
            EXPECT_EQ(c->width(), r.w);
        for (const ui::control* c : std::vector<const ui::control*>{&page.dw_1, &page.dw_2, &page.st_hs})
            EXPECT_EQ(c->width(), r.w - 10);
        EXPECT_EQ(page.dw_1.y(), 344);
        EXPECT_EQ(page.dw_1.height(), r.list_h);
        EXPECT_EQ(page.st_hs.y(), r.bar_y);
        EXPECT_EQ(page.st_hs.height(), 24);
        EXPECT_EQ(page.dw_2.y(), r.pane_y);
        EXPECT_EQ(page.dw_2.height(), r.pane_h);
        EXPECT_EQ(page.dw_bar.width(), r.w - 2);
        // Looks up a text of the bar by name. An unknown name gives an empty box, so the
        // comparisons below fail instead of reading something stray.
        auto box = [&](const char* n) {
            for (const auto& t : page.dw_bar.definition().texts)
                if (t.name == n) return t.box;
            return rt::dw::layout_box{};
        };
        EXPECT_EQ(box("p_3").x, r.w - 2 - 46);
        EXPECT_EQ(box("p_2").width, r.w - 2 - 92);
        // The query button does not move with the width, even where the page is narrower than its
        // position.
        EXPECT_EQ(page.cb_query.x(), 2688);
    }
    // A dragged splitter: the next layout restores three to one.
    page.st_hs.of_moveto(900);
    EXPECT_NE(page.dw_1.height(), 1117);
    // Back to the first size of the table, so that its figures 1117 and 1485 apply again.
    page.set_size(3600, 1864);
    page.call_function("of_resize");
    EXPECT_EQ(page.dw_1.height(), 1117);
    EXPECT_EQ(page.dw_2.y(), 1485);
}

// Each user's rights against the pictures, the Ctrl and Delete keys, the two
// menus, the four events raised directly, and the cost figures.
TEST_P(dcbrow_page_test, rights_decide_pictures_keys_menus_events_and_costs) {
    struct row {
        const char* status;
        const char* module;
        bool add, change, del, cost;
    };
    // The marks count only behind G2: + allows adding, * changing, - deleting. The + in "G1+G2Zz"
    // therefore gives no add right. A zz in the string, in the letter cases tried here, takes the
    // cost figures away, but not from 超级用户, whose module string restricts nothing.
    const row rows[] = {
        {"超级用户", "zz", true, true, true, true},     {"店长", "G2", false, false, false, true},
        {"店长", "G2+", true, false, false, true},      {"店长", "G2*", false, true, false, true},
        {"店长", "G2-", false, false, true, true},      {"店长", "G2zz", false, false, false, false},
        {"店长", "ZZG2+G2-", true, false, true, false}, {"一般用户", "G1+G2Zz", false, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        entries.clear();
        auto& page = open_page();
        // Registered before any key or event can open the entry window, since that window is
        // modal: the handler notes its mode and cancels it at once.
        record_entries(page);
        int replaced = 0;
        page.extend("ue_replace", [&] { ++replaced; });
        query_all(page);
        ASSERT_EQ(page.dw_1.row_count(), 5);
        EXPECT_EQ(page.p_add.picture_name(), r.add ? "add1.gif" : "add4.gif");
        EXPECT_EQ(page.p_add.enabled(), r.add);
        EXPECT_EQ(page.p_delete.picture_name(), r.del ? "delete1.gif" : "delete4.gif");
        EXPECT_EQ(page.p_delete.enabled(), r.del);
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");

        std::vector<std::string> shown;
        for (int c : page.dw_1.visible_columns()) shown.push_back(page.dw_1.definition().columns[c].name);
        // Column and computed field are switched separately, so both are checked; either one left
        // visible would still show a cost figure.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "jhje"), r.cost ? 1 : 0);
        EXPECT_EQ(page.dw_1.definition().computed_field("jhje_f")->visible, r.cost);

        ui.click_cell(page.dw_1, 1, "dcbh");
        ui.hold_key(ui::key::control);
        ui.press_key(ui::key::letter('A'), ui::keyflag::control);
        ui.press_key(ui::key::letter('H'), ui::keyflag::control);
        ui.press_key(ui::key::del, ui::keyflag::control);  // Delete with Ctrl is nothing
        ui.release_key(ui::key::control);
        // The question is expected only now, after Ctrl+Delete has passed without one. Answer 2 is
        // No, which keeps all five documents for the remaining rows of the table.
        if (r.del) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        ui.press_key(ui::key::del);
        EXPECT_EQ(entries, r.add ? strings{"add"} : strings{});
        EXPECT_EQ(replaced, r.change ? 1 : 0);

        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, 1, "dcbh");
        const auto& edit = ui.popups().back();
        EXPECT_EQ(edit.entry("m_add")->enabled, r.add);
        EXPECT_EQ(edit.entry("m_replace")->enabled, r.change);
        EXPECT_EQ(edit.entry("m_delete")->enabled, r.del);
        EXPECT_TRUE(edit.entry("m_see")->enabled);
        // Hidden whatever the rights are, although the events ue_copy and ue_modify still work
        // when raised directly below.
        for (const char* n : {"m_copy", "m_modify"}) EXPECT_FALSE(edit.entry(n)->visible) << n;
        ui.expect_popup("");
        ui.click(page.p_files);
        EXPECT_EQ(ui.popups().back().entry("m_import")->enabled, r.add);
        EXPECT_TRUE(ui.popups().back().entry("m_output")->enabled);

        // Raised directly, as other pictures and menus may raise them.
        entries.clear();
        // The Delete key above has used up its answer, so the event needs another.
        if (r.del) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_delete"}) page.trigger_event(e);
        // Copying goes by the add right, not the change right. The order is that of the events
        // raised: 超级用户 gets add, copy, modify, while "G2*" gets modify alone.
        strings opened;
        if (r.add) opened = {"add", "copy"};
        if (r.change) opened.push_back("modify");
        EXPECT_EQ(entries, opened);
        EXPECT_EQ(count("kc_dcdj"), 5);
        ui.verify();
        // open_page brings up a main window for each row, so this one is closed before the next
        // user's rights are set.
        ui::close(*main);
    }
}

TEST_P(dcbrow_page_test, without_the_view_right_the_page_says_so_once_and_lists_nothing) {
    gs_module = "G1+G3";
    // Set before the page opens, because the message comes up during opening.
    ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件").buttons(ui::button_set::ok);
    auto& page = open_page();
    ui.verify();
    // The store filters are filled even so: 全部 and three stores.
    EXPECT_EQ(page.ddlb_2.total_items(), 4);
    EXPECT_TRUE(page.iw_syntax1.empty());
    // With no transaction set, the list has no database to read from, whatever the query bar asks.
    EXPECT_EQ(page.dw_1.transaction(), nullptr);
    EXPECT_EQ(page.p_add.picture_name(), "add4.gif");
    // The query bar finds nothing and reports nothing.
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
}

TEST_P(dcbrow_page_test, the_lines_pane_follows_the_current_document) {
    gs_module = "G2";
    auto& page = open_page();
    record_entries(page);
    query_all(page);
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{"D1", "D2", "D3", "D4", "D5 "}));
    EXPECT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(column(page.dw_2, "mxbh"), (strings{"L1", "L2"}));
    // A number stored with a blank finds its lines; a document without lines
    // empties the pane; the pane never holds two documents' lines.
    ui.click_cell(page.dw_1, 5, "dcbh");
    // The header's number is "D5 " while L5 is stored under "D5", so the match has to ignore the
    // trailing blank.
    EXPECT_EQ(column(page.dw_2, "mxbh"), strings{"L5"});
    ui.click_cell(page.dw_1, 3, "dcbh");
    EXPECT_EQ(page.dw_2.row_count(), 0);
    // The key moves from D3 to D2, so the pane must follow the keyboard as well as the mouse.
    ui.press_key(ui::key::up);
    EXPECT_EQ(column(page.dw_2, "mxbh"), strings{"L3"});
    EXPECT_EQ(page.dw_2.definition().computed_field("compute_1")->summary_expr(page.dw_2).long_or(0), 1);

    // A double click views the clicked document; one on the header nothing.
    ui.double_click_cell(page.dw_1, 4, "dcbh");
    ui.double_click_cell(page.dw_1, 0, "dcbh");
    EXPECT_EQ(entries, strings{"see"});
    EXPECT_EQ(gs_parm, "see");

    // A query that finds nothing: copy, modify and see open nothing, add does.
    gs_userstatus = "超级用户";
    // A start date alone matches that day only; the documents are dated 20240105 to 20240108, so
    // none is found.
    run_query(page, "", "", "", "19990101", "");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
    for (const char* e : {"ue_copy", "ue_modify", "ue_see", "ue_add"}) page.trigger_event(e);
    // The "see" is left from the double click; only "add" is new.
    EXPECT_EQ(entries, (strings{"see", "add"}));
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 0, "dcbh");
    for (const char* n : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
        EXPECT_FALSE(ui.popups().back().entry(n)->enabled) << n;
    EXPECT_TRUE(ui.popups().back().entry("m_add")->enabled);
}

TEST_P(dcbrow_page_test, the_calendar_fills_the_date_its_button_named) {
    gs_module = "G2";
    auto& page = open_page();
    // Fixes today's date for as long as this object lives, so it has to stay in scope until the
    // last calendar check.
    rt::clock_override today(rt::datetime{rt::date{2024, 3, 9}, {}});
    ui.click(page.pb_2);
    EXPECT_TRUE(page.ole_1.visible());
    EXPECT_EQ(page.ole_1.value(), (rt::date{2024, 3, 9}));
    EXPECT_EQ(page.is_obj, "2");
    page.ole_1.user_click_date(rt::date{2024, 3, 12});
    // Month and day are padded to two digits, the form in which dcrq is stored and compared as
    // text.
    EXPECT_EQ(page.sle_2.text(), "20240312");
    EXPECT_FALSE(page.ole_1.visible());
    ui.click(page.pb_1);
    // Opens on today again, not on the 12th picked before.
    EXPECT_EQ(page.ole_1.value(), (rt::date{2024, 3, 9}));
    page.ole_1.user_click_date(rt::date{2024, 3, 1});
    EXPECT_EQ(page.sle_1.text(), "20240301");
    EXPECT_EQ(page.sle_2.text(), "20240312");
    // Goods numbers are typed in upper case.
    ui.type(page.sle_3, "tx1");
    EXPECT_EQ(page.sle_3.text(), "TX1");
}

// Supplies the engine parameter; without an instantiation the TEST_P bodies above would not run.
TAVREL_BOTH_ENGINES(dcbrow_page_test);

}  // namespace
}  // namespace dcbrow
