// The gift-giving window as a clerk meets it: the opening, the member lookup,
// the guide of this store, the close question; the scan box with its Enter
// count and the line buttons; the typed lines (stock cap and points, the
// drop-downs' prefix, the duplicate test, the lookup).
#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "tests/giftdesk/giving/giving_site.hpp"

namespace giving {
namespace {

class window : public site {};

TEST_P(window, opens_on_today_with_no_lines_and_looks_members_up) {
    run([&](w_giftdesk_sale& w) {
        EXPECT_EQ(w.title(), "送赠品");
        EXPECT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_2.get_item(1, "zsrq").string_or(""), rt::today().yyyymmdd());
        EXPECT_TRUE(w.dw_2.protected_item(1, w.dw_2.column_index("zsrq")));
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_FALSE(w.cb_delete.enabled());
        EXPECT_FALSE(w.cb_reset.enabled());
        EXPECT_EQ(w.iw_key, 0);

        ui.type_cell(w.dw_2, 1, "cardno", "M0001");
        w.dw_2.accept_text();
        EXPECT_EQ(
            joined({w.dw_2.get_item(1, "cardno"), w.dw_2.get_item(1, "khxm"), w.dw_2.get_item(1, "lxdh")}),
            "M0001|刘一|13800000001");
        // No such member (values, never SQL): the card emptied, name and
        // phone of the member before kept.
        for (const char* odd : {"M0002' OR '1'='1", "m0001", " M0001"}) {
            ui.expect_message("对不起，没有找到此会员!!!").title("岚川软件");
            ui.type_cell(w.dw_2, 1, "cardno", odd);
            w.dw_2.accept_text();
            EXPECT_EQ(joined({w.dw_2.get_item(1, "cardno"), w.dw_2.get_item(1, "khxm")}), "|刘一") << odd;
        }
        ui.type_cell(w.dw_2, 1, "cardno", "M0002");
        w.dw_2.accept_text();
        EXPECT_EQ(joined({w.dw_2.get_item(1, "khxm"), w.dw_2.get_item(1, "lxdh")}), "陈二|");
    });
}

TEST_P(window, takes_only_a_guide_of_this_store) {
    run([&](w_giftdesk_sale& w) {
        // From the start: the list opens on the first click.
        EXPECT_EQ(w.dw_2.get_child("dgy")->row_count(), 4);  // 张三 王五 孙八 周九
        ui.click_cell(w.dw_2, 1, "dgy");
        EXPECT_EQ(w.dw_2.get_child("dgy")->row_count(), 4);
        ui.type_cell(w.dw_2, 1, "dgy", " 王五 ");
        w.dw_2.accept_text();
        EXPECT_EQ(w.dw_2.get_item(1, "dgy").string_or(""), " 王五 ");
        for (const char* other : {"李四", "王五'", "%"}) {
            ui.expect_message("导购员输入错误，请重新输入!!!");
            ui.type_cell(w.dw_2, 1, "dgy", other);
            w.dw_2.accept_text();
            EXPECT_EQ(w.dw_2.get_item(1, "dgy").string_or("~"), "") << other;
        }
    });
}

TEST_P(window, asks_before_closing_once_something_was_typed) {
    // Blank lines only: no question.
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        ui.click(w.cb_add);
        ui.click(w.cb_insert);
        ui.close_from_title_bar(w);
    }));
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        scan(w, "ZP0001");
        ui.expect_message("数据已被改变，是否要保存???").icon(ui::icon::question).default_button(3).answer(3);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.row_count(), 1);
        // Yes with a member but no guide: the save's message, still open.
        ui.type_cell(w.dw_2, 1, "cardno", "M0001");
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("导购员不能为空，请重新输入!!!").icon(ui::icon::exclamation);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.get_column_name(), "dgy");
        ui.expect_message("数据已被改变，是否要保存???").answer(2);
        ui.close_from_title_bar(w);
    }));
    // Esc with lines asks as the close box does; a click on 取消 does not.
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        scan(w, "ZP0001");
        ui.expect_message("数据已被改变，是否要保存???").answer(2);
        ui.press_key(ui::key::escape);
    }));
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        scan(w, "ZP0001");
        ui.click(w.cb_cancel);
    }));
    // Before any gift line, a member, guide or remark typed asks all the
    // same: Esc or the close box never drops it without the question.
    struct typed {
        const char* column;
        const char* text;
    };
    for (const typed& t : {typed{"cardno", "M0001"}, typed{"dgy", "王五"}, typed{"bz", "下午来取"}}) {
        SCOPED_TRACE(t.column);
        EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
            ui.type_cell(w.dw_2, 1, t.column, t.text);
            ui.expect_message("数据已被改变，是否要保存???").answer(3);
            ui.press_key(ui::key::escape);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_2.get_item(1, t.column).string_or(""), t.text);
            ui.expect_message("数据已被改变，是否要保存???").answer(2);
            ui.close_from_title_bar(w);
        }));
    }
    EXPECT_EQ(given().size(), 0u);
}

