// Head office takes in a store's day on the Qt front end
// (QT_QPA_PLATFORM=offscreen): store 002's upload in which member M0003
// bought, redeemed points and changed password, card V0002 was topped up and
// spent, and a message of head office's was answered. The user picks
// "导入销售数据" from the menu, adds the file, answers Yes and closes the end
// page with Enter; each change is then in head office once. The end page's
// screenshot is left in the build folder (tests/hqlink/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/signin/password.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/process.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/exchange.hpp"
#include "tests/hqlink/import/import_qt_site.hpp"
#include "tests/hqlink/import/upload_signing.hpp"

namespace {

// The fixture prepares both ends of one import, and the test drives the wizard between them.
// head_office writes the starting rows straight into the installation's tavrel.db. upload builds
// the store's SQLite file beside it, has dbshrink turn it into a .cdb, signs that and returns its
// path. Both helpers must run before the program is started and the menu item opened; afterwards
// the results are read back with first_value. The same date and password hash go into the rows and
// the checks, so a mismatch points to the import.
class member_road_qt : public hqlink_test::import_qt_site {
  protected:
    // Each statement commits by itself, and one that fails is reported with its SQL while the rest
    // still run; a failed connect ends the helper before any statement.
    void head_office(const std::vector<std::string>& sql) {
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = folder + "/tavrel.db";
        t.autocommit = true;
        ASSERT_EQ(t.connect(), 0);
        for (const std::string& s : sql) EXPECT_EQ(t.execute(s), 0) << s << ": " << t.sqlerrtext;
    }

