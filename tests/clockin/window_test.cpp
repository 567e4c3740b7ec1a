// The sign-in window: its opening and clock, the shift chooser and its check,
// the kind buttons and the keys, the card reader and the list, on both
// engines.
#include <fstream>

#include "tests/clockin/clock_site.hpp"
#include "tests/services/pty_fixture.hpp"

namespace {

namespace ui = rt::ui;
using strings = std::vector<std::string>;

class sign_in_window : public clock_site {
  protected:
    // The shift names the chooser's drop-down offers now.
    strings offered() {
        strings out;
        rt::dw::datastore* list = w->dw_3.get_child("bcname");
        for (long r = 1; list && r <= list->row_count(); ++r)
            out.push_back(list->get_item(r, "bcname").string_or(""));
        return out;
    }
    void expect_shift_error() { ui.expect_message("班次输入错误，请重新输入!!!").title("岚川软件"); }
};

TEST_P(sign_in_window, opens_hidden_and_shows_itself_at_the_first_tick_of_its_clock) {
    exec(
        "INSERT INTO yg_kqgl (bh, ygbh, name, kqrq, bc, sbsj, sxb, pos) "
        "VALUES ('022603020001', '003', '李四', '20260302', '早班', '083500', 1, '02')");
    ui::open("w_clockin");
    w = ui::find_window<w_clockin>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->visible());
    EXPECT_EQ(w->title(), "上下班刷卡[按ESC关闭]");
    EXPECT_EQ(w->st_date.text(), "2026年03月02号 08:40:00");
    EXPECT_EQ(w->st_ckdm.text(), "001");
    EXPECT_EQ(w->st_pos.text(), "01");
    EXPECT_EQ(w->dw_3.get_item(1, "bcname").string_or("?"), "");
    EXPECT_TRUE(w->rb_5.checked());
    // Today's rows of every computer and store; the number is not shown.
    EXPECT_EQ(w->dw_1.row_count(), 1);
    EXPECT_FALSE(w->dw_1.definition().columns[0].visible);

    at("2026-03-02 08:40:01");
    ui.advance_time(999);
    EXPECT_FALSE(w->visible());
    ui.advance_time(1);
    EXPECT_TRUE(w->visible());
    EXPECT_EQ(w->st_date.text(), "2026年03月02号 08:40:01");
    EXPECT_TRUE(w->dw_3.has_focus());
    at("2026-03-02 08:41:30");
    ui.advance_time(1000);
    EXPECT_EQ(w->st_date.text(), "2026年03月02号 08:41:30");
}

TEST_P(sign_in_window, closes_before_it_shows_when_the_store_has_no_shift) {
    gs_ckdm = "003";
    ui.expect_message("请设置好考勤时间!!!").title("岚川软件");
    ui::open("w_clockin");
    EXPECT_EQ(ui::find_window("w_clockin"), nullptr);
    ASSERT_FALSE(ui.windows_shown().empty());
    EXPECT_FALSE(ui.windows_shown().back().was_visible);
}

// The drop-down offers this store's shifts only, narrowed to the text typed;
// a name that is no shift is refused when the swipe field takes the focus.
TEST_P(sign_in_window, offers_this_stores_shifts_and_refuses_any_other_name) {
    open_window();
    EXPECT_EQ(offered(), (strings{"早班", "晚班", "全天班", "通宵班"}));
    ui.type_cell(w->dw_3, 1, "bcname", "早");
    EXPECT_EQ(offered(), strings{"早班"});  // not store 002's 早班
    ui.press_key(ui::key::back);
    EXPECT_EQ(offered(), (strings{"早班", "晚班", "全天班", "通宵班"}));
    ui.type(w->dw_3, "班");
    EXPECT_EQ(offered(), (strings{"早班", "晚班", "全天班", "通宵班"}));

    ui.type_cell(w->dw_3, 1, "bcname", "夜班");
    EXPECT_TRUE(offered().empty());
    expect_shift_error();
    ui.press_key(ui::key::tab);
    ui.verify();
    EXPECT_EQ(w->st_time.text(), "");
    EXPECT_EQ(w->dw_3.get_item(1, "bcname").string_or("?"), "");
    EXPECT_TRUE(w->dw_3.has_focus());
    EXPECT_EQ(offered(), (strings{"早班", "晚班", "全天班", "通宵班"}));

    choose("全天班");
    EXPECT_EQ(w->st_time.text(), "09:00 至 18:00");
    EXPECT_TRUE(w->sle_1.has_focus());
    EXPECT_EQ(w->dw_3.get_item(1, "bcname").string_or("?"), "全天班");
}

