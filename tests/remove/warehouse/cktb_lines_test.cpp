// Goods lines of the warehouse transfer window: typed by barcode or goods
// number under the site's barcode rule, duplicates and unknown goods, typed
// quantities held to the stock, the size pane and its captions, the size
// dialog, the scan box, deleting lines and clearing them, and the print.
#include "modules/base/functions/gf_barcode.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/dw/row_view.hpp"
#include "tests/remove/warehouse/cktb_fixture.hpp"

namespace cktb {
namespace {

using ui::icon;

class cktb_lines_test : public cktb_fixture {
  protected:
    void type_line(w_cktb_add& w, const char* column, const std::string& text) {
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, w.dw_2.get_row(), column, text);
        ui.press_key(ui::key::tab);
    }
    static std::vector<long> slots(const rt::dw::datastore& ds, long row, int n = 4) {
        std::vector<long> out;
        for (int i = 1; i <= n; ++i) out.push_back(long(ds.get_item(row, base::slot(i)).long_or(0)));
        return out;
    }
};

TEST_F(cktb_lines_test, goods_without_sizes_take_a_typed_quantity_held_to_the_stock) {
    run("add", [&](w_cktb_add& w) {
        type_line(w, "barcode", "6901004");
        ASSERT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("WJ4001"));
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("羊绒围巾"));
        EXPECT_EQ(w.dw_2.get_item(1, "unit"), value("条"));
        EXPECT_EQ(w.dw_2.get_item(1, "brand"), value("岚川"));
        EXPECT_EQ(w.iw_ckdm, "001");
        // Store 001 keeps one piece: 5 becomes 1.
        ui.type_cell(w.dw_2, 1, "tbsl", "5");
        EXPECT_EQ(w.dw_2.get_item(1, "tbje"), value(rt::decimal::parse("149").value()));
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(1));
        EXPECT_EQ(w.dw_2.get_item(1, "price"), value(rt::decimal::parse("149").value()));
        // Text is no quantity: the line is left without one, and the save names it.
        ui.type_cell(w.dw_2, 1, "tbsl", "abc");
        ui.press_key(ui::key::tab);
        EXPECT_TRUE(w.dw_2.get_item(1, "tbsl").is_null());
        EXPECT_TRUE(w.dw_2.get_item(1, "tbje").is_null());
        ui.type_cell(w.dw_1, 1, "rkc", "002");
        ui.expect_message("第 1 行调拔数量为零,请重新输入!!!").icon(icon::information);
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_column_name(), "tbsl");
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), 2);
}

TEST_F(cktb_lines_test, goods_with_sizes_take_their_quantities_in_the_size_dialog) {
    run("add", [&](w_cktb_add& w) {
        size_dialog_enters({{"白色", {2}}, {"黑色", {0, 1}}});
        type_line(w, "barcode", "6901001");
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(3));
        EXPECT_EQ(w.dw_2.get_item(1, "tbje"), value(rt::decimal::parse("297").value()));
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(slots(w.dw_3, 1), (std::vector<long>{2, 0, 0, 0}));
        EXPECT_EQ(slots(w.dw_3, 2), (std::vector<long>{0, 1, 0, 0}));
        EXPECT_EQ(column(w.dw_3, "ckdm"), (std::vector<std::string>{"001", "001"}));
        EXPECT_TRUE(w.dw_3.get_item(1, "xh03").is_null());  // an empty size stays empty
        // The pane is captioned with the goods' sizes; the quantity cannot be typed.
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), "S");
        EXPECT_EQ(w.dw_3.header_text("xh04_t"), "XL");
        EXPECT_FALSE(w.dw_3.definition().column("xh05")->visible);
        ui.click_cell(w.dw_2, 1, "tbsl");
        EXPECT_FALSE(w.dw_2.cell_editable());

        // The same goods again: refused, and its line's dialog opens with the
        // quantities entered so far.
        ui.on_modal("w_cktb_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_cktb_spmx&>(d);
            EXPECT_EQ(slots(dlg.dw_2, 1), (std::vector<long>{2, 0, 0, 0}));
            EXPECT_EQ(dlg.dw_1.header_text("xh02_t"), "M");
            ui.click(dlg.pb_cancel);
        });
        ui.expect_message("已有此商品,请修改数量!!!");
        type_line(w, "sphh", "TX1001");
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_item(2, "sphh"), value(""));
        EXPECT_EQ(w.dw_2.get_item(2, "barcode"), value(""));
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(3));  // cancelled: unchanged

        // A goods number finds the barcode; unknown goods empty the line.
        size_dialog_enters({{"蓝色", {0, 0, 1}}});
        ui.type_cell(w.dw_2, 2, "sphh", "NZ2001");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(2, "barcode"), value("6901002"));
        EXPECT_EQ(w.dw_2.get_item(2, "tbsl"), value(1));
        EXPECT_EQ(w.dw_3.header_text("xh05_t"), "32");
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        type_line(w, "barcode", "nosuch");
        EXPECT_EQ(w.dw_2.get_item(3, "barcode"), value(""));
        EXPECT_EQ(w.dw_2.get_item(3, "name"), value(""));
    });
}

