// Store 001's program folder for the tests of the receive: the demo database
// as the standalone data source tavrel (sqlca on it through "ODBC", as the
// programs connect), the exchange tools, the services object, and head-office
// snapshots made from head office's own database with the imported marker.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "modules/base/signin/password.hpp"
#include "modules/hqlink/receive/w_receive_data.hpp"
#include "modules/hqlink/register.hpp"
#include "runtime/core/process.hpp"
#include "runtime/db/transaction.hpp"
#include "services/uo_function.hpp"
#include "tests/base/site_fixture.hpp"
#include "tests/support/site_keys.hpp"

namespace receive_test {

namespace fs = std::filesystem;

inline const std::string bin = TAVREL_PROGRAM_DIR;

// A connection of the test itself to a database file.
inline std::unique_ptr<rt::db::transaction> open_file(const std::string& path) {
    auto t = std::make_unique<rt::db::transaction>();
    t->dbms = "SQLITE";
    t->database = path;
    t->autocommit = true;
    EXPECT_EQ(t->connect(), 0) << path << ": " << t->sqlerrtext;
    return t;
}

// One value of a query on a database file; null when no row.
inline rt::value value_in(const std::string& path, const std::string& sql,
                          std::initializer_list<rt::value> p = {}) {
    auto t = open_file(path);
    std::vector<rt::value> row;
    const long rc = t->select_into(sql, p, row);
    EXPECT_NE(rc, -1) << sql << ": " << t->sqlerrtext;
    return rc == 0 ? row[0] : rt::value();
}

// Head office's database as the send-down copies it, made once per test
// program: every table, the chain's rows, and a row only head office has;
// not the database's own triggers, which a copy of the rows does not carry.
inline const std::string& head_office_database() {
    static const std::string path = [] {
        const std::string p =
            (fs::temp_directory_path() / ("tavrel-hq-" + std::to_string(getpid()) + ".db")).string();
        fs::remove(p);
        EXPECT_TRUE(demo_copy::sqlite_file(p, {.site = "000", .password = "Head-2024"}));
        rt::db::transaction tx;
        tx.dbms = "SQLITE";
        tx.database = p;
        EXPECT_EQ(tx.connect(), 0);
        EXPECT_EQ(tx.execute("INSERT INTO sys_option (name, xm01) VALUES ('总部资料', 'hq')"), 0);
        EXPECT_EQ(tx.execute("INSERT INTO sys_pos (pos, computer, iszc, issy) VALUES ('09', 'HQ-PC', 1, 1)"),
                  0);
        std::vector<std::string> triggers;
        for (auto cur = tx.open_cursor("SELECT name FROM sqlite_schema WHERE type = 'trigger'");
             cur && cur->fetch();)
            triggers.push_back(cur->row()[0].string_or(""));
        for (const std::string& t : triggers) EXPECT_EQ(tx.execute("DROP TRIGGER \"" + t + "\""), 0) << t;
        EXPECT_EQ(tx.commit(), 0);
        tx.disconnect();
        std::atexit([] {
            fs::remove((fs::temp_directory_path() / ("tavrel-hq-" + std::to_string(getpid()) + ".db")));
        });
        return p;
    }();
    return path;
}

class receive_site : public site_fixture {
  protected:
    void SetUp() override {
        site_fixture::SetUp();
        hqlink::register_classes();
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, path(tool));
        received = folder + "/收到 的 文件";
        fs::create_directories(received);
        make_store();
        // Head office's public key, which the store took when it was set up,
        // and the store's own key.
        test_keys::give_head_office_key(head_office_keys(), folder);
        test_keys::site_key(folder);
        uo_fun = &fun;
        gs_inc = "岚川";
        gs_ckdm = "001";
        gs_pos = "01";
        gs_truename = "张三";
        connect_store();
    }
    void TearDown() override {
        uo_fun = nullptr;
        site_fixture::TearDown();
    }

    // Store 001's database with the store's own rows, which the receive keeps
    // or loses.
    void make_store() {
        make_demo_db("001");
        auto t = open_file(path("tavrel.db"));
        ASSERT_EQ(t->execute("INSERT INTO sys_pos (pos, computer, iszc, issy, czy) VALUES ('01', 'STORE-PC', "
                             "1, 1, '张三')"),
                  0);
        ASSERT_EQ(t->execute("INSERT INTO sys_option (name, xm01) VALUES ('本店资料', 'store')"), 0);
        ASSERT_EQ(t->execute("INSERT INTO sys_user (username, truename, ckdm, userstatus) VALUES "
                             "('storeonly', '店员', '001', '一般用户')"),
                  0);
    }

    // The store's database made again, for the next round of a test.
    void remake_store() {
        sqlca.disconnect();
        fs::remove(path("tavrel.db"));
        make_store();
        connect_store();
    }