TEST_P(window, the_scan_box_adds_gifts_in_stock_and_its_third_enter_saves) {
    exec("UPDATE kc_zpxx SET kcsl = 0 WHERE ckdm = '001' AND barcode = 'ZP0003'");
    exec(
        "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, size, unit, kcsl, jfed) VALUES "
        "('Q1', '001', 'a''b %', 'Z9', '引号', '', '个', 3, 1), ('Q2', '001', 'ZP0009', 'Z1002', '新包', '', "
        "'个', 5, 1)");
    run([&](w_giftdesk_sale& w) {
        scan(w, "  ZP0001 ");
        EXPECT_EQ(w.iw_key, 2);  // the Enter that ends a scan is counted after it
        scan(w, "ZP0001");
        scan(w, "a'b %");
        // A goods number takes the barcode of the last row read.
        scan(w, "Z1002");
        const std::string taken = w.dw_1.get_item(3, "barcode").string_or("");
        EXPECT_TRUE(taken == "ZP0002" || taken == "ZP0009") << taken;
        for (const char* none : {"ZP0003", "ZP0004", "ZP%", "Z2001"}) {
            ui.expect_message("对不起，库存中已经没有此商品!!!").title("岚川软件");
            scan(w, none);
        }
        EXPECT_EQ(store_site::column(w.dw_1, "barcode"), (texts{"ZP0001", "a'b %", taken}));
        EXPECT_EQ(store_site::column(w.dw_1, "amount"), (texts{"2", "1", "1"}));
        EXPECT_EQ(store_site::column(w.dw_1, "name")[0], "保温杯");
        EXPECT_TRUE(w.dw_1.get_item(1, "jfed").is_null());
        EXPECT_EQ(w.sle_1.text(), "");
        // A line whose quantity was emptied stays empty.
        w.dw_1.set_item(1, "amount", value());
        scan(w, "ZP0001");
        EXPECT_TRUE(w.dw_1.get_item(1, "amount").is_null());
        EXPECT_TRUE(w.is_open());
    });
    // A fresh window: the third Enter in the empty box runs OK.
    run([&](w_giftdesk_sale& w) {
        ui.focus(w.sle_1);
        ui.press_key(ui::key::enter);
        ui.press_key(ui::key::enter);
        EXPECT_TRUE(w.is_open());
        ui.expect_message("会员编号不能为空，请重新输入!!!");
        ui.press_key(ui::key::enter);
    });
}

TEST_P(window, the_line_buttons) {
    run([&](w_giftdesk_sale& w) {
        ui.click(w.cb_insert);  // no current line: appended
        EXPECT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(w.dw_1.get_column_name(), "barcode");
        EXPECT_TRUE(w.cb_delete.enabled());
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_FALSE(w.cb_delete.enabled());
        EXPECT_FALSE(w.cb_reset.enabled());
        scan(w, "ZP0001");
        scan(w, "ZP0002");
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_1.get_row(), 3);
        ui.click_cell(w.dw_1, 1, "barcode");
        ui.click(w.cb_insert);
        EXPECT_EQ(store_site::column(w.dw_1, "barcode"), (texts{"<null>", "ZP0001", "ZP0002", "<null>"}));
        ui.click(w.cb_reset);
        EXPECT_EQ(w.dw_1.row_count(), 0);
    });
}