TEST_F(cktb_lines_test, rule_4_cuts_a_size_code_and_opens_the_next_line) {
    ASSERT_EQ(
        other().execute("INSERT INTO sys_option (name, xm01, xm02) VALUES ('条形码编码规则', '4', '7+2')"),
        0);
    run("add", [&](w_cktb_add& w) {
        // The goods is kept in one colour: the piece goes there at once.
        type_line(w, "barcode", " 690100229 ");
        ASSERT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_2.get_row(), 2);  // the next line is open
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901002"));
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(1));
        EXPECT_EQ(w.dw_2.get_item(1, "tbje"), value(rt::decimal::parse("259").value()));
        w.dw_3.set_filter(nullptr);
        w.dw_3.filter();
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"蓝色"}));
        EXPECT_EQ(slots(w.dw_3, 1, 5), (std::vector<long>{0, 1, 0, 0, 0}));
        // Kept in two colours: the size dialog asks, and the line takes what it gives.
        size_dialog_enters({{"黑色", {0, 0, 0, 1}}});
        ui.type_cell(w.dw_2, 2, "barcode", "6901001XL");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_2.get_item(2, "tbsl"), value(1));
        w.dw_3.set_filter(nullptr);
        w.dw_3.filter();
        // The line's rows: the dialog's colours, the piece in black only.
        const int bc = w.dw_3.column_index("barcode");
        w.dw_3.set_filter(
            [bc](const rt::dw::row_view& r) { return !r.is_null(bc) && r.text(bc) == "6901001"; });
        w.dw_3.filter();
        w.dw_3.set_sort("color A");
        w.dw_3.sort();
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(slots(w.dw_3, 1), (std::vector<long>{0, 0, 0, 0}));
        EXPECT_EQ(slots(w.dw_3, 2), (std::vector<long>{0, 0, 0, 1}));
        ui.click(w.cb_add);
        // A code of no length of the rule finds nothing.
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        ui.type_cell(w.dw_2, 3, "barcode", "69010");
        ui.press_key(ui::key::tab);
    });
    // With no rule the whole code is the barcode.
    ASSERT_EQ(other().execute("UPDATE sys_option SET xm01 = NULL"), 0);
    run("add", [&](w_cktb_add& w) {
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        type_line(w, "barcode", "6901001XL");
    });
}

TEST_F(cktb_lines_test, the_size_dialog_refuses_more_than_the_stock_and_nothing_at_all) {
    run("add", [&](w_cktb_add& w) {
        int opened = 0;
        ui.on_modal("w_cktb_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_cktb_spmx&>(d);
            ++opened;
            EXPECT_EQ(dlg.title(), "商品尺码");
            EXPECT_EQ(column(dlg.dw_1, "color"), (std::vector<std::string>{"白色", "黑色"}));
            EXPECT_EQ(dlg.dw_2.row_count(), 2);
            EXPECT_TRUE(dlg.dw_2.definition().column("color")->protect);
            // Store 001 keeps 4 white S: 5 is refused, naming colour and size.
            ui.type_cell(dlg.dw_2, 1, "xh01", "5");
            ui.expect_message("错误：白色S库存只有4件，请重新输入!!!").title("岚川软件");
            ui.click(dlg.pb_ok);
            EXPECT_TRUE(dlg.is_open());
            ui.type_cell(dlg.dw_2, 1, "xh01", "x");
            EXPECT_TRUE(dlg.dw_2.get_item(1, "xh01").is_null());
            ui.press_key(ui::key::enter);  // moves on like Tab, never confirms
            EXPECT_TRUE(dlg.is_open());
            ui.expect_message("调拔数量不能为零，请重新输入!!!");
            ui.click(dlg.pb_ok);
            ui.type_cell(dlg.dw_2, 2, "xh02", "3");
            ui.click(dlg.pb_cancel);
        });
        type_line(w, "barcode", "6901001");
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_TRUE(w.dw_2.get_item(1, "tbsl").is_null());
        // The button opens it for the current line; a line without barcode does not.
        size_dialog_enters({{"黑色", {0, 3}}});
        ui.click(w.cb_modify);
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(3));
        ui.click(w.cb_add);
        w.iw_ckdm.clear();
        ui.click(w.cb_modify);
        EXPECT_EQ(w.iw_ckdm, "001");
    });
}

