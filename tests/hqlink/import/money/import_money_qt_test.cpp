// The road of a store's money day on the Qt front end (offscreen): store 001's
// upload of a gift given, a voucher used, a deposit used, a credit sale and a
// settlement, imported at head office through "导入销售数据" from the menu; its
// gift stock, voucher, deposit and credit account follow. The end page is
// left as a screenshot in the build folder (tests/hqlink/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "runtime/core/process.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/exchange.hpp"
#include "tests/hqlink/import/import_qt_site.hpp"
#include "tests/hqlink/import/upload_signing.hpp"

namespace {

class import_money_qt : public hqlink_test::import_qt_site {
  protected:
    std::string upload() {
        const std::string dir = folder + "/上传 数据";
        std::filesystem::create_directories(dir);
        const std::string db = dir + "/001_SALE20261217.db";
        std::string error;
        EXPECT_TRUE(schema::make_exchange_template(
            db,
            std::vector<std::string>{"kc_zpzs", "cw_dbj", "cw_djgl", "cw_djxfmx", "xs_szgl", "xs_szqz",
                                     "xs_szzb"},
            error))
            << error;
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db;
        t.autocommit = true;
        EXPECT_EQ(t.connect(), 0);
        for (const char* sql :
             {"CREATE TABLE sys_upload (ckdm VARCHAR(30), state INTEGER, scrq VARCHAR(8), scsj VARCHAR(6), "
              "scr "
              "VARCHAR(30), pos VARCHAR(10))",
              "INSERT INTO sys_upload VALUES ('001', 1, '20261217', '210000', '张三', '01')",
              "INSERT INTO pbcattbl (pbt_tnam, pbt_cmnt, pbt_tid) VALUES ('sys_upload', '', 0)",
              "INSERT INTO pbcatcol (pbc_tnam, pbc_cnam, pbc_labl, pbc_cid) VALUES ('sys_upload', 'ckdm', "
              "'', 1)",
              "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, name, amount, cardno, zsrq) VALUES "
              "('00000101000301', '001', "
              "'ZP0001', '保温杯', 2, 'C0002', '20261217')",
              "INSERT INTO cw_dbj (dbjbh, money, yxqx, ckdm, syzt, xfe, mzye, xsbh) VALUES "
              "('00000101000001', 50, "
              "'20270117', '001', '', 50, 0, '00000101000302')",
              "INSERT INTO cw_djgl (djbh, ckdm, name, dinje, money, status, bz) VALUES ('00000101000001', "
              "'001', "
              "'刘一', 120, 300, 1, '取了上衣')",
              "INSERT INTO cw_djxfmx (mxbh, djbh, xflb, money, ckdm, xsrq) VALUES ('00000101000303', "
              "'00000101000001', '消费', 80, '001', '20261217')",
              "INSERT INTO xs_szgl (mxbh, money, szr, sj, ckdm, qzbz, szbh) VALUES ('00000101000304', 150, "
              "'陈二', "
              "'13900000002', '001', 1, '00000101000001')",
              "INSERT INTO xs_szqz (mxbh, szbh, money, riqi, ckdm) VALUES ('00000101000305', "
              "'00000101000001', 100, "
              "'20261217', '001')",
              "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES ('00000101000001', '001', 650, "
              "300, "
              "350, '陈二')"})
            EXPECT_EQ(t.execute(sql), 0) << sql << ": " << t.sqlerrtext;
        t.disconnect();
        EXPECT_EQ(rt::run_process(std::string(TAVREL_PROGRAM_DIR) + "/dbshrink", {"-q", "-y", db}).exit_code,
                  0);
        std::filesystem::remove(db);
        hqlink_test::sign_as_store(dir + "/001_SALE20261217.cdb", folder + "/store-keys");
        register_store_key("001", folder + "/store-keys");
        return dir + "/001_SALE20261217.cdb";
    }
    std::string figure(const std::string& sql) {
        const rt::value v = first_value(sql);
        return v.is_null() ? "NULL" : v.decimal_or().to_string(2);
    }
};

TEST_F(import_money_qt, a_stores_money_day_reaches_head_office) {
    install_tools();
    const std::string file = upload();
    // This installation is head office: a store never imports its own upload.
    {
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = folder + "/tavrel.db";
        t.autocommit = true;
        ASSERT_EQ(t.connect(), 0);
        ASSERT_EQ(t.execute("UPDATE sys_company SET ckdm = '000', company = '岚川服饰总部'"), 0)
            << t.sqlerrtext;
    }

    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    QTimer timer;
    std::vector<std::function<void()>> steps = steps_to_the_run(file);
    steps.push_back([&] {
        w_import_data* win = wizard();
        EXPECT_EQ(win->st_3.text(), "上传文件已经成功导入。");
        QTest::qWait(50);
        qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_money_end.png");
        close_with_enter();
    });
    std::size_t shown = 0;
    play(timer, ready_for_steps(shown), steps);
    open_menu_item(*main, "导入销售数据");
    timer.stop();
    EXPECT_EQ(shown, 4u);
    EXPECT_EQ(wizard(), nullptr);
    // Gift stock 40 less 2; the voucher used; 200 left less the use of 80; the
    // account's 500 and 200 settled grow by the sale of 150 and the settlement
    // of 100, whatever the store's copy of the account says.
    EXPECT_EQ(figure("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0001'"), "38.00");
    EXPECT_EQ(first_value("SELECT syzt FROM cw_dbj WHERE dbjbh = '00000101000001'").string_or(), "W");
    EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = '00000101000001'"), "120.00");
    EXPECT_EQ(figure("SELECT szje FROM xs_szzb WHERE szbh = '00000101000001'"), "650.00");
    EXPECT_EQ(figure("SELECT yqje FROM xs_szzb WHERE szbh = '00000101000001'"), "300.00");
    EXPECT_EQ(figure("SELECT wqje FROM xs_szzb WHERE szbh = '00000101000001'"), "350.00");
    app.close();
}

}  // namespace
