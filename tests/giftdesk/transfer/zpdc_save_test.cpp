// The save of a gift transfer out on both engines: numbers, lines and the
// sending store's gift stock in one unit of work; each of the three writes
// refused (nothing stored, the window keeps the document, a retry writes it
// all); a stored document changed by the difference; a stored document or a
// stock row changed meanwhile; and no second save while the file of the first
// is being written.
#include "modules/giftdesk/transfer/zpdc_save.hpp"

#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "runtime/ui/app.hpp"
#include "tests/giftdesk/transfer/zpdc_site.hpp"

namespace zpdc {
namespace {

class zpdc_saves : public site {};

TEST_P(zpdc_saves, the_road_lowers_the_senders_stock_and_numbers_everything) {
    exec("UPDATE kc_zpxx SET kcsl = NULL WHERE ckdm = '001' AND barcode = 'ZP0003'");
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001", "ZP0001", "Z1002"});
        // A line by goods number, typed.
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 3, "sphh", "Z2001");
        ui.click_cell(w.dw_1, 1, "shy");
        ui.type_cell(w.dw_1, 1, "bz", "店庆");
        // Quantities as the save meets them: a fraction, and one the typing
        // cap would not let through for a gift of unknown stock.
        w.dw_2.set_item(2, "amount", value(rt::decimal::parse("0.5").value()));
        w.dw_2.set_item(3, "amount", value(rt::decimal::parse("2.5").value()));
        save_with_file(w, second_file);
        // A fresh document; OK stays disabled.
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_TRUE(w.dw_1.get_item(1, "dcbh").is_null());
        EXPECT_TRUE(w.dw_1.get_item(1, "drck").is_null());
        EXPECT_EQ(w.dw_1.get_item(1, "dcck").string_or(""), "001");
        EXPECT_EQ(w.dw_1.get_column_name(), "drck");
        EXPECT_FALSE(w.cb_yes.enabled());
        EXPECT_EQ(ui::message().return_value, 0);
    });
    const std::string today = rt::today().yyyymmdd();
    EXPECT_EQ(
        rows("SELECT dcbh, dcck, drck, amount, riqi, jsr, pos, bz FROM kc_zpdc WHERE dcbh = ?", {second}),
        texts{second + "|001|002|5.00|" + today + "|张三|01|店庆"});
    EXPECT_EQ(rows("SELECT mxbh, barcode, sphh, name, amount, dcbh, ckdm, riqi FROM kc_zpdcmx WHERE dcbh = ? "
                   "ORDER BY mxbh",
                   {second}),
              (texts{"00000101000003|ZP0001|Z1001|保温杯|2.00|" + second + "|001|" + today,
                     "00000101000004|ZP0002|Z1002|帆布包|0.50|" + second + "|001|" + today,
                     "00000101000005|ZP0003|Z2001|袜子|2.50|" + second + "|001|" + today}));
    // Whole pieces leave: 2 cups, no bag (0.5), a null stock stays null.
    EXPECT_EQ(stock("001", "ZP0001"), "38.00");
    EXPECT_EQ(stock("001", "ZP0002"), "25.00");
    EXPECT_EQ(stock("001", "ZP0003"), "~");
    EXPECT_EQ(stock("002", "ZP0001"), "12.00");
    // The list of the page that opened it stands on the new document.
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "dcbh").string_or(""), second);
}

TEST_P(zpdc_saves, a_document_without_lines_and_two_lines_of_one_gift) {
    run("pos", [&](w_giftdesk_zpdc& w) {
        w.dw_1.set_item(1, "drck", "002");
        w.dw_1.set_item(1, "amount", value(rt::decimal(7)));
        save_with_file(w, second_file);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(rows("SELECT amount FROM kc_zpdc WHERE dcbh = ?", {second}), texts{"7.00"});
    EXPECT_EQ(count("kc_zpdcmx"), 2);
    run("copy", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0002", "ZP0002", "ZP0002"});
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 2, "sphh", "Z1001");
        ui.click_cell(w.dw_1, 1, "bz");
        // By hand: a second line of the bag.
        for (auto [c, v] : {std::pair{"barcode", "ZP0002"}, {"sphh", "Z1002"}, {"name", "帆布包"}})
            w.dw_2.set_item(2, c, v);
        w.dw_2.set_item(2, "amount", value(rt::decimal(2)));
        save_with_file(w, "001ZP00200000101000003");
    });
    EXPECT_EQ(stock("001", "ZP0002"), "20.00");
}