TEST_F(cktb_lines_test, goods_the_store_keeps_in_no_colour_cannot_be_given_a_quantity) {
    ASSERT_EQ(other().execute("DELETE FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901001'"), 0);
    run("add", [&](w_cktb_add& w) {
        ui.on_modal("w_cktb_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_cktb_spmx&>(d);
            EXPECT_EQ(dlg.dw_2.row_count(), 0);
            ui.expect_message("调拔数量不能为零，请重新输入!!!");
            ui.click(dlg.pb_ok);
            ui.click(dlg.pb_cancel);
        });
        type_line(w, "barcode", "6901001");
        ui.type_cell(w.dw_1, 1, "rkc", "002");
        ui.expect_message("第 1 行调拔数量为零,请重新输入!!!");
        ui.click(w.cb_yes);
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), 2);
}

TEST_F(cktb_lines_test, a_saved_lines_dialog_shows_its_saved_rows_read_only_against_the_receiving_store) {
    list->dw_1.set_row(1);
    run("see", [&](w_cktb_add& w) {
        ui.on_modal("w_cktb_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_cktb_spmx&>(d);
            EXPECT_EQ(dlg.iw_ckdm, "002");
            EXPECT_EQ(dlg.iw_barcode, "6901001");
            EXPECT_EQ(column(dlg.dw_2, "color"), (std::vector<std::string>{"白色", "黑色"}));
            EXPECT_EQ(slots(dlg.dw_2, 1), (std::vector<long>{1, 2, 0, 0}));
            EXPECT_TRUE(dlg.dw_2.read_only());
            EXPECT_TRUE(dlg.pb_ok.visible() && dlg.pb_ok.enabled());
            EXPECT_EQ(dlg.dw_1.row_count(), 2);  // store 002's colours
            ui.press_key(ui::key::escape);
        });
        ui.double_click_cell(w.dw_2, 1, "name");
        EXPECT_TRUE(w.is_open());
    });
}

TEST_F(cktb_lines_test, size_names_after_a_gap_are_not_shown) {
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET xh03 = '', xh05 = 'XXL' WHERE barcode = '6901001'"), 0);
    run("add", [&](w_cktb_add& w) {
        size_dialog_enters({{"白色", {1}}});
        type_line(w, "barcode", "6901001");
        auto visible = [](const rt::dw::datastore& ds) {
            std::string v;
            for (int n = 1; n <= 6; ++n) v += ds.definition().column(base::slot(n))->visible ? "1" : "0";
            return v;
        };
        EXPECT_EQ(visible(w.dw_3), "110000");
        EXPECT_TRUE(w.dw_3.definition().computed_field("heji")->visible);
        // The dialog hides each size without a name, a named one after a gap stays.
        ui.on_modal("w_cktb_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_cktb_spmx&>(d);
            EXPECT_EQ(visible(dlg.dw_2), "110110");
            EXPECT_EQ(dlg.dw_2.header_text("xh03_t"), "尺码03");
            EXPECT_EQ(dlg.dw_2.header_text("xh05_t"), "XXL");
            ui.click(dlg.pb_cancel);
        });
        ui.double_click_cell(w.dw_2, 1, "name");
    });
}

TEST_F(cktb_lines_test, gf_barcode_cuts_a_label_code_after_the_stores_longest_barcode) {
    struct row {
        const char* store;
        const char* code;
        const char* decoded;
    };
    for (const row& r : {row{"001", "69010010102", "6901001+01+02"}, row{"001", " 6901001 ", "6901001++"},
                         row{"001", "690100101", "6901001+01+"}, row{"003", "69010010102", "69010010102++"},
                         row{"001", "12345", "12345++"}})
        EXPECT_EQ(gf_barcode(r.store, r.code), r.decoded) << r.code;
}

