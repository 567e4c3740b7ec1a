// The goods line grid of the purchase order window: goods entered by number
// or barcode (the lookup, the size dialog of sized goods, a goods another
// line holds), the goods lists narrowing while typing, the quantity and the
// order's total, the keys, the pop-up menu and the double-click.
#include "tests/order/entry/entry_fixture.hpp"

namespace order_entry {
namespace {

class entry_grid_test : public entry_fixture {};

TEST_F(entry_grid_test, a_goods_number_fills_the_line_and_sized_goods_open_the_size_dialog) {
    run("add", [&](w_order_add& w) {
        size_dialog_enters({{"白色", {1, 2}}, {"黑色", {0, 0, 1}}});
        enter_goods(w, "TX1001");
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(dialog_barcode, "6901001");
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901001"));
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("纯棉T恤"));
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(4));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(4));
        // The pane shows what the dialog wrote, under the goods' sizes.
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), "S");
        EXPECT_FALSE(w.dw_3.definition().column("xh05")->visible);

        // Goods without size names, or with the placeholder caption, take
        // their quantity in the grid.
        ASSERT_EQ(other().execute("UPDATE kc_spxx SET xh01 = '尺码01' WHERE barcode = '6901003'"), 0);
        enter_goods(w, "WJ4001");
        enter_goods(w, "YM3001");
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(column(w.dw_2, "barcode"), (std::vector<std::string>{"6901001", "6901004", "6901003"}));
        EXPECT_EQ(w.dw_2.get_item(2, "name"), value("羊绒围巾"));

        // A number no stock row holds: no message, the other columns empty,
        // the typed number kept.
        enter_goods(w, "ZZ-999");
        EXPECT_EQ(w.dw_2.get_item(4, "sphh"), value("ZZ-999"));
        EXPECT_EQ(w.dw_2.get_item(4, "barcode"), value(""));
        EXPECT_EQ(w.dw_2.get_item(4, "name"), value(""));
        EXPECT_EQ(dialogs, 1);
    });
}

TEST_F(entry_grid_test, the_goods_are_read_as_the_orders_store_keeps_them) {
    ASSERT_EQ(
        other().execute("UPDATE kc_spxx SET name = '二店围巾' WHERE barcode = '6901004' AND ckdm = '002'"),
        0);
    ASSERT_EQ(
        other().execute("UPDATE kc_spxx SET name = '总部围巾' WHERE barcode = '6901004' AND ckdm = '000'"),
        0);
    run("add", [&](w_order_add& w) {
        enter_goods(w, "WJ4001");
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("羊绒围巾"));
        w.dw_1.set_item(1, "ckdm", "002");
        ui.type_cell(w.dw_2, 1, "barcode", "6901004");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("二店围巾"));
        // A store that does not keep it: the first store's row.
        w.dw_1.set_item(1, "ckdm", "009");
        ui.type_cell(w.dw_2, 1, "sphh", "WJ4001");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("总部围巾"));
    });
}

TEST_F(entry_grid_test, a_barcode_opens_the_dialog_of_that_barcode_in_modify_too) {
    list_on(second_order);
    run("modify", [&](w_order_add& w) {
        size_dialog_enters({{"红色", {1}}});
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 2, "barcode", "6901003");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(dialog_barcode, "6901003");
        EXPECT_EQ(w.dw_2.get_item(2, "sphh"), value("YM3001"));
        EXPECT_EQ(w.dw_2.get_item(2, "amount"), value(1));
        // The jeans' nine and this one.
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(10));
    });
}

TEST_F(entry_grid_test, a_goods_another_line_holds_is_refused_but_a_line_may_keep_its_own) {
    run("add", [&](w_order_add& w) {
        enter_goods(w, "WJ4001");
        ui.type_cell(w.dw_2, 1, "amount", "3");
        enter_goods(w, "TX1001x");
        enter_goods(w, "ZZ1");
        w.dw_2.set_item(2, "sphh", "TX1001");
        w.dw_2.set_item(2, "barcode", "6901001");

        // By goods number, on line 3: its goods go, the line found is current.
        w.dw_2.set_item(3, "name", "旧名");
        ui.expect_message("已有此商品,请修改数量!!!").title("岚川软件");
        ui.type_cell(w.dw_2, 3, "sphh", "TX1001");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(3, "sphh"), value(""));
        EXPECT_EQ(w.dw_2.get_item(3, "barcode"), value(""));
        EXPECT_EQ(w.dw_2.get_item(3, "name"), value("旧名"));
        EXPECT_EQ(w.dw_2.get_row(), 2);

        // By barcode, blanks around it ignored.
        ui.expect_message("已有此商品,请修改数量!!!");
        ui.type_cell(w.dw_2, 3, "barcode", " 6901004 ");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_row(), 1);

        // The line's own goods typed again: no duplicate of itself.
        ui.type_cell(w.dw_2, 1, "sphh", "WJ4001");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("WJ4001"));
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901004"));
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(3));
        EXPECT_EQ(w.dw_2.row_count(), 3);
    });
}

