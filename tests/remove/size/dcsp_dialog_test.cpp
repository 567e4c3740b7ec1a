// The transfer-out size dialog: quantities per colour and size checked
// against the sending store's stock of the same colour, written back into
// the line's size rows, the line and the header; a saved line's own rows.
#include "tests/remove/dcsp_fixture.hpp"

namespace dcsp {
namespace {

// Drives the size dialog w_dcsp_spmx through its parent window w_dcsp_add, as a new line, the
// modify button or a double click on a line opens it. What the dialog is to do is registered
// first, with size_dialog_enters or ui.on_modal, because it runs while the opening action is still
// under way. Each test then compares the line in dw_2, its size rows in dw_3 or the header in dw_1
// with what was entered.
class dcsp_dialog_test : public dcsp_fixture {
  protected:
    // A new line of 6901001 by its goods number: the size dialog opens.
    void tshirt_line(w_dcsp_add& w) {
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, w.dw_2.get_row(), "sphh", "TX1001");
        ui.press_key(ui::key::tab);
    }
    static rt::decimal money(const char* text) { return rt::decimal::parse(text).value(); }
};

TEST_F(dcsp_dialog_test, quantities_go_into_the_size_rows_the_line_and_the_header) {
    run("add", [&](w_dcsp_add& w) {
        // White 1 + 2 and black 1 in the third size make 4 pieces, and 396 is 4 times the retail
        // price of 99. The document has this one line, so the header shows the same sums.
        size_dialog_enters({{"白色", {1, 2}}, {"黑色", {0, 0, 1}}});
        tshirt_line(w);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(4));
        EXPECT_EQ(w.dw_2.get_item(1, "money"), value(money("396")));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(4));
        EXPECT_EQ(w.dw_1.get_item(1, "money"), value(money("396")));
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(w.dw_3.get_item(1, "xh02"), value(2));
        EXPECT_EQ(w.dw_3.get_item(1, "ckdm"), value("001"));
        // Opened again it shows what the line holds; Cancel changes nothing.
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            EXPECT_EQ(dlg.title(), "商品尺码");
            EXPECT_EQ(dlg.dw_1.row_count(), 2);
            EXPECT_EQ(dlg.dw_2.get_item(1, "xh02"), value(2));
            EXPECT_EQ(dlg.dw_2.header_text("xh02_t"), "M");
            EXPECT_FALSE(dlg.dw_2.definition().column("xh05")->visible);
            ui.type_cell(dlg.dw_2, 1, "xh01", "3");
            ui.click(dlg.pb_cancel);
        });
        ui.click(w.cb_modify);
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(4));
        EXPECT_EQ(w.dw_3.get_item(1, "xh01"), value(1));
    });
}

TEST_F(dcsp_dialog_test, ok_refuses_more_than_the_colours_stock_and_nothing_at_all) {
    run("add", [&](w_dcsp_add& w) {
        int step = 0;
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            ++step;
            // White S: 4 on hand at store 001.
            ui.expect_message("调拔数量不能为零，请重新输入!!!").title("岚川软件");
            ui.click(dlg.pb_ok);
            // One more than the 4 on hand. The message names colour, size caption and stock, and
            // the dialog stays open for a correction.
            ui.type_cell(dlg.dw_2, 1, "xh01", "5");
            ui.expect_message("错误：白色S库存只有4件，请重新输入!!!");
            ui.click(dlg.pb_ok);
            EXPECT_TRUE(dlg.is_open());
            // A negative piece counts with its sign.
            ui.type_cell(dlg.dw_2, 1, "xh01", "2");
            // 2 and -2 add up to 0, so the same message comes as for a dialog left empty, although
            // two cells are filled.
            ui.type_cell(dlg.dw_2, 2, "xh01", "-2");
            ui.expect_message("调拔数量不能为零，请重新输入!!!");
            ui.click(dlg.pb_ok);
            ui.click(dlg.pb_cancel);
        });
        tshirt_line(w);
        // One opening covers all three refusals. After Cancel the new line has no size rows, and
        // its amount is null rather than 0.
        EXPECT_EQ(step, 1);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_TRUE(w.dw_2.get_item(1, "amount").is_null());
    });
}

