// The transfer-out window as the user opens and closes it in each mode, and
// its header form: stores by code or name, the receiving store's list, the
// upload warning, the people lists, Enter and the calendar.
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "tests/remove/dcsp_fixture.hpp"

namespace dcsp {
namespace {

using ui::icon;

// All tests but one go through run(), which opens the window in a mode and hands it to the body
// while it is open. A message is announced with expect_message before the click or key that raises
// it, because the box is answered inside that action. Checks placed after run() look at what is
// left in the database.
class w_dcsp_add_test : public dcsp_fixture {};

// The document in row 1 of the page's list. Tests that expect this number make that row current
// first, since the window takes the number from the list's row.
const char* const demo_dcbh = "00000101000001";

TEST_F(w_dcsp_add_test, new_documents_start_blank_of_this_store_today_by_the_user) {
    // Holds the clock still for as long as the object lives, so the default date can be compared
    // exactly: the item holds 20260309, the field shows 2026-03-09.
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    for (const char* mode : {"add", "copy", "pos"}) {
        SCOPED_TRACE(mode);
        // A document is selected in the list on purpose: none of the three modes may load it,
        // "copy" included, so both line grids are expected empty below.
        list->dw_1.set_row(1);
        run(mode, [&](w_dcsp_add& w) {
            EXPECT_EQ(w.title(), "调出单据\"添加\"");
            EXPECT_EQ(w.iw_stat, mode);
            EXPECT_EQ(w.iw_dw, &list->dw_1);
            EXPECT_TRUE(w.new_document());
            ASSERT_EQ(w.dw_1.row_count(), 1);
            EXPECT_EQ(w.dw_1.get_item(1, "dcdh"), value("001"));
            EXPECT_EQ(w.dw_1.get_item(1, "dcrq"), value("20260309"));
            EXPECT_EQ(w.dw_1.get_item(1, "jsr"), value("张三"));
            // An untouched store is null, whereas a store refused by the lookup is left as an
            // empty string.
            EXPECT_TRUE(w.dw_1.get_item(1, "jsdh").is_null());
            EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("dcdh")), "岚川服饰一店");
            EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("dcrq")), "2026-03-09");
            EXPECT_EQ(w.dw_1.get_column_name(), "jsdh");
            EXPECT_TRUE(w.dw_1.has_focus());
            EXPECT_EQ(w.dw_2.row_count(), 0);
            EXPECT_EQ(w.dw_3.row_count(), 0);
            EXPECT_TRUE(w.dw_3.read_only());
            // These buttons need a line to work on and the new document has none; cb_add, which
            // makes the first one, is enabled.
            for (const ui::command_button* b : {&w.cb_modify, &w.cb_delete, &w.cb_reset})
                EXPECT_FALSE(b->enabled());
            EXPECT_TRUE(w.cb_add.enabled());
            EXPECT_FALSE(w.cb_print.visible());
            EXPECT_FALSE(w.ole_1.visible());
            EXPECT_FALSE(w.dw_4.visible());
            EXPECT_EQ(w.ddlb_1.text(), "POS58打印机");
            EXPECT_NE(w.sqlca1, nullptr);
            // The sending store is locked in "pos" only: the comparison gives true for "pos" and
            // false for "add" and "copy".
            EXPECT_EQ(w.dw_1.definition().column("dcdh")->protect, std::string(mode) == "pos");
        });
    }
}

