// The gift receipt save on both engines: what each mode does to the gift
// stock (a new gift item made, a known one raised, a change moving it by the
// difference from the stored quantity, a copy posting again), the checks, the
// database refusing the receipt or the stock write (nothing stored, the
// window open, OK again saves), and a receipt or a stock row changed by
// another posting since it was read failing the save instead of moving stock
// by a stale figure.
#include <gtest/gtest.h>

#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/receipts/receipt_site.hpp"

namespace receipt {
namespace {

class save : public site {};

TEST_P(save, each_mode_posts_its_quantity_to_the_gift_stock) {
    struct row {
        const char* what;
        const char* mode;
        std::string on;
        std::function<void(w_giftdesk_jhadd&)> type;
        const char* barcode;   // the gift stock row looked at afterwards
        const char* expected;  // its kcsl|price|nsprice
    };
    const row rows[] = {
        {"a gift the store lacks is made with the receipt's fields", "add", "",
         [this](w_giftdesk_jhadd& w) { type_receipt(w, "Z9001", "6"); }, "ZP0100", "6.00|20.00|45.00"},
        {"a known gift is raised, its prices kept", "add", "",
         [this](w_giftdesk_jhadd& w) {
             type_receipt(w, "Z1001", "5");
             ui.type_cell(w.dw_1, 1, "price", "25");
         },
         "ZP0001", "45.00|18.50|39.00"},
        {"a change up moves the stock by the difference and sets the prices", "modify", cups_in,
         [this](w_giftdesk_jhadd& w) {
             ui.type_cell(w.dw_1, 1, "amount", "33");
             ui.type_cell(w.dw_1, 1, "price", "19");
             ui.type_cell(w.dw_1, 1, "jsr", "王五");
         },
         "ZP0001", "43.00|19.00|39.00"},
        {"a change down may take the stock below zero", "modify", socks_in,
         [this](w_giftdesk_jhadd& w) {
             exec("UPDATE kc_zpxx SET kcsl = 10 WHERE ckdm = '001' AND barcode = 'ZP0003'");
             ui.type_cell(w.dw_1, 1, "amount", "2.5");
             ui.type_cell(w.dw_1, 1, "jsr", "张三");
         },
         "ZP0003", "-87.50|3.20|9.90"},
        {"a copy posts its quantity once more", "copy", cups_in,
         [this](w_giftdesk_jhadd& w) { ui.click_cell(w.dw_1, 1, "bz"); }, "ZP0001", "70.00|18.50|39.00"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        exec("UPDATE kc_zpxx SET kcsl = 40, price = 18.50 WHERE ckdm = '001' AND barcode = 'ZP0001'");
        exec("UPDATE kc_zpjh SET amount = 30 WHERE spbh = ?", {cups_in});
        const bool open = run(
            r.mode,
            [&](w_giftdesk_jhadd& w) {
                r.type(w);
                ui.click(w.cb_yes);
            },
            r.on);
        EXPECT_EQ(open, std::string(r.mode) == "add");
        EXPECT_EQ(stock("001", r.barcode), r.expected);
    }
    // The new gift got its key from the gift items' series, the receipts theirs.
    EXPECT_EQ(query("SELECT spbh FROM kc_zpxx WHERE barcode = 'ZP0100'").string_or(""), "00000101000004");
    EXPECT_EQ(stored("00000101000003", "ckdm, barcode, sphh, name, amount, jsr, czy"),
              "001|ZP0100|Z9001|保温杯|6.00|王五|张三");
    EXPECT_EQ(stored(cups_in, "amount"), "30.00");  // the copied receipt stays as it was
}

TEST_P(save, add_refreshes_the_list_on_the_new_receipt_and_starts_the_next) {
    list->dw_1.reset();
    const bool open = run("add", [&](w_giftdesk_jhadd& w) {
        type_receipt(w, "Z1002", "3");
        ui.click_cell(w.dw_1, 1, "bz");
        const char* gift_fields[] = {"barcode", "size", "name", "unit", "price", "nsprice", "jfed"};
        // The known gift locked its fields.
        for (const char* f : gift_fields) EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index(f))) << f;
        ui.click(w.cb_yes);
        // The next receipt starts as the first did: every field open, typing
        // in the store.
        for (const char* f : gift_fields) EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index(f))) << f;
        EXPECT_EQ(w.dw_1.get_column_name(), "ckdm");
        EXPECT_TRUE(w.dw_1.has_focus());
        EXPECT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(w.dw_1.modified_count(), 1);  // today's date and the operator
        EXPECT_EQ(w.dw_1.get_item(1, "czy").string_or(""), "张三");
        EXPECT_TRUE(w.dw_1.get_item(1, "ckdm").is_null());
        EXPECT_EQ(list->dw_1.row_count(), 4);
        // On the new receipt, wherever its number puts it.
        EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "spbh"),
                  query("SELECT spbh FROM kc_zpjh WHERE barcode = 'ZP0002' AND amount = 3"));
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(stock("001", "ZP0002"), "28.00|12.00|29.00");
}

