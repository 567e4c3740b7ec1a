// The transfer-out window's lines: typed quantities against the stock, the
// goods lists narrowing while typing, the quantity cell of sized goods, and
// the line buttons in new and stored documents.
#include "tests/remove/dcsp_fixture.hpp"

namespace dcsp {
namespace {

class dcsp_lines_test : public dcsp_fixture {
  protected:
    // A line of goods without sizes (6901004: 不分色 only).
    long plain_line(w_dcsp_add& w) {
        ui.click(w.cb_add);
        long row = w.dw_2.get_row();
        w.dw_2.set_item(row, "barcode", "6901004");
        return row;
    }
    std::int64_t stock(const char* barcode) {
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = ?", {barcode}).long_or(-1);
    }
};

TEST_F(dcsp_lines_test, a_typed_quantity_is_held_to_the_stock_and_prices_the_line) {
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET kcsl = 5 WHERE ckdm = '001' AND barcode = '6901004'"), 0);
    const std::int64_t on_hand = stock("6901004");
    ASSERT_GT(on_hand, 1);
    run("add", [&](w_dcsp_add& w) {
        long row = plain_line(w);
        ui.type_cell(w.dw_2, row, "amount", "1");
        EXPECT_EQ(w.dw_2.get_item(row, "amount"), value(1));
        EXPECT_EQ(w.dw_2.get_item(row, "money"), value(rt::decimal::parse("149").value()));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(1));
        ui.expect_message("对不起，库存中只有 " + std::to_string(on_hand) + " 件!!!").title("岚川软件");
        ui.type_cell(w.dw_2, row, "amount", "9");
        EXPECT_EQ(w.dw_2.get_item(row, "amount"), value(on_hand));
        EXPECT_EQ(w.dw_1.get_item(1, "money"),
                  value(rt::decimal::parse("149").value() * rt::decimal(on_hand)));
        // Not a number, or a fraction: no quantity, the totals stay.
        ui.type_cell(w.dw_2, row, "amount", "x");
        EXPECT_TRUE(w.dw_2.get_item(row, "amount").is_null());
        EXPECT_TRUE(w.dw_2.get_item(row, "money").is_null());
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(on_hand));
        ui.type_cell(w.dw_2, row, "amount", "1.5");
        EXPECT_TRUE(w.dw_2.get_item(row, "amount").is_null());
        EXPECT_TRUE(w.dw_2.get_item(row, "money").is_null());
        // A negative quantity passes.
        ui.type_cell(w.dw_2, row, "amount", "-2");
        EXPECT_EQ(w.dw_2.get_item(row, "amount"), value(-2));
        // Goods the store lacks have stock 0.
        w.dw_2.set_item(row, "barcode", "nosuch");
        ui.expect_message("对不起，库存中只有 0 件!!!");
        ui.type_cell(w.dw_2, row, "amount", "3");
        EXPECT_EQ(w.dw_2.get_item(row, "amount"), value(0));
    });
}

TEST_F(dcsp_lines_test, sized_goods_quantity_cell_is_locked_and_goods_lists_narrow) {
    run("add", [&](w_dcsp_add& w) {
        long plain = plain_line(w);
        ui.click(w.cb_add);
        long sized = w.dw_2.get_row();
        w.dw_2.set_item(sized, "barcode", "6901001");
        ui.click_cell(w.dw_2, sized, "amount");
        EXPECT_TRUE(w.dw_2.definition().column("amount")->protect);
        ui.click_cell(w.dw_2, plain, "amount");
        EXPECT_FALSE(w.dw_2.definition().column("amount")->protect);
        ui.type_cell(w.dw_2, sized, "sphh", "TX");
        auto* list = w.dw_2.get_child("sphh");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(column(*list, "sphh"), std::vector<std::string>{"TX1001"});
        // Leaving the cell enters the partial text, which no goods has.
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        ui.type_cell(w.dw_2, sized, "barcode", "690100");
        EXPECT_EQ(w.dw_2.get_child("barcode")->row_count(), 4);
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        ui.click(w.cb_cancel);
    });
}

TEST_F(dcsp_lines_test, buttons_add_insert_delete_and_clear_lines) {
    run("add", [&](w_dcsp_add& w) {
        // No sending store: no line.
        w.dw_1.set_item(1, "dcdh", "");
        ui.expect_message("请先选择调出店号!!!");
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_1.get_column_name(), "dcdh");
        w.dw_1.set_item(1, "dcdh", "001");
        ui.click(w.cb_insert);  // into an empty grid: appended
        ui.click(w.cb_add);
        w.dw_2.set_item(1, "barcode", "A");
        w.dw_2.set_item(2, "barcode", "B");
        ui.click(w.cb_insert);  // before the current (second) line
        EXPECT_EQ(w.dw_2.get_row(), 2);
        EXPECT_EQ(w.dw_2.get_column_name(), "barcode");
        EXPECT_TRUE(w.dw_2.get_item(2, "barcode").is_null());
        EXPECT_EQ(w.dw_2.get_item(3, "barcode"), value("B"));
        EXPECT_TRUE(w.cb_delete.enabled());
        // Deleting a line takes its size rows of the store and barcode.
        for (const char* b : {"A", "B", "B"}) {
            long r = w.dw_3.insert_row(0);
            w.dw_3.set_item(r, "ckdm", "001");
            w.dw_3.set_item(r, "barcode", b);
        }
        w.dw_2.set_item(3, "amount", 2);
        w.dw_2.scroll_to_row(3);
        ui.click(w.cb_delete);
        EXPECT_EQ(column(w.dw_2, "barcode"), (std::vector<std::string>{"A", "<null>"}));
        w.dw_3.set_filter(nullptr);
        w.dw_3.filter();
        EXPECT_EQ(column(w.dw_3, "barcode"), std::vector<std::string>{"A"});
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
        ui.click(w.cb_reset);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_EQ(w.dw_2.deleted_count(), 0);
        EXPECT_FALSE(w.cb_delete.enabled());
        EXPECT_FALSE(w.cb_reset.enabled());
        // Enter on OK saves; a disabled OK does nothing.
        ui.focus(w.cb_yes);
        ui.expect_message("接收店号不能为空，请重新输入!!!");
        ui.press_key(ui::key::enter);
    });
}

TEST_F(dcsp_lines_test, in_modify_deleting_and_clearing_record_the_stored_rows_as_deletions) {
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        ASSERT_EQ(w.dw_2.row_count(), 2);
        // A line added since opening takes its own size rows only.
        ui.click(w.cb_add);
        w.dw_2.set_item(3, "barcode", "6901001");
        long r = w.dw_3.insert_row(0);
        w.dw_3.set_item(r, "ckdm", "001");
        w.dw_3.set_item(r, "barcode", "6901001");
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_3.deleted_count(), 0);
        w.dw_3.set_filter(nullptr);
        w.dw_3.filter();
        EXPECT_EQ(w.dw_3.row_count(), 2);
        // The stored line goes with its stored size rows.
        w.dw_2.scroll_to_row(1);
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_2.deleted_count(), 1);
        EXPECT_EQ(w.dw_3.deleted_count(), 2);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(2));
        ui.click(w.cb_reset);
        EXPECT_EQ(w.dw_2.deleted_count(), 2);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
    });
}

}  // namespace
}  // namespace dcsp
