// The time clock's start-up: the settings of its fixed folder, the
// connection, the store row, the POS number and the window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "programs/clockin/clockin.hpp"
#include "programs/clockin/uo_function_clockin.hpp"
#include "programs/clockin/w_clockin.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/services/pty_fixture.hpp"
#include "tests/support/app_globals.hpp"
#include "tests/support/demo_copy.hpp"

namespace {

using strings = std::vector<std::string>;

// A store computer: a temporary folder as both fixed folders, holding the
// demo database as the standalone data source (tavrel.db, store 001) and no
// settings file; the globals at their start values, the headless driver and
// the application object, created.
class clockin_start : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_folder();
        reset_globals();
        clockin_register_classes();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        make_demo_db(folder + "/tavrel.db");
        rt::set_clock(*rt::datetime::parse("2026-03-02 08:40:00"));
        app.settings_folder = folder;
        app.wave_folder = folder;
        app.create();
    }

    void TearDown() override {
        ui.verify();
        for (rt::ui::window* w : rt::ui::open_windows()) rt::ui::close(*w);
        app.close();
        other_.disconnect();
        reset_globals();
        rt::reset_clock();
        for (const std::string& f : folders_) {
            std::error_code ec;
            std::filesystem::remove_all(f, ec);
        }
    }

    std::string make_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-clockin-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folders_.push_back(pattern);
        return pattern;
    }

    static void make_demo_db(const std::string& file) { ASSERT_TRUE(demo_copy::sqlite_file(file)); }

    // A second connection to the demo database, to change rows before the
    // start and to see what was committed.
    rt::db::transaction& other() {
        if (!other_.connected()) {
            other_.dbms = "SQLITE";
            other_.database = folder + "/tavrel.db";
            other_.autocommit = true;
            EXPECT_EQ(other_.connect(), 0) << other_.sqlerrtext;
        }
        return other_;
    }
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        auto c = other().open_cursor(sql);
        while (c && c->fetch()) {
            std::string line;
            for (const rt::value& v : c->row()) line += (line.empty() ? "" : "|") + v.string_or("-");
            out.push_back(line);
        }
        return out;
    }

    void write(const std::string& file, const std::string& text) { ASSERT_TRUE(rt::write_file(file, text)); }
    std::string pos_setting(const std::string& in) {
        return rt::profile_string(in + "/tavrel.ini", "option", "POS", "?");
    }

    rt::ui::headless_driver ui;
    std::string folder;
    clockin app;

  private:
    std::vector<std::string> folders_;
    rt::db::transaction other_;
};

namespace ui = rt::ui;

// A new computer: no settings file. It connects to the folder's standalone
// database, registers POS number 01 at once and opens the window; the program
// ends with it.
TEST_F(clockin_start, registers_a_new_computer_and_opens_the_window) {
    pty_port reader;
    ASSERT_TRUE(reader.ok());
    write(folder + "/tavrel.ini", "[HCE]\nCOM1=" + reader.device() + "\n");
    ASSERT_EQ(other().execute("UPDATE sys_option SET xm02 = NULL WHERE name = ?", {"启用HCE磁卡读写设备"}),
              0);
    ASSERT_TRUE(app.open());
    EXPECT_EQ(app.result(), clockin::outcome::window);
    EXPECT_EQ(app.name(), "clockin");
    EXPECT_EQ(gs_path, folder);
    EXPECT_TRUE(sqlca.connected());
    EXPECT_FALSE(sqlca.autocommit);
    EXPECT_EQ(gs_ckdm, "001");
    EXPECT_EQ(gs_company, "岚川服饰一店");
    EXPECT_EQ(gs_pos, "01");
    EXPECT_EQ(pos_setting(folder), "01");
    // Committed at once: a swipe's rollback cannot take it back.
    EXPECT_EQ(rows("SELECT pos, computer, iszc, issy FROM sys_pos"),
              strings{"01|" + uo_function().f_computername() + "|0|0"});

    auto* w = ui::find_window<w_clockin>();
    ASSERT_NE(w, nullptr);
    ui.advance_time(1000);
    EXPECT_TRUE(w->visible());
    ui.choose(w->dw_3, 1, "bcname", "早班");
    ui.type(w->sle_1, "001");
    EXPECT_EQ(rows("SELECT bh, ygbh, sxb FROM yg_kqgl"), strings{"000001012603020001|001|1"});

    // Out by card, on the reader of port COM1 (the option's null port).
    rt::set_clock(*rt::datetime::parse("2026-03-02 14:31:30"));
    ASSERT_TRUE(reader.send(";001?\r\n"));
    ui.press_key(ui::key::f(12));
    EXPECT_EQ(rows("SELECT bh, xbsj, sxb, ztfs, jbfs FROM yg_kqgl"),
              strings{"000001012603020001|143130|0|-|1"});
    EXPECT_EQ(w->st_status.text(), "张三 您的下班时间是:14:31:30");

    ui.press_key(ui::key::escape);
    EXPECT_EQ(ui::find_window("w_clockin"), nullptr);
    app.close();
    EXPECT_EQ(uo_fun, nullptr);
    EXPECT_FALSE(sqlca.connected());
}

