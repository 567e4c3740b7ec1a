// OK of the transfer-out window on both engines: a document entered and
// saved in each mode (a fresh document after "add", the window closed after
// "copy" and "modify", the caller's list read again, the log line, the file
// spooled after the commit, the slip on request), and every failure handing
// back 1 with the entries kept, also through the close question.
#include <gtest/gtest.h>

#include "modules/remove/size/w_dcsp_spmx.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/input.hpp"
#include "tests/remove/transfer_out/dcout_fixture.hpp"

namespace dcout {
namespace {

using ui::icon;
using strings = std::vector<std::string>;

class dcsave_window_test : public dcout_site {
  protected:
    void SetUp() override {
        dcout_site::SetUp();
        if (IsSkipped() || HasFailure()) return;
        auto_upload("1");
        port = root + "/slip " + xch::odd;
        ASSERT_EQ(sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)",
                                {"直接打印", "1", port}),
                  0);
        // Store 001 has enough for every document a test enters.
        ASSERT_EQ(sqlca.execute("UPDATE kc_spxx SET kcsl = 20 WHERE ckdm = '001'"), 0);
        ASSERT_EQ(
            sqlca.execute("UPDATE kc_spmc SET xh01 = 5, xh02 = 5, xh03 = 5, xh04 = 5 WHERE ckdm = '001'"), 0);
        ASSERT_EQ(sqlca.commit(), 0);
    }
    value query(const std::string& sql, std::initializer_list<value> params = {}) {
        std::vector<value> row;
        EXPECT_NE(sqlca.select_into(sql, params, row), -1) << sql << ": " << sqlca.sqlerrtext;
        EXPECT_EQ(sqlca.commit(), 0) << sqlca.sqlerrtext;
        return row.empty() ? value() : row[0];
    }
    strings log_lines() { return rows(sqlca, "SELECT mkmc || ' ' || nr FROM sys_log ORDER BY bh"); }
    // Slips on the port.
    long slips() {
        const std::string text = rt::from_gbk(rt::read_file(port).value_or("")).value_or("?");
        long n = 0;
        for (std::size_t at = text.find("调 拔 单 据"); at != std::string::npos;
             at = text.find("调 拔 单 据", at + 1))
            ++n;
        return n;
    }
    // To 002: two white S T-shirts through the size dialog, two scarves typed.
    void enter_document(w_dcsp_add& w) {
        ui.type_cell(w.dw_1, 1, "jsdh", "002");
        ui.press_key(ui::key::tab);
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            for (long r = 1; r <= dlg.dw_2.row_count(); ++r)
                if (dlg.dw_2.get_item(r, "color").string_or("") == "白色")
                    ui.type_cell(dlg.dw_2, r, "xh01", "2");
            ui.click(dlg.pb_ok);
        });
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, w.dw_2.get_row(), "barcode", "6901001");
        ui.press_key(ui::key::tab);
        if (w.dw_2.row_count() < 2) ui.click(w.cb_add);
        const long row = w.dw_2.row_count();
        ui.type_cell(w.dw_2, row, "barcode", "6901004");
        ui.press_key(ui::key::tab);
        ui.type_cell(w.dw_2, row, "amount", "2");
        ui.click_cell(w.dw_1, 1, "bz");
        ASSERT_EQ(w.dw_2.row_count(), 2);
        ASSERT_EQ(w.dw_2.get_item(1, "amount"), value(2));
    }
    std::string port;
};

TEST_P(dcsave_window_test, add_saves_and_starts_a_fresh_document) {
    const auto shirts =
        query("SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901001'").long_or(0);
    const std::string n = "00000101000002";
    run("add", [&](w_dcsp_add& w) {
        enter_document(w);
        ui::message().return_value = 0;
        ui.expect_message("是否打印调拔单据???")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no)
            .answer(1);
        ui.click(w.cb_yes);
        // The hourglass from the stock load to the end of the save.
        EXPECT_EQ(ui.messages().back().pointer, ui::pointer_shape::hourglass);
        EXPECT_EQ(ui::current_pointer(), ui::pointer_shape::arrow);
        EXPECT_EQ(ui::message().return_value, 0);
        EXPECT_TRUE(w.is_open());
        EXPECT_TRUE(w.cb_yes.enabled());
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(w.dw_1.get_item(1, "dcdh"), value("001"));
        EXPECT_EQ(w.dw_1.get_item(1, "jsr"), value("张三"));
        EXPECT_TRUE(w.dw_1.get_item(1, "jsdh").is_null());
        EXPECT_TRUE(w.dw_1.get_item(1, "dcbh").is_null());
        EXPECT_TRUE(w.dw_1.has_focus());
        EXPECT_EQ(w.dw_1.get_column_name(), "jsdh");  // as on opening
        // The caller's list stands on the new document.
        EXPECT_EQ(list->dw_1.row_count(), 2);
        EXPECT_EQ(list->dw_1.get_row(), 2);
        EXPECT_EQ(list->dw_1.get_item(2, "dcbh"), value(n));
    });
    EXPECT_EQ(query("SELECT amount FROM kc_dcdj WHERE dcbh = ?", {n}), value(4));
    EXPECT_EQ(query("SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901001'").long_or(0),
              shirts - 2);
    EXPECT_EQ(log_lines(), strings{"调出商品 添加明细编号为:" + n + " 的记录"});
    EXPECT_TRUE(exists(in_program("Upload/001OUT002" + n + ".cdb")));
    EXPECT_EQ(slips(), 2);
}

