// The receive's FTP route against a real FTP server on loopback: today's
// snapshot fetched into Dnload, today's earlier copies deleted first, the
// server's copy left as it was, so the day's snapshot can be received again.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>

#include "modules/base/signin/db_settings.hpp"
#include "modules/hqlink/dnload/w_dnload_data.hpp"
#include "modules/hqlink/spool/spool_sender.hpp"
#include "receive_fixture.hpp"
#include "runtime/core/clock.hpp"
#include "services/base64.hpp"
#include "services/ftp_password.hpp"
#include "tests/support/demo_copy.hpp"
#include "tests/support/ftp_server.hpp"

namespace {

using namespace receive_test;

class receive_ftp : public receive_site {
  protected:
    const std::string user = "store";
    const std::string password = "ftp-Pass1";

    void SetUp() override {
        receive_site::SetUp();
        server_root = folder + "/server";
        fs::create_directories(server_root + "/down");
        server = std::make_unique<test_ftp::server>(server_root, user, password);
        ASSERT_GT(server->port(), 0) << "the FTP test server did not start";
        const auto stored = fun.f_ftppass_protect(password);
        ASSERT_TRUE(stored);
        ASSERT_EQ(sqlca.execute("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', "
                                "'127.0.0.1', ?, ?, ?, 'down')",
                                {user, *stored, std::to_string(server->port())}),
                  0);
        ASSERT_EQ(sqlca.commit(), 0);
        today = rt::today().yyyymmdd();
    }
    void TearDown() override {
        server.reset();
        receive_site::TearDown();
    }

    // Head office in its own program folder `hq`, "店铺资料" and "系统设置"
    // ticked (no store can take a snapshot without the system item), with
    // `more` done on its database: its send-down of today's snapshot, into
    // the folder `hq out` or with `spool` onto the FTP server by spoolsend.
    // Head office works on the SQLite file of its folder, or with `pg` on
    // that PostgreSQL database (its tavrel.ini names it for spoolsend).
    // Then sqlca, gs_path and the user are the store's again.
    void head_office_sends_down(bool spool, const std::function<void(rt::db::transaction&)>& more = {},
                                const dbtest::scratch_db* pg = nullptr) {
        const std::string hq = folder + "/hq", out = folder + "/hq out";
        fs::create_directories(hq);
        fs::create_directories(out);
        // Head office's key, whose public half the store took at its set-up.
        test_keys::site_key(head_office_keys());
        fs::copy_file(head_office_keys() + "/upload.key", hq + "/upload.key",
                      fs::copy_options::overwrite_existing);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand", "spoolsend"})
            fs::create_symlink(bin + "/" + tool, hq + "/" + tool);
        for (const char* t : {"empty.db", "out.db"}) fs::copy_file(bin + "/" + t, hq + "/" + t);
        sqlca.disconnect();
        sqlca.dbparm.clear();
        if (pg) {
            pg->apply(sqlca);
            base::db_settings settings;
            settings.dbms = "PG";
            settings.database = pg->dbname();
            settings.logid = pg->server().user;
            settings.logpass = services::base64_encode(pg->server().password);
            settings.servername = sqlca.servername;
            ASSERT_TRUE(base::write_db_settings(hq, settings));
        } else {
            fs::copy_file(head_office_database(), hq + "/tavrel.db");
            sqlca.dbms = "SQLITE";
            sqlca.database = hq + "/tavrel.db";
        }
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        for (const char* sql : {"UPDATE sys_menu SET sfxz = 0",
                                "INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('009', '新店', 1)"})
            ASSERT_EQ(sqlca.execute(sql), 0) << sql << ": " << sqlca.sqlerrtext;
        if (more) more(sqlca);
        ASSERT_EQ(sqlca.commit(), 0);
        gs_path = hq;
        rt::db::transaction::set_data_source_folder(hq);
        gs_ckdm = "000";
        gs_username = gs_truename = "admin";
        gs_userstatus = "超级用户";
        std::string said;
        ui.on_modal("w_dnload_data", [&](rt::ui::window& win) {
            auto& w = dynamic_cast<w_dnload_data&>(win);
            if (spool) ui.click(w.rb_2);
            ui.click(w.cb_next);
            for (long g : w.tv_1.child_items(0))
                for (long i : w.tv_1.child_items(g)) {
                    rt::ui::tree_view_item n;
                    w.tv_1.get_item(i, n);
                    if (n.label == "店铺资料" || n.label == "系统设置") ui.click_tree_item(w.tv_1, i, true);
                }
            if (!spool) ui.expect_file_dialog(out);
            ui.click(w.cb_next);
            said = w.st_3.text();
            ui.click(w.cb_next);
        });
        rt::ui::open("w_dnload_data");
        ui.on_modal("w_dnload_data", nullptr);
        std::vector<rt::value> row;
        ASSERT_EQ(sqlca.select_into("SELECT MAX(jsbh) FROM sys_dnbh", {}, row), 0) << sqlca.sqlerrtext;
        sent = row[0].string_or("");
        sqlca.rollback();
        sqlca.disconnect();
        if (spool)
            EXPECT_EQ(said, "恭喜，数据已经成功下发到指定的FTP服务器。");
        else
            EXPECT_EQ(said, "恭喜，数据导出成功：" + out + "/KC" + today + ".cdb");
        if (!spool)
            for (const std::string f : {".cdb", ".cdb.sig"})
                fs::copy_file(out + "/KC" + today + f, server_root + "/down/KC" + today + f);

        gs_path = folder;
        rt::db::transaction::set_data_source_folder(folder);
        gs_ckdm = "001";
        gs_username = "zhangsan";
        gs_truename = "张三";
        gs_userstatus = "店长";
        connect_store();
    }