    // sqlca as the programs connect it in the standalone mode.
    void connect_store() {
        sqlca.dbms = "ODBC";
        sqlca.dbparm = "ConnectString='DSN=tavrel;UID=dba;PWD=sql'";
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
    }

    // A head-office snapshot named `name` in the folder of received files
    // (compressed unless the name ends in ".db"): head office's database with
    // the marker row (`state`, `user`), and `statements` run on it.
    std::string snapshot(const std::string& name, std::optional<long> state = 1, std::optional<long> user = 0,
                         const std::vector<std::string>& statements = {}, const std::string& where = "") {
        const std::string dir = where.empty() ? received : where;
        const bool plain = name.ends_with(".db");
        const std::string db = dir + "/" + (plain ? name : name.substr(0, name.size() - 3) + "db");
        fs::copy_file(head_office_database(), db, fs::copy_options::overwrite_existing);
        {
            auto t = open_file(db);
            EXPECT_EQ(t->execute("CREATE TABLE state (state INTEGER, \"user\" INTEGER)"), 0);
            EXPECT_EQ(t->execute("INSERT INTO state VALUES (?, ?)", {state ? rt::value(*state) : rt::value(),
                                                                     user ? rt::value(*user) : rt::value()}),
                      0);
            for (const auto& s : statements) EXPECT_EQ(t->execute(s), 0) << s << ": " << t->sqlerrtext;
        }
        std::string file = db;
        if (!plain) {
            EXPECT_EQ(rt::run_process(bin + "/dbshrink", {"-q", "-y", db}).exit_code, 0);
            fs::remove(db);
            const std::string cdb = db.substr(0, db.size() - 2) + "cdb";
            if (cdb != dir + "/" + name) fs::rename(cdb, dir + "/" + name);
            file = dir + "/" + name;
        }
        // Signed by head office, as its send-down signs it.
        test_keys::sign(file, head_office_keys(), services::signed_kind::snapshot);
        return file;
    }
    // Head office's program folder, with its signing key.
    std::string head_office_keys() const { return folder + "/hq-keys"; }

    // Opens the wizard as the main window does and plays the user with
    // `body`; the string it closed with.
    std::string run_wizard(const std::function<void(w_receive_data&)>& body) {
        bool ran = false;
        ui.on_modal("w_receive_data", [&](rt::ui::window& w) {
            ran = true;
            auto& wizard = dynamic_cast<w_receive_data&>(w);
            EXPECT_TRUE(sqlca.autocommit) << "AutoCommit while the wizard is open";
            body(wizard);
            if (wizard.is_open()) ui.click(wizard.cb_cancel);
        });
        rt::ui::open("w_receive_data");
        EXPECT_TRUE(ran);
        EXPECT_FALSE(sqlca.autocommit) << "AutoCommit off again on every way out";
        return rt::ui::message().string_parm;
    }

    // One value on sqlca, as the program reads it after the receive.
    rt::value store_value(const std::string& sql, std::initializer_list<rt::value> p = {}) {
        std::vector<rt::value> row;
        const long rc = sqlca.select_into(sql, p, row);
        EXPECT_NE(rc, -1) << sql << ": " << sqlca.sqlerrtext;
        return rc == 0 ? row[0] : rt::value();
    }

    // The store's old database, whole and in use: sqlca works on it, it holds
    // the store's own rows and nothing of head office's, and nothing of a
    // half-made replacement lies beside it.
    void expect_old_database_in_use() {
        ASSERT_TRUE(sqlca.connected());
        EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '本店资料'").string_or(""), "store");
        EXPECT_TRUE(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").is_null());
        EXPECT_EQ(store_value("SELECT ckdm FROM sys_company").string_or(""), "001");
        EXPECT_EQ(value_in(path("tavrel.db"), "PRAGMA integrity_check").string_or(""), "ok");
        EXPECT_FALSE(fs::exists(path("tavrel.db.new")));
        for (const char* j : {"-journal", "-wal"})
            EXPECT_FALSE(fs::exists(path(std::string("tavrel.db") + j))) << j;
        EXPECT_EQ(sqlca.execute("UPDATE sys_option SET xm02 = 'still' WHERE name = '本店资料'"), 0)
            << sqlca.sqlerrtext;
        EXPECT_EQ(sqlca.commit(), 0);
    }

    // The log lines of the receive in the database sqlca works on.
    long success_log_lines() {
        return store_value(
                   "SELECT count(*) FROM sys_log WHERE mkmc = '通讯管理' AND nr = '导入总部数据成功!!!'")
            .long_or(-1);
    }

    uo_function fun;
    std::string received;
};

}  // namespace receive_test