TEST_F(w_dcsp_add_test, modify_reads_the_lists_document_and_see_shows_it_read_only) {
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        EXPECT_EQ(w.title(), "调出单据\"修改\"");
        // No number is passed to run() here, so it has to come from the list's current row.
        EXPECT_EQ(w.iw_dcbh, demo_dcbh);
        EXPECT_FALSE(w.new_document());
        EXPECT_EQ(w.dw_1.get_item(1, "jsdh"), value("002"));
        EXPECT_EQ(column(w.dw_2, "barcode"), (std::vector<std::string>{"6901001", "6901004"}));
        EXPECT_EQ(column(w.dw_3, "color"), (std::vector<std::string>{"白色", "黑色"}));
        EXPECT_FALSE(w.dw_1.read_only());
        EXPECT_TRUE(w.cb_add.visible());
        // Nothing changed: closing asks nothing.
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    run("see", [&](w_dcsp_add& w) {
        EXPECT_EQ(w.title(), "调出单据\"查看\"");
        EXPECT_EQ(w.dw_1.get_item(1, "dcbh"), value(demo_dcbh));
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_TRUE(w.dw_1.read_only());
        EXPECT_TRUE(w.dw_2.read_only());
        for (const ui::control* c :
             std::vector<const ui::control*>{&w.cb_add, &w.cb_insert, &w.cb_modify, &w.cb_delete, &w.cb_reset,
                                             &w.pb_1, &w.st_1, &w.sle_1})
            EXPECT_FALSE(c->visible()) << c->name();
        // Without the line buttons the layout changes: both grids share one width, and the print
        // button sits to the left of cb_1. It ends at 37 + 375 = 412, which leaves 28 units before
        // cb_1 at 440.
        EXPECT_EQ(w.dw_2.width(), 2633);
        EXPECT_EQ(w.dw_3.width(), 2633);
        EXPECT_EQ(w.dw_2.definition().column("bz")->box.width, 560);
        EXPECT_EQ((std::vector<int>{w.cb_print.x(), w.cb_print.y(), w.cb_print.width(), w.cb_print.height()}),
                  (std::vector<int>{37, 1760, 375, 100}));
        EXPECT_TRUE(w.cb_print.visible());
        EXPECT_EQ((std::vector<int>{w.cb_1.x(), w.cb_1.y()}), (std::vector<int>{440, 1760}));
        ui.click(w.cb_yes);  // OK closes without saving or asking
        EXPECT_FALSE(w.is_open());
    });
    // A number given as text wins; an unknown one shows an empty window.
    run(
        "see", [&](w_dcsp_add& w) { EXPECT_EQ(w.dw_1.row_count(), 0); }, "gone");
    // Any other mode: no row, the base title.
    run("other", [&](w_dcsp_add& w) {
        EXPECT_EQ(w.title(), "调出单据");
        EXPECT_EQ(w.dw_1.row_count(), 0);
    });
}

TEST_F(w_dcsp_add_test, modify_of_a_document_deleted_meanwhile_says_so_and_closes) {
    list->dw_1.set_row(1);
    // The delete goes through other() after the row was made current, so the list still offers a
    // number whose document no longer exists.
    ASSERT_EQ(other().execute("DELETE FROM kc_dcdj"), 0);
    bool shown = false;
    // This handler would set the flag if the window came up as a modal one. The flag staying false
    // shows that the window gave up while opening, before the user could work in it.
    ui.on_modal("w_dcsp_add", [&](ui::window& w) { shown = w.is_open(); });
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!").title("岚川软件").icon(icon::exclamation);
    // The window is opened by hand here: gs_parm carries the mode and has to be set before the
    // call, and the list goes along as the object parameter.
    gs_parm = "modify";
    ui::open_with_parm("w_dcsp_add", &list->dw_1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ui::find_window<w_dcsp_add>(), nullptr);
}

