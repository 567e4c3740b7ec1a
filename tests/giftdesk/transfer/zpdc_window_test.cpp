// The gift transfer-out window as a clerk enters a document: the five modes,
// the close question, the header's checks and store fields, the scan box and
// its Enter count, the line buttons, and the line grid's code lookup and
// stock cap.
#include <gtest/gtest.h>

#include "modules/base/main/w_sale_main.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/giftdesk/transfer/zpdc_site.hpp"

namespace zpdc {
namespace {

// Adds nothing to site; a class of its own gives these tests their suite name, which the
// instantiation at the end has to repeat.
class zpdc_window : public site {};

// "copy" is held to the same expectations as "add": although it is given demo_dcbh, it starts with
// a new number, no lines and the cursor waiting for a receiving store.
TEST_P(zpdc_window, each_mode_prepares_its_document) {
    for (const char* mode : {"add", "copy"}) {
        run(
            mode,
            [&](w_giftdesk_zpdc& w) {
                EXPECT_EQ(w.title(), "\"添加\"赠品调出单据");
                EXPECT_EQ(w.dw_1.get_item(1, "dcbh").string_or(""), "00000101000002");
                EXPECT_EQ(joined({w.dw_1.get_item(1, "dcck"), w.dw_1.get_item(1, "drck"),
                                  w.dw_1.get_item(1, "riqi"), w.dw_1.get_item(1, "jsr")}),
                          "001|~|" + rt::today().yyyymmdd() + "|张三");
                // The sending store, date and handler come filled in, so the cursor starts on the
                // first header field still left to the clerk.
                EXPECT_EQ(w.dw_1.get_column_name(), "drck");
                EXPECT_EQ(w.dw_2.row_count(), 0);
                EXPECT_FALSE(w.cb_print.visible());
                EXPECT_TRUE(w.cb_1.visible());
                EXPECT_FALSE(w.cb_delete.enabled());
                EXPECT_FALSE(w.ole_1.visible());
                // Something typed: closing asks.
                ui.type_cell(w.dw_1, 1, "bz", "再看看");
                // Answers go by button: 1 saves, 2 closes without saving, 3 goes back to the
                // window. The typed remark survives answer 3, which is why the second close has to
                // ask again.
                ui.expect_message("数据已被改变，是否要保存???").icon(ui::icon::question).answer(3);
                ui.close_from_title_bar(w);
                EXPECT_TRUE(w.is_open());
                ui.expect_message("数据已被改变，是否要保存???").answer(2);
                ui.close_from_title_bar(w);
                EXPECT_FALSE(w.is_open());
            },
            demo_dcbh);
        // Untouched, its defaults alone, it closes without the question.
        EXPECT_FALSE(run(
            mode, [&](w_giftdesk_zpdc& w) { ui.close_from_title_bar(w); }, demo_dcbh));
    }
    // Here the document opens without a number, and the sending store is locked and painted in the
    // window's own colour. "modify" below leaves the same field open, so the lock belongs to the
    // mode and not to the column.
    run("pos", [&](w_giftdesk_zpdc& w) {
        EXPECT_TRUE(w.dw_1.get_item(1, "dcbh").is_null());
        EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index("dcck")));
        EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index("dcck")), w.background_color());
    });
    run(
        "modify",
        [&](w_giftdesk_zpdc& w) {
            EXPECT_EQ(w.title(), "\"修改\"赠品调出单据");
            EXPECT_EQ(w.iw_dcbh, demo_dcbh);
            EXPECT_EQ(w.dw_2.row_count(), 2);
            EXPECT_TRUE(w.cb_delete.enabled());
            EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index("dcck")));
        },
        demo_dcbh);
    // "see" by the number given, whatever the list's row; OK only closes.
    exec(
        "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi, jsr) VALUES ('X1', '001', '002', 1, "
        "'20261201', '张三')");
    // The third argument is the list's row, the fourth the number handed over. X1 was stored
    // without lines, so the two lines found below can come only from demo_dcbh.
    EXPECT_FALSE(run(
        "see",
        [&](w_giftdesk_zpdc& w) {
            EXPECT_EQ(w.title(), "\"查看\"赠品调出单据");
            EXPECT_EQ(w.dw_2.row_count(), 2);
            EXPECT_TRUE(w.dw_1.read_only());
            EXPECT_TRUE(w.dw_2.read_only());
            // The element type is spelled out because the controls are of different classes, and a
            // bare braced list of their addresses would not compile.
            for (ui::control* c : std::initializer_list<ui::control*>{
                     &w.cb_add, &w.cb_insert, &w.cb_delete, &w.cb_reset, &w.pb_1, &w.st_1, &w.sle_1})
                EXPECT_FALSE(c->visible()) << c->name();
            EXPECT_TRUE(w.cb_print.visible());
            EXPECT_EQ(w.cb_print.x(), 37);
            EXPECT_EQ(w.cb_1.x(), 440);
            ui.click(w.cb_yes);
        },
        "X1", demo_dcbh));
    // An unknown mode leaves even the header without a row, so code reading row 1 of dw_1 cannot
    // count on one in this case.
    run("other", [&](w_giftdesk_zpdc& w) {
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_EQ(w.dw_2.row_count(), 0);
    });
    // A document gone since the list was read.
    list->dw_1.retrieve();
    // The order matters: the list is read and placed on the document first and the row deleted
    // after, so the list still shows what the database no longer holds.
    list->dw_1.scroll_to_row(base::find_text(list->dw_1, "dcbh", demo_dcbh));
    exec("DELETE FROM kc_zpdc WHERE dcbh = ?", {demo_dcbh});
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!").icon(ui::icon::exclamation);
    // The mode travels in the global gs_parm and has to be set before the window opens; the list
    // goes along as the parameter. The opening is done by hand here because the window is expected
    // to be gone again by the time the call returns.
    gs_parm = "modify";
    ui::open_with_parm("w_giftdesk_zpdc", &list->dw_1);
    EXPECT_EQ(ui::find_window<w_giftdesk_zpdc>(), nullptr);
}