// Two computers that register one after the other take numbers of their own;
// one that has a number keeps it and registers nothing.
TEST_F(clockin_start, registers_the_next_number_on_a_second_computer) {
    ASSERT_TRUE(app.open());
    ui.press_key(ui::key::escape);
    app.close();

    const std::string second = make_folder();
    write(second + "/tavrel.ini", "[option]\nDBMS=SQLITE\nDatabase=" + folder + "/tavrel.db\n");
    reset_globals();
    clockin other;
    other.settings_folder = second;
    other.create();
    ASSERT_TRUE(other.open());
    EXPECT_EQ(gs_pos, "02");
    EXPECT_EQ(pos_setting(second), "02");
    EXPECT_EQ(rows("SELECT pos FROM sys_pos ORDER BY pos"), (strings{"01", "02"}));
    ui.press_key(ui::key::escape);
    other.close();

    write(second + "/tavrel.ini", "[option]\nDBMS=SQLITE\nDatabase=" + folder + "/tavrel.db\nPOS=05\n");
    reset_globals();
    other.create();
    ASSERT_TRUE(other.open());
    EXPECT_EQ(gs_pos, "05");
    EXPECT_EQ(rows("SELECT pos FROM sys_pos ORDER BY pos"), (strings{"01", "02"}));
    ui.press_key(ui::key::escape);
    other.close();
}

// Settings that are there but cannot be read are said, and nothing is
// registered: the defaults would reach the folder's database all the same.
TEST_F(clockin_start, ends_when_its_settings_file_cannot_be_read) {
    std::filesystem::create_directory(folder + "/tavrel.ini");
    ui.expect_message("不能读取设置文件'" + folder + "/tavrel.ini'，请查看文件的读写权限!!!")
        .icon(ui::icon::exclamation);
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), clockin::outcome::no_database);
    EXPECT_TRUE(rows("SELECT pos FROM sys_pos").empty());
}

// A refused connection shows the database's reason and ends the program:
// no settings window, no window of its own.
TEST_F(clockin_start, ends_with_the_databases_reason_when_it_cannot_connect) {
    const std::string missing = folder + "/missing/tavrel.db";
    write(folder + "/tavrel.ini", "[option]\nDBMS=SQLITE\nDatabase=" + missing + "\n");
    rt::db::transaction probe;
    probe.dbms = "SQLITE";
    probe.database = missing;
    ASSERT_NE(probe.connect(), 0);
    ui.expect_message("不能连接到指定的数据库!!!\n错误信息：" + probe.sqlerrtext)
        .title("岚川软件")
        .icon(ui::icon::exclamation);

    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), clockin::outcome::no_database);
    EXPECT_TRUE(ui::open_windows().empty());
    EXPECT_TRUE(ui.windows_shown().empty());
    EXPECT_EQ(pos_setting(folder), "?");
}