// F10 and F11 choose the kind where the focus is; a click on a kind moves
// the focus to the swipe field, which checks the shift.
TEST_P(sign_in_window, chooses_the_staff_kind_by_key_and_by_click) {
    open_window();
    ui.press_key(ui::key::f(11));
    EXPECT_TRUE(w->rb_6.checked());
    EXPECT_FALSE(w->rb_5.checked());
    EXPECT_TRUE(w->dw_3.has_focus());
    ui.press_key(ui::key::f(10));
    EXPECT_TRUE(w->rb_5.checked());

    expect_shift_error();  // no shift chosen yet
    ui.click(w->rb_6);
    ui.verify();
    EXPECT_TRUE(w->rb_6.checked());
    EXPECT_TRUE(w->dw_3.has_focus());

    choose("早班");
    ui.click(w->rb_5);
    EXPECT_TRUE(w->rb_5.checked());
    EXPECT_TRUE(w->sle_1.has_focus());
}

// F12, or Ctrl+Z, reads a card into the swipe field, and the number is taken
// at once, whole.
TEST_P(sign_in_window, takes_a_card_at_once) {
    make_folder("clockin-card");
    gs_path = folder;
    pty_port port;
    ASSERT_TRUE(port.ok());
    std::ofstream(folder + "/tavrel.ini") << "[HCE]\nCOM3=" << port.device() << "\n";
    exec("UPDATE sys_option SET xm02 = 'COM3' WHERE name = '启用HCE磁卡读写设备'");  // the demo's is off
    exec("INSERT INTO yg_ygxx (ygbh, name, ckdm, char1) VALUES ('12', '十二', '001', '正式')");
    exec("INSERT INTO yg_ygxx (ygbh, name, ckdm, char1) VALUES ('123', '一二三', '001', '正式')");
    open_window();
    choose("全天班");

    at("2026-03-02 08:40:00.250000");  // the line shows whole seconds
    ASSERT_TRUE(port.send(";12?\r\n"));
    ui.press_key(ui::key::f(12));
    EXPECT_EQ(rows("SELECT ygbh FROM yg_kqgl"), strings{"12"});
    EXPECT_EQ(w->st_status.text(), "十二 您的上班时间是:08:40:00");
    EXPECT_EQ(w->sle_1.text(), "");

    ASSERT_TRUE(port.send(";001?\r\n"));
    ui.click_cell(w->dw_1, 1, "name");  // wherever the focus is
    ui.press_key(ui::key::letter('Z'), ui::keyflag::control);
    EXPECT_EQ(rows("SELECT ygbh FROM yg_kqgl ORDER BY bh"), (strings{"12", "001"}));

    exec("DELETE FROM sys_option WHERE name = '启用HCE磁卡读写设备'");
    ui.expect_message("请在后台系统维护中,设置端口号!!!").title("提示：");
    w->sle_1.set_text("00");
    ui.press_key(ui::key::f(12));
    EXPECT_EQ(w->sle_1.text(), "");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM yg_kqgl"), strings{"2"});
}

TEST_P(sign_in_window, highlights_the_current_row_of_the_list) {
    open_window();
    choose("早班");
    swipe("001");
    swipe("002");
    ASSERT_EQ(w->dw_1.row_count(), 2);
    ui.click_cell(w->dw_1, 2, "name");
    EXPECT_TRUE(w->dw_1.is_selected(2));
    EXPECT_FALSE(w->dw_1.is_selected(1));
    ui.click_cell(w->dw_1, 1, "name");
    EXPECT_TRUE(w->dw_1.is_selected(1));
    EXPECT_FALSE(w->dw_1.is_selected(2));
}

TEST_P(sign_in_window, closes_on_esc) {
    open_window();
    ui.press_key(ui::key::escape);
    EXPECT_EQ(ui::find_window("w_clockin"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(engines, sign_in_window,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