TEST_P(zpdc_window, the_header_checks_stop_at_the_first_failure_with_its_field) {
    // One broken field per case. The column that is set and the column the cursor ends on are kept
    // apart because they can differ: equal stores are provoked through drck, but the cursor goes
    // to dcck.
    struct check {
        const char* column;
        value set;
        const char* text;
        const char* cursor;
    };
    // Blanks count as empty for a store, and " 001" equals the sender "001", so the stores are
    // compared without their surrounding blanks.
    const check checks[] = {{"dcck", value("  "), "调出店号不能为空，请重新输入!!!", "dcck"},
                            {"drck", value(), "接收店号不能为空，请重新输入!!!", "drck"},
                            {"drck", value(" 001"), "调出店号与接收店号相同，请重新输入!!!", "dcck"},
                            {"riqi", value(""), "调出日期不能为空，请重新输入!!!", "riqi"},
                            {"jsr", value(), "经手人不能为空，请重新输入!!!", "jsr"}};
    const std::string before = everything();
    for (const check& c : checks) {
        SCOPED_TRACE(c.text);
        run("add", [&](w_giftdesk_zpdc& w) {
            // A new document has no receiving store, which would stop the date and handler cases
            // too early. It is filled before the case's own value, so that the two drck cases can
            // still overwrite it.
            w.dw_1.set_item(1, "drck", "002");
            w.dw_1.set_item(1, c.column, c.set);
            w.dw_1.set_item(1, "bz", "已核对");  // a change, whatever the check sets back
            // Cleared first, so that the 1 read after the click must have been set by the refused
            // save.
            ui::message().return_value = 0;
            ui.expect_message(c.text).title("岚川软件");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_1.get_column_name(), c.cursor);
            EXPECT_EQ(ui::message().return_value, 1);
            // OK stays disabled; Yes to the close question still saves.
            EXPECT_FALSE(w.cb_yes.enabled());
            // Yes runs the same checks again: the second message is the case's own text, and the
            // refusal keeps the window from closing.
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.expect_message(c.text);
            ui.close_from_title_bar(w);
            EXPECT_TRUE(w.is_open());
        });
    }
    EXPECT_EQ(everything(), before);
    // A date and a handler of blanks pass.
    run("add", [&](w_giftdesk_zpdc& w) {
        w.dw_1.set_item(1, "drck", "002");
        w.dw_1.set_item(1, "riqi", " ");
        w.dw_1.set_item(1, "jsr", " ");
        save_with_file(w, "001ZP00200000101000002");
    });
    // Each blank is stored as it was given, one on either side of the separator. Date and handler
    // are thus refused when empty or null but not when blank, unlike the stores.
    EXPECT_EQ(rows("SELECT riqi, jsr FROM kc_zpdc WHERE dcbh = '00000101000002'"), texts{" | "});
}