    std::string receive_by_ftp() {
        return run_wizard([&](w_receive_data& w) {
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
            ui.click(w.cb_next);
        });
    }

    // The store's upload as its wizard leaves it in the spool, sent.
    hqlink::spool_result store_uploads() {
        fs::create_directories(path("Upload"));
        const std::string name = "001_SALE" + today + ".cdb";
        EXPECT_TRUE(rt::write_file(path("Upload/" + name), "the store's sales of the day"));
        EXPECT_TRUE(
            rt::write_file(path("Upload/" + name.substr(0, name.size() - 4) + ".ini"), name + "\r\n"));
        return hqlink::send_spool(folder, fun);
    }

    std::string server_root, today;
    std::string sent;  // head office's number of the snapshot it sent down last
    std::unique_ptr<test_ftp::server> server;
};

TEST_F(receive_ftp, todays_snapshot_is_fetched_and_received_twice_in_a_day) {
    // Head office's figures as the snapshot gives them: the store's members
    // count on from them.
    const std::string on_server = snapshot(
        "KC" + today + ".cdb", 1, 0,
        {"UPDATE hy_member SET yfen = 0, ljxf = 0", "UPDATE hy_member SET yfen = 3 WHERE no = 'M0001'"},
        server_root + "/down");
    const auto bytes = rt::read_file(on_server);
    // Copies of an earlier fetch today, read-only as the fetch leaves them.
    fs::create_directories(path("Dnload"));
    for (const std::string ext : {".db", ".cdb"}) {
        ASSERT_TRUE(rt::write_file(path("Dnload/KC" + today + ext), "stale"));
        chmod(path("Dnload/KC" + today + ext).c_str(), 0444);
    }
    // Each receive records the snapshot the store's figures count from now.
    std::set<std::string> received;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::string result = run_wizard([&](w_receive_data& w) {
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
            ui.click(w.cb_next);
        });
        EXPECT_EQ(result, "finish");
        EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
        EXPECT_EQ(store_value("SELECT ckdm FROM sys_company").string_or(""), "001");
        EXPECT_FALSE(fs::exists(path("Dnload/KC" + today + ".cdb")));
        EXPECT_FALSE(fs::exists(path("Dnload/KC" + today + ".db")));
        EXPECT_EQ(rt::read_file(on_server), bytes) << "the server's copy stays unmarked";
        EXPECT_EQ(store_value("SELECT COUNT(*) FROM sys_dnload").long_or(0), 1);
        const std::string jsbh = store_value("SELECT jsbh FROM sys_dnload").string_or("");
        EXPECT_TRUE(jsbh.starts_with(today)) << jsbh;
        EXPECT_TRUE(received.insert(jsbh).second) << "a receive of its own: " << jsbh;
        // What the snapshot gave each member with a figure.
        EXPECT_EQ(store_value("SELECT COUNT(*) FROM hy_jsqc").long_or(0), 1);
        EXPECT_EQ(store_value("SELECT yfen FROM hy_jsqc WHERE no = 'M0001'").decimal_or().to_string(2),
                  "3.00");
        // And every member as it came, which the store's uploads compare
        // with to carry the members changed since.
        EXPECT_GT(store_value("SELECT COUNT(*) FROM hy_member").long_or(0), 0);
        EXPECT_EQ(store_value("SELECT COUNT(*) FROM hy_jsmd").long_or(-1),
                  store_value("SELECT COUNT(*) FROM hy_member").long_or(0));
        // The FTP rows came down with head office's database: the store's
        // server settings go on for the second round.
        ASSERT_EQ(sqlca.execute("DELETE FROM sys_option WHERE name = 'FTP1'"), 0);
        ASSERT_EQ(sqlca.execute("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', "
                                "'127.0.0.1', ?, ?, ?, 'down')",
                                {user, *fun.f_ftppass_protect(password), std::to_string(server->port())}),
                  0);
        ASSERT_EQ(sqlca.commit(), 0);
    }
    EXPECT_EQ(success_log_lines(), 1) << "the second database's own line";
}