TEST_F(w_dcsp_add_test, closing_a_new_document_asks_with_cancel_as_default) {
    // As it opened, its defaults alone: no question.
    run("add", [&](w_dcsp_add& w) {
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    run("add", [&](w_dcsp_add& w) {
        // One typed remark is enough to make the document count as changed, which the defaults
        // alone do not.
        ui.type_cell(w.dw_1, 1, "bz", "补货");
        // Answers are numbered by button: 1 is Yes, 2 is No, 3 is Cancel. Cancel is both the
        // default and the answer given here, so the window has to stay open.
        ui.expect_message("数据已被改变，是否要保存???")
            .title("岚川软件")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no_cancel)
            .default_button(3)
            .answer(3);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        // Yes: the save's check stops at the missing receiving store.
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("接收店号不能为空，请重新输入!!!").title("岚川软件");
        ui.close_from_title_bar(w);
        // A save that is refused also stops the closing, and the cursor is put on the field that
        // was missing.
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_column_name(), "jsdh");
        // No drops the remark and closes, although the document could not have been saved as it
        // stands.
        ui.expect_message("数据已被改变，是否要保存???").answer(2);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    // Esc and Cancel never ask.
    run("add", [&](w_dcsp_add& w) {
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    });
    run("pos", [&](w_dcsp_add& w) {
        ui.click(w.cb_cancel);
        EXPECT_FALSE(w.is_open());
    });
    run("see", [&](w_dcsp_add& w) {
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    // Still the one document of the demo data: none of the ways of closing above has written
    // anything.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj").long_or(0), 1);
}

TEST_F(w_dcsp_add_test, ok_checks_the_header_and_then_each_line_in_order) {
    run("add", [&](w_dcsp_add& w) {
        struct step {
            const char* column;
            const char* value;
            const char* message;
        };
        // The steps build on each other, each changing one cell of the same row. Blank dcdh fails
        // first; with 002 in it the missing jsdh is told; jsdh 002 then equals dcdh. A step
        // without a message only repairs a cell, as dcdh back to 001 does, so that the next check
        // is reached. Changing the order of the rows changes which message is due.
        const step steps[] = {{"dcdh", "", "调出店号不能为空，请重新输入!!!"},
                              {"dcdh", "002", "接收店号不能为空，请重新输入!!!"},
                              {"jsdh", "002", "调出店号与接收店号相同，请重新输入!!!"},
                              {"dcdh", "001", nullptr},
                              {"dcrq", "", "调出日期不能为空，请重新输入!!!"},
                              {"dcrq", "20260309", nullptr},
                              {"jsr", "", "经手人不能为空，请重新输入!!!"}};
        for (const step& s : steps) {
            w.dw_1.set_item(1, s.column, s.value);
            if (!s.message) continue;
            SCOPED_TRACE(s.message);
            ui.expect_message(s.message);
            ui.click(w.cb_yes);
            // A refused save also leaves 1 in the message object's return value, besides showing
            // its text.
            EXPECT_EQ(ui::message().return_value, 1);
        }
        // The header has to be complete again, otherwise its own check would answer before any
        // line is looked at.
        w.dw_1.set_item(1, "jsr", "张三");
        // Row 0 appends the line and the call returns its number, here 1.
        long line = w.dw_2.insert_row(0);
        w.dw_2.set_item(line, "barcode", "6901004");
        ui.expect_message("第 1 行调出数量为零,请重新输入!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_column_name(), "amount");
        w.dw_2.set_item(line, "amount", -1);  // a negative quantity is no zero
        w.dw_2.insert_row(0);
        // Line 2 has neither barcode nor quantity: the last failure found is the one told.
        ui.expect_message("第 2 行调出数量为零,请重新输入!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_row(), 2);
        EXPECT_EQ(w.dw_2.get_column_name(), "amount");
        // Every line is scanned: line 1's blank barcode is found, line 3's zero wins.
        w.dw_2.set_item(2, "barcode", "6901004");
        w.dw_2.set_item(2, "amount", 1);
        w.dw_2.set_item(1, "barcode", "");
        w.dw_2.insert_row(0);
        w.dw_2.set_item(3, "barcode", "6901004");
        ui.expect_message("第 3 行调出数量为零,请重新输入!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_row(), 3);
        w.dw_2.delete_row(3);
        ui.expect_message("第 1 行条形码为空,请重新输入!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_column_name(), "barcode");
        EXPECT_TRUE(w.is_open());
    });
}

TEST_F(w_dcsp_add_test, stores_are_found_by_code_or_name_and_kept_as_codes) {
    run("add", [&](w_dcsp_add& w) {
        // A name of the list is kept as its code, a code with blanks as the code.
        ui.type_cell(w.dw_1, 1, "jsdh", "岚川服饰二店");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "jsdh"), value("002"));
        ui.type_cell(w.dw_1, 1, "jsdh", " 000 ");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "jsdh"), value("000"));
        // The sending store is left out of the receiving store's list.
        ui.expect_message("对不起，没有找到此店号，请重新输入或选择!!!").title("岚川软件");
        ui.type_cell(w.dw_1, 1, "jsdh", "001");
        ui.press_key(ui::key::tab);
        // The refused code is not kept: the cell becomes an empty string, yet Tab still moves on
        // to another column.
        EXPECT_EQ(w.dw_1.get_item(1, "jsdh"), value(""));
        EXPECT_NE(w.dw_1.get_column_name(), "jsdh");
        // Two stores are left to choose from, the 002 and 000 accepted above; 001 is missing
        // because it is the sender.
        EXPECT_EQ(w.dw_1.get_child("jsdh")->row_count(), 2);
        ui.expect_message("对不起，没有找到此店号，请重新输入或选择!!!");
        ui.type_cell(w.dw_1, 1, "dcdh", "不存在");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "dcdh"), value(""));
    });
}

TEST_F(w_dcsp_add_test, a_receiving_store_with_a_file_waiting_today_is_warned_about_and_kept) {
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    ASSERT_TRUE(rt::create_directory(path("Upload")).ok);
    // The marker's name is OUT, the receiving store's code and the day as eight digits: store 002
    // on 2026-03-08 gives OUT00220260308.
    write("Upload/OUT00220260308.ini", "1");
    run("add", [&](w_dcsp_add& w) {
        ui.type_cell(w.dw_1, 1, "jsdh", "002");  // yesterday's marker: no warning
        ui.press_key(ui::key::tab);
        // Today's marker appears while the window is already open, so the folder has to be looked
        // at when a store is entered, not once at opening.
        write("Upload/OUT00220260309.ini", "1");
        ui.expect_message("调拔文件还没上传完，请稍候再调拔!!!").title("岚川软件");
        ui.type_cell(w.dw_1, 1, "jsdh", "岚川服饰二店");
        ui.press_key(ui::key::tab);
        // The message is only a warning: the name typed is still turned into its code and kept.
        EXPECT_EQ(w.dw_1.get_item(1, "jsdh"), value("002"));
    });
}

TEST_F(w_dcsp_add_test, people_lists_enter_and_the_calendar) {
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    run("add", [&](w_dcsp_add& w) {
        // The people lists hold every user's and every staff member's name.
        ui.click_cell(w.dw_1, 1, "shy");
        auto* shy = w.dw_1.get_child("shy");
        ASSERT_NE(shy, nullptr);
        // If the query fails, -1 stands in for the count. No list can have that many rows, so a
        // failed query cannot pass as a match with an empty list.
        EXPECT_EQ(shy->row_count(), query("SELECT COUNT(DISTINCT name) FROM yg_ygxx").long_or(-1));
        ui.click_cell(w.dw_1, 1, "jsr");
        EXPECT_EQ(w.dw_1.get_child("jsr")->row_count(),
                  query("SELECT COUNT(DISTINCT truename) FROM sys_user").long_or(-1));
        // Enter moves on; in the remark it presses OK.
        ui.press_key(ui::key::enter);
        EXPECT_NE(w.dw_1.get_column_name(), "jsr");
        ui.click_cell(w.dw_1, 1, "bz");
        // The missing receiving store is what OK complains about, so this message proves that
        // Enter in the remark ran the save's checks.
        ui.expect_message("接收店号不能为空，请重新输入!!!");
        ui.press_key(ui::key::enter);
        // The calendar opens at today whatever the date holds.
        w.dw_1.set_item(1, "dcrq", "20250101");
        ui.click(w.pb_1);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value(), (rt::date{2026, 3, 9}));
        // Picking a day hides the calendar and writes the date in the stored form, 20260312, over
        // the 20250101 set before.
        ui.click_calendar(w.ole_1, {2026, 3, 12});
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.dw_1.get_item(1, "dcrq"), value("20260312"));
        ui.click(w.pb_1);
        // A click elsewhere in the form puts the calendar away without a day being picked.
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_FALSE(w.ole_1.visible());
    });
}

}  // namespace
}  // namespace dcsp