TEST_P(zpdc_window, stores_are_taken_by_code_or_name_and_kept_as_codes) {
    run("add", [&](w_giftdesk_zpdc& w) {
        // Typed text is taken in when the cursor leaves the cell, hence the click on the remark
        // after each entry.
        ui.type_cell(w.dw_1, 1, "drck", " 002 ");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "drck").string_or(""), "002");
        ui.type_cell(w.dw_1, 1, "drck", "岚川服饰总部");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "drck").string_or(""), "000");
        // The receiving list leaves the sender out, so the sender is unknown there.
        ui.click_cell(w.dw_1, 1, "drck");
        ui.expect_message("对不起，没有找到此店号，请重新输入或选择!!!");
        ui.type_cell(w.dw_1, 1, "drck", "001");
        ui.click_cell(w.dw_1, 1, "bz");
        // An unknown store is replaced by an empty string, not by null: null would read as "~"
        // here.
        EXPECT_EQ(w.dw_1.get_item(1, "drck").string_or("~"), "");
        // Quotes and "%" are values.
        ui.expect_message("对不起，没有找到此店号，请重新输入或选择!!!");
        ui.type_cell(w.dw_1, 1, "dcck", "0' OR '1'='1%");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "dcck").string_or("~"), "");
    });
}

TEST_P(zpdc_window, the_calendar_opens_on_today_and_sets_the_date) {
    run(
        "modify",
        [&](w_giftdesk_zpdc& w) {
            ui.click(w.pb_1);
            EXPECT_TRUE(w.ole_1.visible());
            EXPECT_EQ(w.ole_1.value(), rt::today());
            // The date goes into the field as eight digits with month and day padded, so 3
            // February 2026 becomes "20260203"; picking it also hides the calendar.
            ui.click_calendar(w.ole_1, rt::date(2026, 2, 3));
            EXPECT_EQ(w.dw_1.get_item(1, "riqi").string_or(""), "20260203");
            EXPECT_FALSE(w.ole_1.visible());
        },
        demo_dcbh);
}

TEST_P(zpdc_window, a_scan_adds_one_piece_of_a_gift_in_stock) {
    // The stocks are chosen for the two sides of the scan's test: 1 is enough to be found, however
    // often it is scanned, and 0 counts as not in stock. A code typed into a line is treated
    // differently and finds a gift with stock 0.
    exec("UPDATE kc_zpxx SET kcsl = 1 WHERE ckdm = '001' AND barcode = 'ZP0002'");
    exec("UPDATE kc_zpxx SET kcsl = 0 WHERE ckdm = '001' AND barcode = 'ZP0003'");
    run("add", [&](w_giftdesk_zpdc& w) {
        // Twice with a stock of 1: the count is not held to the stock.
        scan(w, "ZP0002");
        scan(w, " ZP0002 ");
        ASSERT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(
            joined({w.dw_2.get_item(1, "barcode"), w.dw_2.get_item(1, "sphh"), w.dw_2.get_item(1, "name"),
                    w.dw_2.get_item(1, "size"), w.dw_2.get_item(1, "unit"), w.dw_2.get_item(1, "amount")}),
            "ZP0002|Z1002|帆布包|大号|个|2.00");
        // A goods number comes in under its barcode.
        scan(w, "Z1001");
        scan(w, "ZP0001");
        ASSERT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(joined({w.dw_2.get_item(2, "barcode"), w.dw_2.get_item(2, "amount")}), "ZP0001|2.00");
        // Two lines of 2 pieces make 4: scanning brings the header's total up to date without the
        // cursor having to leave the grid.
        EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(0), rt::decimal(4));
        EXPECT_TRUE(w.cb_delete.enabled());
        EXPECT_EQ(w.sle_1.text(), "");
        // In turn: a gift with stock 0, blanks alone, a gift held by store 002 and not by the
        // sender, and a quote with a percent sign, which must match nothing.
        for (const char* none : {"ZP0003", "   ", "ZP0004", "'%"}) {
            ui.expect_message("对不起，库存中已经没有此商品!!!").title("岚川软件");
            scan(w, none);
        }
        EXPECT_EQ(w.dw_2.row_count(), 2);
        // Without a sending store nothing is found.
        w.dw_1.set_item(1, "dcck", value());
        ui.expect_message("对不起，库存中已经没有此商品!!!");
        scan(w, "ZP0001");
        EXPECT_EQ(w.dw_2.get_item(2, "amount").decimal_or(0), rt::decimal(2));
    });
}

