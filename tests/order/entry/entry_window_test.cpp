// The purchase order window in its modes: what "add" and "copy" start with,
// a stored order in "modify" (and one deleted meanwhile), the read-only
// "see", the line events, and the close question's answers.
#include "tests/order/entry/entry_fixture.hpp"

namespace order_entry {
namespace {

class entry_window_test : public entry_fixture {};

TEST_F(entry_window_test, add_and_copy_start_an_empty_order_of_this_store) {
    for (const char* mode : {"add", "copy"}) {
        list_on(second_order);
        run(mode, [&](w_order_add& w) {
            EXPECT_EQ(w.title(), "采购单\"添加\"");
            ASSERT_EQ(w.dw_1.row_count(), 1);
            // The next number of this store and computer, after the demo's two.
            EXPECT_EQ(w.dw_1.get_item(1, "ddbh"), value("00000101000003"));
            EXPECT_EQ(w.dw_1.get_item(1, "ckdm"), value("001"));
            EXPECT_EQ(w.dw_1.get_item(1, "riqi"), value(rt::today().yyyymmdd()));
            EXPECT_EQ(w.dw_1.get_item(1, "jsr"), value("张三"));
            EXPECT_EQ(w.dw_1.get_item(1, "czy"), value("张三"));
            EXPECT_TRUE(w.dw_1.get_item(1, "cjdm").is_null());
            EXPECT_EQ(w.dw_1.get_column_name(), "ddmc");
            EXPECT_TRUE(w.dw_1.has_focus());
            EXPECT_EQ(w.dw_2.row_count(), 0);
            EXPECT_EQ(w.dw_3.row_count(), 0);
            for (auto* b : {&w.cb_modify, &w.cb_delete, &w.cb_clean, &w.cb_excel}) EXPECT_FALSE(b->enabled());
            // The store and supplier fields show names for their codes.
            EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("ckdm")), "岚川服饰一店");
            // A fresh order as it opened closes without asking; once
            // something is typed, closing asks and No closes unsaved.
            EXPECT_EQ(w.trigger_event("closequery"), 0L);
            ui.type_cell(w.dw_1, 1, "ddmc", "秋季补货");
            ui.expect_message("数据已被改变，是否要保存???")
                .title("岚川软件")
                .icon(ui::icon::question)
                .buttons(ui::button_set::yes_no_cancel)
                .default_button(3)
                .answer(2);
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        });
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_dingdan"), 3);
}

TEST_F(entry_window_test, modify_shows_the_lists_order_with_its_number_locked) {
    list_on(first_order);
    run("modify", [&](w_order_add& w) {
        EXPECT_EQ(w.title(), "采购单\"修改\"");
        EXPECT_EQ(w.dw_1.get_item(1, "ddmc"), value("春季T恤补货"));
        EXPECT_EQ(column(w.dw_2, "sphh"), (std::vector<std::string>{"TX1001", "WJ4001"}));
        // The pane shows the first line's colours under its size names.
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(w.dw_3.header_text("xh02_t"), "M");
        EXPECT_TRUE(w.cb_delete.enabled());
        EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index("ddbh")));
        ui.click_cell(w.dw_1, 1, "ddbh");
        EXPECT_EQ(w.dw_1.type_text("X"), -1);
        // Nothing changed: the close box closes without a question.
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
}

TEST_F(entry_window_test, modify_of_an_order_deleted_meanwhile_tells_and_closes) {
    list_on(second_order);
    ASSERT_EQ(other().execute("DELETE FROM dd_dingdan WHERE ddbh = ?", {second_order}), 0);
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!").title("岚川软件");
    bool ran = false;
    ui.on_modal("w_order_add", [&](ui::window& w) {
        ran = true;
        EXPECT_FALSE(w.is_open());
    });
    gs_parm = "modify";
    ui::open_with_parm("w_order_add", &list->dw_1);
    EXPECT_FALSE(ran && ui::find_window<w_order_add>());
}

TEST_F(entry_window_test, see_is_read_only_and_ok_only_closes) {
    list_on(second_order);
    // The number given as text wins over the list's row.
    const bool open_after = run(
        "see",
        [&](w_order_add& w) {
            EXPECT_EQ(w.title(), "采购单\"查看\"");
            EXPECT_EQ(column(w.dw_2, "sphh"), (std::vector<std::string>{"TX1001", "WJ4001"}));
            for (auto* dw : {&w.dw_1, &w.dw_2, &w.dw_3}) EXPECT_TRUE(dw->read_only());
            EXPECT_EQ(w.dw_2.width(), 2551);
            EXPECT_EQ(w.dw_2.definition().column("bz")->box.width, 770);
            for (ui::control* c :
                 std::initializer_list<ui::control*>{&w.cb_add, &w.cb_insert, &w.cb_modify, &w.cb_delete,
                                                     &w.cb_clean, &w.pb_1, &w.pb_2, &w.st_2, &w.sle_1})
                EXPECT_FALSE(c->visible()) << c->name();
            EXPECT_TRUE(w.dw_2.is_selected(1));
            // The grid offers no menu and no size dialog.
            ui.right_click_cell(w.dw_2, 1, "amount");
            ui.double_click_cell(w.dw_2, 1, "amount");
            EXPECT_TRUE(ui.popups().empty());
            w.dw_1.set_item(1, "ddmc", "");
            ui.click(w.pb_ok);
            EXPECT_FALSE(w.is_open());
        },
        first_order);
    EXPECT_FALSE(open_after);
    EXPECT_EQ(query("SELECT ddmc FROM dd_dingdan WHERE ddbh = ?", {first_order}), value("春季T恤补货"));
    // Opened with the list alone, the list's row decides.
    run("see",
        [&](w_order_add& w) { EXPECT_EQ(column(w.dw_2, "sphh"), (std::vector<std::string>{"NZ2001"})); });
}

TEST_F(entry_window_test, line_events_and_cancel) {
    run("add", [&](w_order_add& w) {
        // Deleting while the buttons are disabled does nothing.
        w.trigger_event("ue_delrow");
        w.trigger_event("ue_delall");
        EXPECT_EQ(w.dw_2.row_count(), 0);
        w.trigger_event("ue_insertrow");
        EXPECT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_TRUE(w.dw_2.has_focus());
        EXPECT_TRUE(w.cb_delete.enabled());
        w.dw_2.set_item(1, "bz", "第一行");
        w.trigger_event("ue_insertrow");
        EXPECT_EQ(column(w.dw_2, "bz"), (std::vector<std::string>{"<null>", "第一行"}));
        EXPECT_EQ(w.dw_2.get_row(), 1);
        w.trigger_event("ue_addrow");
        EXPECT_EQ(w.dw_2.get_row(), 3);
        w.trigger_event("ue_delrow");
        EXPECT_EQ(w.dw_2.row_count(), 2);
        w.trigger_event("ue_delall");
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_FALSE(w.cb_clean.enabled());
        // Cancel leaves without a question and without saving.
        w.dw_1.set_item(1, "ddmc", "不存");
        ui.click(w.pb_cancel);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_dingdan"), 3);
}

TEST_F(entry_window_test, the_road_from_the_menu_to_a_saved_order_and_back) {
    // The main window's menu item opens a new order.
    bool opened = false;
    ui.on_modal("w_order_add", [&](ui::window& win) {
        auto& w = dynamic_cast<w_order_add&>(win);
        opened = true;
        EXPECT_EQ(w.title(), "采购单\"添加\"");
        ui.type_cell(w.dw_1, 1, "ddmc", "秋季补货");
        ui.choose(w.dw_1, 1, "cjdm", "广州云裳服饰有限公司");
        w.dw_1.set_item(1, "yqdhr", "20991001");
        size_dialog_enters({{"蓝色", {0, 2, 2}}});
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 1, "barcode", "6901002");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(w.dw_2.get_column_name(), "name");
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(4));
        ui.click(w.pb_ok);
        EXPECT_EQ(w.dw_1.get_item(1, "ddbh"), value("00000101000004"));
        ui.click(w.pb_cancel);
    });
    w_tavro_main* main = nullptr;
    store_site::open_from_menu(ui, main, "采购单录入");
    EXPECT_TRUE(opened);
    EXPECT_EQ(count("SELECT amount FROM dd_dingdan WHERE ddbh = '00000101000003' AND cjdm = 'G002'"), 4);

    // Reopened to change it: its line and sizes are there.
    list->dw_1.retrieve();
    list_on("00000101000003");
    run("modify", [&](w_order_add& w) {
        EXPECT_EQ(column(w.dw_2, "sphh"), (std::vector<std::string>{"NZ2001"}));
        EXPECT_EQ(w.dw_3.get_item(1, "xh03"), value(2));
        EXPECT_EQ(w.dw_3.header_text("xh03_t"), "30");
        ui.type_cell(w.dw_2, 1, "amount", "6");
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(count("SELECT amount FROM dd_dingdan WHERE ddbh = '00000101000003'"), 6);
}

}  // namespace
}  // namespace order_entry
