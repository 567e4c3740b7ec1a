// Goods typed into the transfer-out window's lines: codes read under the
// site's barcode rule, one piece entered when the code names a size and a
// colour, duplicates sent to their line, goods the store lacks refused.
#include "tests/remove/dcsp_fixture.hpp"

namespace dcsp {
namespace {

class dcsp_entry_test : public dcsp_fixture {
  protected:
    void set_rule(const char* rule, const char* widths) {
        ASSERT_EQ(other().execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)",
                                  {"条形码编码规则", rule, widths}),
                  0);
    }
    void type_line(w_dcsp_add& w, const char* column, const std::string& text) {
        if (w.dw_2.get_row() < 1) ui.click(w.cb_add);
        ui.type_cell(w.dw_2, w.dw_2.get_row(), column, text);
        ui.press_key(ui::key::tab);
    }
    std::vector<std::string> all_size_rows(w_dcsp_add& w) {
        w.dw_3.set_filter(nullptr);
        w.dw_3.filter();
        std::vector<std::string> out;
        for (long r = 1; r <= w.dw_3.row_count(); ++r) {
            std::string row =
                w.dw_3.get_item(r, "barcode").string_or("") + " " + w.dw_3.get_item(r, "color").string_or("");
            for (int n = 1; n <= 20; ++n)
                if (auto q = w.dw_3.get_item(r, base::slot(n)).long_or(0))
                    row += " " + base::slot(n) + "=" + std::to_string(q);
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(dcsp_entry_test, a_code_naming_colour_and_size_enters_one_piece_and_opens_the_next_line) {
    set_rule("2", "7+2+2");
    run("add", [&](w_dcsp_add& w) {
        type_line(w, "barcode", "6901001-01-02");
        ASSERT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_2.get_row(), 2);
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901001"));
        EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("TX1001"));
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(1));
        EXPECT_EQ(w.dw_2.get_item(1, "money"), value(rt::decimal::parse("99").value()));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(1));
        EXPECT_EQ(all_size_rows(w), std::vector<std::string>{"6901001 白色 xh02=1"});
        // The same goods on the new line: sent to the first line, whose
        // size dialog opens.
        size_dialog_enters({}, false);
        ui.expect_message("已有此商品,请修改数量!!!").title("岚川软件");
        type_line(w, "barcode", "6901001-02-03");
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(dialog_barcode, "6901001");
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_item(2, "barcode"), value(""));
    });
}

TEST_F(dcsp_entry_test, a_size_without_a_colour_enters_a_piece_only_for_goods_of_one_colour) {
    set_rule("4", "7+2");
    run("add", [&](w_dcsp_add& w) {
        // 6901001 comes in white and black: no piece on a guess, the size
        // dialog asks.
        size_dialog_enters({}, false);
        type_line(w, "barcode", "690100102");
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(w.dw_2.row_count(), 1);
        EXPECT_TRUE(w.dw_2.get_item(1, "amount").is_null());
        EXPECT_TRUE(all_size_rows(w).empty());
        // 6901002 only in blue: its size 30 is slot 3.
        ui.click(w.cb_add);
        type_line(w, "barcode", "690100230");
        EXPECT_EQ(w.dw_2.get_item(2, "amount"), value(1));
        EXPECT_EQ(all_size_rows(w), std::vector<std::string>{"6901002 蓝色 xh03=1"});
        EXPECT_EQ(w.dw_2.row_count(), 3);
    });
}

TEST_F(dcsp_entry_test, goods_numbers_unknown_goods_and_a_line_typed_over_with_its_own_goods) {
    run("add", [&](w_dcsp_add& w) {
        type_line(w, "sphh", "WJ4001");
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901004"));
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("羊绒围巾"));
        // The same goods typed again into its own line is no duplicate.
        type_line(w, "barcode", "6901004");
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901004"));
        ui.type_cell(w.dw_2, 1, "amount", "1");
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        type_line(w, "barcode", "no'such");
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value(""));
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), value(1));
        // Another store's goods are not this store's.
        ASSERT_EQ(other().execute("DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901003'"), 0);
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        type_line(w, "barcode", "6901003");
    });
}

TEST_F(dcsp_entry_test, a_code_cut_to_nothing_or_no_sending_store_finds_no_goods) {
    set_rule("2", "x+y+z");
    run("add", [&](w_dcsp_add& w) {
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        type_line(w, "barcode", "6901001-01-02");
        EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value(""));
        EXPECT_TRUE(w.dw_3.row_count() == 0);
    });
    ASSERT_EQ(other().execute("DELETE FROM sys_option"), 0);
    run("add", [&](w_dcsp_add& w) {
        w.dw_1.set_item(1, "dcdh", " ");
        ui.click(w.cb_add);  // a store of blanks lets a line be added
        ASSERT_EQ(w.dw_2.row_count(), 1);
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        type_line(w, "sphh", "TX1001");
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value(""));
    });
}

}  // namespace
}  // namespace dcsp
