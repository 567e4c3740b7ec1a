// The warehouse transfer window as the user works it: opening in each mode,
// the close question, the header fields and the calendar, goods lines typed
// by goods number or barcode, the size pane, the scan box, deleting lines
// and printing. The save itself: tbdj_save_test.cpp.
#include "runtime/core/clock.hpp"
#include "tests/remove/warehouse/cktb_fixture.hpp"

namespace cktb {
namespace {

using ui::icon;

class w_cktb_add_test : public cktb_fixture {};

TEST_F(w_cktb_add_test, add_starts_a_blank_transfer_of_this_store_today_by_the_user) {
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    for (const char* mode : {"add", "copy"}) {
        SCOPED_TRACE(mode);
        list->dw_1.set_row(2);
        run(mode, [&](w_cktb_add& w) {
            EXPECT_EQ(w.title(), "调拔单据\"添加\"");
            EXPECT_EQ(w.iw_stat, mode);
            EXPECT_EQ(w.iw_dw, &list->dw_1);
            ASSERT_EQ(w.dw_1.row_count(), 1);
            EXPECT_EQ(w.dw_1.get_item(1, "ckc"), value("001"));
            EXPECT_EQ(w.dw_1.get_item(1, "tbrq"), value("20260309"));
            EXPECT_EQ(w.dw_1.get_item(1, "dcr"), value("张三"));
            EXPECT_TRUE(w.dw_1.get_item(1, "rkc").is_null());
            EXPECT_EQ(w.dw_2.row_count(), 0);
            EXPECT_EQ(w.dw_3.row_count(), 0);
            for (const ui::command_button* b : {&w.cb_modify, &w.cb_delete, &w.cb_reset})
                EXPECT_FALSE(b->enabled());
            EXPECT_TRUE(w.dw_1.has_focus());
            EXPECT_TRUE(w.dw_3.read_only());
            EXPECT_FALSE(w.ole_1.visible());
            // The header lists are filled: the store names show for the codes.
            EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("ckc")), "岚川服饰一店");
            EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("tbrq")), "2026-03-09");
        });
    }
}

TEST_F(w_cktb_add_test, see_shows_a_saved_transfer_read_only) {
    list->dw_1.set_row(1);
    run("see", [&](w_cktb_add& w) {
        EXPECT_EQ(w.title(), "调拔单据\"查看\"");
        EXPECT_EQ(w.iw_tbbh, "00000101000001");
        EXPECT_EQ(w.dw_1.get_item(1, "rkc"), value("002"));
        EXPECT_EQ(column(w.dw_2, "barcode"), (std::vector<std::string>{"6901001", "6901002"}));
        EXPECT_TRUE(w.dw_1.read_only());
        EXPECT_TRUE(w.dw_2.read_only());
        for (const ui::control* c :
             std::vector<const ui::control*>{&w.cb_add, &w.cb_insert, &w.cb_modify, &w.cb_delete, &w.cb_reset,
                                             &w.pb_1, &w.pb_2, &w.st_1, &w.sle_1})
            EXPECT_FALSE(c->visible()) << c->name();
        EXPECT_EQ(w.dw_2.width(), 2633);
        EXPECT_EQ(w.dw_3.width(), 2633);
        EXPECT_EQ((std::vector<int>{w.cb_print.x(), w.cb_print.y(), w.cb_print.width(), w.cb_print.height()}),
                  (std::vector<int>{37, 1664, 375, 100}));
        // The first line is current and highlighted; the pane shows its two
        // colours under the goods' four size names.
        EXPECT_TRUE(w.dw_2.is_selected(1));
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(w.dw_3.header_text("xh02_t"), "M");
        EXPECT_TRUE(w.dw_3.definition().column("xh04")->visible);
        EXPECT_FALSE(w.dw_3.definition().column("xh05")->visible);
        ui.click_cell(w.dw_2, 2, "sphh");
        EXPECT_FALSE(w.dw_2.is_selected(1));
        EXPECT_TRUE(w.dw_2.is_selected(2));
        EXPECT_EQ(column(w.dw_3, "color"), std::vector<std::string>{"蓝色"});
        EXPECT_EQ(w.dw_3.header_text("xh05_t"), "32");
        // OK closes at once, without a question.
        ui.click(w.cb_yes);
        EXPECT_FALSE(w.is_open());
    });
    // A number given as text wins over the list's current row.
    run(
        "see",
        [&](w_cktb_add& w) { EXPECT_EQ(column(w.dw_2, "barcode"), std::vector<std::string>{"6901004"}); },
        "00000101000002");
    // A transfer deleted meanwhile: empty panes, no message; another mode: no row.
    run(
        "see", [&](w_cktb_add& w) { EXPECT_EQ(w.dw_1.row_count(), 0); }, "gone");
    run("modify", [&](w_cktb_add& w) {
        EXPECT_EQ(w.title(), "调拔单据");
        EXPECT_EQ(w.dw_1.row_count(), 0);
    });
}

TEST_F(w_cktb_add_test, closing_asks_before_dropping_a_new_transfer) {
    // A new transfer as it opened (its defaults alone) closes without asking.
    run("add", [&](w_cktb_add& w) {
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    // Once changed: No closes without saving; Cancel keeps the window. Esc
    // asks the same (Cancel stays with the typing); a click on 取消 never asks.
    run("add", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "bz", "换季");
        ui.expect_message("数据已被改变，是否要保存???")
            .title("岚川软件")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no_cancel)
            .default_button(3)
            .answer(3);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        ui.expect_message("数据已被改变，是否要保存???").answer(2);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    run("add", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "bz", "换季");
        ui.expect_message("数据已被改变，是否要保存???").answer(3);
        ui.press_key(ui::key::escape);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(1, "bz").string_or(""), "换季");
        ui.expect_message("数据已被改变，是否要保存???").answer(2);
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    });
    run("add", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "bz", "换季");
        ui.click(w.cb_cancel);
        EXPECT_FALSE(w.is_open());
    });
    // Yes with the receiving store missing: the check's message, the window
    // stays with the cursor on the receiving store.
    run("add", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "bz", "换季");
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("接收店铺不能为空，请重新输入!!!").icon(icon::exclamation);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_column_name(), "rkc");
        EXPECT_TRUE(w.dw_1.has_focus());
    });
    // A saved transfer in "see" closes without a question.
    run("see", [&](w_cktb_add& w) {
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), 2);
}