TEST_P(save, checks_refuse_in_order_and_write_nothing) {
    struct row {
        const char* what;
        std::function<void(w_giftdesk_jhadd&)> change;
        const char* message;
        const char* column;
    };
    auto set = [](const char* column, rt::value v) {
        return [column, v](w_giftdesk_jhadd& w) { w.dw_1.set_item(1, column, v); };
    };
    const row rows[] = {
        {"no store", set("ckdm", value()), "店号不能为空，请重新输入!!!", "ckdm"},
        {"no goods number", set("sphh", std::string()), "货号不能为空，请重新输入!!!", "sphh"},
        {"no barcode", set("barcode", value()), "条形码不能为空，请重新输入!!!", "barcode"},
        {"no name", set("name", std::string()), "商品名称不能为空，请重新输入!!!", "name"},
        {"quantity 0.50", set("amount", value(rt::decimal::from_units(500000))),
         "数量不能为零，请重新输入!!!", "amount"},
        {"negative quantity", set("amount", value(rt::decimal(-3))), "数量不能为零，请重新输入!!!", "amount"},
        {"no cost price", set("price", value()), "进价不能为零，请重新输入!!!", "price"},
        {"retail price 0", set("nsprice", value(rt::decimal())), "零售不能为零，请重新输入!!!", "nsprice"},
        {"no handler", set("jsr", std::string()), "经手人不能为空，请重新输入!!!", "jsr"},
        {"no operator", set("czy", value()), "操作员不能为空，请重新输入!!!", "czy"},
    };
    const std::string before = everything();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        run(
            "copy",
            [&](w_giftdesk_jhadd& w) {
                r.change(w);
                ui.expect_message(r.message).title("岚川软件");
                ui.click(w.cb_yes);
                EXPECT_TRUE(w.is_open());
                EXPECT_EQ(w.dw_1.get_column_name(), r.column);
            },
            cups_in);
    }
    // Blanks pass as a text; 1.00 passes as a quantity and price.
    run(
        "copy",
        [&](w_giftdesk_jhadd& w) {
            for (const char* column : {"sphh", "jsr"}) w.dw_1.set_item(1, column, std::string(" "));
            for (const char* column : {"amount", "price", "nsprice"})
                w.dw_1.set_item(1, column, value(rt::decimal(1)));
            ui.expect_message("确定积分额度为零吗???").icon(ui::icon::question).answer(2);
            w.dw_1.set_item(1, "jfed", value(rt::decimal()));
            ui.click(w.cb_yes);
            EXPECT_EQ(w.dw_1.get_column_name(), "jfed");
            EXPECT_EQ(everything(), before);
            ui.expect_message("确定积分额度为零吗???").answer(1);
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        cups_in);
    EXPECT_EQ(stock("001", "ZP0001"), "41.00|18.50|39.00");
}

