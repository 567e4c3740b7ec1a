// The save of a giving on both engines: the header's checks and the lines'
// checks against the stock, all before the points window; what a completed
// save stores (every column, the numbering, the stock lowered); the kept
// cases; and the failures that store nothing: the stock unreadable, the
// database refusing the lines or then the stock, the numbering used up, a
// second giving of the same gift meanwhile.
#include <gtest/gtest.h>

#include "modules/giftdesk/giving/zpzs_save.hpp"
#include "runtime/core/clock.hpp"
#include "tests/giftdesk/giving/giving_site.hpp"

namespace giving {
namespace {

class save_test : public site {};

TEST_P(save_test, stores_every_line_and_lowers_the_stock) {
    rt::clock_override at(rt::datetime{rt::date{2026, 12, 1}, rt::time_of_day{9, 5, 7}});
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001", "ZP0001", "ZP0003"});
        ui.type_cell(w.dw_2, 1, "bz", "会员日");
        ui.click(w.cb_add);
        ui.type_cell(w.dw_1, 3, "barcode", "ZP0002");
        ui.type_cell(w.dw_1, 3, "amount", "2.7");
        ui.type_cell(w.dw_1, 2, "amount", "5");
        w.dw_1.accept_text();
        EXPECT_EQ(joined({w.dw_1.get_item(3, "jfed")}), "405.00");
        // The socks' stock emptied meanwhile: saved without a stock change.
        exec("UPDATE kc_zpxx SET kcsl = NULL WHERE ckdm = '001' AND barcode = 'ZP0003'");
        save(w);
    }));
    EXPECT_EQ(cards_seen, texts{"C0001"});
    EXPECT_EQ(
        given(
            "mxbh, ckdm, barcode, sphh, name, size, unit, amount, cardno, khxm, lxdh, zsrq, zssj, syy, dgy, "
            "pos, xsbh, sybh, bz"),
        (texts{"00000101000002|001|ZP0001|Z1001|保温杯|500ML|个|2.00|M0001|刘一|13800000001|20261201|090507|"
               "张三|王五|01|~|~|会员日",
               "00000101000003|001|ZP0003|Z2001|袜子|均码|双|5.00|M0001|刘一|13800000001|20261201|090507|"
               "张三|王五|01|~|~|会员日",
               "00000101000004|001|ZP0002|Z1002|帆布包|大号|个|2.70|M0001|刘一|13800000001|20261201|090507|"
               "张三|王五|01|~|~|会员日"}));
    // 2.7 moves the stock by 2; a null kcsl stays null; the other store's
    // cups are not touched.
    EXPECT_EQ(stock("ZP0001") + " " + stock("ZP0002") + " " + stock("ZP0003") + " " + stock("ZP0001", "002"),
              "38.00 23.00 ~ 12.00");
}

TEST_P(save_test, the_till_s_receipt_number_when_the_program_has_one) {
    uo_sale till;
    till.iw_sybh = "S0001";
    gu_sale = &till;
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001"}, "M0002");
        save(w);
    }));
    EXPECT_EQ(given("sybh, cardno, khxm, lxdh"), texts{"S0001|M0002|陈二|"});
}