// The box and the log say why: the server's answer, on a line of its own.
TEST_F(receive_ftp, no_snapshot_of_today_on_the_server_fails_the_fetch) {
    snapshot("KC19990101.cdb", 1, 0, {}, server_root + "/down");
    const std::string why = "download of KC" + today + ".cdb at 127.0.0.1:" + std::to_string(server->port()) +
                            ": the file is not on the server (the server answered \"550 ";
    ui.expect_message("从FTP服务器下载总部数据失败!!!\n" + why).starting();
    run_wizard([&](w_receive_data& w) {
        ui.click(w.rb_2);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "从FTP服务器下载总部数据失败!!!");
        EXPECT_EQ(w.iw_num, 1);
        EXPECT_TRUE(w.rb_1.visible());
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_FALSE(w.hpb_1.visible());
    });
    EXPECT_TRUE(fs::is_directory(path("Dnload")));
    expect_old_database_in_use();
    EXPECT_TRUE(store_value("SELECT nr FROM sys_log WHERE mkmc = '通讯管理'")
                    .string_or("")
                    .starts_with("从FTP服务器下载总部数据失败!!! " + why));
}

// The road: head office writes today's snapshot with its send-down, the file
// reaches the FTP server, and the store receives it and works on in it.
TEST_F(receive_ftp, the_send_down_of_head_office_reaches_the_store_through_the_ftp_server) {
    head_office_sends_down(false);
    // The store has uploaded before: its serial goes on.
    ASSERT_EQ(sqlca.execute("INSERT INTO sys_upxh (ly, xh) VALUES ('001-20261201080000-0a1b2c3d', 7)"), 0)
        << sqlca.sqlerrtext;
    ASSERT_EQ(sqlca.commit(), 0);
    EXPECT_EQ(receive_by_ftp(), "finish");
    // The store counts from the snapshot by head office's number of it.
    EXPECT_TRUE(sent.starts_with("KC")) << sent;
    EXPECT_EQ(store_value("SELECT jsbh FROM sys_dnload").string_or(""), sent);
    EXPECT_EQ(store_value("SELECT ly || '|' || xh FROM sys_upxh").string_or(""),
              "001-20261201080000-0a1b2c3d|7");
    EXPECT_EQ(store_value("SELECT ckmc FROM kc_cku WHERE ckdm = '009'").string_or(""), "新店");
    EXPECT_EQ(store_value("SELECT ckdm FROM sys_company").string_or(""), "001");
    EXPECT_EQ(store_value("SELECT computer FROM sys_pos").string_or(""), "STORE-PC");
    // The template keeps the store's users; head office sent none.
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_user WHERE username = 'storeonly'").long_or(0), 1);
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_user").long_or(0), 6);
    EXPECT_EQ(store_value("SELECT count(*) FROM kc_import").long_or(0), 1);
    // The program works on in it.
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_message").long_or(-1), 0);
    EXPECT_EQ(sqlca.execute("INSERT INTO sys_log (bh, mkmc, nr) VALUES ('X1', 't', 'works on')"), 0)
        << sqlca.sqlerrtext;
    EXPECT_EQ(sqlca.commit(), 0);
}