    std::string upload(const std::string& today, const std::string& new_password) {
        // The folder name holds Chinese letters and a space, so dbshrink, the signing and the
        // wizard all have to cope with such a path.
        const std::string dir = folder + "/上传 数据";
        std::filesystem::create_directories(dir);
        const std::string db = dir + "/002_SALE" + today + ".db";
        std::string error;
        // The inserts below lean on the template for these four tables and for pbcattbl and
        // pbcatcol; only sys_upload and sys_upxh are created by hand.
        EXPECT_TRUE(schema::make_exchange_template(
            db, std::vector<std::string>{"hy_member", "hy_czlog", "hy_xfmx", "sys_message"}, error))
            << error;
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db;
        t.autocommit = true;
        EXPECT_EQ(t.connect(), 0);
        const std::vector<std::string> sql = {
            "CREATE TABLE sys_upload (ckdm VARCHAR(30), state INTEGER, scrq VARCHAR(8), scsj VARCHAR(6), scr "
            "VARCHAR(30), pos VARCHAR(10))",
            "INSERT INTO sys_upload VALUES ('002', 1, '" + today + "', '190000', '李四', '01')",
            "INSERT INTO pbcattbl (pbt_tnam, pbt_cmnt, pbt_tid) VALUES ('sys_upload', '', 0)",
            "INSERT INTO pbcatcol (pbc_tnam, pbc_cnam, pbc_labl, pbc_cid) VALUES ('sys_upload', 'ckdm', '', "
            "1)",
            // The store database's first upload.
            "CREATE TABLE sys_upxh (ly VARCHAR(40), xh INTEGER)",
            "INSERT INTO sys_upxh VALUES ('002-20261201080000-0a1b2c3d', 1)",
            // The store's member list: M0003 bought today, redeemed 30 points, a new password.
            "INSERT INTO hy_member (no, cardno, name, ckdm, password, yfen, ljxf, zhgmrq, zhxfje, zhdgy) "
            "VALUES "
            "('M0003', 'C0003', '黄三', '002', '" +
                new_password + "', 30, 50, '" + today + "', 50, '李四')",
            "INSERT INTO hy_member (no, cardno, name, ckdm, yfen, ljxf) VALUES ('V0002', 'V0002', '孙十', "
            "'002', 0, "
            "0)",
            "INSERT INTO hy_czlog (czbh, czlb, cardno, name, money, czrq, czsj, ckdm, pos, czy) VALUES "
            "('00000201000301', '充值', 'V0002', '孙十', 200, '" +
                today + "', '100000', '002', '01', '李四')",
            "INSERT INTO hy_xfmx (mxbh, xflb, no, cardno, xsrq, xssj, xsbh, money, ckdm, pos) VALUES "
            "('00000201000302', '消费', 'V0002', 'V0002', '" +
                today +
                "', '110000', '00000201000303', 50, '002', "
                "'01')",
            "INSERT INTO sys_message (bh, sjr, fjr, zt, nr, tag, sfhf, hfqx, hfzt, hfrq, hfsj) VALUES "
            "('00000001000401', 'lisi', 'admin', '盘点结果', '请回复', 'ON', 1, '" +
                today + "', 1, '" + today + "', '120000')"};
        for (const std::string& s : sql) EXPECT_EQ(t.execute(s), 0) << s << ": " << t.sqlerrtext;
        // Disconnect first: another process reads the file next, and then it is deleted.
        t.disconnect();
        EXPECT_EQ(rt::run_process(std::string(TAVREL_PROGRAM_DIR) + "/dbshrink", {"-q", "-y", db}).exit_code,
                  0);
        std::filesystem::remove(db);
        // Signing comes after dbshrink because it works on the .cdb. The key registered next comes
        // from the same folder, under the code 002 that the file name and sys_upload carry.
        hqlink_test::sign_as_store(dir + "/002_SALE" + today + ".cdb", folder + "/store-keys");
        register_store_key("002", folder + "/store-keys");
        return dir + "/002_SALE" + today + ".cdb";
    }
};

TEST_F(member_road_qt, a_stores_day_of_members_cards_and_messages) {
    install_tools();
    // Read once, so that the file name, the upload's rows and the checks agree on the day.
    const std::string today = rt::today().yyyymmdd();
    const std::string old_password = base::hash_password("old-pass", 1000);
    const std::string new_password = base::hash_password("new-pass", 1000);
    // Start values that the upload must change: the old password, a card with 100 in both balance
    // and ljcz, and the message with hfzt 0.
    head_office(
        {"UPDATE hy_member SET password = '" + old_password + "' WHERE no = 'M0003'",
         "INSERT INTO hy_member (no, cardno, name, ckdm, mtype, balance, ljcz) VALUES ('V0002', 'V0002', "
         "'孙十', '002', '消费卡', 100, 100)",
         "INSERT INTO sys_message (bh, sjr, fjr, zt, nr, tag, sfhf, hfqx, hfzt) VALUES ('00000001000401', "
         "'lisi', 'admin', '盘点结果', '请回复', 'N', 1, '" +
             today + "', 0)"});
    const std::string file = upload(today, new_password);

    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    QTimer timer;
    std::vector<std::function<void()>> steps = steps_to_the_run(file);
    // Runs while the end page is still open. The 50 ms wait lets Qt handle pending events before
    // the screenshot, and Enter comes last because win may not be used once the page is closed.
    steps.push_back([&] {
        w_import_data* win = wizard();
        EXPECT_EQ(win->st_3.text(), "上传文件已经成功导入。");
        QTest::qWait(50);
        qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_members_end.png");
        close_with_enter();
    });
    std::size_t shown = 0;
    // The steps must be set going before the menu item is opened, as they are played while that
    // call runs; the timer is stopped right after it.
    play(timer, ready_for_steps(shown), steps);
    open_menu_item(*main, "导入销售数据");
    timer.stop();
    EXPECT_EQ(shown, 4u);
    EXPECT_EQ(wizard(), nullptr);

    // The member: points redeemed and spending added once, today's purchase,
    // the class by 230 points, the store's new password.
    EXPECT_EQ(first_value("SELECT yfen FROM hy_member WHERE no = 'M0003'").long_or(-1), 60);
    // The upload names no wfen, so 170 has to be worked out at head office: 60 + 170 gives the 230
    // points.
    EXPECT_EQ(first_value("SELECT wfen FROM hy_member WHERE no = 'M0003'").long_or(-1), 170);
    EXPECT_EQ(first_value("SELECT ljxf FROM hy_member WHERE no = 'M0003'").decimal_or().to_string(2),
              "50.00");
    EXPECT_EQ(first_value("SELECT zhgmrq FROM hy_member WHERE no = 'M0003'").string_or(), today);
    EXPECT_EQ(first_value("SELECT mtype FROM hy_member WHERE no = 'M0003'").string_or(), "金卡会员");
    EXPECT_EQ(first_value("SELECT password FROM hy_member WHERE no = 'M0003'").string_or(), new_password);
    // The card: 100 + 200 - 50, top-ups 100 + 200.
    EXPECT_EQ(first_value("SELECT balance FROM hy_member WHERE no = 'V0002'").decimal_or().to_string(2),
              "250.00");
    // The store's card row carries neither balance nor ljcz, so both come from the log lines; a
    // top-up posted twice would make this 500.00.
    EXPECT_EQ(first_value("SELECT ljcz FROM hy_member WHERE no = 'V0002'").decimal_or().to_string(2),
              "300.00");
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM hy_czlog WHERE cardno = 'V0002'").long_or(-1), 1);
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM hy_xfmx WHERE cardno = 'V0002'").long_or(-1), 1);
    // The message: answered, its text head office's own.
    EXPECT_EQ(first_value("SELECT hfzt FROM sys_message WHERE bh = '00000001000401'").long_or(-1), 1);
    // The uploaded row says 'ON', so 'N' shows that the answer was taken without the store's tag.
    EXPECT_EQ(first_value("SELECT tag FROM sys_message WHERE bh = '00000001000401'").string_or(), "N");
    app.close();
}

}  // namespace