TEST_P(save_test, every_check_comes_before_the_points_window) {
    exec("UPDATE kc_zpxx SET kcsl = 4 WHERE ckdm = '001' AND barcode = 'ZP0001'");
    const std::string before = everything();
    struct check {
        const char* name;
        std::function<void(w_giftdesk_sale&)> enter;
        const char* message;
        const char* column;  // where the cursor goes, "" for a line
    };
    const check checks[] = {
        {"blank member", [&](w_giftdesk_sale& w) { w.dw_2.set_item(1, "cardno", "   "); },
         "会员编号不能为空，请重新输入!!!", "cardno"},
        {"no date", [&](w_giftdesk_sale& w) { w.dw_2.set_item(1, "zsrq", value()); },
         "日期不能为空，请重新输入!!!", "zsrq"},
        {"no guide", [&](w_giftdesk_sale& w) { w.dw_2.set_item(1, "dgy", ""); },
         "导购员不能为空，请重新输入!!!", "dgy"},
        {"half a piece", [&](w_giftdesk_sale& w) { ui.type_cell(w.dw_1, 1, "amount", "0.5"); },
         "数量不能为零，请重新输入!!!", ""},
        {"a blank line", [&](w_giftdesk_sale& w) { ui.click(w.cb_add); }, "数量不能为零，请重新输入!!!", ""},
        {"3 and 2 of 4",
         [&](w_giftdesk_sale& w) {
             ui.type_cell(w.dw_1, 1, "amount", "3");
             ui.click(w.cb_add);
             w.dw_1.set_item(2, "barcode", "ZP0001");
             w.dw_1.set_item(2, "amount", value(rt::decimal(2)));
         },
         "库存数量不足，请重新输入!!!", ""},
    };
    for (const check& c : checks) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
            fill(w, {"ZP0001"});
            c.enter(w);
            ui.expect_message(c.message).icon(*c.column ? ui::icon::exclamation : ui::icon::information);
            ui.click(w.cb_yes);
            if (*c.column) {
                EXPECT_EQ(w.dw_2.get_column_name(), c.column);
            }
            EXPECT_EQ(ui::message().return_value, 1);
        }));
    }
    EXPECT_TRUE(cards_seen.empty());
    EXPECT_EQ(everything(), before);
    // The points window called off: nothing stored, the window open.
    points_cancel = true;
    EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001"});
        ui.click(w.cb_yes);
    }));
    EXPECT_EQ(cards_seen, texts{"C0001"});
    EXPECT_EQ(everything(), before);
}

TEST_P(save_test, the_kept_cases) {
    // No lines: nothing written, the slip question, closed.
    const std::string before = everything();
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        fill(w, {});
        save(w);
    }));
    EXPECT_EQ(everything(), before);
    // All the stock: saved, this store's at 0.
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0002"});
        ui.type_cell(w.dw_1, 1, "amount", "25");
        save(w);
    }));
    EXPECT_EQ(given(), (texts{"ZP0002|25.00"}));
    EXPECT_EQ(stock("ZP0002"), "0.00");
    // A member number of no member gives the points window an empty card.
    exec("DELETE FROM hy_member WHERE no = 'M0002'");
    sqlca.rollback();
    EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001"});
        w.dw_2.set_item(1, "cardno", "M0002");
        save(w);
    }));
    EXPECT_EQ(cards_seen.back(), "");
}

// A line whose gift this store has no stock row of would be given without
// leaving the stock: another store's gift put on a line, or the gift's
// barcode renamed elsewhere before OK; renamed and a new gift under the old
// barcode, the new gift would leave it. Nothing is stored, before the points
// window.
TEST_P(save_test, a_gift_without_a_stock_row_here_is_not_given) {
    const std::string before = everything();
    struct row {
        const char* what;
        std::function<void(w_giftdesk_sale&)> enter;
    };
    const row rows[] = {
        {"another store's gift",
         [&](w_giftdesk_sale& w) {
             ui.click(w.cb_add);
             const long added = w.dw_1.row_count();
             w.dw_1.set_item(added, "barcode", "ZP0004");
             w.dw_1.set_item(added, "amount", value(rt::decimal(1)));
         }},
        {"renamed before OK",
         [&](w_giftdesk_sale&) {
             exec("UPDATE kc_zpxx SET barcode = 'ZP0002X' WHERE ckdm = '001' AND barcode = 'ZP0002'");
         }},
        {"renamed, and a new gift under its barcode",
         [&](w_giftdesk_sale&) {
             exec("UPDATE kc_zpxx SET barcode = 'ZP0002X' WHERE ckdm = '001' AND barcode = 'ZP0002'");
             exec(
                 "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, kcsl) VALUES ('N1', '001', 'ZP0002', "
                 "'Z9002', '新品', 5)");
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
            fill(w, {"ZP0001", "ZP0002"});
            r.enter(w);
            ui.expect_message("库存商品数据库更新失败，请再试更新一遍!!!");
            ui.click(w.cb_yes);
            EXPECT_EQ(ui::message().return_value, 1);
        }));
        exec("DELETE FROM kc_zpxx WHERE spbh = 'N1'");
        exec("UPDATE kc_zpxx SET barcode = 'ZP0002' WHERE barcode = 'ZP0002X'");
        EXPECT_EQ(everything(), before);
    }
    EXPECT_TRUE(cards_seen.empty());
}

