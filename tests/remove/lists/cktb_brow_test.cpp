// The warehouse transfer page as the user works it, under the headless
// driver on a demo database with four transfers: opened from the main
// window's menu, its layout, the view right, the toolbar and lines pane
// following the current row, keys, double click and menus under the rights,
// and the delete in one unit of work.
#include <gtest/gtest.h>

#include "modules/base/main/w_tavro_main.hpp"
#include "modules/remove/lists/uo_cktb_brow.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/warehouse/w_cktb_add.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/base/site_fixture.hpp"
#include "tests/support/store_site.hpp"

namespace {

namespace ui = rt::ui;
using store_site::column;

// Each test sets the user's status and module rights itself and then opens the page, since the
// page reads those globals. The transfers added here are the fixed data that the expected numbers,
// sums and row positions below rest on.
class cktb_brow_test : public site_fixture {
  protected:
    // The base fixture is set up first, and the demo database must exist before sqlca connects and
    // the transfers are replaced.
    void SetUp() override {
        site_fixture::SetUp();
        remove_lib::register_classes();
        make_demo_db();
        connect_sqlca();
        gs_ckdm = "001";
        gs_truename = "张三";
        add_transfers();
    }

    // In place of the demo's transfers: TB001 (two lines, three size rows), TB002 (a line without size rows),
    // TB003 (no lines) and "TB004 " (its number stored with a blank; its line
    // names it without).
    void add_transfers() {
        // An ASSERT inside a lambda leaves only the lambda, so after a failed statement the
        // remaining inserts are still tried and each reports its own error.
        auto exec = [&](const std::string& sql, std::initializer_list<rt::value> v) {
            ASSERT_EQ(other().execute(sql, v), 0) << other().sqlerrtext;
        };
        // Emptying all three tables first lets the tests compare whole-table counts: four
        // transfers, four lines and four size rows.
        for (const char* table : {"kc_tbdj", "kc_tbsp", "kc_tbmx"})
            exec(std::string("DELETE FROM ") + table, {});
        // The first element names the tuple type and the braced ones after it take that type. The
        // blank in "TB004 " is deliberate and must survive edits.
        for (auto [tbbh, ckc, rkc] : {std::tuple{"TB001", "001", "002"},
                                      {"TB002", "001", "000"},
                                      {"TB003", "002", "001"},
                                      {"TB004 ", "000", "001"}})
            exec("INSERT INTO kc_tbdj (tbbh, ckc, rkc, tbrq, jsr) VALUES (?, ?, ?, '20240105', '张三')",
                 {tbbh, ckc, rkc});
        // L4 names "TB004" without the blank, so finding or deleting it from its transfer needs a
        // comparison that ignores trailing blanks. The amounts are parsed as decimals to keep the
        // sums exact.
        for (auto [mxbh, tbbh, barcode, tbsl, tbje] : {std::tuple{"L1", "TB001", "6901001", 3L, "297.00"},
                                                       {"L2", "TB001", "6901002", 2L, "518.00"},
                                                       {"L3", "TB002", "6901003", 1L, "399.00"},
                                                       {"L4", "TB004", "6901001", 1L, "99.00"}})
            exec("INSERT INTO kc_tbsp (mxbh, tbbh, barcode, tbsl, tbje) VALUES (?, ?, ?, ?, ?)",
                 {mxbh, tbbh, barcode, tbsl, rt::decimal::parse(tbje).value()});
        // L1 has two size rows, L2 and L4 one each, and L3 none. All four therefore belong to
        // TB001 or TB004, which is why deleting those two empties the table.
        for (auto [bh, mxbh] : {std::pair{"M1", "L1"}, {"M2", "L1"}, {"M3", "L2"}, {"M4", "L4"}})
            exec(
                "INSERT INTO kc_tbmx (bh, mxbh, ckdm, barcode, color, xh01) VALUES (?, ?, '001', '6901001', "
                "'白色', 1)",
                {bh, mxbh});
    }