TEST_P(window, a_typed_quantity_is_held_to_the_stock_with_its_points) {
    exec("UPDATE kc_zpxx SET kcsl = 10 WHERE ckdm = '001' AND barcode = 'ZP0001'");
    run([&](w_giftdesk_sale& w) {
        scan(w, "ZP0001");
        ui.type_cell(w.dw_1, 1, "amount", "1");
        EXPECT_EQ(joined({w.dw_1.get_item(1, "jfed")}), "200.00");
        ui.expect_message("对不起，库存中只有 10 件!!!");
        ui.type_cell(w.dw_1, 1, "amount", "12");
        w.dw_1.accept_text();
        EXPECT_EQ(joined({w.dw_1.get_item(1, "amount"), w.dw_1.get_item(1, "jfed")}), "10.00|2000.00");
        ui.type_cell(w.dw_1, 1, "amount", "10");  // equal to the stock: no message
        ui.type_cell(w.dw_1, 1, "amount", "x");
        EXPECT_EQ(joined({w.dw_1.get_item(1, "amount"), w.dw_1.get_item(1, "jfed")}), "~|2000.00");
        // A line without a barcode: the stock counts as 0.
        ui.click(w.cb_add);
        ui.expect_message("对不起，库存中只有 0 件!!!");
        ui.type_cell(w.dw_1, 2, "amount", "3");
        w.dw_1.accept_text();
        EXPECT_EQ(joined({w.dw_1.get_item(2, "amount"), w.dw_1.get_item(2, "jfed")}), "0.00|0.00");
    });
}

TEST_P(window, a_typed_code_fills_its_line_once) {
    exec("UPDATE kc_zpxx SET kcsl = 0 WHERE ckdm = '001' AND barcode = 'ZP0002'");
    run([&](w_giftdesk_sale& w) {
        ui.click(w.cb_add);
        ui.type_cell(w.dw_1, 1, "sphh", " Z1001 ");
        w.dw_1.accept_text();
        // Its own code again: still its own, not a second line's.
        ui.type_cell(w.dw_1, 1, "barcode", "ZP0001");
        w.dw_1.accept_text();
        EXPECT_EQ(
            joined({w.dw_1.get_item(1, "barcode"), w.dw_1.get_item(1, "sphh"), w.dw_1.get_item(1, "name"),
                    w.dw_1.get_item(1, "jfed"), w.dw_1.get_item(1, "amount")}),
            "ZP0001|Z1001|保温杯|200.00|1.00");
        ui.click(w.cb_add);
        ui.expect_message("已有此商品,请修改数量!!!");
        ui.type_cell(w.dw_1, 2, "barcode", "zp0001 ");
        w.dw_1.accept_text();
        EXPECT_EQ(w.dw_1.get_row(), 1);
        EXPECT_EQ(joined({w.dw_1.get_item(2, "barcode"), w.dw_1.get_item(2, "sphh")}), "|");
        // Out of stock: filled, quantity as it was.
        ui.type_cell(w.dw_1, 2, "barcode", "ZP0002");
        w.dw_1.accept_text();
        EXPECT_EQ(joined({w.dw_1.get_item(2, "name"), w.dw_1.get_item(2, "amount")}), "帆布包|~");
        // Not this store's gift: the line emptied, its quantity kept.
        w.dw_1.set_item(2, "amount", value(rt::decimal(4)));
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        ui.type_cell(w.dw_1, 2, "barcode", "ZP0004");
        w.dw_1.accept_text();
        EXPECT_EQ(joined({w.dw_1.get_item(2, "barcode"), w.dw_1.get_item(2, "name"),
                          w.dw_1.get_item(2, "jfed"), w.dw_1.get_item(2, "amount")}),
                  "||0.00|4.00");
        // The drop-downs narrowed by a literal prefix, for every line.
        ui.type_cell(w.dw_1, 2, "sphh", "Z1");
        EXPECT_EQ(w.dw_1.get_child("sphh")->row_count(), 2);
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        ui.type_cell(w.dw_1, 2, "barcode", "ZP%");
        EXPECT_EQ(w.dw_1.get_child("barcode")->row_count(), 0);
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        w.dw_1.accept_text();
    });
}

INSTANTIATE_TEST_SUITE_P(engines, window, engines);

}  // namespace
}  // namespace giving
