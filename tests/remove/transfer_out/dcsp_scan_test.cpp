// The transfer-out window's scan box: pieces against the sending store's
// stock by colour and size, the totals, the size pane following the current
// line, and the Enter that ends a scan versus the one that saves.
#include "tests/remove/dcsp_fixture.hpp"

namespace dcsp {
namespace {

class dcsp_scan_test : public dcsp_fixture {
  protected:
    void SetUp() override {
        dcsp_fixture::SetUp();
        // Store 001 keeps 6901001 white M (slot 2) three times, black M never.
        ASSERT_EQ(
            other().execute("UPDATE kc_spmc SET xh02 = 3 WHERE ckdm = '001' AND barcode = '6901001' AND "
                            "color = '白色'"),
            0);
        ASSERT_EQ(
            other().execute("UPDATE kc_spmc SET xh02 = NULL WHERE ckdm = '001' AND barcode = '6901001' AND "
                            "color = '黑色'"),
            0);
    }
    void scan(w_dcsp_add& w, const std::string& code) {
        ui.type(w.sle_1, code, true);
        ui.press_key(ui::key::enter);
    }
    static rt::decimal money(const char* text) { return rt::decimal::parse(text).value(); }
};

TEST_F(dcsp_scan_test, pieces_are_taken_while_the_colour_and_size_has_stock) {
    run("add", [&](w_dcsp_add& w) {
        w.dw_1.set_item(1, "jsdh", "002");
        const char* const totals[] = {"99", "198", "297"};
        for (long n = 1; n <= 3; ++n) {
            scan(w, "69010010102");  // white M
            ASSERT_EQ(w.dw_2.row_count(), 1);
            EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(n));
            EXPECT_EQ(w.dw_2.get_item(1, "money"), value(money(totals[n - 1])));
            EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(n));
            EXPECT_EQ(w.dw_1.get_item(1, "money"), value(money(totals[n - 1])));
            EXPECT_EQ(w.sle_1.text(), "");
        }
        EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("TX1001"));
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("纯棉T恤"));
        ui.expect_message("对不起，库存中已经没有此商品!!!").title("岚川软件");
        scan(w, "69010010102");
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(3));
        // Black M has none: the line stays as it was.
        ui.expect_message("对不起，库存中已经没有此商品!!!");
        scan(w, "69010010202");
        // White S is another slot of the same row; black L a new row.
        scan(w, "69010010101");
        scan(w, "69010010203");
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(5));
        w.dw_2.scroll_to_row(1);
        w.dw_2.trigger_event("rowfocuschanged");
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(w.dw_3.get_item(1, "xh01"), value(1));
        EXPECT_EQ(w.dw_3.get_item(1, "xh02"), value(3));
        EXPECT_EQ(w.dw_3.get_item(2, "xh03"), value(1));
        EXPECT_EQ(w.dw_3.get_item(1, "ckdm"), value("001"));
        EXPECT_EQ(w.dw_3.header_text("xh04_t"), "XL");
        EXPECT_FALSE(w.dw_3.definition().column("xh05")->visible);
        EXPECT_TRUE(w.cb_modify.enabled());
    });
}

TEST_F(dcsp_scan_test, refused_and_unfinished_scans) {
    run("add", [&](w_dcsp_add& w) {
        // The first piece of a colour and size without stock: no line.
        ui.expect_message("对不起，库存中没有此商品!!!");
        scan(w, "69010010202");
        EXPECT_EQ(w.dw_2.row_count(), 0);
        // Goods the store does not have in stock.
        ui.expect_message("对不起，库存中已经没有此商品!!!");
        scan(w, "nosuch'code");
        EXPECT_EQ(w.dw_2.row_count(), 0);
        // A goods number finds the barcode; with no size, the line waits
        // for its quantity. A size the goods lacks does the same.
        scan(w, "TX1001");
        ASSERT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901001"));
        EXPECT_TRUE(w.dw_2.get_item(1, "amount").is_null());
        scan(w, "69010020130");  // 6901002 in white size 30: no white row
        ASSERT_EQ(w.dw_2.row_count(), 2);
        EXPECT_TRUE(w.dw_2.get_item(2, "amount").is_null());
        // Goods without sizes never take a piece from the box.
        scan(w, "69010040000");
        EXPECT_EQ(w.dw_2.row_count(), 3);
        EXPECT_TRUE(w.dw_2.get_item(3, "amount").is_null());
        // No sending store: the box keeps the text, the store gets the focus.
        w.dw_1.set_item(1, "dcdh", " ");
        ui.expect_message("请先选择调出店号!!!");
        scan(w, "69010010102");
        EXPECT_EQ(w.sle_1.text(), "69010010102");
        EXPECT_EQ(w.dw_1.get_column_name(), "dcdh");
        EXPECT_TRUE(w.dw_1.has_focus());
        EXPECT_EQ(w.dw_2.row_count(), 3);
    });
}

TEST_F(dcsp_scan_test, the_enter_ending_a_scan_does_not_save_the_next_one_does) {
    run("add", [&](w_dcsp_add& w) {
        scan(w, "69010010102");  // no message: the save did not run
        EXPECT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.iw_key, 2);
        ui.expect_message("接收店号不能为空，请重新输入!!!");
        ui.press_key(ui::key::enter);
        EXPECT_TRUE(w.is_open());
        // With OK disabled nothing happens and the counter keeps growing.
        ui.focus(w.sle_1);
        w.cb_yes.set_enabled(false);
        ui.press_key(ui::key::enter);
        EXPECT_GT(w.iw_key, 3);
    });
}

TEST_F(dcsp_scan_test, in_modify_a_new_line_and_new_rows_show_with_their_line) {
    ASSERT_EQ(other().execute("UPDATE kc_spmc SET xh01 = 2 WHERE ckdm = '001' AND barcode = '6901003'"), 0);
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        ASSERT_EQ(w.dw_2.row_count(), 2);
        scan(w, "69010030402");  // 羊毛衫 red M: a new line without number
        ASSERT_EQ(w.dw_2.row_count(), 3);
        scan(w, "69010010104");  // white XL on the saved line
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(4));
        w.dw_2.scroll_to_row(3);
        w.dw_2.trigger_event("rowfocuschanged");
        EXPECT_EQ(column(w.dw_3, "color"), std::vector<std::string>{"红色"});
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), "M");
        EXPECT_TRUE(w.dw_2.is_selected(3));
        w.dw_2.scroll_to_row(1);
        w.dw_2.trigger_event("rowfocuschanged");
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(w.dw_3.get_item(1, "xh04"), value(1));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(7));
    });
}

}  // namespace
}  // namespace dcsp