    // The main window, and a click on the menu item that opens the page.
    uo_cktb_brow& open_page(const std::string& where = "") {
        // The extra condition travels in the menu row's parm, so it has to be written before the
        // menu item is clicked. The default empty text also clears a condition left by an earlier
        // call in the same test.
        EXPECT_EQ(other().execute("UPDATE sys_menu SET parm = ? WHERE objectname = 'uo_cktb_brow'", {where}),
                  0);
        auto* page = dynamic_cast<uo_cktb_brow*>(store_site::open_from_menu(ui, main, "仓库调拔"));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Gives -1 when the query yields no number, so a failed count cannot pass for an empty table.
    long count(const std::string& table) { return query("SELECT COUNT(*) FROM " + table).long_or(-1); }
    // The stock tables in one text, to compare before and after.
    std::string stock() {
        // Sums and the row count are joined, so both a changed quantity and an added or removed
        // stock row show up as a difference.
        std::string s;
        for (const char* sql :
             {"SELECT SUM(kcsl) FROM kc_spxx", "SELECT SUM(xh01 + xh02 + xh03) FROM kc_spmc",
              "SELECT COUNT(*) FROM kc_spmc"})
            s += query(sql).debug_string() + ";";
        return s;
    }

    // Records the modes in which w_cktb_add opened, and closes it.
    std::vector<std::string> entries;
    // The handler answers every later opening of the window and cancels it, so the call that
    // opened it can return. It holds a reference to the page, so it is meant for the page opened
    // in that test. It also checks that the window was handed this page's list.
    void record_entries(uo_cktb_brow& page) {
        ui.on_modal("w_cktb_add", [this, &page](ui::window& w) {
            auto& add = dynamic_cast<w_cktb_add&>(w);
            EXPECT_EQ(add.iw_dw, &page.dw_1);
            entries.push_back(add.iw_stat);
            ui.click(add.cb_cancel);
        });
    }

    // Set when open_page goes through the menu; tests that open the page several times close this
    // window between rounds.
    w_tavro_main* main = nullptr;
};

TEST_F(cktb_brow_test, opens_from_the_menu_with_every_transfer_and_the_lines_of_the_first) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    EXPECT_EQ(page.dw_1.dataobject(), "dw_tbdj_brow");
    EXPECT_EQ(column(page.dw_1, "tbbh"), (std::vector<std::string>{"TB001", "TB002", "TB003", "TB004 "}));
    EXPECT_EQ(column(page.dw_2, "mxbh"), (std::vector<std::string>{"L1", "L2"}));
    // Quantities of TB001's two lines: 3 + 2 = 5. The amounts in the next check are 297.00 +
    // 518.00 = 815.00.
    EXPECT_EQ(page.dw_2.definition().computed_field("compute_2")->summary_expr(page.dw_2).long_or(0), 5);
    EXPECT_EQ(page.dw_2.definition().computed_field("compute_1")->summary_expr(page.dw_2).decimal_or(),
              rt::decimal::parse("815.00").value());
    EXPECT_TRUE(page.dw_1.has_focus());
    EXPECT_TRUE(page.dw_1.read_only());
    EXPECT_TRUE(page.dw_2.read_only());
    // The pane's SELECT is its object's again between retrieves.
    EXPECT_EQ(page.iw_syntax, rt::dw::find_object("dw_tbsp_brow")->select);
    // Following the row narrows the pane's SELECT for one retrieve and then puts it back. Without
    // that, conditions would pile up from row to row.
    EXPECT_EQ(page.dw_2.sql_select(), page.iw_syntax);
    // In these picture names 1 goes with an enabled button and 4 with a disabled one. Modify is
    // disabled even for the super user, who has every other right here.
    EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
    EXPECT_FALSE(page.p_modify.enabled());
    EXPECT_EQ(page.p_delete.picture_name(), "delete1.gif");
    EXPECT_TRUE(page.p_delete.enabled());
    EXPECT_EQ(page.p_add.picture_name(), "add1.gif");

