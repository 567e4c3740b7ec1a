// The whole road of a store's day to head office: store 001 (its own demo
// database on SQLite) sends goods and a gift to store 002 and uploads the day
// through its till's upload wizard into the FTP spool; the spool goes to a
// real FTP server on loopback; head office (the test's engine) fetches the
// day's uploads in the import wizard and finds the store's documents and the
// sender's stock moved. The same upload fetched again changes nothing.
#include "modules/hqlink/import/w_import_data.hpp"
#include "modules/hqlink/upload/spool_sender.hpp"
#include "modules/hqlink/upload/w_upload_data.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "tests/hqlink/import_site.hpp"
#include "tests/support/ftp_server.hpp"

namespace hqlink_test {
namespace {

const std::string day = "20261217";

// The store's documents of the day, as its saves leave them.
const std::vector<std::string> store_documents = {
    "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq, jsdh, pos) VALUES ('00100003000001', '001', 3, '" + day +
        "', '002', '03')",
    "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, ckdm, dcrq) VALUES ('00100003000002', "
    "'00100003000001', '6901001', 'TX1001', 3, '001', '" + day + "')",
    "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01, xh02) VALUES ('00100003000003', "
    "'00100003000001', '" + day + "', '00100003000002', '001', '6901001', '白色', 1, 2)",
    "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi) VALUES ('00100003000004', '001', '002', 2, '" + day + "')",
    "INSERT INTO kc_zpdcmx (mxbh, barcode, amount, dcbh, ckdm, riqi) VALUES ('00100003000005', 'ZP0001', 2, "
    "'00100003000004', '001', '" + day + "')"};

class import_road : public import_site {
  protected:
    const std::string user = "hq", password = "ftp-Pass2";

    // The FTP settings every site of the chain holds, on the connection given.
    void ftp_settings(rt::db::transaction& t, const test_ftp::server& server) {
        const auto stored = fun->f_ftppass_protect(password);
        ASSERT_TRUE(stored);
        const std::vector<rt::value> params{rt::value(user), rt::value(*stored), rt::value(std::to_string(server.port()))};
        ASSERT_EQ(t.execute("DELETE FROM sys_option WHERE name = 'FTP1'"), 0) << t.sqlerrtext;
        ASSERT_EQ(t.execute("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) "
                            "VALUES ('FTP1', '127.0.0.1', ?, ?, ?, 'up')",
                            params),
                  0)
            << t.sqlerrtext;
    }

    // Store 001's day: its database with the documents, its program folder,
    // the till's upload into the spool and the spool sent to the server.
    void store_uploads_its_day(const test_ftp::server& server) {
        // The store's program folder keeps its own key for the FTP password.
        const std::string store_folder = folder + "/store";
        fs::create_directories(store_folder);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, store_folder + "/" + tool);
        fs::copy_file(bin + "/sale.db", store_folder + "/sale.db");
        gs_path = store_folder;
        store_db = demo_copy::database(backend::sqlite, {.site = "001"});
        ASSERT_TRUE(store_db && store_db->available());
        auto tx = store_db->connect();
        ASSERT_TRUE(tx);
        for (const std::string& s : store_documents) ASSERT_EQ(tx->execute(s), 0) << s << ": " << tx->sqlerrtext;
        ftp_settings(*tx, server);
        ASSERT_EQ(tx->commit(), 0) << tx->sqlerrtext;
        tx.reset();

        // The till of store 001 signed in on the store's own database.
        sqlca.disconnect();
        store_db->apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_ckdm = "001";
        gs_pos = "03";
        gs_truename = "张三";
        bool ran = false;
        ui.on_modal("w_upload_data", [&](ui::window& win) {
            ran = true;
            auto& w = dynamic_cast<w_upload_data&>(win);
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            EXPECT_EQ(w.sle_1.text(), day);
            ui.expect_message("没有销售记录，是否继续上传数据???").answer(1);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "数据文件已经生成，现在不能上传到FTP服务器，文件在" + store_folder +
                                         "/Upload中等待上传。");
            ui.click(w.cb_next);
        });
        ui::open_with_parm("w_upload_data", "pos");
        ASSERT_TRUE(ran);
        const hqlink::spool_result sent = hqlink::send_spool(store_folder, *fun);
        EXPECT_EQ(sent.sent, texts{"001_SALE" + day + ".cdb"});
        EXPECT_TRUE(sent.failed.empty());

        // Back at head office.
        connect_sqlca();
        gs_path = folder;
        gs_ckdm = "000";
        gs_pos = "01";
    }

    // The import wizard fetching the day's uploads; its end page's text.
    // `then`: the message expected after the question, if any.
    std::string head_office_imports(texts& notes, const std::string& then = "") {
        std::string end;
        EXPECT_TRUE(run<w_import_data>("w_import_data", [&](w_import_data& w) {
            w.rb_2.set_checked(true);
            ui.click(w.cb_next);
            EXPECT_EQ(w.dw_0.row_count(), 1);
            ui.expect_message("在导入前请停止在网络上使用本软件，确认都停止或关闭了???").answer(1);
            if (!then.empty()) ui.expect_message(then);
            ui.click(w.cb_next);
            end = w.st_3.text();
            notes = w.notes();
        }));
        return end;
    }

    // What head office holds of the store's day.
    std::string documents() {
        return snapshot({"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_dcsp ORDER BY mxbh",
                         "SELECT * FROM kc_dcmx ORDER BY bh", "SELECT * FROM kc_zpdc ORDER BY dcbh",
                         "SELECT * FROM kc_zpdcmx ORDER BY mxbh", "SELECT * FROM kc_spxx ORDER BY code",
                         "SELECT * FROM kc_spmc ORDER BY bh", "SELECT * FROM kc_zpxx ORDER BY spbh"});
    }

    std::unique_ptr<dbtest::scratch_db> store_db;
};

TEST_P(import_road, a_stores_day_reaches_head_office_by_ftp_once) {
    if (!open_import_site()) return;
    rt::clock_override pin(rt::datetime::parse(day + "183000").value());
    const std::string root = folder + "/server";
    fs::create_directories(root + "/up");
    test_ftp::server server(root, user, password);
    ASSERT_GT(server.port(), 0) << "the FTP test server did not start";
    ftp_settings(*other_, server);
    const char* goods = "SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901001'";
    const char* white = "SELECT xh02 FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901001' AND color = '白色'";
    const char* gift = "SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0001'";
    const long kcsl = query(goods).long_or(-999), xh02 = query(white).long_or(-999);
    const rt::decimal zp = query(gift).decimal_or(rt::decimal(-999));

    store_uploads_its_day(server);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(root + "/up/001_SALE" + day + ".cdb"));

    texts notes;
    EXPECT_EQ(head_office_imports(notes), "上传文件已经成功导入。");
    EXPECT_EQ(notes, texts{});
    EXPECT_EQ(query("SELECT jsdh FROM kc_dcdj WHERE dcbh = '00100003000001'").string_or(), "002");
    EXPECT_EQ(count("kc_dcsp WHERE dcbh = '00100003000001'"), 1);
    EXPECT_EQ(count("kc_dcmx WHERE dcbh = '00100003000001'"), 1);
    EXPECT_EQ(query("SELECT drck FROM kc_zpdc WHERE dcbh = '00100003000004'").string_or(), "002");
    EXPECT_EQ(query(goods).long_or(-999), kcsl - 3);
    EXPECT_EQ(query(white).long_or(-999), xh02 - 2);
    EXPECT_EQ(query(gift).decimal_or(rt::decimal(-999)).to_string(), (zp - 2).to_string());
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_import WHERE dcdh = '001' AND drbh = 'kc_dcdj'").long_or(), 1);
    const std::string after = documents();

    // The server still holds the upload unmarked: fetched again (by a
    // computer without the marked copy) and imported, it brings nothing twice.
    fs::remove(folder + "/Dnload/001_SALE" + day + ".cdb");
    head_office_imports(notes, rt::lower(folder + "/Dnload/001_SALE" + day + ".cdb") + "文件已经导入!!!");
    EXPECT_EQ(documents(), after);
}

INSTANTIATE_TEST_SUITE_P(engines, import_road, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