TEST_F(entry_grid_test, the_goods_lists_narrow_to_what_begins_with_the_typed_text) {
    run("add", [&](w_order_add& w) {
        ui.click(w.cb_add);
        rt::dw::datastore* numbers = w.dw_2.get_child("sphh");
        ASSERT_NE(numbers, nullptr);
        ui.click_cell(w.dw_2, 1, "sphh");
        const long all = numbers->row_count();
        EXPECT_EQ(all, 4);
        ui.type(w.dw_2, "T");
        EXPECT_EQ(column(*numbers, "sphh"), (std::vector<std::string>{"TX1001"}));
        ui.type(w.dw_2, "X1001-");
        EXPECT_EQ(numbers->row_count(), 0);
        // A quote or a wildcard is only itself.
        w.dw_2.type_text("%'");
        EXPECT_EQ(numbers->row_count(), 0);
        w.dw_2.type_text("");
        EXPECT_EQ(numbers->row_count(), all);
        w.dw_2.type_text("N");
        ui.click_cell(w.dw_2, 1, "bz");
        ui.click_cell(w.dw_2, 1, "sphh");
        EXPECT_EQ(numbers->row_count(), all);
        // The barcodes narrow the same way.
        ui.type_cell(w.dw_2, 1, "barcode", "690100");
        EXPECT_EQ(w.dw_2.get_child("barcode")->row_count(), 4);
        ui.type(w.dw_2, "3");
        EXPECT_EQ(column(*w.dw_2.get_child("barcode"), "barcode"), (std::vector<std::string>{"6901003"}));
        // Leaving takes the barcode in: its size dialog, cancelled.
        size_dialog_enters({}, false);
    });
}

TEST_F(entry_grid_test, the_order_total_follows_every_keystroke_of_a_quantity) {
    run("add", [&](w_order_add& w) {
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 1, "amount", "5");
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 2, "amount", "1");
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(6));
        ui.type(w.dw_2, "2");
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(17));
        EXPECT_EQ(w.dw_2.get_item(1, "sum_amount"), value(17));
        // Cleared, or not a number: the line has no quantity, the total stays.
        w.dw_2.type_text("");
        EXPECT_TRUE(w.dw_2.get_item(2, "amount").is_null());
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(17));
        w.dw_2.type_text("a");
        EXPECT_TRUE(w.dw_2.get_item(2, "amount").is_null());
        w.dw_2.type_text("1.5");
        EXPECT_TRUE(w.dw_2.get_item(2, "amount").is_null());
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(17));
    });
}

TEST_F(entry_grid_test, enter_moves_on_and_down_on_the_last_line_opens_a_new_one) {
    run("add", [&](w_order_add& w) {
        // In an empty grid Down opens the first line.
        ui.focus(w.dw_2);
        ui.press_key(ui::key::down);
        EXPECT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_2.get_column_name(), "sphh");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_2.get_column_name(), "barcode");
        ui.click_cell(w.dw_2, 1, "name");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_2.get_column_name(), "amount");
        ui.press_key(ui::key::down);
        ui.press_key(ui::key::down);
        EXPECT_EQ(w.dw_2.row_count(), 3);
        ui.click_cell(w.dw_2, 2, "bz");
        ui.press_key(ui::key::down);
        EXPECT_EQ(w.dw_2.row_count(), 3);
        EXPECT_EQ(w.dw_2.get_row(), 3);
        ui.press_key(ui::key::down);
        EXPECT_EQ(w.dw_2.row_count(), 4);
        EXPECT_EQ(w.dw_2.get_row(), 4);
        EXPECT_EQ(w.dw_2.get_column_name(), "sphh");
    });
}

TEST_F(entry_grid_test, the_right_button_offers_deleting_lines_while_there_are_any) {
    run("add", [&](w_order_add& w) {
        ui.expect_popup("");
        ui.right_click_cell(w.dw_2, 0, "");
        ASSERT_EQ(ui.popups().size(), 1u);
        const auto& empty = ui.popups()[0];
        EXPECT_EQ(empty.item, "m_column");
        EXPECT_FALSE(empty.entry("m_delrow")->enabled);
        EXPECT_FALSE(empty.entry("m_delall")->enabled);
        EXPECT_FALSE(empty.entry("m_settxt")->visible);
        EXPECT_FALSE(empty.entry("m_-5")->visible);
        ASSERT_NE(w.m_menu, nullptr);

        ui.click(w.cb_add);
        ui.click(w.cb_add);
        ui.expect_popup("m_delrow");
        ui.right_click_cell(w.dw_2, 2, "sphh");
        EXPECT_TRUE(ui.popups()[1].entry("m_delrow")->enabled);
        EXPECT_EQ(w.dw_2.row_count(), 1);
        ui.expect_popup("m_delall");
        ui.right_click_cell(w.dw_2, 1, "sphh");
        EXPECT_EQ(w.dw_2.row_count(), 0);
    });
}

TEST_F(entry_grid_test, a_double_click_on_a_quantity_opens_the_size_dialog_of_its_goods) {
    run("add", [&](w_order_add& w) {
        ui.click(w.cb_add);
        w.dw_2.set_item(1, "barcode", " 6901002 ");
        size_dialog_enters({{"蓝色", {0, 3}}});
        ui.double_click_cell(w.dw_2, 1, "name");
        EXPECT_EQ(dialogs, 0);
        ui.double_click_cell(w.dw_2, 1, "amount");
        EXPECT_EQ(dialog_barcode, "6901002");
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(3));

        // A line without goods: a dialog without stock, which only Cancel ends.
        ui.click(w.cb_add);
        ui.on_modal("w_order_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_order_spmx&>(d);
            EXPECT_EQ(dlg.iw_barcode, "");
            EXPECT_EQ(dlg.dw_2.row_count(), 0);
            ui.expect_message("采购数量不能为零，请重新输入!!!");
            ui.click(dlg.pb_ok);
            EXPECT_TRUE(dlg.is_open());
            ui.click(dlg.pb_cancel);
        });
        ui.double_click_cell(w.dw_2, 2, "amount");
        EXPECT_TRUE(w.dw_2.get_item(2, "amount").is_null());
    });
}

}  // namespace
}  // namespace order_entry