TEST_P(zpdc_window, the_enter_ending_a_scan_does_not_save_the_next_one_does) {
    run("add", [&](w_giftdesk_zpdc& w) {
        // In the untouched box the third Enter saves.
        ui.focus(w.sle_1);
        ui.press_key(ui::key::enter);
        ui.press_key(ui::key::enter);
        // With no receiving store the save gives itself away by the header check's message, so no
        // stored row is needed to see which Enter triggered it.
        ui.expect_message("接收店号不能为空，请重新输入!!!");
        ui.press_key(ui::key::enter);
        EXPECT_FALSE(w.cb_yes.enabled());
    });
    run("add", [&](w_giftdesk_zpdc& w) {
        w.dw_1.set_item(1, "drck", "002");
        scan(w, "ZP0001");
        // A scan leaves the count one short of saving, so the single Enter below is enough, where
        // the untouched box needed three.
        EXPECT_EQ(w.iw_key, 2);
        // This only announces what the save will bring up; the save itself is started by the
        // Enter, so the announcement must come first.
        expect_save("001ZP00200000101000002");
        ui.focus(w.sle_1);
        ui.press_key(ui::key::enter);
        // The parentheses around the expected list keep the preprocessor from taking the comma
        // inside the braces as the start of another macro argument.
        EXPECT_EQ(rows("SELECT dcbh FROM kc_zpdc ORDER BY dcbh"), (texts{demo_dcbh, "00000101000002"}));
    });
}

TEST_P(zpdc_window, the_line_buttons_add_insert_delete_and_clear) {
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001", "ZP0002", "ZP0003"});
        w.dw_2.scroll_to_row(3);
        ui.click(w.cb_insert);
        ASSERT_EQ(w.dw_2.row_count(), 4);
        EXPECT_EQ(w.dw_2.get_row(), 3);
        EXPECT_TRUE(w.dw_2.get_item(3, "barcode").is_null());
        EXPECT_EQ(w.dw_2.get_item(4, "barcode").string_or(""), "ZP0003");
        EXPECT_EQ(w.dw_2.get_column_name(), "barcode");
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_2.get_row(), 5);
        for (long line : {5L, 3L, 1L}) {
            w.dw_2.scroll_to_row(line);
            ui.click(w.cb_delete);
        }
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(-1), rt::decimal(2));
        ui.click(w.cb_reset);
        EXPECT_EQ(w.dw_2.row_count(), 0);
        // The fallback of -1 tells a total of 0 from a null one, so clearing has to write a real
        // 0.
        EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(-1), rt::decimal(0));
        EXPECT_FALSE(w.cb_delete.enabled());
        EXPECT_FALSE(w.cb_reset.enabled());
        // No sending store: no line.
        w.dw_1.set_item(1, "dcck", "");
        for (ui::command_button* b : {&w.cb_add, &w.cb_insert}) {
            ui.expect_message("请先选择调出店号!!!");
            ui.click(*b);
            EXPECT_EQ(w.dw_1.get_column_name(), "dcck");
        }
        EXPECT_EQ(w.dw_2.row_count(), 0);
    });
}

TEST_P(zpdc_window, a_code_typed_into_a_line_takes_the_sending_stores_gift) {
    exec("UPDATE kc_zpxx SET kcsl = 0 WHERE ckdm = '001' AND barcode = 'ZP0003'");
    run("add", [&](w_giftdesk_zpdc& w) {
        // A code typed, then taken in as the cursor leaves the grid.
        auto enter = [&](long row, const char* column, const char* text) {
            ui.type_cell(w.dw_2, row, column, text);
            ui.click_cell(w.dw_1, 1, "bz");
        };
        ui.click(w.cb_add);
        // Codes compare as the database stores them, with case.
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!").title("岚川软件");
        enter(1, "sphh", "z2001");
        // A gift without stock is found; blanks around the code are dropped.
        enter(1, "sphh", " Z2001 ");
        // A typed code brings in the gift's details with quantity 0, where a scan counts a piece
        // at once; the clerk enters the quantity afterwards.
        EXPECT_EQ(joined({w.dw_2.get_item(1, "barcode"), w.dw_2.get_item(1, "sphh"),
                          w.dw_2.get_item(1, "name"), w.dw_2.get_item(1, "amount")}),
                  "ZP0003|Z2001|袜子|0.00");
        // The line's own code again is no duplicate of itself.
        enter(1, "barcode", "ZP0003 ");
        EXPECT_EQ(w.dw_2.get_item(1, "sphh").string_or(""), "Z2001");
        ui.click(w.cb_add);
        ui.expect_message("已有此商品,请修改数量!!!");
        // The search for a duplicate ignores case although the stock lookup does not: "zP0003" is
        // reported as already present instead of not found. The cursor moves to the line that has
        // the gift, and the code just typed is emptied.
        enter(2, "barcode", "zP0003");
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_item(2, "barcode").string_or("~"), "");
        ui.expect_message("对不起,没有找到此货号的商品,请重新输入!!!");
        enter(2, "barcode", "ZP0004");  // 002's gift only
        enter(2, "barcode", "ZP0001");
        enter(2, "amount", "5");
        EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(-1), rt::decimal(5));
        // Another gift's code on the line: its details, quantity 0.
        enter(2, "barcode", "ZP0002");
        // The 5 typed for ZP0001 must not carry over to another gift, so the quantity falls back
        // to 0, and the header's total with it.
        EXPECT_EQ(joined({w.dw_2.get_item(2, "name"), w.dw_2.get_item(2, "amount")}), "帆布包|0.00");
        EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(-1), rt::decimal(0));
    });
}

