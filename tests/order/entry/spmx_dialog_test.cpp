// The size dialog of a purchase order line: the chain's stock of the goods
// by colour, the quantity rows made from it with the goods' size names and
// the quantities the line holds already, OK writing them back (the line's
// quantity the total of all its size rows) and refusing an order of nothing.
#include "tests/order/entry/entry_fixture.hpp"

namespace order_entry {
namespace {

using base::slot;

class spmx_dialog_test : public entry_fixture {
  protected:
    void SetUp() override {
        entry_fixture::SetUp();
        if (HasFatalFailure()) return;
        // Another colour of the T-shirt, at store 002 only and with blanks
        // around it, and a stock row without a colour.
        ASSERT_EQ(
            other().execute("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01) VALUES "
                            "('x1', '002', '6901001', ' 白色 ', 9), ('x2', '002', '6901001', '灰''蓝', 1), "
                            "('x3', '000', '6901001', NULL, 1)"),
            0);
    }

    // The entry window's size row of a barcode and colour.
    static long size_row(w_order_add& w, const char* barcode, const char* colour, std::vector<value> slots) {
        const long r = w.dw_3.insert_row(0);
        w.dw_3.set_item(r, "barcode", barcode);
        w.dw_3.set_item(r, "color", colour);
        for (std::size_t n = 0; n < slots.size(); ++n) w.dw_3.set_item(r, slot(int(n + 1)), slots[n]);
        return r;
    }
    // A line of the goods, current, without opening its dialog.
    void line(w_order_add& w, const char* barcode) {
        ui.click(w.cb_add);
        w.dw_2.set_item(w.dw_2.get_row(), "barcode", barcode);
    }
    // Opens the dialog from the entry window with this text and runs `body`
    // while it is open; Cancel if it is still open after.
    void dialog(w_order_add& w, const std::string& text, const std::function<void(w_order_spmx&)>& body) {
        bool ran = false;
        ui.on_modal("w_order_spmx", [&](ui::window& d) {
            ran = true;
            auto& dlg = dynamic_cast<w_order_spmx&>(d);
            body(dlg);
            if (dlg.is_open()) ui.click(dlg.pb_cancel);
        });
        ui::open_with_parm("w_order_spmx", text, &w);
        EXPECT_TRUE(ran);
    }
};

TEST_F(spmx_dialog_test, one_row_per_colour_of_the_chain_with_the_quantities_held) {
    run("add", [&](w_order_add& w) {
        line(w, "6901001");
        size_row(w, "6901001", "白色", {2, value(), value()});
        size_row(w, "6901001", "紫色", {value(), 1});  // a colour no store keeps
        size_row(w, "6901003", "红色", {7});
        dialog(w, "6901001", [&](w_order_spmx& d) {
            EXPECT_EQ(d.title(), "尺码明细");
            EXPECT_EQ(d.st_1.text(), "采购数量：");
            EXPECT_EQ(d.gb_1.text(), "库存数量：");
            // Colours in the order the chain first kept them, each once.
            EXPECT_EQ(column(d.dw_2, "color"), (std::vector<std::string>{"白色", "黑色", "灰'蓝"}));
            EXPECT_EQ(d.dw_2.get_item(1, "xh01"), value(2));
            EXPECT_TRUE(d.dw_2.get_item(1, "xh03").is_null());
            EXPECT_TRUE(d.dw_2.get_item(2, "xh01").is_null());
            EXPECT_TRUE(d.dw_2.protected_item(1, d.dw_2.column_index("color")));
            for (auto* dw : {&d.dw_1, &d.dw_2}) {
                EXPECT_EQ(dw->header_text("xh04_t"), "XL");
                EXPECT_TRUE(dw->definition().column("xh04")->visible);
                EXPECT_FALSE(dw->definition().column("xh05")->visible);
            }
            // The entry window shows only this goods' rows meanwhile.
            EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "紫色"}));

            // Letters empty a cell at once; a negative quantity counts with
            // its sign, and an unnamed size is written all the same.
            ui.type_cell(d.dw_2, 2, "xh01", "x");
            EXPECT_TRUE(d.dw_2.get_item(2, "xh01").is_null());
            ui.type_cell(d.dw_2, 2, "xh02", "-5");
            ui.type_cell(d.dw_2, 1, "xh01", "10");
            d.dw_2.set_item(3, "xh07", 1);
            ui.click(d.pb_ok);
            EXPECT_FALSE(d.is_open());
        });
        // Back in the window, which shows the line's rows: every colour of
        // the dialog has its row, the colour the dialog did not show keeps
        // its own, the other goods' rows are there as they were.
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "紫色", "黑色", "灰'蓝"}));
        EXPECT_EQ(w.dw_3.get_item(1, "xh01"), value(10));
        EXPECT_EQ(w.dw_3.get_item(2, "xh02"), value(1));
        EXPECT_EQ(w.dw_3.get_item(3, "xh02"), value(-5));
        EXPECT_EQ(w.dw_3.get_item(4, "xh07"), value(1));
        EXPECT_EQ(w.dw_3.get_item(4, "barcode"), value("6901001"));
        EXPECT_EQ(w.dw_3.filtered_count(), 1);
        // The line holds what all its size rows hold: 10 - 5 + 1 + 1.
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(7));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(7));
    });
}