    // The pane follows the current row; a number stored with blanks finds its
    // lines, a transfer without lines empties the pane.
    ui.click_cell(page.dw_1, 4, "tbbh");
    // The list row holds "TB004 " and the line holds "TB004"; the pane must still match them.
    EXPECT_EQ(column(page.dw_2, "mxbh"), std::vector<std::string>{"L4"});
    ui.click_cell(page.dw_1, 3, "tbbh");
    EXPECT_EQ(page.dw_2.row_count(), 0);
    // From row 3 the key moves to row 2, TB002, so the pane fills again after having been empty.
    ui.press_key(ui::key::up);
    EXPECT_EQ(column(page.dw_2, "mxbh"), std::vector<std::string>{"L3"});
    // Raising the event again for the same row must read the pane anew and neither double its rows
    // nor narrow the SELECT twice.
    page.dw_1.rowfocuschanged(page.dw_1.get_row());
    EXPECT_EQ(column(page.dw_2, "mxbh"), std::vector<std::string>{"L3"});
    EXPECT_EQ(page.dw_2.sql_select(), page.iw_syntax);
    EXPECT_FALSE(page.p_modify.enabled());
}

TEST_F(cktb_brow_test, a_transfer_added_in_the_entry_window_shows_with_its_lines) {
    // A store manager with "G3+" may add but not delete, which the two button checks at the end
    // confirm.
    gs_userstatus = "店长";
    gs_module = "G3+";
    gs_pos = "01";
    auto& page = open_page();
    int opened = 0;
    ui.on_modal("w_cktb_add", [&](ui::window& w) {
        auto& add = dynamic_cast<w_cktb_add&>(w);
        ++opened;
        EXPECT_EQ(add.iw_stat, "add");
        // The receiving store is picked by its shown name, and the list later holds its code, 002.
        // Typing the barcode and pressing Enter then makes the line.
        ui.choose(add.dw_1, 1, "rkc", "岚川服饰二店");
        ui.type(add.sle_1, "6901004");
        ui.press_key(ui::key::enter);
        ASSERT_EQ(add.dw_2.row_count(), 1);
        ui.click(add.cb_yes);
        // Saved: the window starts the next transfer and stays open.
        EXPECT_TRUE(add.is_open());
        EXPECT_EQ(add.dw_2.row_count(), 0);
        ui.click(add.cb_cancel);
    });
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::control);
    ASSERT_EQ(opened, 1);
    // The list was read again and stands on the new transfer, wherever its
    // number puts it, whose line the pane shows.
    ASSERT_EQ(page.dw_1.row_count(), 5);
    // The row is asked for rather than assumed to be the last, because the list is ordered by
    // number and the new number does not begin with TB.
    const long current = page.dw_1.get_row();
    std::string tbbh = page.dw_1.get_item(current, "tbbh").string_or("");
    EXPECT_FALSE(tbbh.starts_with("TB"));
    EXPECT_EQ(page.dw_1.get_item(current, "rkc").string_or(""), "002");
    // Read from the table itself, so the transfer is known to be saved and not merely shown.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj WHERE tbbh = ?", {tbbh}).long_or(0), 1);
    EXPECT_EQ(column(page.dw_2, "barcode"), std::vector<std::string>{"6901004"});
    EXPECT_EQ(column(page.dw_2, "tbbh"), std::vector<std::string>{tbbh});
    EXPECT_TRUE(page.p_add.enabled());
    EXPECT_FALSE(page.p_delete.enabled());
}

