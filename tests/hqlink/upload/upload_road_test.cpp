// The store upload as a store works it: the till's one day into the FTP spool
// with its marker, the period into a picked folder, the file's catalog and
// sys_upload row, the log lines, the overwrite question; the date page's
// checks, the no-sales question, Back, the calendar and Cancel.
#include <gtest/gtest.h>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/main/w_sale_main.hpp"
#include "modules/hqlink/exchange/upload_tables.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "services/file_signature.hpp"
#include "tests/hqlink/upload/upload_site.hpp"

namespace hqlink_test {
namespace {

class upload_road : public upload_site {
  protected:
    void SetUp() override {
        if (!open_upload()) return;
        exec(
            "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq) VALUES ('x1', '001', '零售', ?), ('x2', '002', "
            "'零售', ?)",
            {today(), "20240102"});
        exec("INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq) VALUES ('s1', '001', '零售', ?)", {today()});
    }
    // The file is signed beside it by the key of the store's program folder.
    void expect_signed_by_the_store(const std::string& file) {
        std::string why;
        EXPECT_EQ(services::file_signer(file, services::signed_kind::upload, why),
                  test_keys::site_key(folder))
            << why;
    }
    // Tables of the site's catalog that the upload carries.
    long upload_tables_listed() {
        long n = 0;
        auto cur = other_->open_cursor("SELECT pbt_tnam FROM pbcattbl");
        while (cur && cur->fetch())
            if (hqlink::find_upload_table(cur->get(0).string_or(""))) ++n;
        return n;
    }
};

TEST_P(upload_road, the_tills_day_goes_into_the_spool_with_its_marker_and_one_sys_upload_row) {
    rt::clock_override pin(rt::datetime::parse("20240315101112").value());
    exec("UPDATE xs_xsmx SET xsrq = '20240315' WHERE mxbh = 'x1'");
    exec("UPDATE xs_sale SET xsrq = '20240315' WHERE xsbh = 's1'");
    // spoolsend lies beside the program but sends nothing (no server, or no
    // database it can reach): the file waits.
    fs::create_symlink(bin + "/spoolsend", folder + "/spoolsend");
    // The snapshot the store's member figures count from, and what it gave them.
    exec(
        "INSERT INTO sys_dnload (jsbh, jsrq, jssj) VALUES ('20240301080000-1a2b3c4d', '20240301', '080000')");
    exec("INSERT INTO hy_jsqc (no, yfen, ljxf) VALUES ('M0001', 30, 0), ('M0003', 2.5, 0)");
    const std::string waits =
        "数据文件已经生成，现在不能上传到FTP服务器，文件在" + folder + "/Upload中等待上传。";
    EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
        EXPECT_EQ(w.title(), "上传001店数据");
        EXPECT_EQ(w.st_3.text(), "选择上传方式，如选择FTP方式，必须在FTP设置中先设置好FTP地址、端口等参数。");
        EXPECT_TRUE(w.rb_1.checked());
        ui.click(w.rb_2);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "选择销售日期，单击下一步开始上传。");
        EXPECT_EQ(w.st_4.text(), "销售日期：");
        EXPECT_EQ(w.sle_1.text(), "20240315");
        EXPECT_TRUE(w.sle_1.visible());
        EXPECT_FALSE(w.sle_2.visible());
        EXPECT_EQ(w.sle_2.text(), "");
        // The box says why the file waits, in spoolsend's words, on a line
        // of its own.
        ui.expect_message(waits + "\n").starting();
        ui.click(w.cb_next);
        EXPECT_GT(ui.messages().back().request.text.size(), waits.size() + 1);
        EXPECT_EQ(w.st_3.text(), waits);
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_FALSE(w.cb_prior.visible());
        EXPECT_FALSE(w.hpb_1.visible());
        ui.click(w.cb_next);
        EXPECT_FALSE(w.is_open());
    }));
    // The marker names the signature, which goes first, and the file.
    EXPECT_EQ(rt::read_file(folder + "/Upload/001_SALE20240315.ini").value_or(""),
              "001_SALE20240315.cdb.sig\n001_SALE20240315.cdb\n");
    expect_signed_by_the_store(folder + "/Upload/001_SALE20240315.cdb");
    const std::string db = expanded(folder + "/Upload/001_SALE20240315.cdb");
    EXPECT_EQ(rows_of(db, "SELECT ckdm, state, scrq, scsj, scr, pos FROM sys_upload"),
              "001|1|20240315|101112|张三|03");
    EXPECT_EQ(rows_of(db, "SELECT jsbh, jsrq, jssj FROM sys_dnload"),
              "20240301080000-1a2b3c4d|20240301|080000");
    EXPECT_EQ(rows_of(db, "SELECT no, yfen, ljxf FROM hy_jsqc ORDER BY no"), "M0001|30|0 M0003|2.5|0");
    EXPECT_EQ(rows_of(db, "SELECT mxbh FROM xs_xsmx"), "x1");
    EXPECT_EQ(rows_of(db, "SELECT xsbh FROM xs_sale"), "s1");
    // The database's first upload: its serial 1, under the source it named.
    EXPECT_EQ(rows_of(db, "SELECT xh FROM sys_upxh"), "1");
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM sys_upxh WHERE ly LIKE '001-%'"), "1");
    EXPECT_EQ(query("SELECT xh FROM sys_upxh").long_or(), 1);
    // The file's own catalog: its tables in lower case, sys_upload,
    // sys_dnload, hy_jsqc and sys_upxh among them, all numbered above head
    // office's twelve.
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM pbcattbl"), "62");
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM pbcattbl WHERE pbt_tid <= 12 OR pbt_tnam <> LOWER(pbt_tnam)"),
              "0");
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM pbcatcol WHERE pbc_tnam = 'sys_upload'"), "6");
    // One line per table copied, and the reason the file waits.
    const long n = upload_tables_listed();
    EXPECT_EQ(n, 58);
    texts lines = log_lines("通讯管理");
    ASSERT_EQ(lines.size(), std::size_t(n + 1));
    EXPECT_TRUE(lines.back().starts_with(waits + " ")) << lines.back();
    lines.pop_back();
    EXPECT_EQ(lines, texts(std::size_t(n), "成功上传001销售数据!!!"));
    EXPECT_FALSE(work_left());
    base::exchange_file again(folder);
    EXPECT_TRUE(again.begin()) << again.error();
}