TEST_P(zpdc_window, a_typed_quantity_is_held_to_the_stock) {
    exec("UPDATE kc_zpxx SET kcsl = 5 WHERE ckdm = '001' AND barcode = 'ZP0001'");
    // A fractional stock separates message from cap: the text shows the whole pieces, 2, while the
    // cell is set to the full 2.5.
    exec("UPDATE kc_zpxx SET kcsl = 2.5 WHERE ckdm = '001' AND barcode = 'ZP0002'");
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001", "ZP0002"});
        ui.expect_message("对不起，库存中只有 5 件!!!").title("岚川软件");
        ui.type_cell(w.dw_2, 1, "amount", "12");
        // The stock is an upper limit only; a negative quantity passes without a message and stays
        // -3.
        ui.type_cell(w.dw_2, 2, "amount", "-3");
        ui.click_cell(w.dw_2, 1, "barcode");
        EXPECT_EQ(w.dw_2.get_item(1, "amount").decimal_or(0), rt::decimal(5));
        EXPECT_EQ(w.dw_2.get_item(2, "amount").decimal_or(0), rt::decimal(-3));
        ui.expect_message("对不起，库存中只有 2 件!!!");
        ui.type_cell(w.dw_2, 2, "amount", "3");
        ui.click_cell(w.dw_2, 1, "barcode");
        EXPECT_EQ(w.dw_2.get_item(2, "amount").decimal_or(0), rt::decimal::parse("2.5").value());
        ui.type_cell(w.dw_2, 1, "amount", "5");
        // Text that is no number turns the quantity into null without a message. The total then
        // skips that line: 5 and null give 5.
        ui.type_cell(w.dw_2, 2, "amount", "x");
        ui.click_cell(w.dw_2, 1, "barcode");
        EXPECT_TRUE(w.dw_2.get_item(2, "amount").is_null());
        // The header follows when the grid loses the focus.
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "amount").decimal_or(-1), rt::decimal(5));
    });
}

// The till opens a new document in "pos", without a list to refresh; the
// save closes it.
TEST_P(zpdc_window, the_till_opens_a_new_document_in_pos) {
    ui::register_window<w_sale_main>("w_sale_main");
    ui::open("w_sale_main");
    auto* till = ui::find_window<w_sale_main>();
    ASSERT_NE(till, nullptr);
    ASSERT_TRUE(till->cb_zpdc.visible());
    // The checks sit in a handler that runs when the modal window opens. Without this flag the
    // test would pass even if the button opened nothing. The handler must be in place before the
    // click.
    bool ran = false;
    ui.on_modal("w_giftdesk_zpdc", [&](ui::window& win) {
        auto& w = dynamic_cast<w_giftdesk_zpdc&>(win);
        ran = true;
        EXPECT_EQ(w.iw_stat, "pos");
        EXPECT_EQ(w.iw_dw, nullptr);
        fill(w, {"ZP0001"});
        save_with_file(w, "001ZP00200000101000002");
        EXPECT_FALSE(w.is_open());
    });
    ui.click(till->cb_zpdc);
    EXPECT_TRUE(ran);
    // A document in "pos" opens without a number, so finding 00000101000002 here shows that it has
    // one by the time it is stored.
    EXPECT_EQ(rows("SELECT dcbh, dcck, drck FROM kc_zpdc WHERE dcbh <> ?", {demo_dcbh}),
              texts{"00000101000002|001|002"});
}

// Tests written with TEST_P run only for the values listed here. This suite runs on SQLite alone;
// another engine would have to be added to the list.
INSTANTIATE_TEST_SUITE_P(sqlite, zpdc_window, testing::Values(dbtest::backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace zpdc