TEST_F(cktb_brow_test, lays_itself_out_for_its_size) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    struct row {
        int w, h;
        int list_h, bar_y, pane_y, pane_h;
    };
    // At height 1664 the list starts at 232, the bar takes 24 and 7 units stay free at the bottom,
    // leaving 1401 to share. The list gets three quarters, 1051, and the pane 350. The bar then
    // stands at 232 + 1051 = 1283 and the pane at 1307. At height 200 nothing is left to share, so
    // both heights stop at 0 instead of going negative.
    for (const row& r : {row{3411, 1664, 1051, 1283, 1307, 350}, row{2000, 1000, 553, 785, 809, 184},
                         row{1000, 200, 0, 232, 256, 0}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        page.set_size(r.w, r.h);
        // The layout function is called by name after the size is set, so the check does not
        // depend on a resize event arriving.
        page.call_function("of_resize");
        EXPECT_EQ(page.uo_1.width(), r.w);
        EXPECT_EQ(page.uo_2.width(), r.w);
        for (const ui::control* c : std::vector<const ui::control*>{&page.dw_1, &page.dw_2, &page.st_hs})
            EXPECT_EQ(c->width(), r.w - 10);
        EXPECT_EQ(page.dw_1.y(), 232);
        EXPECT_EQ(page.dw_1.height(), r.list_h);
        EXPECT_EQ(page.st_hs.y(), r.bar_y);
        EXPECT_EQ(page.st_hs.height(), 24);
        EXPECT_EQ(page.dw_2.y(), r.pane_y);
        EXPECT_EQ(page.dw_2.height(), r.pane_h);
        EXPECT_EQ(page.dw_bar.width(), r.w - 2);
        const auto& texts = page.dw_bar.definition().texts;
        // An unknown name gives an empty box, which makes the comparisons below fail instead of
        // reading a wrong element.
        auto box = [&](const char* n) {
            for (const auto& t : texts)
                if (t.name == n) return t.box;
            return rt::dw::layout_box{};
        };
        // The right end piece keeps 46 units and the middle gives up 46 at each side. For width
        // 3411 the bar is 3409, so p_3 starts at 3363 and p_2 is 3317 wide.
        EXPECT_EQ(box("p_3").x, r.w - 2 - 46);
        EXPECT_EQ(box("p_2").width, r.w - 2 - 92);
    }
}

TEST_F(cktb_brow_test, the_view_right_decides_whether_the_list_is_read) {
    struct row {
        const char* status;
        const char* module;
        bool views;
    };
    // Any entry for G3 lets a user view, with or without a sign after it and wherever it stands in
    // the text. The super user needs none, and other G entries do not help.
    for (const row& r : {row{"一般用户", "G3", true}, row{"店长", "C1+G3-", true}, row{"超级用户", "", true},
                         row{"一般用户", "", false}, row{"", "G1G2G5", false}}) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        // Must be announced before the page opens, because the refusal is shown while it is
        // opening.
        if (!r.views)
            ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件").buttons(ui::button_set::ok);
        auto& page = open_page();
        EXPECT_EQ(page.dw_1.row_count(), r.views ? 4 : 0);
        EXPECT_EQ(page.dw_2.row_count(), r.views ? 2 : 0);
        // The pane's SELECT is taken over only when viewing is allowed, so an empty iw_syntax
        // marks a page that was refused.
        EXPECT_EQ(page.iw_syntax.empty(), !r.views);
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
        EXPECT_FALSE(page.p_modify.enabled());
        EXPECT_TRUE(page.dw_1.has_focus());
        ui.verify();
        // Each round needs a new main window and page, since the rights are tried at opening.
        ui::close(*main);
    }
}

TEST_F(cktb_brow_test, the_extra_condition_narrows_the_list_with_bound_values) {
    gs_userstatus = "超级用户";
    struct row {
        const char* where;
        std::vector<std::string> listed;
    };
    // Both TB003 and "TB004 " have rkc 001, but "TB00_" allows exactly one character after TB00,
    // and the stored blank makes "TB004 " one too long. A condition with a second statement or a
    // comment mark lists nothing; it does not fall back to the full list.
    for (const row& r :
         {row{"ckc = '001'", {"TB001", "TB002"}}, row{"rkc = '001' AND tbbh LIKE 'TB00_'", {"TB003"}},
          row{"ckc = '001'; DELETE FROM kc_tbdj", {}}, row{"ckc = '001' --", {}}}) {
        SCOPED_TRACE(r.where);
        auto& page = open_page(r.where);
        EXPECT_EQ(column(page.dw_1, "tbbh"), r.listed);
        ui::close(*main);
    }
    // The four transfers are still there, so the DELETE written into the third condition was not
    // run.
    EXPECT_EQ(count("kc_tbdj"), 4);
}