TEST_F(cktb_lines_test, scans_add_one_piece_of_their_colour_and_size) {
    run("add", [&](w_cktb_add& w) {
        auto scan = [&](const char* code) {
            ui.type(w.sle_1, code, true);
            ui.press_key(ui::key::enter);
            EXPECT_EQ(w.sle_1.text(), "");
        };
        scan("69010010102");  // white M
        ASSERT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("TX1001"));
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(1));
        EXPECT_EQ(w.dw_2.get_item(1, "tbje"), value(rt::decimal::parse("99").value()));
        ASSERT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_EQ(slots(w.dw_3, 1), (std::vector<long>{0, 1, 0, 0}));
        EXPECT_EQ(slots(w.dw_3, 2), (std::vector<long>{0, 0, 0, 0}));
        scan("69010010102");
        scan("69010010204");  // black XL
        EXPECT_EQ(slots(w.dw_3, 1), (std::vector<long>{0, 2, 0, 0}));
        EXPECT_EQ(slots(w.dw_3, 2), (std::vector<long>{0, 0, 0, 1}));
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(3));
        EXPECT_EQ(w.dw_2.get_item(1, "tbje"), value(rt::decimal::parse("297").value()));
        // An unknown colour is "不分色", which this goods has no row of: the
        // line counts the piece, no size row does; an unknown size changes nothing.
        scan("69010019902");
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(4));
        scan("69010010199");
        EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(4));
        // Goods without sizes: the piece in the first size of its colour;
        // and a code of no goods leaves a line of its barcode only.
        scan("6901004");
        ASSERT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_2.get_item(2, "tbsl"), value(1));
        w.dw_2.set_row(2);
        w.dw_2.trigger_event("rowfocuschanged");
        ASSERT_EQ(column(w.dw_3, "color"), std::vector<std::string>{"不分色"});
        EXPECT_EQ(slots(w.dw_3, 1), (std::vector<long>{1, 0, 0, 0}));
        w.dw_2.set_row(1);
        w.dw_2.trigger_event("rowfocuschanged");
        scan("7777");
        ASSERT_EQ(w.dw_2.row_count(), 3);
        EXPECT_EQ(w.dw_2.get_item(3, "barcode"), value("7777"));
        EXPECT_TRUE(w.dw_2.get_item(3, "tbsl").is_null());
        // The pane shows the current line, not the scanned one.
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_3.row_count(), 2);
    });
}

TEST_F(cktb_lines_test, deleting_a_line_takes_its_size_rows_and_clearing_takes_all) {
    run("add", [&](w_cktb_add& w) {
        for (const char* code : {"69010010102", "69010020330", "69010020330"}) {
            ui.type(w.sle_1, code, true);
            ui.press_key(ui::key::enter);
        }
        EXPECT_EQ(w.dw_2.row_count(), 2);
        w.dw_2.set_row(1);
        ui.click(w.cb_delete);
        EXPECT_EQ(column(w.dw_2, "barcode"), std::vector<std::string>{"6901002"});
        w.dw_3.set_filter(nullptr);
        w.dw_3.filter();
        EXPECT_EQ(column(w.dw_3, "barcode"), std::vector<std::string>{"6901002"});
        EXPECT_EQ(slots(w.dw_3, 1, 3), (std::vector<long>{0, 0, 2}));
        EXPECT_TRUE(w.dw_2.has_focus());
        ui.click(w.cb_reset);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_EQ(w.dw_2.modified_count() + w.dw_2.deleted_count() + w.dw_3.deleted_count(), 0);
        EXPECT_EQ(w.dw_1.get_item(1, "ckc"), value("001"));
    });
}

TEST_F(cktb_lines_test, the_print_has_a_row_per_line_colour_and_size) {
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    run("add", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "rkc", "002");
        ui.type_cell(w.dw_1, 1, "jsr", "李四");
        ui.press_key(ui::key::tab);
        for (const char* code : {"69010010102", "69010010102", "69010010201", "6901004", "69010020330"}) {
            ui.type(w.sle_1, code, true);
            ui.press_key(ui::key::enter);
        }
        ui.click(w.cb_print);
        ASSERT_EQ(ui.printed().size(), 1u);
        // After the print the last line is current.
        EXPECT_EQ(w.dw_2.get_row(), 3);
        EXPECT_TRUE(w.dw_1.get_item(1, "tbbh").is_null());
    });
    std::vector<std::string> texts;
    for (const auto& page : ui.printed()[0].pages)
        for (const auto& item : page.items) texts.push_back(item.content);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("调拔：001店 至 002店"));
    EXPECT_TRUE(has("00000101000003"));  // the next number, not kept
    EXPECT_TRUE(has("2026-03-09"));
    EXPECT_TRUE(has("张三"));
    EXPECT_TRUE(has("李四"));
    // Rows at the goods' retail prices: white M 2, black S 1, the scarf
    // (no sizes: its first) 1, then blue 30 1.
    std::vector<std::string> rows;
    for (std::size_t i = 0; i + 5 < texts.size(); ++i)
        if (texts[i] == "6901001" || texts[i] == "6901002" || texts[i] == "6901004")
            rows.push_back(texts[i] + " " + texts[i + 2] + " " + texts[i + 3] + " " + texts[i + 4] + " " +
                           texts[i + 5]);
    EXPECT_EQ(rows, (std::vector<std::string>{"6901001 白色 M 99.00 2", "6901001 黑色 S 99.00 1",
                                              "6901004 不分色  149.00 1", "6901002 蓝色 30 259.00 1"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), 2);
}

}  // namespace
}  // namespace cktb
