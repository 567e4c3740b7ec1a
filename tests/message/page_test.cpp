// The message page as a user finds it: opened from the menu with an empty
// list and its add and modify pictures greyed, the view right, the delete
// right on the picture, the Delete key and the menu, deleting exactly the
// selected copies (a failed delete rolled back and the list read again), the
// shortcut keys under their rights, the two menus, viewing by double click,
// the calendar and the layout.
#include <gtest/gtest.h>

#include "modules/message/uo_message.hpp"
#include "modules/message/w_message_display.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/message/message_site.hpp"
#include "tests/support/main_menu.hpp"

namespace message_test {
namespace {

// Drives the message page through a simulated user interface against a real database and checks
// both the list on screen and the sys_message table. SetUp stores five copies before each test,
// then open_page sets the rights and opens the page from the menu. The list starts empty, so a
// test that needs rows clicks cb_query first. Messages, pop-up menus and modal windows are
// announced to ui before the action that raises them.
class page : public site {
  protected:
    void SetUp() override {
        if (!open_site()) return;
        // store_message writes a sender copy and a recipient copy whose key ends in R, so this
        // gives M1, M1R, M2 and M2R. The single store below adds M3 with trailing blanks, which
        // makes five.
        for (const char* bh : {"M1", "M2"}) store_message(bh);
        store({.bh = "M3  ", .tag = "O"});
    }
    // The rights string and the user status are globals, set before the menu builds the page. A
    // test that wants other rights closes main and calls this again.
    uo_message& open_page(const std::string& module, const std::string& status = "店长") {
        gs_module = module;
        gs_userstatus = status;
        auto* p = dynamic_cast<uo_message*>(main_menu::open_from_menu(ui, main, "内部消息"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Sorted, so that comparisons do not depend on the order in which the database returns the
    // rows. Rows count from 1.
    texts listed(uo_message& p) {
        texts out;
        for (long r = 1; r <= p.dw_1.row_count(); ++r) out.push_back(p.dw_1.get_item(r, "bh").string_or(""));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Null until open_page has passed it to open_from_menu; ui::close(*main) is valid only after
    // that.
    w_tavro_main* main = nullptr;
};

TEST_P(page, opens_empty_with_add_and_modify_greyed_for_everyone) {
    // The rights string is empty here, so it is the user status alone that gets the list bound to
    // sqlca.
    auto& p = open_page("", "超级用户");
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_TRUE(p.dw_1.read_only());
    EXPECT_EQ(p.dw_1.transaction(), &sqlca);
    for (const ui::picture* pic : {&p.p_add, &p.p_modify, &p.p_delete}) EXPECT_FALSE(pic->enabled());
    EXPECT_EQ(p.p_add.picture_name(), "add4.gif");
    EXPECT_EQ(p.p_modify.picture_name(), "modify4.gif");
    EXPECT_EQ(p.ddlb_1.text(), "全部");
    EXPECT_EQ(p.ddlb_2.text(), "全部");
    EXPECT_FALSE(p.ole_1.visible());
}

TEST_P(page, without_the_view_right_it_says_so_once_and_stays_unbound) {
    // Expected before the page opens, because the message comes up during the opening or the yield
    // after it.
    ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件");
    auto& p = open_page("G3");
    ui::yield();
    EXPECT_EQ(p.dw_1.transaction(), nullptr);
    EXPECT_EQ(p.iw_syntax, "");
    EXPECT_EQ(p.p_add.picture_name(), "add4.gif");
}

TEST_P(page, the_delete_right_decides_picture_key_and_menu) {
    // The two rights strings differ only in the minus sign, which grants deleting.
    for (const char* module : {"U1", "U1-"}) {
        SCOPED_TRACE(module);
        const bool may = std::string(module) == "U1-";
        auto& p = open_page(module);
        ui.click(p.cb_query);
        ASSERT_EQ(p.dw_1.row_count(), 5);
        // Makes row 1 current, so that the rights alone decide whether the picture is enabled.
        ui.click_cell(p.dw_1, 1, "zt");
        EXPECT_EQ(p.p_delete.enabled(), may);
        EXPECT_EQ(p.p_delete.picture_name(), may ? "delete1.gif" : "delete4.gif");
        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 1, "zt");
        const auto& menu = ui.popups().back();
        EXPECT_EQ(menu.entry("m_delete")->enabled, may);
        for (const char* hidden : {"m_add", "m_copy", "m_modify", "m_replace", "m_see"})
            EXPECT_FALSE(menu.entry(hidden)->visible) << hidden;
        // The question is expected only with the right. Answer 2 declines it, so all five copies
        // are still there at the end of either pass.
        if (may) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        ui.press_key(ui::key::del);
        // Raised directly, without the right, it does nothing either.
        if (may) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        p.trigger_event("ue_delete");
        EXPECT_EQ(count("sys_message"), 5);
        ui::close(*main);
    }
    // Without a current row the menu's delete is greyed for the super user too.
    auto& p = open_page("", "超级用户");
    ui.expect_popup("");
    // Row 0 stands for a click outside the rows.
    ui.right_click_cell(p.dw_1, 0, "zt");
    EXPECT_FALSE(ui.popups().back().entry("m_delete")->enabled);
}

TEST_P(page, deletes_exactly_the_selected_copies) {
    auto& p = open_page("U1-");
    ui.click(p.cb_query);
    // Finds a copy by its exact key, blanks included, since its row number depends on the
    // database's order.
    auto row_of = [&](const char* bh) {
        return p.dw_1.find([bh](const rt::dw::row_view& r) { return r.get("bh") == rt::value(bh); }, 1,
                           p.dw_1.row_count());
    };
    ui.click_cell(p.dw_1, row_of("M1"), "zt");
    // The first click selects M1 alone; with Control held the next two add to the selection
    // instead of replacing it.
    ui.hold_key(ui::key::control);
    ui.click_cell(p.dw_1, row_of("M2R"), "zt");
    ui.click_cell(p.dw_1, row_of("M3  "), "zt");
    ui.release_key(ui::key::control);
    ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
    ui.click(p.p_delete);
    // M1R outlives M1 and M2 outlives M2R: deleting one copy leaves its counterpart alone. The
    // list and the table are checked separately.
    EXPECT_EQ(listed(p), (texts{"M1R", "M2"}));
    EXPECT_EQ(copies("bh"), (texts{"M1R", "M2"}));
    // A current row but nothing selected: asked, and nothing goes.
    p.dw_1.select_row(0, false);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    p.trigger_event("ue_delete");
    EXPECT_EQ(count("sys_message"), 2);
}

TEST_P(page, a_failed_delete_is_rolled_back_and_the_list_read_again) {
    auto& p = open_page("U1-");
    ui.type(p.sle_6, "lisi");
    ui.click(p.cb_query);
    ASSERT_EQ(p.dw_1.row_count(), 5);
    // Makes the database refuse any delete from sys_message, so the failure comes from the update
    // itself, after the user has confirmed.
    trigger("keep_messages", "BEFORE DELETE", "sys_message", "RAISE");
    ui.click_cell(p.dw_1, 2, "zt");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.expect_message("沟通信息数据更新失败!!!");
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("sys_message"), 5);
    // The list shows what the last query found, with nothing left to delete.
    EXPECT_EQ(p.dw_1.row_count(), 5);
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
    // With the trigger gone, one more delete must take the count from 5 to 4. Had the refused row
    // stayed in the delete buffer, it would go along and leave 3.
    drop("keep_messages", "sys_message");
    ui.click_cell(p.dw_1, 1, "zt");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("sys_message"), 4);
}

TEST_P(page, shortcut_keys_raise_their_events_under_their_rights) {
    for (const char* module : {"U1", "U1+U1*"}) {
        SCOPED_TRACE(module);
        auto& p = open_page(module);
        texts raised;
        // Each handler notes its event name in raised, so the comparison below checks the order as
        // well as the set. The name e is captured by value because it changes with each turn of
        // the loop.
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_changeprice", "ue_replace", "ue_filter",
                              "ue_goto", "ue_print"})
            p.on(e, [&raised, e] { raised.push_back(e); });
        ui.hold_key(ui::key::control);
        // A and C are down together for a single ue_key, which must raise both ue_add and ue_copy:
        // one key found does not end the check for the others.
        for (char letter : {'A', 'C'}) ui.hold_key(ui::key::letter(letter));
        p.trigger_event("ue_key");
        for (char letter : {'A', 'C'}) ui.release_key(ui::key::letter(letter));
        // Each letter is released before the next is held, so every ue_key sees one letter and
        // raises its event once.
        for (char letter : {'M', 'O', 'H', 'F', 'G', 'P'}) {
            ui.hold_key(ui::key::letter(letter));
            p.trigger_event("ue_key");
            ui.release_key(ui::key::letter(letter));
        }
        ui.release_key(ui::key::control);
        if (std::string(module) == "U1")
            EXPECT_EQ(raised, (texts{"ue_filter", "ue_goto", "ue_print"}));
        else
            EXPECT_EQ(raised, (texts{"ue_add", "ue_copy", "ue_modify", "ue_changeprice", "ue_replace",
                                     "ue_filter", "ue_goto", "ue_print"}));
        ui::close(*main);
    }
}

TEST_P(page, the_file_menu_hides_the_transfer_items_below_its_picture) {
    auto& p = open_page("U1");
    ui.expect_popup("");
    ui.click(p.p_files);
    const auto& menu = ui.popups().back();
    for (const char* hidden : {"m_import", "m_output", "m_drsp", "m_dcsp"})
        EXPECT_FALSE(menu.entry(hidden)->visible) << hidden;
    EXPECT_TRUE(menu.entry("m_print")->visible);
    // The picture's position is relative to the page, so the page's own y is added; the menu opens
    // 16 units below the picture's lower edge.
    EXPECT_EQ(menu.y, p.y() + p.p_files.y() + p.p_files.height() + 16);
}

TEST_P(page, a_double_click_on_a_row_views_its_copy) {
    auto& p = open_page("U1");
    ui.type(p.sle_6, "lisi");
    ui.click(p.cb_query);
    std::string viewed;
    // Runs while the window is open, so it must read iw_bh before closing it.
    ui.on_modal("w_message_display", [&](ui::window& w) {
        viewed = dynamic_cast<w_message_display&>(w).iw_bh;
        ui::close(w);
    });
    const long m3 =
        p.dw_1.find([](const rt::dw::row_view& r) { return r.get("bh") == rt::value("M3  "); }, 1, 5);
    ui.click_cell(p.dw_1, m3, "zt");
    ui.double_click_cell(p.dw_1, m3, "zt");
    EXPECT_EQ(viewed, "M3");  // without the trailing blanks
    // Emptied so that a window wrongly opened by the double click on row 0 would show up as a key.
    viewed.clear();
    ui.double_click_cell(p.dw_1, 0, "zt");
    EXPECT_EQ(viewed, "");
}

TEST_P(page, the_date_buttons_fill_their_boxes_from_the_calendar) {
    auto& p = open_page("U1");
    struct row {
        ui::picture_button* pb;
        ui::single_line_edit* box;
        const char* obj;
    };
    // All four buttons share the one calendar ole_1; is_obj records which of them opened it and so
    // which box receives the date. The third and fourth fill sle_7 and sle_8.
    for (const row& r : {row{&p.pb_1, &p.sle_1, "1"}, row{&p.pb_2, &p.sle_2, "2"},
                         row{&p.pb_3, &p.sle_7, "3"}, row{&p.pb_4, &p.sle_8, "4"}}) {
        ui.click(*r.pb);
        EXPECT_TRUE(p.ole_1.visible());
        // Holds on later turns too, although the turn before picked a day in 2024: the calendar
        // goes back to today at each opening.
        EXPECT_EQ(p.ole_1.value(), rt::today());
        EXPECT_EQ(p.is_obj, r.obj);
        // A leap day with a one-digit month: 2024, 2, 29 must become 20240229, the month padded to
        // two digits.
        ui.click_calendar(p.ole_1, {2024, 2, 29});
        EXPECT_FALSE(p.ole_1.visible());
        EXPECT_EQ(r.box->text(), "20240229");
    }
}

TEST_P(page, lays_itself_out_for_its_width_and_height) {
    auto& p = open_page("U1");
    p.set_size(3000, 1500);
    // Called by name after the new size is set, since the layout is worked out from the page's
    // current width and height.
    p.call_function("of_resize");
    for (const ui::control* c :
         std::vector<const ui::control*>{&p.uo_1, &p.uo_2, &p.uo_5, &p.dw_1, &p.dw_bar})
        EXPECT_EQ(c->width(), 3000);
    // The rules' lines across the whole width, not only the rule objects.
    for (const uo_hline* rule : {&p.uo_1, &p.uo_2, &p.uo_5}) EXPECT_EQ(rule->ln_2.end_x(), 3000);
    // The list reaches exactly to the page's bottom edge.
    EXPECT_EQ(p.dw_1.y() + p.dw_1.height(), 1500);
    EXPECT_EQ(p.cb_query.x(), 3072);
}

// The suite is parameterised by database engine, and these page tests run on SQLite alone.
INSTANTIATE_TEST_SUITE_P(sqlite, page, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace message_test