TEST_F(cktb_brow_test, the_toolbar_follows_the_rights_and_the_current_row) {
    struct row {
        const char* status;
        const char* module;
        const char* add;
        const char* del;
    };
    // Only the sign directly after G3 counts. "XG3+-" gives add but not delete, because the minus
    // follows the plus and not G3; "G3*" gives neither.
    for (const row& r :
         {row{"超级用户", "", "add1.gif", "delete1.gif"}, row{"店长", "G3-", "add4.gif", "delete1.gif"},
          row{"店长", "XG3+-", "add1.gif", "delete4.gif"}, row{"店长", "G3*", "add4.gif", "delete4.gif"}}) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        auto& page = open_page();
        EXPECT_EQ(page.p_add.picture_name(), r.add);
        EXPECT_EQ(page.p_add.enabled(), std::string(r.add) == "add1.gif");
        EXPECT_EQ(page.p_delete.picture_name(), r.del);
        EXPECT_EQ(page.p_delete.enabled(), std::string(r.del) == "delete1.gif");
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");

        // Losing the current row greys the delete picture; gaining one again
        // gives it back by the right, never the modify picture.
        page.dw_1.set_filter([](const rt::dw::row_view&) { return false; });
        // The filter rejects every row, which leaves the list without a current row. The row event
        // is then raised by hand so that the toolbar and pane catch up.
        page.dw_1.filter();
        page.dw_1.rowfocuschanged(page.dw_1.get_row());
        EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
        EXPECT_FALSE(page.p_delete.enabled());
        EXPECT_EQ(page.dw_2.row_count(), 0);
        // An empty filter lifts the restriction, and filtering again brings the rows back.
        page.dw_1.set_filter({});
        page.dw_1.filter();
        page.dw_1.rowfocuschanged(page.dw_1.get_row());
        // Where the user has no delete right the picture stays delete4.gif, so a current row alone
        // does not enable it.
        EXPECT_EQ(page.p_delete.picture_name(), r.del);
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
        EXPECT_FALSE(page.p_modify.enabled());
        ui::close(*main);
    }
}

TEST_F(cktb_brow_test, keys_and_the_double_click_open_the_entry_window_under_the_rights) {
    gs_userstatus = "店长";
    gs_module = "G3+";
    auto& page = open_page();
    record_entries(page);
    // Ctrl+A and Ctrl+Shift+A both open the window in add mode. Ctrl+Del, Del without the right,
    // and Ctrl alone add no entry and raise no question.
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.hold_key(ui::key::shift);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control | ui::keyflag::shift);
    ui.release_key(ui::key::shift);
    ui.press_key(ui::key::del, ui::keyflag::control);  // no delete with Ctrl
    ui.release_key(ui::key::control);
    ui.press_key(ui::key::del);  // no delete right
    ui.press_key(ui::key::control, ui::keyflag::control);
    EXPECT_EQ(entries, (std::vector<std::string>{"add", "add"}));
    EXPECT_EQ(gs_parm, "add");

    // A double click on a row views it, for any user who sees the page.
    gs_module = "G3";
    // The right was reduced to plain G3 while the page was open and the next Ctrl+A is already
    // refused, so rights are read when the key arrives and not kept from opening.
    ui.double_click_cell(page.dw_1, 2, "tbbh");
    // Row 0 is outside the rows, so this double click views nothing.
    ui.double_click_cell(page.dw_1, 0, "tbbh");
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::control);
    EXPECT_EQ(entries, (std::vector<std::string>{"add", "add", "see"}));

    // The events themselves hold to the rights, whatever raises them.
    for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_delete"}) page.trigger_event(e);
    // Still three: with plain G3 all four events do nothing, and the delete does not even ask its
    // question.
    EXPECT_EQ(entries.size(), 3u);
    gs_userstatus = "超级用户";
    // For the super user both events open the window, although the modify picture stays disabled
    // and the row menu hides both entries.
    page.trigger_event("ue_copy");
    page.trigger_event("ue_modify");
    EXPECT_EQ(entries, (std::vector<std::string>{"add", "add", "see", "copy", "modify"}));
}