TEST_P(zpdc_saves, each_refused_write_stores_nothing_and_a_retry_stores_it_all) {
    struct refusal {
        const char* table;
        const char* text;
    };
    for (const refusal& r : {refusal{"kc_zpdc", "调出商品数据库更新失败，请再试更新一遍!!!"},
                             refusal{"kc_zpdcmx", "调出商品明细数据库更新失败，请再试更新一遍!!!"},
                             refusal{"kc_zpxx", "库存商品数据库更新失败，请再试更新一遍!!!"}}) {
        SCOPED_TRACE(r.table);
        const std::string before = everything();
        const std::string name = std::string("no_") + r.table;
        make_trigger(name, std::string(r.table) == "kc_zpxx" ? "BEFORE UPDATE" : "BEFORE INSERT", r.table);
        run("add", [&](w_giftdesk_zpdc& w) {
            fill(w, {"ZP0001", "ZP0003"});
            ui.expect_message(r.text).title("岚川软件");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_EQ(everything(), before);
            // Yes to the close question tries again and keeps the window.
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.expect_message(r.text);
            ui.close_from_title_bar(w);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(everything(), before);
            drop_trigger(name, r.table);
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            expect_save(second_file);
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        });
        EXPECT_EQ(rows("SELECT COUNT(*) FROM kc_zpdcmx WHERE dcbh = ?", {second}), texts{"2.00"});
        EXPECT_EQ(stock("001", "ZP0001"), "39.00");
        EXPECT_EQ(stock("001", "ZP0003"), "119.00");
        // Back to the demo for the next refusal.
        exec("DELETE FROM kc_zpdcmx WHERE dcbh = ?", {second});
        exec("DELETE FROM kc_zpdc WHERE dcbh = ?", {second});
        exec("UPDATE kc_zpxx SET kcsl = kcsl + 1 WHERE ckdm = '001' AND barcode IN ('ZP0001', 'ZP0003')");
    }
}

// The stock that cannot be read, and a COMMIT the database refuses (a check
// PostgreSQL defers to it): the save stops, stores nothing and says so.
TEST_P(zpdc_saves, a_failed_stock_read_or_commit_stores_nothing) {
    const std::string before = everything();
    auto attempt = [&](const char* text) {
        run("add", [&](w_giftdesk_zpdc& w) {
            w.dw_1.set_item(1, "drck", "002");
            const long line = w.dw_2.insert_row(0);
            w.dw_2.set_item(line, "barcode", "ZP0001");
            w.dw_2.set_item(line, "amount", value(rt::decimal(1)));
            ui.expect_message(text);
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(ui::message().return_value, 1);
        });
    };
    sqlca.rollback();
    exec("ALTER TABLE kc_zpxx RENAME TO kc_zpxx_away");
    attempt("库存商品数据库更新失败，请再试更新一遍!!!");
    sqlca.rollback();
    exec("ALTER TABLE kc_zpxx_away RENAME TO kc_zpxx");
    EXPECT_EQ(everything(), before);
    if (!pg()) return;
    exec(
        "CREATE FUNCTION late_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION 'refused'; "
        "END $f$");
    exec(
        "CREATE CONSTRAINT TRIGGER late AFTER INSERT ON kc_zpdc DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
        "EXECUTE FUNCTION late_f()");
    attempt("调出商品数据库更新失败，请再试更新一遍!!!");
    EXPECT_EQ(everything(), before);
}

TEST_P(zpdc_saves, modify_moves_the_stock_by_the_difference_and_keeps_the_numbers) {
    // The demo's document took 2 cups and 10 pairs of socks.
    run(
        "modify",
        [&](w_giftdesk_zpdc& w) {
            ASSERT_EQ(w.dw_2.row_count(), 2);
            w.dw_2.scroll_to_row(1);  // the cups go
            ui.click(w.cb_delete);
            ui.type_cell(w.dw_2, 1, "amount", "4");
            scan(w, "ZP0002");
            scan(w, "ZP0002");
            ui.click_cell(w.dw_1, 1, "bz");
            save_with_file(w, "001ZP002" + demo_dcbh);
            EXPECT_FALSE(w.is_open());
        },
        demo_dcbh);
    EXPECT_EQ(rows("SELECT mxbh, barcode, amount FROM kc_zpdcmx WHERE dcbh = ? ORDER BY mxbh", {demo_dcbh}),
              (texts{"00000101000002|ZP0003|4.00", "00000101000003|ZP0002|2.00"}));
    EXPECT_EQ(rows("SELECT amount FROM kc_zpdc WHERE dcbh = ?", {demo_dcbh}), texts{"6.00"});
    EXPECT_EQ(stock("001", "ZP0001"), "42.00");
    EXPECT_EQ(stock("001", "ZP0003"), "126.00");
    EXPECT_EQ(stock("001", "ZP0002"), "23.00");
    EXPECT_EQ(count("kc_zpdc"), 1);
}