class receive_ftp_chain : public receive_ftp, public testing::WithParamInterface<dbtest::backend> {};

// One key for the chain: head office (on either engine) saves its FTP row
// with its own key and sends it down with "系统设置" through its spool; the
// store, which took head office's ftp.key at its installation, logs in with
// the row it received: it uploads, and it receives again. A store with a key
// of its own is told to take head office's.
TEST_P(receive_ftp_chain, head_office_ftp_rows_work_at_the_store_that_holds_the_chains_key) {
    std::unique_ptr<dbtest::scratch_db> pg;
    if (GetParam() == dbtest::backend::postgresql) {
        pg = demo_copy::database(dbtest::backend::postgresql, {.site = "000", .password = "Head-2024"});
        if (!pg || !pg->available()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
    }
    const std::string hq = folder + "/hq";
    fs::create_directories(hq);
    const auto protected_at_hq = services::protect_password(hq, password);  // head office's first save
    ASSERT_TRUE(protected_at_hq);
    head_office_sends_down(
        true,
        [&](rt::db::transaction& t) {
            ASSERT_EQ(t.execute("DELETE FROM sys_option WHERE name LIKE 'FTP%'"), 0);
            ASSERT_EQ(t.execute("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', "
                                "'127.0.0.1', ?, ?, ?, 'down')",
                                {user, *protected_at_hq, std::to_string(server->port())}),
                      0);
        },
        pg.get());
    ASSERT_TRUE(fs::exists(server_root + "/down/KC" + today + ".cdb"));

    // The store takes head office's key once and saves its own row with it.
    fs::copy_file(hq + "/ftp.key", path("ftp.key"), fs::copy_options::overwrite_existing);
    ASSERT_EQ(sqlca.execute("UPDATE sys_option SET xm03 = ? WHERE name = 'FTP1'",
                            {*fun.f_ftppass_protect(password)}),
              0);
    ASSERT_EQ(sqlca.commit(), 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(receive_by_ftp(), "finish");
        EXPECT_EQ(store_value("SELECT xm03 FROM sys_option WHERE name = 'FTP1'").string_or(""),
                  *protected_at_hq)
            << "head office's row replaced the store's";
        const hqlink::spool_result sent = store_uploads();
        EXPECT_EQ(sent.sent, std::vector<std::string>{"001_SALE" + today + ".cdb"});
        EXPECT_TRUE(sent.failed.empty()) << sent.failed.front();
    }
    EXPECT_TRUE(fs::exists(server_root + "/down/001_SALE" + today + ".cdb"));

    std::ofstream(path("ftp.key"), std::ios::trunc) << std::string(64, 'e') << "\n";
    const hqlink::spool_result refused = store_uploads();
    ASSERT_EQ(refused.failed.size(), 1u);
    EXPECT_NE(refused.failed[0].find("copy head office's ftp.key into the program folder"), std::string::npos)
        << refused.failed[0];
}

INSTANTIATE_TEST_SUITE_P(engines, receive_ftp_chain,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