TEST_F(w_cktb_add_test, yes_saves_a_complete_transfer_refreshes_the_list_and_closes) {
    list->focus_rows.clear();
    run("add", [&](w_cktb_add& w) {
        enter_transfer(w, {"6901004"});
        ui.type_cell(w.dw_2, 1, "tbsl", "1");
        ui.press_key(ui::key::tab);
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), 3);
    ASSERT_EQ(list->dw_1.row_count(), 3);
    EXPECT_EQ(list->dw_1.get_row(), 3);
    ASSERT_FALSE(list->focus_rows.empty());
    EXPECT_EQ(list->focus_rows.back(), 3);
}

TEST_F(w_cktb_add_test, copy_saves_once_and_closes) {
    list->dw_1.set_row(1);
    run("copy", [&](w_cktb_add& w) {
        enter_transfer(w, {"6901004"});
        ui.type_cell(w.dw_2, 1, "tbsl", "1");
        ui.click(w.cb_yes);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), 3);
    EXPECT_EQ(list->dw_1.get_row(), 3);
}

TEST_F(w_cktb_add_test, header_stores_are_found_by_code_or_name) {
    run("add", [&](w_cktb_add& w) {
        const int rkc = w.dw_1.column_index("rkc");
        // A name of the list gives its code; blanks around a code stay.
        ui.type_cell(w.dw_1, 1, "rkc", "岚川服饰二店");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "rkc"), value("002"));
        ui.type_cell(w.dw_1, 1, "rkc", " 000 ");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "rkc"), value(" 000 "));
        // The sending store is left out of the receiving store's list.
        ui.expect_message("对不起，没有找到此店号，请重新输入或选择!!!").title("岚川软件");
        ui.type_cell(w.dw_1, 1, "rkc", "001");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "rkc"), value(""));
        EXPECT_NE(w.dw_1.get_column_name(), "rkc");  // the focus moved on
        EXPECT_EQ(w.dw_1.get_child("rkc")->row_count(), 2);
        EXPECT_EQ(w.dw_1.get_child("ckc")->row_count(), 3);
        // Unknown text empties the field; blanks alone are taken silently.
        ui.expect_message("对不起，没有找到此店号，请重新输入或选择!!!");
        ui.type_cell(w.dw_1, 1, "ckc", "不存在");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "ckc"), value(""));
        ui.type_cell(w.dw_1, 1, "ckc", "  ");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "ckc"), value("  "));
        (void)rkc;
    });
}

TEST_F(w_cktb_add_test, the_calendar_writes_the_field_of_the_last_date_button) {
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    run("add", [&](w_cktb_add& w) {
        ui.click(w.pb_1);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.y(), 172);
        EXPECT_EQ(w.ole_1.value(), (rt::date{2026, 3, 9}));
        ui.click(w.pb_2);
        EXPECT_EQ(w.ole_1.y(), 288);
        ui.click_calendar(w.ole_1, {2026, 3, 12});
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.dw_1.get_item(1, "jsrq"), value("20260312"));
        EXPECT_EQ(w.dw_1.get_item(1, "tbrq"), value("20260309"));
        // A click on the header or the window hides it and writes nothing.
        ui.click(w.pb_1);
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_1);
        ui.click_window(w);
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.dw_1.get_item(1, "tbrq"), value("20260309"));
    });
}

TEST_F(w_cktb_add_test, enter_moves_through_the_header_and_saves_from_the_remark) {
    run("add", [&](w_cktb_add& w) {
        ui.click_cell(w.dw_1, 1, "ckc");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_1.get_column_name(), "tbrq");
        ui.click_cell(w.dw_1, 1, "bz");
        ui.expect_message("接收店铺不能为空，请重新输入!!!");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_1.get_column_name(), "rkc");
    });
}

TEST_F(w_cktb_add_test, line_buttons_need_a_sending_store_and_insert_before_the_current_line) {
    run("add", [&](w_cktb_add& w) {
        ui.click(w.cb_insert);
        ui.click(w.cb_add);
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_2.row_count(), 3);
        EXPECT_EQ(w.dw_2.get_row(), 3);
        EXPECT_EQ(w.dw_2.get_column_name(), "barcode");
        EXPECT_TRUE(w.dw_2.has_focus());
        EXPECT_TRUE(w.cb_delete.enabled());
        w.dw_2.set_item(2, "bz", "second");
        w.dw_2.set_row(2);
        ui.click(w.cb_insert);
        EXPECT_EQ(w.dw_2.row_count(), 4);
        EXPECT_EQ(w.dw_2.get_row(), 2);
        EXPECT_EQ(w.dw_2.get_item(3, "bz"), value("second"));
        w.dw_1.set_item(1, "ckc", "");
        ui.expect_message("请先选择出库仓!!!");
        ui.click(w.cb_insert);
        ui.expect_message("请先选择调出店铺!!!");
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_2.row_count(), 4);
        EXPECT_EQ(w.dw_1.get_column_name(), "ckc");
        EXPECT_TRUE(w.dw_1.has_focus());
    });
}

}  // namespace
}  // namespace cktb