TEST_F(cktb_brow_test, copy_modify_and_see_need_a_current_row_add_does_not) {
    gs_userstatus = "超级用户";
    // The condition matches no number, which gives an empty list and so no current row.
    auto& page = open_page("tbbh = 'none'");
    record_entries(page);
    for (const char* e : {"ue_copy", "ue_modify", "ue_see", "ue_add"}) page.trigger_event(e);
    EXPECT_EQ(entries, std::vector<std::string>{"add"});
}

TEST_F(cktb_brow_test, ctrl_keys_raise_the_ancestors_list_tools_in_order) {
    gs_userstatus = "店长";
    gs_module = "G3+";
    open_page();
    std::vector<std::string> opened;
    ui.on_modal("w_cktb_add", [&](ui::window& w) {
        // The class names go into one list shared by the three handlers, so the order of opening
        // is checked along with the windows.
        opened.push_back(w.class_name());
        ui.click(*w.find_control("cb_cancel"));
    });
    ui.on_modal("w_brows_filter", [&](ui::window& w) {
        opened.push_back(w.class_name());
        ui.click(*w.find_control("cb_cancel"));
    });
    ui.on_modal("w_brows_goto", [&](ui::window& w) {
        opened.push_back(w.class_name());
        ui.click(*w.find_control("cb_cancel"));
    });
    ui.hold_key(ui::key::control);
    // Holding F opens nothing yet. The press of A is what raises both, first the page's own add
    // and then the ancestor's filter for the held F; otherwise the filter would come first in the
    // list.
    ui.hold_key(ui::key::letter('F'));
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::letter('F'));
    ui.press_key(ui::key::letter('G'), ui::keyflag::control);
    ui.press_key(ui::key::letter('H'), ui::keyflag::control);  // replace needs "*"
    // Printing opens no window, so it is checked through the driver's list of printed output.
    ui.press_key(ui::key::letter('P'), ui::keyflag::control);
    ui.release_key(ui::key::control);
    EXPECT_EQ(opened, (std::vector<std::string>{"w_cktb_add", "w_brows_filter", "w_brows_goto"}));
    ASSERT_EQ(ui.printed().size(), 1u);
}

TEST_F(cktb_brow_test, the_menus_follow_the_rights_and_the_rows) {
    // Popups are numbered from 0 over the whole test, so a menu raised in between shifts the index
    // used by every later check.
    auto entry = [&](std::size_t popup, const char* name) { return *ui.popups()[popup].entry(name); };
    gs_userstatus = "超级用户";
    auto& page = open_page("tbbh = 'none'");
    // An empty name means that the menu is shown and nothing is picked from it.
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 0, "tbbh", 100, 50);
    EXPECT_TRUE(entry(0, "m_add").enabled);
    // Without rows only adding makes sense, whatever rights the user has.
    for (const char* n : {"m_delete", "m_see", "m_replace"}) EXPECT_FALSE(entry(0, n).enabled) << n;
    for (const char* n : {"m_copy", "m_modify"}) EXPECT_FALSE(entry(0, n).visible) << n;
    // The click position is relative to the list, so the page's and the list's own offsets are
    // added to 100 and 50.
    EXPECT_EQ(ui.popups()[0].x, page.x() + page.dw_1.x() + 100);
    EXPECT_EQ(ui.popups()[0].y, page.y() + page.dw_1.y() + 50);
    ui.expect_popup("");
    ui.click(page.p_files);
    EXPECT_TRUE(entry(1, "m_import").enabled);
    // Import depends on the add right alone, while output also needs rows to write.
    EXPECT_FALSE(entry(1, "m_output").enabled);
    EXPECT_EQ(ui.popups()[1].x, page.x() + page.p_files.x());
    EXPECT_EQ(ui.popups()[1].y, page.y() + page.p_files.y() + page.p_files.height() + 16);
    // Rows arrive: the next menu is built afresh and offers them.
    page.dw_1.restore_sql_select();
    // The restored SELECT no longer carries the condition from the menu, so this reads all four
    // transfers.
    page.dw_1.retrieve();
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 1, "tbbh");
    EXPECT_TRUE(entry(2, "m_see").enabled);
    ui::close(*main);

    gs_userstatus = "店长";
    // The two rights may also stand as separate G3 entries.
    gs_module = "G3+G3-";
    auto& other_page = open_page();
    record_entries(other_page);
    // Picking m_see must open the entry window in see mode, which record_entries notes.
    ui.expect_popup("m_see");
    ui.right_click_cell(other_page.dw_1, 1, "tbbh");
    for (const char* n : {"m_add", "m_delete", "m_see"}) EXPECT_TRUE(entry(3, n).enabled) << n;
    EXPECT_FALSE(entry(3, "m_replace").enabled);
    EXPECT_EQ(entries, std::vector<std::string>{"see"});
    // With the right reduced, import is refused, but output stays open to anyone who may view the
    // rows.
    gs_module = "G3";
    ui.expect_popup("");
    ui.click(other_page.p_files);
    EXPECT_FALSE(entry(4, "m_import").enabled);
    EXPECT_TRUE(entry(4, "m_output").enabled);
}

