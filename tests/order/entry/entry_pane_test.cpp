// The size pane of the purchase order window and the line buttons: the pane
// follows the current line under the leading run of its goods' size names at
// the order's store; the buttons delete a line with its size rows, clear the
// order, open the size dialog, export the lines; the scan box does nothing.
#include <filesystem>

#include "tests/order/entry/entry_fixture.hpp"

namespace order_entry {
namespace {

using base::slot;

class entry_pane_test : public entry_fixture {
  protected:
    // The names of store 001's row of the goods, slot by slot ("" for null).
    void name_sizes(const char* barcode, const std::vector<std::string>& names, const char* store = "001") {
        for (int n = 1; n <= 20; ++n) {
            const std::string name = std::size_t(n) <= names.size() ? names[std::size_t(n - 1)] : "";
            ASSERT_EQ(other().execute("UPDATE kc_spxx SET " + slot(n) + " = ? WHERE barcode = ? AND ckdm = ?",
                                      {name.empty() ? value() : value(name), barcode, store}),
                      0);
        }
    }
    static std::vector<int> shown_slots(const w_order_add& w) {
        std::vector<int> out;
        for (int n = 1; n <= 20; ++n)
            if (w.dw_3.definition().column(slot(n))->visible) out.push_back(n);
        return out;
    }
    void line(w_order_add& w, const char* barcode) {
        ui.click(w.cb_add);
        w.dw_2.set_item(w.dw_2.get_row(), "barcode", barcode);
    }
    void size_row(w_order_add& w, const char* barcode, const char* colour, long xh01) {
        const long r = w.dw_3.insert_row(0);
        w.dw_3.set_item(r, "barcode", barcode);
        w.dw_3.set_item(r, "color", colour);
        w.dw_3.set_item(r, "xh01", xh01);
    }
    void to_line(w_order_add& w, long row) { ui.click_cell(w.dw_2, row, "name"); }
};

TEST_F(entry_pane_test, the_pane_shows_the_leading_run_of_size_names) {
    std::vector<std::string> twenty;
    for (int n = 1; n <= 20; ++n) twenty.push_back("码" + std::to_string(n));
    twenty[1] = "O'Neil";  // a quote is only a character of the caption
    name_sizes("6901001", twenty);
    name_sizes("6901003", {"M", "L", "", "XXL"});
    run("add", [&](w_order_add& w) {
        line(w, "6901001");
        line(w, "6901002");  // 28 .. 32
        line(w, "6901003");
        line(w, "6901004");  // a row without names
        line(w, "6909999");  // no row at this store
        to_line(w, 1);
        EXPECT_EQ(shown_slots(w).size(), 20u);
        EXPECT_EQ(w.dw_3.header_text("xh02_t"), "O'Neil");
        EXPECT_EQ(w.dw_3.header_text("xh20_t"), "码20");
        EXPECT_TRUE(w.dw_3.definition().computed_field("heji")->visible);
        to_line(w, 2);
        EXPECT_EQ(shown_slots(w), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(w.dw_3.header_text("xh05_t"), "32");
        to_line(w, 3);
        EXPECT_EQ(shown_slots(w), (std::vector<int>{1, 2}));
        // Back to ten names: the hidden ones come back.
        to_line(w, 2);
        EXPECT_EQ(shown_slots(w).size(), 5u);
        to_line(w, 4);
        EXPECT_TRUE(shown_slots(w).empty());
        EXPECT_TRUE(w.dw_3.definition().column("color")->visible);
        to_line(w, 2);
        // No names at the store: the captions of the line before stay.
        to_line(w, 5);
        EXPECT_EQ(shown_slots(w).size(), 5u);
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), "28");
        EXPECT_FALSE(w.dw_2.is_selected(5));
    });
}

TEST_F(entry_pane_test, the_names_are_those_of_the_orders_store_and_see_highlights_the_line) {
    name_sizes("6901002", {"小", "大"}, "002");
    list_on(second_order);
    run("modify", [&](w_order_add& w) {
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), "28");
        w.dw_1.set_item(1, "ckdm", "002");
        ui.click(w.cb_add);
        to_line(w, 1);
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), "小");
        EXPECT_EQ(shown_slots(w), (std::vector<int>{1, 2}));
        EXPECT_FALSE(w.dw_2.is_selected(1));
    });
    run("see", [&](w_order_add& w) {
        EXPECT_TRUE(w.dw_2.is_selected(1));
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"蓝色"}));
    });
}

TEST_F(entry_pane_test, delete_takes_the_line_with_its_size_rows_only) {
    run("add", [&](w_order_add& w) {
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        line(w, "6901001");
        w.dw_2.set_item(1, "amount", 3);
        line(w, "");
        w.dw_2.set_item(2, "barcode", value());
        w.dw_2.set_item(2, "amount", 4);
        line(w, "6901003");
        w.dw_2.set_item(3, "amount", 5);
        size_row(w, "6901001", "白色", 3);
        size_row(w, "", "无条码", 4);
        size_row(w, "6901003", "红色", 5);
        size_row(w, "6901003", "灰色", 0);
        w.dw_1.set_item(1, "amount", 12);

        // The last line: the line before it is current and shows its rows.
        to_line(w, 3);
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_2.get_row(), 2);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(7));
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"无条码"}));
        EXPECT_TRUE(w.dw_2.has_focus());
        // A line without a barcode takes the rows of the empty barcode.
        ui.click(w.cb_delete);
        to_line(w, 1);
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色"}));
        EXPECT_EQ(w.dw_3.filtered_count(), 0);
        // The only line: nothing left, the buttons off, the order at 0.
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count() + w.dw_3.filtered_count(), 0);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
        for (auto* b : {&w.cb_modify, &w.cb_delete, &w.cb_clean, &w.cb_excel}) EXPECT_FALSE(b->enabled());
        // A line again: the buttons come back; adding leaves the total.
        ui.click(w.cb_insert);
        EXPECT_TRUE(w.cb_modify.enabled());
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
    });
}

TEST_F(entry_pane_test, clear_empties_the_order_and_the_size_button_follows_the_dialog) {
    run("add", [&](w_order_add& w) {
        ui.click(w.cb_add);
        ui.click(w.cb_clean);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
        ui.click(w.cb_modify);  // no line: nothing opens

        line(w, " 6901002 ");
        line(w, "6901004");
        w.dw_2.set_item(2, "amount", 2);
        to_line(w, 1);
        size_dialog_enters({{"蓝色", {1, 1, 1}}});
        ui.click(w.cb_modify);
        EXPECT_EQ(dialog_barcode, "6901002");
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(3));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(5));
        // Cancelled, the total is written as it stands.
        w.dw_1.set_item(1, "amount", 99);
        size_dialog_enters({}, false);
        ui.click(w.cb_modify);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(5));

        // The scan box acts on nothing.
        ui.type(w.sle_1, "6901001");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_2.row_count(), 2);

        ui.click(w.cb_clean);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count() + w.dw_3.filtered_count(), 0);
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
    });
}

TEST_F(entry_pane_test, the_lines_export_to_a_workbook) {
    list_on(first_order);
    run("modify", [&](w_order_add& w) {
        ASSERT_TRUE(w.cb_excel.enabled());
        ui.expect_file_dialog(path("lines.xlsx"));
        ui.click(w.cb_excel);
        EXPECT_GT(std::filesystem::file_size(path("lines.xlsx")), 0u);
    });
}

}  // namespace
}  // namespace order_entry