TEST_F(clockin_start, ends_when_the_store_has_no_shift) {
    ASSERT_EQ(other().execute("DELETE FROM yg_ban WHERE ckdm = ?", {"001"}), 0);
    ui.expect_message("请设置好考勤时间!!!").title("岚川软件");
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), clockin::outcome::no_shift);
    EXPECT_TRUE(ui::open_windows().empty());
}

// tavrel.ini as the time clock reads it: "none" or empty is unset; DBMS, DSN,
// LogPass and Logid then take their defaults, Database and ServerName stay
// as read, ServerName in capitals. The ODBC login is install.ini's.
TEST_F(clockin_start, reads_the_settings_with_its_own_defaults) {
    write(folder + "/install.ini", "[install]\nOdbcUser=ZGJh\nOdbcPass=c3Fs\nLogid=sa\n");  // dba, sql
    struct row {
        const char* name;
        const char* ini;
        const char* dbms;
        const char* dbparm;
        const char* database;
        const char* logid;
        const char* logpass;
        const char* servername;
    } cases[] = {
        {"no file", nullptr, "ODBC",
         "ConnectString='DSN=tavrel;UID=dba;PWD=sql',ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'",
         "", "", "", ""},
        {"a broken file", "\x01\x02[option\nDBMS", "ODBC",
         "ConnectString='DSN=tavrel;UID=dba;PWD=sql',ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'",
         "", "", "", ""},
        {"none and empty", "[option]\nDBMS=none\nDSN=\n", "ODBC",
         "ConnectString='DSN=tavrel;UID=dba;PWD=sql',ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'",
         "", "", "", ""},
        {"network without a server", "[option]\nDBMS=网络\nDSN=shop\n", "ODBC",
         "ConnectString='DSN=shop;UID=dba;PWD=sql;eng=tavrel;links=tcpip(host=NONE)',"
         "ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'",
         "", "", "", ""},
        {"network, server in small letters", "[option]\nDBMS=网络\nServerName=dbhost\n", "ODBC",
         "ConnectString='DSN=tavrel;UID=dba;PWD=sql;eng=tavrel;links=tcpip(host=DBHOST)',"
         "ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'",
         "", "", "", ""},
        {"native without a database", "[option]\nDBMS=PG\nLogPass=c2VjcmV0\n", "PG", "", "none", "sa",
         "secret", "NONE"},
        {"native in full", "[option]\nDBMS=PG\nDatabase=shop\nLogid=clerk\nServerName=db:5432\n", "PG", "",
         "shop", "clerk", "", "DB:5432"},
    };
    for (const row& r : cases) {
        SCOPED_TRACE(r.name);
        if (r.ini)
            write(folder + "/tavrel.ini", r.ini);
        else
            rt::file_delete(folder + "/tavrel.ini");
        rt::db::transaction t;
        base::apply_db_settings(clockin_settings(folder), t);
        EXPECT_EQ(t.dbms, r.dbms);
        EXPECT_EQ(t.dbparm, r.dbparm);
        EXPECT_EQ(t.database, r.database);
        EXPECT_EQ(t.logid, r.logid);
        EXPECT_EQ(t.logpass, r.logpass);
        EXPECT_EQ(t.servername, r.servername);
    }
}

// The fixed folders come from the environment, else the program's own.
TEST_F(clockin_start, takes_its_fixed_folders_from_the_environment) {
    const std::string settings = make_folder();
    std::filesystem::rename(folder + "/tavrel.db", settings + "/tavrel.db");
    ASSERT_EQ(setenv("CLOCKIN_TAVREL_DIR", settings.c_str(), 1), 0);
    app.settings_folder.clear();
    const bool opened = app.open();
    unsetenv("CLOCKIN_TAVREL_DIR");
    EXPECT_TRUE(opened);
    EXPECT_EQ(gs_path, settings);
    EXPECT_EQ(pos_setting(settings), "01");
}

}  // namespace