TEST_F(cktb_brow_test, delete_removes_the_selected_transfers_with_their_lines_and_sizes) {
    gs_userstatus = "店长";
    gs_module = "G3-";
    std::string stock_before = stock();
    auto& page = open_page();
    // A filter of the list hides TB002; it is back in view afterwards.
    page.dw_1.set_filter([](const rt::dw::row_view& r) { return r.get("tbbh").string_or("") != "TB002"; });
    // TB001, TB003 and "TB004 " stay visible, so row 3 below is "TB004 " and not TB003.
    page.dw_1.filter();
    ui.click_cell(page.dw_1, 1, "tbbh");
    // Holding Ctrl adds the second row to the selection; the unselected TB003 between them must
    // survive.
    ui.hold_key(ui::key::control);
    ui.click_cell(page.dw_1, 3, "tbbh");  // "TB004 "
    ui.release_key(ui::key::control);
    ui.expect_message("确定删除选定的行及相关的数据吗???")
        .title("岚川软件")
        .icon(ui::icon::question)
        .buttons(ui::button_set::yes_no)
        .default_button(1)
        .answer(1);
    ui.press_key(ui::key::del);
    // The rows the filter hid come back in the list's order, by number.
    EXPECT_EQ(column(page.dw_1, "tbbh"), (std::vector<std::string>{"TB002", "TB003"}));
    // Both spellings are dealt with: the transfer is stored with the blank, and its line L4,
    // stored without it, must be gone as well.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj WHERE tbbh IN ('TB001', 'TB004 ')").long_or(-1), 0);
    EXPECT_EQ(count("kc_tbdj"), 2);
    EXPECT_EQ(query("SELECT mxbh FROM kc_tbsp").string_or(""), "L3");
    EXPECT_EQ(count("kc_tbsp"), 1);
    EXPECT_EQ(count("kc_tbmx"), 0);
    // Deleting a transfer removes its records only and does not move the stock back.
    EXPECT_EQ(stock(), stock_before);
    // The pane follows the new current row (TB002, with its line).
    EXPECT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(column(page.dw_2, "mxbh"), std::vector<std::string>{"L3"});
    // The deleted rows are not left waiting in the list, where a later update would try them
    // again.
    EXPECT_EQ(page.dw_1.deleted_count(), 0);
    ui.click_cell(page.dw_1, 2, "tbbh");
    EXPECT_EQ(page.dw_2.row_count(), 0);

    // The rest, one by one: the pane empties with the list.
    for (int i = 0; i < 2; ++i) {
        // Two rounds for the two transfers left, TB002 and TB003; each deletion leaves the next
        // one current and selected.
        ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
        page.trigger_event("ue_delete");
    }
    EXPECT_EQ(count("kc_tbdj"), 0);
    EXPECT_EQ(count("kc_tbsp"), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
    // No current row: no question.
    ui.press_key(ui::key::del);
}

TEST_F(cktb_brow_test, delete_asks_and_acts_only_on_selected_rows) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    long refreshed = 0;
    // Adds a counter to the list's row event, which shows whether the page refreshed itself after
    // the question.
    rt::ui::extend_function(page.dw_1.rowfocuschanged, [&](long) -> long { return ++refreshed; });
    // Answer 2 is the No button: nothing is deleted and the row event is not raised.
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_tbdj"), 4);
    EXPECT_EQ(refreshed, 0);
    // A current row that is not selected: asked, nothing deleted, refreshed.
    page.dw_1.select_row(0, false);
    // The row stays current but is no longer selected. Deletion goes by the selection, so Yes
    // removes nothing, yet the page still refreshes once.
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_tbdj"), 4);
    EXPECT_EQ(count("kc_tbsp"), 4);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(page.dw_1.row_count(), 4);
}