// A line whose gift the sending store has no stock row of any more (its
// barcode renamed elsewhere before OK) would leave no stock: the save fails
// with the stock step, new or stored, and stores nothing. A line of no whole
// piece needs no row.
TEST_P(zpdc_saves, a_line_whose_gift_has_no_stock_row_stores_nothing) {
    struct row {
        const char* what;
        const char* mode;
        std::string dcbh;
    };
    for (const row& r : {row{"new", "add", ""}, row{"stored", "modify", demo_dcbh}}) {
        SCOPED_TRACE(r.what);
        run(
            r.mode,
            [&](w_giftdesk_zpdc& w) {
                if (w.dw_2.row_count() == 0) fill(w, {"ZP0001", "ZP0002"});
                exec("UPDATE kc_zpxx SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'");
                const std::string before = everything();
                ui.expect_message("库存商品数据库更新失败，请再试更新一遍!!!");
                ui.click(w.cb_yes);
                EXPECT_TRUE(w.is_open());
                EXPECT_EQ(everything(), before);
                exec("UPDATE kc_zpxx SET barcode = 'ZP0001' WHERE barcode = 'ZP0001X'");
            },
            r.dcbh);
    }
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0002"});
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 2, "sphh", "Z1001");
        ui.click_cell(w.dw_1, 1, "bz");
        exec("UPDATE kc_zpxx SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'");
        w.dw_2.set_item(2, "amount", value(rt::decimal::parse("0.5").value()));
        save_with_file(w, second_file);
    });
    EXPECT_EQ(stock("001", "ZP0002"), "24.00");
}

// The cups renamed elsewhere before OK and a new gift made under their old
// barcode: the line still names the cups, and the save refuses it instead of
// taking the new gift.
TEST_P(zpdc_saves, a_line_whose_barcode_now_names_another_gift_stores_nothing) {
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001", "ZP0002"});
        exec("UPDATE kc_zpxx SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'");
        exec(
            "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, kcsl) VALUES ('N1', '001', 'ZP0001', "
            "'Z9001', "
            "'新杯', 5)");
        const std::string before = everything();
        ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!");
        ui.click(w.cb_yes);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(w.dw_2.get_item(1, "name"), value("保温杯"));
    });
    EXPECT_EQ(stock("001", "ZP0001"), "5.00");
}

// A stored document whose lines cannot be read (their table gone): the
// database's message, and no window that shows, or could save, the header
// alone.
TEST_P(zpdc_saves, a_document_that_cannot_be_read_whole_is_not_shown) {
    list->dw_1.retrieve();
    list->dw_1.scroll_to_row(base::find_text(list->dw_1, "dcbh", demo_dcbh));
    for (const char* mode : {"modify", "see"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(opens_while_unreadable("kc_zpdcmx", "w_giftdesk_zpdc", mode, demo_dcbh, list->dw_1));
        EXPECT_EQ(ui::find_window<w_giftdesk_zpdc>(), nullptr);
    }
}

TEST_P(zpdc_saves, a_document_changed_elsewhere_is_not_saved_over) {
    const std::string before_change = "UPDATE kc_zpdcmx SET amount = 3 WHERE mxbh = '00000101000002'";
    run(
        "modify",
        [&](w_giftdesk_zpdc& w) {
            ui.type_cell(w.dw_2, 1, "amount", "1");
            ui.click_cell(w.dw_1, 1, "bz");
            exec(before_change);
            const std::string before = everything();
            ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(everything(), before);
        },
        demo_dcbh);
}

// Two saves posting one gift at once: the later write meets a row changed
// since it read it, fails and rolls back.
TEST_P(zpdc_saves, two_saves_posting_one_gift_cannot_both_write_it) {
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001"});
        w.dw_1.set_item(1, "dcbh", value());
        giftdesk::zpdc_save first(sqlca, w.dw_1, w.dw_2, false);
        ASSERT_TRUE(first.load_stock());
        ASSERT_TRUE(first.number_and_post());
        exec("UPDATE kc_zpxx SET kcsl = 30 WHERE ckdm = '001' AND barcode = 'ZP0001'");
        EXPECT_EQ(first.write(), giftdesk::zpdc_save::step::stock);
        sqlca.rollback();
    });
    EXPECT_EQ(stock("001", "ZP0001"), "30.00");
    EXPECT_EQ(count("kc_zpdc"), 1);
}

TEST_P(zpdc_saves, no_second_save_starts_while_the_file_of_the_first_is_written) {
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001"});
        w.dw_1.set_item(1, "bz", "x");
        bool tried = false;
        ui.on_yield = [&] {
            if (tried || !w.out_running()) return;
            tried = true;
            // Enter in the remark and the title bar's close, while a tool runs.
            ui.click_cell(w.dw_1, 1, "bz");
            ui.press_key(ui::key::enter);
            ui.close_from_title_bar(w);
        };
        // The tools run after the folder is chosen, before the file is in place.
        ui.expect_file_dialog(picked);
        ui.expect_message("调出文件正在生成，请稍候再关闭!!!").icon(ui::icon::exclamation);
        ui.expect_message("调出文件保存成功!" + picked + "/" + second_file + ".cdb");
        ui.expect_message("是否打印调拔单据???").answer(2);
        ui.click(w.cb_yes);
        ui.on_yield = nullptr;
        EXPECT_TRUE(tried);
        EXPECT_TRUE(w.is_open());
    });
    EXPECT_EQ(count("kc_zpdc"), 2);
    EXPECT_EQ(stock("001", "ZP0001"), "39.00");
}

INSTANTIATE_TEST_SUITE_P(engines, zpdc_saves, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdc
