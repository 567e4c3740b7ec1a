// A head office whose database holds the system's tables and its own rows,
// none of the demo's (its menu has no system item), on either engine, sends
// its snapshot down with its send-down wizard, and a store receives it in its
// receive wizard: the store works on with what head office sent, its own
// company, terminals and devices, and its own menu and settings wherever head
// office sent none.
#include "modules/hqlink/dnload/w_dnload_data.hpp"
#include "modules/hqlink/receive/w_receive_data.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "schema/schema.hpp"
#include "tests/hqlink/hqlink_site.hpp"
#include "tests/support/demo_copy.hpp"
#include "tests/support/site_keys.hpp"

namespace hqlink_test {
namespace {

class receive_road : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_database()) return;
        reset_globals();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        base::register_classes();
        hqlink::register_classes();
        make_folder("receive-road");
        hq = folder + "/hq";
        store = folder + "/store";
        for (const std::string& f : {hq, store}) {
            fs::create_directories(f);
            for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
                fs::create_symlink(bin + "/" + tool, f + "/" + tool);
        }
        fs::copy_file(bin + "/empty.db", hq + "/empty.db");
        ASSERT_TRUE(demo_copy::sqlite_file(store + "/tavrel.db", {.site = "001", .password = "Store-2024"}));
        // Head office's key, whose public half the store took at its set-up.
        test_keys::give_head_office_key(hq, store);
        fun = std::make_unique<uo_function>();
        uo_fun = fun.get();
        gs_inc = "岚川";
    }
    void TearDown() override {
        engine_site::fixture::TearDown();
        uo_fun = nullptr;
    }

    // Head office as a site sets its database up: the tables, its store row,
    // its stores, its settings and the menu items it keeps, and `more`.
    void make_head_office(const std::vector<std::string>& more) {
        auto tx = db_->connect();
        ASSERT_TRUE(tx);
        ASSERT_EQ(schema::create_tables(*tx), 0) << tx->sqlerrtext;
        std::vector<std::string> rows = {
            "INSERT INTO sys_company (ckdm, company) VALUES ('000', '岚川服饰总部')",
            "INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('000', '岚川服饰总部', 0), ('001', "
            "'岚川服饰一店', 1), "
            "('009', '新店', 1)",
            "INSERT INTO sys_option (name, xm01, xm02) VALUES ('总部资料', 'hq', NULL), "
            "('直接打印', '0', 'HQ-OFFICE-PRINTER'), ('启用HCE磁卡读写设备', '1', 'COM3')",
            "INSERT INTO sys_menu (bh, groupname, itemname, objectname, objecttype, show, sfxf, sfxz, "
            "tablename) "
            "VALUES (10, '系统维护', '下发数据', 'w_dnload_data', 'w', 'T', 0, 0, ''), "
            "(20, '基本信息', '店铺', '', '', 'T', 1, 1, 'kc_cku')"};
        rows.insert(rows.end(), more.begin(), more.end());
        for (const std::string& sql : rows) ASSERT_EQ(tx->execute(sql), 0) << sql << ": " << tx->sqlerrtext;
        ASSERT_EQ(tx->commit(), 0) << tx->sqlerrtext;
    }

    // Head office's send-down of its ticked items into a folder; the file.
    std::string head_office_sends() {
        gs_path = hq;
        gs_ckdm = "000";
        gs_pos = "01";
        gs_username = gs_truename = "admin";
        gs_userstatus = "超级用户";
        sqlca.dbparm.clear();
        connect_sqlca();
        const std::string out = folder + "/out";
        fs::create_directories(out);
        bool sent = false;
        ui.on_modal("w_dnload_data", [&](ui::window& win) {
            auto& w = dynamic_cast<w_dnload_data&>(win);
            ui.click(w.cb_next);
            ui.expect_file_dialog(out);
            ui.click(w.cb_next);
            sent = w.cb_next.text() == "完成(&F)";
            ui.click(w.cb_next);
        });
        ui::open("w_dnload_data");
        EXPECT_TRUE(sent);
        sqlca.disconnect();
        ui.on_modal("w_dnload_data", nullptr);
        return out + "/KC" + rt::today().yyyymmdd() + ".cdb";
    }

    // The store, standalone on its database, receives the file.
    void store_receives(const std::string& file) {
        gs_path = store;
        gs_ckdm = "001";
        gs_username = "zhangsan";
        gs_truename = "张三";
        gs_userstatus = "店长";
        rt::db::transaction::set_data_source_folder(store);
        sqlca.dbms = "ODBC";
        sqlca.dbparm = "ConnectString='DSN=tavrel'";
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        ASSERT_EQ(sqlca.execute(
                      "UPDATE sys_option SET xm01 = '1', xm02 = 'COM1' WHERE name = '启用HCE磁卡读写设备'"),
                  0);
        ASSERT_EQ(sqlca.execute(
                      "INSERT INTO sys_option (name, xm01, xm02) VALUES ('直接打印', '1', '/dev/usb/lp0'), "
                      "('本店资料', 'store', NULL)"),
                  0);
        ASSERT_EQ(
            sqlca.execute("INSERT INTO sys_pos (pos, computer, iszc, issy) VALUES ('01', 'STORE-PC', 1, 1)"),
            0);
        ASSERT_EQ(sqlca.commit(), 0);
        store_menu = value("SELECT count(*) FROM sys_menu").long_or(-1);
        ui.expect_file_dialog(file);
        bool received = false;
        ui.on_modal("w_receive_data", [&](ui::window& win) {
            auto& w = dynamic_cast<w_receive_data&>(win);
            ui.click(w.cb_next);
            received = w.st_3.text() == "恭喜：数据已经成功导入。";
            ui.click(w.cb_next);
        });
        ui::open("w_receive_data");
        EXPECT_TRUE(received);
        ui.on_modal("w_receive_data", nullptr);
    }

    // A value on sqlca, as the store's program reads it after the receive.
    rt::value value(const std::string& sql) {
        std::vector<rt::value> row;
        const long rc = sqlca.select_into(sql, {}, row);
        EXPECT_NE(rc, -1) << sql << ": " << sqlca.sqlerrtext;
        return rc == 0 ? row[0] : rt::value();
    }
    std::string option(const char* name) {
        return value(std::string("SELECT xm01 || '|' || COALESCE(xm02, '') FROM sys_option WHERE name = '") +
                     name + "'")
            .string_or("none");
    }

    std::unique_ptr<uo_function> fun;
    std::string hq, store;
    long store_menu = 0;
};