TEST_F(spmx_dialog_test, the_pane_shows_the_lines_rows_again_after_ok) {
    run("add", [&](w_order_add& w) {
        line(w, "6901003");
        size_row(w, "6901003", "红色", {1});
        line(w, "6901001");
        size_dialog_enters({{"黑色", {0, 2}}});
        ui.click(w.cb_modify);
        // Every colour of the dialog is written, an empty one too.
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色", "灰'蓝"}));
        EXPECT_EQ(w.dw_3.filtered_count(), 1);
        // Cancel leaves the rows of the dialog's goods in view.
        ui.click_cell(w.dw_2, 1, "name");
        size_dialog_enters({}, false);
        ui.click(w.cb_modify);
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"红色"}));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(2));
    });
}

TEST_F(spmx_dialog_test, ok_refuses_an_order_of_nothing_and_writes_every_colour) {
    run("add", [&](w_order_add& w) {
        line(w, "6901002");
        size_row(w, "6901002", "蓝色", {4});
        size_row(w, "6901002", "蓝色", {value(), 6});
        dialog(w, "6901002", [&](w_order_spmx& d) {
            // The later row of a colour fills the dialog, empty cells too.
            EXPECT_TRUE(d.dw_2.get_item(1, "xh01").is_null());
            EXPECT_EQ(d.dw_2.get_item(1, "xh02"), value(6));
            d.dw_2.set_item(1, "xh02", value());
            ui.expect_message("采购数量不能为零，请重新输入!!!").title("岚川软件");
            ui.click(d.pb_ok);
            EXPECT_TRUE(d.is_open());
            EXPECT_TRUE(d.dw_2.has_focus());
            ui.type_cell(d.dw_2, 1, "xh05", "1");
            ui.click(d.pb_ok);
            EXPECT_FALSE(d.is_open());
        });
        // The first row of the colour takes the quantities.
        EXPECT_EQ(w.dw_3.row_count(), 2);
        EXPECT_TRUE(w.dw_3.get_item(1, "xh01").is_null());
        EXPECT_EQ(w.dw_3.get_item(1, "xh05"), value(1));
        EXPECT_EQ(w.dw_3.get_item(2, "xh02"), value(6));
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(7));
    });
}

TEST_F(spmx_dialog_test, size_names_follow_the_orders_store_and_each_slot_stands_alone) {
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET xh01 = '均码', xh02 = NULL, xh03 = 'O''大', xh04 = ' ' "
                              "WHERE barcode = '6901001' AND ckdm = '002'"),
              0);
    run("add", [&](w_order_add& w) {
        line(w, "6901001");
        w.dw_1.set_item(1, "ckdm", "002");
        dialog(w, "6901001", [&](w_order_spmx& d) {
            std::vector<int> shown;
            for (int n = 1; n <= 20; ++n)
                if (d.dw_2.definition().column(slot(n))->visible) shown.push_back(n);
            EXPECT_EQ(shown, (std::vector<int>{1, 3, 4}));
            EXPECT_EQ(d.dw_1.header_text("xh03_t"), "O'大");
            EXPECT_EQ(d.dw_2.header_text("xh04_t"), " ");
        });
        // Goods no store names: every size hidden, the colours there.
        ASSERT_EQ(
            other().execute(
                "INSERT INTO kc_spmc (bh, ckdm, barcode, color) VALUES ('x9', '001', '6909999', '白色')"),
            0);
        dialog(w, "6909999", [&](w_order_spmx& d) {
            EXPECT_EQ(d.dw_2.row_count(), 1);
            for (int n = 1; n <= 20; ++n) EXPECT_FALSE(d.dw_2.definition().column(slot(n))->visible);
        });
    });
}

TEST_F(spmx_dialog_test, outside_add_the_current_lines_barcode_decides) {
    list_on(second_order);
    run("modify", [&](w_order_add& w) {
        dialog(w, "6901001", [&](w_order_spmx& d) {
            EXPECT_EQ(d.iw_barcode, "6901002");
            EXPECT_EQ(column(d.dw_2, "color"), (std::vector<std::string>{"蓝色"}));
            EXPECT_EQ(d.dw_2.get_item(1, "xh03"), value(3));
        });
        // Nothing in stock: no rows, no captions changed, the rows of the
        // window as they were.
        ui.click(w.cb_add);
        dialog(w, "6901001", [&](w_order_spmx& d) {
            EXPECT_EQ(d.iw_barcode, "");
            EXPECT_EQ(d.dw_2.row_count(), 0);
            EXPECT_EQ(d.dw_2.header_text("xh01_t"), "尺码01");
            EXPECT_TRUE(d.dw_2.definition().column("xh20")->visible);
        });
    });
}

}  // namespace
}  // namespace order_entry