TEST_P(dcsave_window_test, copy_and_modify_close_after_the_save) {
    // Yes in the close question saves, and the window goes.
    run("copy", [&](w_dcsp_add& w) {
        enter_document(w);
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("是否打印调拔单据???").answer(2);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(list->dw_1.row_count(), 2);
    EXPECT_EQ(list->dw_1.get_row(), 2);
    EXPECT_EQ(slips(), 0);
    // The demo's document, one scarf fewer: saved under its number, the
    // stock by the difference, its file written again.
    const auto scarves =
        query("SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901004'").long_or(0);
    const auto scarf_colour =
        query("SELECT xh01 FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901004'").long_or(0);
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        ui.type_cell(w.dw_2, 2, "amount", "1");
        // The scarf's line, stored without a size row, shows the one of its
        // colour as typed.
        ASSERT_EQ(w.dw_3.row_count(), 1);
        EXPECT_EQ(w.dw_3.get_item(1, "color"), value("不分色"));
        EXPECT_EQ(w.dw_3.get_item(1, "xh01"), value(1));
        ui.click_cell(w.dw_1, 1, "bz");
        ui.expect_message("是否打印调拔单据???").answer(2);
        ui.click(w.cb_yes);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(list->dw_1.get_row(), 1);
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj").long_or(0), 2);
    EXPECT_EQ(query("SELECT amount FROM kc_dcdj WHERE dcbh = ?", {demo_dcbh}), value(4));
    EXPECT_EQ(query("SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901004'").long_or(0),
              scarves + 1);
    // Its colour had not given its two pieces: it gives the one left.
    EXPECT_EQ(query("SELECT xh01 FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901004'").long_or(0),
              scarf_colour - 1);
    EXPECT_EQ(query("SELECT xh01 FROM kc_dcmx WHERE dcbh = ? AND barcode = '6901004'", {demo_dcbh}),
              value(1));
    EXPECT_TRUE(exists(in_program("Upload/" + demo_file + ".cdb")));
    EXPECT_EQ(log_lines(), (strings{"调出商品 修改明细编号为:00000101000002 的记录",
                                    "调出商品 修改明细编号为:" + demo_dcbh + " 的记录"}));
}

// The handler and the delivery person typed or pasted past their column's
// length (30): the fields take what fits and the document stores it, never
// nothing, on both engines.
TEST_P(dcsave_window_test, the_people_take_no_more_than_their_columns_hold) {
    const value fits(store_site::long_text(30));
    run("copy", [&](w_dcsp_add& w) {
        enter_document(w);
        for (const store_site::long_entry& e : store_site::past_30_characters()) {
            SCOPED_TRACE(e.how);
            for (const char* column : {"jsr", "shy"}) {
                store_site::put_text(ui, w.dw_1, 1, column, e.text, e.pasted);
                ui.press_key(ui::key::tab);
                EXPECT_EQ(w.dw_1.get_item(1, column), fits) << column;
            }
        }
        ui.expect_message("是否打印调拔单据???").answer(2);
        ui.click(w.cb_yes);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj WHERE jsr = ? AND shy = ?", {fits, fits}), value(1));
}

TEST_P(dcsave_window_test, every_failure_keeps_the_entries_and_hands_back_1) {
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        // Someone else changed the document since it was read.
        ui.type_cell(w.dw_2, 2, "amount", "1");
        ASSERT_EQ(sqlca.execute("UPDATE kc_dcsp SET amount = 1 WHERE mxbh = '00000101000001'"), 0);
        ASSERT_EQ(sqlca.commit(), 0);
        ui::message().return_value = 0;
        ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(ui.messages().back().pointer, ui::pointer_shape::hourglass);
        EXPECT_EQ(ui::current_pointer(), ui::pointer_shape::arrow);
        EXPECT_EQ(ui::message().return_value, 1);
        EXPECT_TRUE(w.is_open());
        EXPECT_TRUE(w.cb_yes.enabled());
        // Yes in the close question meets the same failure: the window stays.
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!");
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.get_item(2, "amount"), value(1));
    });
    run("add", [&](w_dcsp_add& w) {
        enter_document(w);
        // A line that no longer holds its size rows' total.
        w.dw_2.set_item(1, "amount", 3);
        ui::message().return_value = 0;
        ui.expect_message("第 1 行调出数量与尺码明细合计不符,请重新输入!!!");
        ui.click(w.cb_yes);
        // A failed check comes before the long work: no hourglass.
        EXPECT_EQ(ui.messages().back().pointer, ui::pointer_shape::arrow);
        EXPECT_EQ(ui::message().return_value, 1);
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_column_name(), "amount");
        EXPECT_TRUE(w.cb_yes.enabled());
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj").long_or(0), 1);
    EXPECT_EQ(log_lines(), strings{});
}

// The document is committed before its file: a file that cannot be written
// is told, with the way to write it later.
TEST_P(dcsave_window_test, a_file_not_written_is_told_after_the_save) {
    run("add", [&](w_dcsp_add& w) {
        enter_document(w);
        w.dw_1.set_item(1, "jsdh", "00/2");
        ui.expect_message("调出文件保存失败!\n文件名不合法：001OUT00/200000101000002.db");
        ui.expect_message("调出单据已保存，但调拔文件没有生成，请稍后用\"生成文件\"重新生成!!!");
        ui.expect_message("是否打印调拔单据???").answer(2);
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.row_count(), 0);
    });
    EXPECT_EQ(query("SELECT jsdh FROM kc_dcdj WHERE dcbh = '00000101000002'"), value("00/2"));
}

TAVREL_BOTH_ENGINES(dcsave_window_test);

}  // namespace
}  // namespace dcout