TEST_P(upload_road, a_period_goes_into_the_picked_folder_and_a_second_upload_asks_before_replacing) {
    for (const int answer : {0, 2, 1}) {
        if (answer == 1)
            exec("INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq) VALUES ('x3', '001', '零售', ?)", {today()});
        EXPECT_TRUE(run_upload("", [&](w_upload_data& w) {
            EXPECT_EQ(w.title(), "上传001店数据");
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "选择开始日期、结束日期，单击下一步开始上传。");
            EXPECT_EQ(w.st_4.text(), "开始日期：");
            EXPECT_EQ(w.sle_1.text(), today());
            EXPECT_EQ(w.sle_2.text(), today());
            EXPECT_TRUE(w.sle_2.visible());
            ui.expect_file_dialog(out);
            if (answer)
                ui.expect_message(out + "/" + upload_name() + "文件已经存在，是否覆盖???").answer(answer);
            ui.click(w.cb_next);
            if (answer == 2) {
                // No: nothing changes at the destination and only Cancel is left.
                EXPECT_FALSE(w.cb_next.enabled());
                ui.click(w.cb_cancel);
                return;
            }
            EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + upload_name());
        }));
        EXPECT_EQ(rows_of(expanded(out + "/" + upload_name()), "SELECT mxbh FROM xs_xsmx ORDER BY mxbh"),
                  answer == 1 ? "x1 x3" : "x1");
        expect_signed_by_the_store(out + "/" + upload_name());
        // A store that never took a snapshot in counts from its start.
        EXPECT_EQ(rows_of(expanded(out + "/" + upload_name()), "SELECT COUNT(*) FROM sys_dnload"), "0");
        // The upload not delivered gave its serial back: the next one has it.
        EXPECT_EQ(rows_of(expanded(out + "/" + upload_name()), "SELECT xh FROM sys_upxh"),
                  answer == 1 ? "2" : "1");
        EXPECT_EQ(query("SELECT xh FROM sys_upxh").long_or(), answer == 1 ? 2 : 1);
    }
    EXPECT_FALSE(fs::exists(folder + "/Upload"));
    EXPECT_EQ(log_lines("通讯管理").size(), 2u * 58u);
}

INSTANTIATE_TEST_SUITE_P(engines, upload_road, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

// The wizard's pages, which do not depend on the engine.
class upload_pages : public upload_road {};

TEST_P(upload_pages, the_date_checks_keep_the_date_page_with_the_focus_in_the_field) {
    struct check {
        std::string start, end, message;
        bool focus_end;
    } const checks[] = {
        {"", "", "开始日期不能为空，请重新输入!!!", false},
        {"   ", "", "开始日期不能为空，请重新输入!!!", false},
        {"20240230", "", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", false},
        {"2024031", "", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", false},
        {"2024 315", "", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", false},
        {"+2024031", "", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", false},
        {"20230229", "", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", false},
        {"20240315", "abcdefgh", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", true},
        {"20240315", "20241301", "日期格式不对，请重新输入(格式:YYYYMMDD)!!!", true},
    };
    EXPECT_TRUE(run_upload("", [&](w_upload_data& w) {
        ui.click(w.cb_next);
        for (const check& c : checks) {
            enter(w.sle_1, c.start);
            enter(w.sle_2, c.end);
            ui.expect_message(c.message);
            ui.click(w.cb_next);
            EXPECT_EQ(w.iw_num, 2) << c.start << "/" << c.end;
            EXPECT_TRUE((c.focus_end ? w.sle_2 : w.sle_1).has_focus()) << c.start << "/" << c.end;
            EXPECT_TRUE(w.sle_1.visible());
            EXPECT_TRUE(w.cb_next.enabled());
        }
    }));
    EXPECT_FALSE(work_left());
}

TEST_P(upload_pages, no_sales_asks_first_and_ten_digits_use_the_first_eight) {
    EXPECT_TRUE(run_upload("", [&](w_upload_data& w) {
        ui.click(w.cb_next);
        // Another store's lines on the day count: no question.
        enter(w.sle_1, "2024010299");
        enter(w.sle_2, "");
        ui.expect_file_dialog(out);
        ui.click(w.cb_next);
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
    }));
    EXPECT_TRUE(run_upload("", [&](w_upload_data& w) {
        ui.click(w.cb_next);
        ui.type(w.sle_1, "20240103", true);
        ui.type(w.sle_2, "20240101", true);
        ui.expect_message("没有销售记录，是否继续上传数据???").icon(ui::icon::question).answer(2);
        ui.click(w.cb_next);
        EXPECT_EQ(w.iw_num, 2);
        EXPECT_EQ(w.sle_1.text(), "20240103");
        EXPECT_EQ(w.sle_2.text(), "20240101");
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_TRUE(w.cb_prior.enabled());
    }));
    EXPECT_FALSE(work_left());
}

TEST_P(upload_pages, back_keeps_the_dates_and_the_calendar_fills_its_field_from_today) {
    EXPECT_TRUE(run_upload("", [&](w_upload_data& w) {
        EXPECT_FALSE(w.cb_prior.enabled());
        // Tab goes from the delivery choice on to the buttons.
        EXPECT_TRUE(w.rb_1.has_focus());
        ui.press_key(ui::key::tab);
        EXPECT_TRUE(w.rb_2.has_focus());
        ui.press_key(ui::key::tab);
        EXPECT_TRUE(w.cb_next.has_focus());
        ui.click(w.rb_2);
        ui.click(w.cb_next);
        ui.type(w.sle_1, "20240101", true);
        ui.click(w.pb_2);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.y(), 876);
        EXPECT_EQ(w.ole_1.value().yyyymmdd(), today());
        w.ole_1.user_click_date(rt::date::parse("20240120").value());
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.sle_2.text(), "20240120");
        EXPECT_EQ(w.sle_1.text(), "20240101");
        ui.click(w.pb_1);
        EXPECT_EQ(w.ole_1.y(), 764);
        EXPECT_EQ(w.ole_1.value().yyyymmdd(), today());
        ui.click(w.cb_prior);
        EXPECT_TRUE(w.ole_1.visible());  // only a date click hides it
        EXPECT_TRUE(w.rb_1.visible());
        EXPECT_FALSE(w.sle_1.visible());
        EXPECT_FALSE(w.cb_prior.enabled());
        EXPECT_EQ(w.st_3.text(), "选择上传方式，如选择FTP方式，必须在FTP设置中先设置好FTP地址、端口等参数。");
        ui.click(w.cb_next);
        EXPECT_EQ(w.sle_1.text(), "20240101");
        EXPECT_EQ(w.sle_2.text(), "20240120");
        EXPECT_TRUE(w.rb_2.checked());
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    }));
    EXPECT_FALSE(work_left());
    EXPECT_FALSE(fs::exists(folder + "/Upload"));
}

TEST_P(upload_pages, the_till_opens_it_for_one_sales_day) {
    rt::ui::register_window<w_sale_main>("w_sale_main");
    ui::open("w_sale_main");
    auto* till = ui::find_window<w_sale_main>();
    ASSERT_NE(till, nullptr);
    ASSERT_TRUE(till->cb_upload.visible());
    std::string mode;
    ui.on_modal("w_upload_data", [&](ui::window& w) {
        mode = dynamic_cast<w_upload_data&>(w).iw_stat;
        ui::close(w);
    });
    ui.click(till->cb_upload);
    EXPECT_EQ(mode, "pos");
    ui::close(*till);
}

INSTANTIATE_TEST_SUITE_P(engines, upload_pages, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