TEST_P(receive_road, a_head_office_without_the_demo_sends_a_snapshot_that_the_store_takes) {
    struct {
        const char* name;
        std::vector<std::string> head_office;
        bool settings_sent;
    } cases[] = {
        // The menu lacks the system item: neither the menu nor the settings go down.
        {"no system item", {}, false},
        {"the system item of head office's own menu",
         {"INSERT INTO sys_menu (bh, groupname, itemname, show, sfxf, sfxz, tablename) VALUES "
          "(30, '系统维护', '系统', 'T', 1, 1, 'sys_menu,sys_option')"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_head_office(c.head_office);
        if (HasFatalFailure()) return;
        store_receives(head_office_sends());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sqlca.connected());
        // Head office's stores; the store's own rows and devices.
        EXPECT_EQ(value("SELECT ckmc FROM kc_cku WHERE ckdm = '009'").string_or(""), "新店");
        EXPECT_EQ(value("SELECT ckdm FROM sys_company").string_or(""), "001");
        EXPECT_EQ(value("SELECT computer FROM sys_pos").string_or(""), "STORE-PC");
        EXPECT_EQ(option("直接打印"), "1|/dev/usb/lp0");
        EXPECT_EQ(option("启用HCE磁卡读写设备"), "1|COM1");
        // Head office's settings and menu when it sent them, else the store's own.
        EXPECT_EQ(option("总部资料"), c.settings_sent ? "hq|" : "none");
        EXPECT_EQ(option("本店资料"), c.settings_sent ? "none" : "store|");
        EXPECT_EQ(value("SELECT count(*) FROM sys_menu").long_or(-1), c.settings_sent ? 3 : store_menu);
        EXPECT_EQ(value("SELECT count(*) FROM sys_menu WHERE objectname = 'w_receive_data'").long_or(-1),
                  c.settings_sent ? 0 : 1);
        // The program works on in it.
        EXPECT_EQ(sqlca.execute("INSERT INTO sys_log (bh, mkmc, nr) VALUES ('X1', 't', 'works on')"), 0)
            << sqlca.sqlerrtext;
        EXPECT_EQ(sqlca.commit(), 0);
        sqlca.disconnect();
        // The next round on a fresh head office and store.
        if (!open_database()) return;
        fs::remove(store + "/tavrel.db");
        ASSERT_TRUE(demo_copy::sqlite_file(store + "/tavrel.db", {.site = "001", .password = "Store-2024"}));
    }
}

INSTANTIATE_TEST_SUITE_P(engines, receive_road, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