TEST_P(save_test, nothing_is_stored_when_the_database_refuses) {
    const std::string before = everything();
    for (const char* table : {"kc_zpzs", "kc_zpxx"}) {
        SCOPED_TRACE(table);
        const std::string name = std::string("refuse_") + table;
        make_trigger(name, std::string(table) == "kc_zpzs" ? "BEFORE INSERT" : "BEFORE UPDATE", table);
        EXPECT_FALSE(run([&](w_giftdesk_sale& w) {
            fill(w, {"ZP0001", "ZP0002"});
            ui.expect_message(std::string(table) == "kc_zpzs"
                                  ? "调出商品明细数据库更新失败，请再试更新一遍!!!"
                                  : "库存商品数据库更新失败，请再试更新一遍!!!");
            ui.click(w.cb_yes);
            EXPECT_EQ(ui::message().return_value, 1);
            // The same window saves once the database takes it.
            drop_trigger(name, table);
            save(w);
            EXPECT_FALSE(w.is_open());
        }));
        EXPECT_EQ(given().size(), 2u);
        exec("DELETE FROM kc_zpzs WHERE mxbh NOT IN ('00000101000001', '00000201000001')");
        exec("UPDATE kc_zpxx SET kcsl = kcsl + 1 WHERE ckdm = '001' AND barcode IN ('ZP0001', 'ZP0002')");
        EXPECT_EQ(everything(), before);
    }
}

// A COMMIT the database refuses (a check deferred to it, on PostgreSQL) is a
// failed save, not a saved giving.
TEST_P(save_test, a_refused_commit_is_a_failed_save) {
    if (!pg()) GTEST_SKIP() << "SQLite checks nothing at COMMIT";
    exec(
        "CREATE FUNCTION refuse_at_commit_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
        "'refused'; END $f$");
    exec(
        "CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER INSERT ON kc_zpzs DEFERRABLE INITIALLY DEFERRED "
        "FOR "
        "EACH ROW EXECUTE FUNCTION refuse_at_commit_f()");
    const std::string before = everything();
    EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001"});
        ui.expect_message("调出商品明细数据库更新失败，请再试更新一遍!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(ui::message().return_value, 1);
    }));
    EXPECT_EQ(everything(), before);
}

TEST_P(save_test, a_stock_that_cannot_be_read_stops_the_save) {
    const std::string before = everything();
    EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001"});
        sqlca.rollback();
        exec("ALTER TABLE kc_zpxx RENAME TO kc_zpxx_gone");
        ui.expect_message("库存商品数据库更新失败，请再试更新一遍!!!");
        ui.click(w.cb_yes);
        exec("ALTER TABLE kc_zpxx_gone RENAME TO kc_zpxx");
    }));
    EXPECT_TRUE(cards_seen.empty());
    EXPECT_EQ(everything(), before);
}

TEST_P(save_test, line_numbers_stop_at_the_last_serial) {
    exec("INSERT INTO kc_zpzs (mxbh, ckdm) VALUES ('00000101999998', '001')");
    const std::string before = everything();
    EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001", "ZP0002"});
        ui.expect_message("表kc_zpzs的编号已经用完，不能再增加记录!!!").icon(ui::icon::exclamation);
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_1.get_item(1, "mxbh").string_or(""), "00000101999999");
    }));
    EXPECT_EQ(everything(), before);
}

// Two givings of the last cups at once: one is stored, the other rolls back
// instead of overwriting the first one's posting.
TEST_P(save_test, two_givings_of_one_gift_at_once_post_once) {
    EXPECT_TRUE(run([&](w_giftdesk_sale& w) {
        fill(w, {"ZP0001"});
        w.dw_1.accept_text();
        giftdesk::zpzs_save first(sqlca, w.dw_2, 1, w.dw_1);
        ASSERT_TRUE(first.load_stock());
        ASSERT_TRUE(first.number_and_post());
        // Meanwhile another till gives three cups.
        exec("UPDATE kc_zpxx SET kcsl = kcsl - 3 WHERE ckdm = '001' AND barcode = 'ZP0001'");
        EXPECT_EQ(first.write(), giftdesk::zpzs_save::step::stock);
        sqlca.rollback();
    }));
    EXPECT_EQ(stock("ZP0001"), "37.00");
    EXPECT_TRUE(given().empty());
}

INSTANTIATE_TEST_SUITE_P(engines, save_test, engines);

}  // namespace
}  // namespace giving
