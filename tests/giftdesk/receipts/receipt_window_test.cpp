// The gift receipt window in its modes: the defaults of "add", the stored
// receipt with its gift locked and the handler emptied in "modify" (and the
// message when it is gone), the copy dated today, "see" read-only without the
// date button; the close question; the calendar; the goods-number lookup
// (the receipt store's gift first, else another store's, fields locked in the
// window's colour, a new article's fields opened white); and the handler,
// who must be of this store.
#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/receipts/receipt_site.hpp"

namespace receipt {
namespace {

class window : public site {
  protected:
    // A value typed into a field and taken in as the cursor moves on.
    void enter(w_giftdesk_jhadd& w, const char* column, const char* text) {
        ui.type_cell(w.dw_1, 1, column, text);
        ui.click_cell(w.dw_1, 1, "bz");
    }
};

constexpr std::int32_t white = ui::rgb(255, 255, 255);

TEST_P(window, each_mode_prepares_its_form) {
    run("add", [&](w_giftdesk_jhadd& w) {
        EXPECT_EQ(w.title(), "\"新增\"赠品");
        EXPECT_EQ(w.dw_1.get_item(1, "riqi").string_or(""), rt::today().yyyymmdd());
        EXPECT_EQ(w.dw_1.get_item(1, "czy").string_or(""), "张三");
        EXPECT_TRUE(w.dw_1.get_item(1, "ckdm").is_null());
        EXPECT_FALSE(w.ole_1.visible());
        // Closed with something typed: the question, Cancel keeps it.
        ui.type_cell(w.dw_1, 1, "bz", "待收");
        ui.expect_message("数据已被改变，是否要保存???").icon(ui::icon::question).answer(3);
        ui::close(w);
        EXPECT_TRUE(w.is_open());
    });
    // With nothing typed, its defaults alone, it closes without the question.
    EXPECT_FALSE(run("add", [&](w_giftdesk_jhadd& w) { ui::close(w); }));
    run(
        "modify",
        [&](w_giftdesk_jhadd& w) {
            EXPECT_EQ(w.title(), "\"修改\"赠品");
            EXPECT_EQ(w.iw_amount.decimal_or(0), rt::decimal(100));
            for (const char* locked : {"ckdm", "sphh", "barcode", "size", "name", "unit"}) {
                EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index(locked))) << locked;
                EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index(locked)), w.background_color()) << locked;
            }
            EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index("amount")));
            EXPECT_EQ(w.dw_1.get_item(1, "jsr").string_or("~"), "");
            EXPECT_EQ(w.dw_1.get_item(1, "czy").string_or(""), "张三");
        },
        socks_in);
    run(
        "copy",
        [&](w_giftdesk_jhadd& w) {
            EXPECT_EQ(w.title(), "\"复制\"赠品");
            EXPECT_EQ(w.dw_1.get_item(1, "riqi").string_or(""), rt::today().yyyymmdd());
            EXPECT_EQ(w.dw_1.get_item(1, "jsr").string_or(""), "王五");
            EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(0), rt::decimal(30));
            EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index("sphh")));
        },
        cups_in);
    EXPECT_FALSE(run(
        "see",
        [&](w_giftdesk_jhadd& w) {
            EXPECT_EQ(w.title(), "查看赠品");
            EXPECT_TRUE(w.dw_1.read_only());
            EXPECT_FALSE(w.pb_1.visible());
            ui::close(w);  // never asks
        },
        umbrellas_in));
    // A receipt gone since the list was read.
    point_list_at(cups_in);
    exec("DELETE FROM kc_zpjh WHERE spbh = ?", {cups_in});
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!").icon(ui::icon::exclamation);
    gs_parm = "modify";
    ui::open_with_parm("w_giftdesk_jhadd", &list->dw_1);
    EXPECT_EQ(ui::find_window<w_giftdesk_jhadd>(), nullptr);
}

TEST_P(window, the_calendar_opens_on_today_and_sets_the_date) {
    run(
        "copy",
        [&](w_giftdesk_jhadd& w) {
            ui.click(w.pb_1);
            EXPECT_TRUE(w.ole_1.visible());
            EXPECT_EQ(w.ole_1.value(), rt::today());
            w.ole_1.set_value(rt::date(2026, 2, 3));
            w.ole_1.date_clicked("20260203");
            EXPECT_EQ(w.dw_1.get_item(1, "riqi").string_or(""), "20260203");
            EXPECT_FALSE(w.ole_1.visible());
        },
        cups_in);
}

TEST_P(window, a_goods_number_fills_the_gift_and_locks_it) {
    exec("UPDATE kc_zpxx SET size = '二店款' WHERE ckdm = '002' AND barcode = 'ZP0001'");
    run("add", [&](w_giftdesk_jhadd& w) {
        // Store 002 holds the cup too: its own row is taken.
        ui.choose(w.dw_1, 1, "ckdm", "岚川服饰二店");
        enter(w, "sphh", "Z1001");
        EXPECT_EQ(w.dw_1.get_item(1, "size").string_or(""), "二店款");
        for (const char* locked : {"barcode", "size", "name", "unit", "price", "nsprice", "jfed"}) {
            EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index(locked))) << locked;
            EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index(locked)), w.background_color()) << locked;
        }
        // Only store 001 holds the bag: found all the same.
        enter(w, "sphh", "Z1002");
        EXPECT_EQ(w.dw_1.get_item(1, "barcode").string_or(""), "ZP0002");
        // An unknown article: empty fields, open and white.
        enter(w, "sphh", "Z'%_");
        EXPECT_EQ(w.dw_1.get_item(1, "barcode").string_or("~"), "");
        EXPECT_EQ(w.dw_1.get_item(1, "price").decimal_or(9), rt::decimal());
        for (const char* open : {"barcode", "name", "jfed"}) {
            EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index(open))) << open;
            EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index(open)), white) << open;
        }
    });
}

TEST_P(window, the_handler_must_be_of_this_store) {
    run("add", [&](w_giftdesk_jhadd& w) {
        enter(w, "jsr", " 王五 ");
        EXPECT_EQ(w.dw_1.get_item(1, "jsr").string_or(""), " 王五 ");
        ui.expect_message("经手人输入错误，请重新输入!!!");
        enter(w, "jsr", "李四");  // store 002's
        EXPECT_EQ(w.dw_1.get_item(1, "jsr").string_or("~"), "");
        // The handler list offers this store's staff, the operators every user once.
        ui.click_cell(w.dw_1, 1, "jsr");
        EXPECT_EQ(store_site::column(*w.dw_1.get_child("jsr"), "ckdm"),
                  (std::vector<std::string>(w.dw_1.get_child("jsr")->row_count(), "001")));
        ui.click_cell(w.dw_1, 1, "czy");
        EXPECT_EQ(w.dw_1.get_child("czy")->row_count(),
                  query("SELECT COUNT(DISTINCT truename) FROM sys_user").long_or(-1));
    });
}

INSTANTIATE_TEST_SUITE_P(engines, window, engines, dbtest::engine_name);

}  // namespace
}  // namespace receipt