TEST_F(cktb_brow_test, a_failing_delete_leaves_every_transfer_and_rereads_the_list) {
    // The trigger makes SQLite reject any deletion of a size row, which fails the work partway
    // through.
    ASSERT_EQ(
        other().execute("CREATE TRIGGER kc_tbmx_kept BEFORE DELETE ON kc_tbmx BEGIN SELECT RAISE(ABORT, "
                        "'size rows are kept'); END",
                        {}),
        0)
        << other().sqlerrtext;
    gs_userstatus = "超级用户";
    auto& page = open_page();
    ui.hold_key(ui::key::control);
    // Row 1 is already selected from opening, so this click leaves TB001 and TB002 both selected.
    // Only TB001 has size rows for the trigger to refuse.
    ui.click_cell(page.dw_1, 2, "tbbh");
    ui.release_key(ui::key::control);
    ASSERT_TRUE(page.dw_1.is_selected(1) && page.dw_1.is_selected(2));
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    // The engine's own database-error box (its text is the database's), then
    // the page's message.
    ui.on_failure = [](const std::string&) {};
    ui.press_key(ui::key::del);
    // Failures were silenced only for the keypress, because the database's own error box is not
    // announced beforehand. From here on anything unexpected fails the test again.
    ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    // Message 0 is the question, 1 the database error and 2 the page's own text.
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[1].request.title, "数据库错误");
    EXPECT_EQ(ui.messages()[2].request.text, "调拔尺码数据更新失败!!!");
    EXPECT_EQ(ui.messages()[2].request.title, "岚川软件");
    // TB002 has no size rows and could have been deleted alone, but both transfers share one unit
    // of work and so both remain.
    EXPECT_EQ(count("kc_tbdj"), 4);
    EXPECT_EQ(count("kc_tbsp"), 4);
    EXPECT_EQ(count("kc_tbmx"), 4);
    EXPECT_EQ(column(page.dw_1, "tbbh"), (std::vector<std::string>{"TB001", "TB002", "TB003", "TB004 "}));
    // Nothing of the failed attempt stays pending in the list, which is what allows the next
    // delete to succeed by itself.
    EXPECT_EQ(page.dw_1.deleted_count(), 0);
    EXPECT_EQ(column(page.dw_2, "mxbh"), (std::vector<std::string>{"L1", "L2"}));
    // A later delete of another transfer goes through on its own.
    ASSERT_EQ(other().execute("DROP TRIGGER kc_tbmx_kept", {}), 0);
    // TB003 has no lines, so afterwards one transfer fewer and the same four lines are expected. A
    // leftover from the failed delete would lower either count further.
    ui.click_cell(page.dw_1, 3, "tbbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_tbdj"), 3);
    EXPECT_EQ(count("kc_tbsp"), 4);
}

}  // namespace