TEST_F(dcsp_dialog_test, a_saved_line_shows_its_own_rows_and_see_has_no_ok) {
    // The list's current row decides which document the window opens, so it is set before run.
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        // A third colour added to the saved line belongs to it at once.
        ASSERT_EQ(other().execute("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01) VALUES ('x1', '001', "
                                  "'6901001', '灰色', 2)"),
                  0);
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            // Grey is in stock by now, yet a saved line lists only the colours of its own rows.
            // The 2 grey pieces in stock are what lets OK accept the 1 entered below.
            EXPECT_EQ(column(dlg.dw_2, "color"), (std::vector<std::string>{"白色", "黑色"}));
            EXPECT_TRUE(dlg.pb_ok.visible());
            long r = dlg.dw_2.insert_row(0);
            dlg.dw_2.set_item(r, "color", "灰色");
            dlg.dw_2.set_item(r, "xh01", 1);
            ui.click(dlg.pb_ok);
        });
        w.dw_2.scroll_to_row(1);
        ui.click(w.cb_modify);
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色", "灰色"}));
        // The line held 3 pieces and gains the grey one; the header's 6 includes 2 from the
        // document's other lines.
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(4));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(6));
    });
    run("see", [&](w_dcsp_add& w) {
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            EXPECT_FALSE(dlg.pb_ok.visible());
            EXPECT_TRUE(dlg.dw_2.read_only());
            // Still two rows: the grey one added in the window above did not reach the saved
            // document.
            EXPECT_EQ(dlg.dw_2.row_count(), 2);
            ui.click(dlg.pb_cancel);
        });
        ui.double_click_cell(w.dw_2, 1, "barcode");
    });
}

TEST_F(dcsp_dialog_test, goods_without_a_retail_price_get_no_value) {
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET nsprice = NULL WHERE barcode = '6901001'"), 0);
    run("add", [&](w_dcsp_add& w) {
        size_dialog_enters({{"白色", {1}}});
        tshirt_line(w);
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(1));
        // Without a price the value is unknown, so it is null and not 0, while the pieces still
        // count.
        EXPECT_TRUE(w.dw_2.get_item(1, "money").is_null());
    });
}

TEST_F(dcsp_dialog_test, the_pane_hides_sizes_from_the_first_unnamed_one_the_dialog_only_unnamed_ones) {
    // An empty name counts as no name, just as null does. It leaves a gap at the third size with
    // XL still named after it, which is where dialog and pane differ.
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET xh03 = '' WHERE barcode = '6901001'"), 0);
    run("add", [&](w_dcsp_add& w) {
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            EXPECT_TRUE(dlg.dw_2.definition().column("xh02")->visible);
            EXPECT_FALSE(dlg.dw_2.definition().column("xh03")->visible);
            EXPECT_TRUE(dlg.dw_2.definition().column("xh04")->visible);
            EXPECT_EQ(dlg.dw_2.header_text("xh04_t"), "XL");
            ui.type_cell(dlg.dw_2, 1, "xh04", "1");
            ui.click(dlg.pb_ok);
        });
        tshirt_line(w);
        // The piece entered under XL counts even though the pane hides that column.
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(1));
        w.dw_2.scroll_to_row(1);
        // Row 1 may already be the current one, and then scrolling to it changes no row. Raising
        // the event by hand makes the pane set its columns again.
        w.dw_2.trigger_event("rowfocuschanged");
        EXPECT_TRUE(w.dw_3.definition().column("xh02")->visible);
        EXPECT_FALSE(w.dw_3.definition().column("xh03")->visible);
        EXPECT_FALSE(w.dw_3.definition().column("xh04")->visible);
    });
}

}  // namespace
}  // namespace dcsp