TEST_P(save, a_refused_write_stores_nothing_and_ok_again_saves) {
    const std::string before = everything();
    run("add", [&](w_giftdesk_jhadd& w) {
        type_receipt(w, "Z1001", "2.5");
        make_trigger("no_receipt", "BEFORE INSERT", "kc_zpjh", "RAISE");
        ui.expect_message("赠品进货数据库更新失败，请再试更新一遍!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(everything(), before);
        drop_trigger("no_receipt", "kc_zpjh");
        make_trigger("no_stock", "BEFORE UPDATE", "kc_zpxx", "RAISE");
        ui.expect_message("赠品数据库更新失败，请再试更新一遍!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(w.dw_1.modified_count(), 1);  // the receipt as typed, for another try
        drop_trigger("no_stock", "kc_zpxx");
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_1.get_item(1, "sphh").string_or(""), "");  // the next receipt
    });
    // Each try drew the next free number; the one that went through keeps it.
    EXPECT_EQ(stored("00000101000003", "sphh, amount"), "Z1001|2.50");
    EXPECT_EQ(stock("001", "ZP0001"), "42.50|18.50|39.00");
}

TEST_P(save, a_posting_made_since_the_read_fails_the_save) {
    // Another computer changed the receipt after this window read it.
    run(
        "modify",
        [&](w_giftdesk_jhadd& w) {
            exec("UPDATE kc_zpjh SET amount = 31 WHERE spbh = ?", {cups_in});
            exec("UPDATE kc_zpxx SET kcsl = kcsl + 1 WHERE ckdm = '001' AND barcode = 'ZP0001'");
            ui.type_cell(w.dw_1, 1, "amount", "35");
            ui.type_cell(w.dw_1, 1, "jsr", "王五");
            ui.click_cell(w.dw_1, 1, "bz");
            ui.expect_message("赠品进货数据库更新失败，请再试更新一遍!!!");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
        },
        cups_in);
    EXPECT_EQ(stored(cups_in, "amount"), "31.00");
    EXPECT_EQ(stock("001", "ZP0001"), "41.00|18.50|39.00");
    // A posting to the gift's stock lands between the save's read and its write.
    make_trigger("other_posting", "AFTER INSERT", "kc_zpjh",
                 "UPDATE kc_zpxx SET kcsl = kcsl + 100 WHERE ckdm = NEW.ckdm AND barcode = NEW.barcode");
    const std::string before = everything();
    run("add", [&](w_giftdesk_jhadd& w) {
        type_receipt(w, "Z1001", "4");
        ui.expect_message("赠品数据库更新失败，请再试更新一遍!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(everything(), before);
    });
}

// The cups' barcode renamed elsewhere after this window read the receipt
// (the gift item and its receipts both carry the new one): the change finds
// no stock under the barcode it read, or, when a new gift took the old
// barcode meanwhile, a receipt no longer as read; either way nothing is
// stored, and the stock stays as the stored receipt left it.
TEST_P(save, a_change_to_a_receipt_renamed_elsewhere_stores_nothing) {
    struct row {
        const char* what;
        bool new_gift_takes_old_barcode;
        const char* message;
    };
    for (const row& r :
         {row{"no stock row", false, "赠品数据库更新失败，请再试更新一遍!!!"},
          row{"another gift's stock row", true, "赠品进货数据库更新失败，请再试更新一遍!!!"}}) {
        SCOPED_TRACE(r.what);
        exec("UPDATE kc_zpjh SET barcode = 'ZP0001' WHERE spbh = ?", {cups_in});
        exec("DELETE FROM kc_zpxx WHERE barcode = 'ZP0001' AND spbh = 'ZPNEW'");
        exec("UPDATE kc_zpxx SET barcode = 'ZP0001' WHERE barcode = 'ZP0001X'");
        run(
            "modify",
            [&](w_giftdesk_jhadd& w) {
                exec("UPDATE kc_zpxx SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'");
                exec("UPDATE kc_zpjh SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'");
                if (r.new_gift_takes_old_barcode)
                    exec(
                        "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, kcsl) "
                        "VALUES ('ZPNEW', '001', 'ZP0001', 'Z9009', '新杯', 5)");
                const std::string before = everything();
                ui.type_cell(w.dw_1, 1, "amount", "40");
                ui.type_cell(w.dw_1, 1, "jsr", "王五");
                ui.click_cell(w.dw_1, 1, "bz");
                ui.expect_message(r.message);
                ui.click(w.cb_yes);
                EXPECT_TRUE(w.is_open());
                EXPECT_EQ(ui::message().return_value, 1);
                EXPECT_EQ(everything(), before);
            },
            cups_in);
        EXPECT_EQ(stored(cups_in, "barcode, amount"), "ZP0001X|30.00");
        EXPECT_EQ(stock("001", "ZP0001X"), "40.00|18.50|39.00");
    }
}

TEST_P(save, the_modes_that_save_nothing) {
    const std::string before = everything();
    EXPECT_FALSE(run(
        "see", [&](w_giftdesk_jhadd& w) { ui.click(w.cb_yes); }, cups_in));
    // A click on 取消 closes without the question; Esc asks it, and No
    // closes without saving.
    EXPECT_FALSE(run("add", [&](w_giftdesk_jhadd& w) {
        type_receipt(w, "Z1001", "4");
        ui.click(w.cb_cancel);
    }));
    EXPECT_FALSE(run(
        "modify",
        [&](w_giftdesk_jhadd& w) {
            ui.type_cell(w.dw_1, 1, "amount", "9");
            ui.expect_message("数据已被改变，是否要保存???").answer(2);
            ui.press_key(ui::key::escape);
        },
        cups_in));
    EXPECT_EQ(everything(), before);
}

INSTANTIATE_TEST_SUITE_P(engines, save, engines, dbtest::engine_name);

}  // namespace
}  // namespace receipt
