// The back-office start-up step by step: what each way of ending leaves
// behind, the connection and its settings window, the work file, the
// hidden-store switch, the POS number, the login log and the user kinds.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "modules/base/exchange/exchange_lock.hpp"
#include "modules/base/signin/w_set_database.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "services/base64.hpp"
#include "services/uo_function.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/tavrel/startup_fixture.hpp"

namespace {

namespace ui = rt::ui;
using outcome = tavrel::outcome;

// Drives the application object's open() on a prepared program folder and checks the state it
// leaves: the outcome, the globals, tavrel.ini, the site database and the windows and messages
// shown. Answers to modal windows and expected messages are queued before open(), because the
// windows are answered from inside that call. Start-up steps run in a fixed order (single-instance
// check, brand, connection, store row, login, POS number, login log, user kind), so a test that
// stops early also checks that later steps left nothing behind. Tests with a table of cases make a
// new tavrel object per row and reset the folder and database rows that the previous start
// changed.
class startup : public startup_fixture {};

TEST_F(startup, a_store_manager_reaches_the_main_window) {
    make_demo_db();
    log_in_as("zhangsan");
    ASSERT_TRUE(app.open());
    EXPECT_EQ(app.result(), outcome::main_window);
    EXPECT_EQ(app.name(), "tavrel");
    auto* main = ui::find_window("w_tavro_main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->title(), "服装分销管理系统 Ver 9.0");
    // No settings file: standalone, the data source tavrel of the program folder.
    EXPECT_EQ(sqlca.dbms, "ODBC");
    // A position of 0 from rfind with start 0 means the text begins so; whatever follows the
    // connect string in dbparm is left open.
    EXPECT_EQ(sqlca.dbparm.rfind("ConnectString='DSN=tavrel;UID=;PWD='", 0), 0u);
    EXPECT_TRUE(sqlca.connected());
    EXPECT_FALSE(sqlca.autocommit);
    EXPECT_EQ(gs_path, folder);
    EXPECT_EQ(gs_inc, "岚川");
    EXPECT_EQ(gs_ckdm, "001");
    EXPECT_EQ(gs_company, "岚川服饰一店");
    // Only the length is checked here; without a store row the same global stays empty.
    EXPECT_EQ(gs_dqyf.size(), 6u);
    EXPECT_EQ(gs_username, "zhangsan");
    EXPECT_EQ(gs_truename, "张三");
    EXPECT_EQ(gs_userstatus, "店长");
    EXPECT_FALSE(gb_hide);
    // The first computer of the site registers "01".
    EXPECT_EQ(gs_pos, "01");
    // The number is kept in two places, the settings file and sys_pos. There was no tavrel.ini
    // before this start, so the start-up also had to create it.
    EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "POS", ""), "01");
    EXPECT_EQ(query("SELECT computer FROM sys_pos WHERE pos = '01'"),
              rt::value(uo_function().f_computername()));
    // The POS row and the log carry the user's true name, not the login name typed above.
    EXPECT_EQ(query("SELECT czy FROM sys_pos WHERE pos = '01'"), rt::value("张三"));
    EXPECT_EQ(query("SELECT nr FROM sys_log WHERE mkmc = '登录' AND czy = '张三'"),
              rt::value("登录后台管理系统"));
}

TEST_F(startup, a_failed_connection_opens_the_settings_window_which_may_connect) {
    // No demo database yet: the first attempt has to fail, and the handler below makes the
    // database before it confirms, so only the second attempt can succeed.
    write("tavrel.ini", "[option]\nDSN=nosuch\n");
    ui.expect_message("不能连接到指定的数据库!!!").title("岚川软件").icon(ui::icon::exclamation);
    ui.on_modal("w_set_database", [&](ui::window& w) {
        auto& d = dynamic_cast<w_set_database&>(w);
        make_demo_db();
        ui.type(d.sle_dsn, "tavrel", true);
        ui.click(d.cb_ok);
    });
    log_in_as("admin");
    ASSERT_TRUE(app.open());
    // The data source typed in the window must reach the file, or the next start would fail on
    // "nosuch" again.
    EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "DSN", ""), "tavrel");
    // A connection made through the settings window must end in the same transaction mode as one
    // made directly.
    EXPECT_FALSE(sqlca.autocommit);
}

TEST_F(startup, the_settings_window_must_say_success_exactly) {
    // The return text is compared as it stands: a capital letter, an empty text and a trailing
    // blank each count as not confirmed. The login window is more lenient, as the next test shows.
    for (const char* answer : {"Success", "", "success "}) {
        SCOPED_TRACE(answer);
        ui.expect_message("不能连接到指定的数据库!!!");
        ui.on_modal("w_set_database", [&](ui::window& w) { ui::close_with_return(w, answer); });
        tavrel second;
        second.program_folder = folder;
        EXPECT_FALSE(second.open());
        EXPECT_EQ(second.result(), outcome::no_database);
        second.close();
    }
    // Without a database the start-up must end before it asks for a login, whichever of the three
    // answers came back.
    for (const auto& w : ui.windows_shown()) EXPECT_NE(w.class_name, "w_login");
}

TEST_F(startup, the_login_window_may_say_success_in_any_case_with_blanks) {
    make_demo_db();
    ui.on_modal("w_login", [&](ui::window& w) {
        // The handler closes the window without playing a sign-in, so it sets the user globals
        // itself; the user kind is looked at after the login and an ordinary user would be
        // refused.
        gs_userstatus = "超级用户";
        gs_truename = "系统管理员";
        // Blanks at both ends and upper case are accepted here, unlike the settings window's
        // answer.
        ui::close_with_return(w, "  SUCCESS ");
    });
    EXPECT_TRUE(app.open());
}

TEST_F(startup, a_login_not_confirmed_ends_after_the_store_row) {
    make_demo_db();
    ui.on_modal("w_login", [&](ui::window& w) { ui.click(dynamic_cast<w_login&>(w).cb_cancel); });
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), outcome::no_login);
    EXPECT_FALSE(main_window_open());
    // The store row is read before the login window opens, so the store code is set although the
    // login was cancelled. The POS number and the log entry come after the login and must both be
    // absent.
    EXPECT_EQ(gs_ckdm, "001");
    EXPECT_EQ(gs_pos, "");
    EXPECT_TRUE(query("SELECT pos FROM sys_pos").is_null());
    EXPECT_TRUE(query("SELECT bh FROM sys_log").is_null());
}

TEST_F(startup, an_ordinary_user_is_refused_after_the_pos_number_and_the_log) {
    make_demo_db();
    log_in_as("wangwu");
    ui.expect_message("对不起，您没有权限使用!!!").title("岚川软件").icon(ui::icon::information);
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), outcome::ordinary_user);
    EXPECT_FALSE(main_window_open());
    // The refusal comes last: by then the POS number is drawn and the login logged, and both stay
    // under the refused user's name.
    EXPECT_EQ(gs_pos, "01");
    EXPECT_EQ(query("SELECT czy FROM sys_pos"), rt::value("王五"));
    EXPECT_EQ(query("SELECT czy FROM sys_log WHERE mkmc = '登录'"), rt::value("王五"));
}

TEST_F(startup, a_user_without_a_kind_reaches_the_main_window) {
    make_demo_db();
    // A null kind is not the ordinary kind: it reaches the global as an empty text and the
    // start-up lets the user through.
    ASSERT_EQ(other().execute("UPDATE sys_user SET userstatus = NULL WHERE username = 'lisi'"), 0);
    log_in_as("lisi");
    EXPECT_TRUE(app.open());
    EXPECT_EQ(gs_userstatus, "");
}

TEST_F(startup, a_missing_store_row_leaves_the_store_globals_empty) {
    make_demo_db();
    // A missing store row is no reason to stop: the globals must be empty rather than null or left
    // from an earlier start, and the main window still opens.
    ASSERT_EQ(other().execute("DELETE FROM sys_company"), 0);
    log_in_as("admin");
    EXPECT_TRUE(app.open());
    EXPECT_EQ(gs_ckdm, "");
    EXPECT_EQ(gs_company, "");
    EXPECT_EQ(gs_dqyf, "");
}

TEST_F(startup, the_pos_number_is_the_settings_one_or_the_next_free_one) {
    // One starting state and the number it must give. rows_after is the registered rows plus the
    // new one, so "09" and "03" end at 3 rows; a number taken from the settings adds no row, so
    // that case stays at 1.
    struct row {
        const char* name;
        const char* ini_pos;  // nullptr: no key
        std::vector<const char*> registered;
        const char* expected;
        long rows_after;
    };
    // A new number is the text maximum plus one, padded to two digits: "09" gives "10", "99" gives
    // "100". A maximum that is no number counts as zero and gives "01".
    const row rows[] = {
        {"first computer", nullptr, {}, "01", 1},
        {"after 09 comes 10", nullptr, {"09", "03"}, "10", 3},
        {"after 99 comes 100", nullptr, {"99"}, "100", 2},
        {"a highest value that is no number gives 01", nullptr, {"abc"}, "01", 2},
        {"the settings' number is used as it is", "7", {"01"}, "7", 1},
        // The text maximum of "100" and "99" is "99": "100" is held by
        // another computer, so the next number is drawn.
        {"a number another computer holds is passed over", nullptr, {"100", "99"}, "101", 3},
    };
    make_demo_db();
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one demo database, so the numbers registered by the previous case have to
        // go first.
        ASSERT_EQ(other().execute("DELETE FROM sys_pos"), 0);
        // Computer 'X' stands for another machine, so the numbers inserted here count as taken.
        for (const char* pos : r.registered)
            ASSERT_EQ(other().execute("INSERT INTO sys_pos (pos, computer) VALUES (?, 'X')", {pos}), 0);
        // The previous start wrote its POS number into this file; left in place, it would be used
        // as it is and no number would be drawn.
        std::filesystem::remove(path("tavrel.ini"));
        if (r.ini_pos) write("tavrel.ini", std::string("[option]\nPOS=") + r.ini_pos + "\n");
        log_in_as("admin");
        tavrel run;
        run.program_folder = folder;
        ASSERT_TRUE(run.open());
        EXPECT_EQ(gs_pos, r.expected);
        // A drawn number is written back to the settings, so the next start of this computer takes
        // it from there.
        EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "POS", ""), r.expected);
        EXPECT_EQ(query("SELECT COUNT(*) FROM sys_pos"), rt::value(r.rows_after));
        // The main window outlives open(). It is closed before the application, so that the next
        // case begins without open windows.
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        run.close();
    }
}

TEST_F(startup, the_hidden_store_switch_needs_the_scrambled_word) {
    // The switch needs two things that agree: the word in install.ini, stored as base64, and its
    // scrambled form in the site's options. The cases take away one of them at a time.
    struct row {
        const char* name;
        const char* word;  // in the installation file; nullptr: none
        rt::value stored;  // xm01 of "显示隐藏公司"; "<word>" stands for its scrambled form
        bool row_there;
        bool expected;
    };
    const row rows[] = {
        {"the scrambled word", "隐藏", "<word>", true, true},
        {"another value", "隐藏", "隐藏", true, false},
        {"a null value", "隐藏", rt::value(), true, false},
        {"no row", "隐藏", "", false, false},
        {"no word in the installation", nullptr, "<word>", true, false},
    };
    make_demo_db();
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove(path("install.ini"));
        if (r.word) write("install.ini", "[install]\nHideWord=" + services::base64_encode(r.word) + "\n");
        // The marker is replaced by the scrambled form of the same word even in the last case, so
        // that case fails for the missing installation word alone.
        rt::value stored =
            r.stored == rt::value("<word>") ? rt::value(uo_function().f_encrypt("隐藏")) : r.stored;
        ASSERT_EQ(other().execute("DELETE FROM sys_option"), 0);
        if (r.row_there) {
            ASSERT_EQ(
                other().execute("INSERT INTO sys_option (name, xm01) VALUES ('显示隐藏公司', ?)", {stored}),
                0);
        }
        log_in_as("admin");
        tavrel run;
        run.program_folder = folder;
        ASSERT_TRUE(run.open());
        // The first case expects true, so the later ones also show that the switch set by one
        // start does not carry over to the next in the same process.
        EXPECT_EQ(gb_hide, r.expected);
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        run.close();
    }
}

// The share that lets a user filter lists comes from the site's options.
TEST_F(startup, the_filter_share_is_read_from_the_sites_options) {
    make_demo_db();
    // A null value here means no option row at all. " 95" is read as 95 despite the leading blank;
    // no row and a text that is no number both give the full share of 100.
    for (auto [stored, expected] :
         {std::pair{rt::value(), 100L}, {rt::value(" 95"), 95L}, {rt::value("全部"), 100L}}) {
        ASSERT_EQ(other().execute("DELETE FROM sys_option WHERE name = '过滤权限'"), 0);
        if (!stored.is_null()) {
            ASSERT_EQ(other().execute("INSERT INTO sys_option (name, xm01) VALUES ('过滤权限', ?)", {stored}),
                      0);
        }
        // Zeroed so that an expected 100 must have been set by this start and cannot be the value
        // left by the previous case.
        gl_rate = 0;
        log_in_as("zhangsan");
        tavrel run;
        run.program_folder = folder;
        ASSERT_TRUE(run.open());
        EXPECT_EQ(gl_rate, expected) << stored.string_or("(no row)");
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        run.close();
    }
}

TEST_F(startup, a_left_over_work_database_is_erased_quietly) {
    make_demo_db();
    std::string error;
    ASSERT_TRUE(rt::db::transaction::create_sqlite_database(path("indata.db"), error)) << error;
    // SQLite names its rollback journal after the database. One left behind would lie beside the
    // next indata.db of that name, so both files have to go.
    write("indata.db-journal", "left over");
    log_in_as("admin");
    ASSERT_TRUE(app.open());
    EXPECT_FALSE(std::filesystem::exists(path("indata.db")));
    EXPECT_FALSE(std::filesystem::exists(path("indata.db-journal")));
}

// What a run killed part-way left goes at the next start: a receive's new
// database beside the site's and the tools' half-written copies.
TEST_F(startup, what_a_killed_exchange_left_is_erased_at_the_start) {
    make_demo_db();
    // The contents written below are no database, so erasing these files cannot depend on opening
    // them first.
    const char* const left[] = {"tavrel.db.new", ".tavrel.db.new.tmp9-0", ".indata.db.Ab12Cd"};
    for (const char* name : left) write(name, "left by a killed run");
    log_in_as("admin");
    ASSERT_TRUE(app.open());
    for (const char* name : left) EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
}

// A database made before the stock rows' indexes were unique gets them at
// the start; rows that share a store and barcode are said, with what to do,
// and the start goes on with the old index until they are merged.
TEST_F(startup, an_old_plain_stock_index_becomes_unique_or_the_duplicates_are_said) {
    make_demo_db();
    // Plays an old database: the index keeps its name and columns and only loses its uniqueness,
    // so a check that the name exists would not notice the difference.
    ASSERT_EQ(other().execute("DROP INDEX kc_spxx_ckdm_barcode_idx"), 0);
    ASSERT_EQ(other().execute("CREATE INDEX kc_spxx_ckdm_barcode_idx ON kc_spxx (ckdm, barcode)"), 0);
    // Copies store and barcode from the row with the lowest code and changes only the code, which
    // gives exactly one duplicate pair. The plain index has to be in place first, as the unique
    // one would refuse the row.
    ASSERT_EQ(
        other().execute("INSERT INTO kc_spxx (code, ckdm, barcode, kcsl) SELECT 'TWIN', ckdm, barcode, 1 "
                        "FROM kc_spxx WHERE code = (SELECT MIN(code) FROM kc_spxx)"),
        0);
    // Gives 1 for a unique index, 0 for a plain one and -1 if no index has that name. The column
    // name is quoted because UNIQUE is an SQL keyword.
    auto unique = [this] {
        return query(
                   "SELECT \"unique\" FROM pragma_index_list('kc_spxx') WHERE name = "
                   "'kc_spxx_ckdm_barcode_idx'")
            .long_or(-1);
    };
    // The order matters: the first pass starts with the duplicate present, the second deletes it
    // and starts again on the same database. The other way round, no duplicate would be left to
    // report.
    for (const bool twins : {true, false}) {
        SCOPED_TRACE(twins);
        if (twins)
            ui.expect_message(
                  "数据表kc_spxx中有(ckdm, "
                  "barcode)相同的重复记录，不能建立唯一索引kc_spxx_ckdm_barcode_idx!!!\n"
                  "请先合并或删除重复的记录，再重新启动程序。")
                .starting();
        else
            ASSERT_EQ(other().execute("DELETE FROM kc_spxx WHERE code = 'TWIN'"), 0);
        log_in_as("admin");
        tavrel run;
        run.program_folder = folder;
        ASSERT_TRUE(run.open());
        // With duplicates the answer must be 0, not -1: the old index may not be dropped before
        // the unique one can be built.
        EXPECT_EQ(unique(), twins ? 0 : 1);
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        run.close();
    }
}

TEST_F(startup, the_work_database_of_an_exchange_running_in_another_program_stays) {
    make_demo_db();
    std::string error;
    ASSERT_TRUE(rt::db::transaction::create_sqlite_database(path("indata.db"), error)) << error;
    base::exchange_lock running;  // as another program's exchange holds it
    // The lock lives to the end of the test and so is held during open(). Without it the same file
    // would be erased, as in the test of the left-over work database.
    ASSERT_TRUE(running.acquire(folder)) << running.error();
    log_in_as("admin");
    ASSERT_TRUE(app.open());
    EXPECT_TRUE(std::filesystem::exists(path("indata.db")));
}

TEST_F(startup, without_a_work_database_the_erase_tool_is_not_run) {
    make_demo_db();
    // Were it run, the missing tool would show the services' message.
    std::filesystem::remove(path("dberase"));
    log_in_as("admin");
    EXPECT_TRUE(app.open());
    EXPECT_EQ(ui.messages().size(), 0u);
}

TEST_F(startup, a_missing_erase_tool_is_reported_and_the_start_up_goes_on) {
    make_demo_db();
    std::filesystem::remove(path("dberase"));
    std::string error;
    ASSERT_TRUE(rt::db::transaction::create_sqlite_database(path("indata.db"), error)) << error;
    std::vector<std::string> unexpected;
    // No message is queued, so the driver reports the tool's message as unexpected. Collecting
    // such reports here keeps them from failing the test and lets them be counted.
    ui.on_failure = [&](const std::string& what) { unexpected.push_back(what); };
    log_in_as("admin");
    EXPECT_TRUE(app.open());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].request.text.rfind("提示：", 0), 0u);
    // Exactly one report, which together with the single message above shows that nothing else
    // went wrong during the start.
    EXPECT_EQ(unexpected.size(), 1u);
}

TEST_F(startup, a_second_start_ends_before_connecting) {
    make_demo_db();
    log_in_as("admin");
    ASSERT_TRUE(app.open());
    // A second copy starts with the initial brand word.
    gs_inc = "岚川";
    // Disconnected by hand, since sqlca is shared by both application objects in this process:
    // only then does the check below prove that the second start did not connect.
    sqlca.disconnect();
    ui.expect_message("岚川服装分销管理系统已经运行!!!").title("岚川软件").icon(ui::icon::information);
    // The first object is still open and plays the running copy.
    tavrel second;
    second.program_folder = folder;
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.result(), outcome::already_running);
    EXPECT_FALSE(sqlca.connected());
    EXPECT_EQ(gs_path, folder);
}

TEST_F(startup, system_errors_open_the_error_window_and_close_cleans_up) {
    make_demo_db();
    log_in_as("admin");
    ASSERT_TRUE(app.open());
    bool shown = false;
    ui.on_modal("w_system_error", [&](ui::window& w) {
        shown = true;
        ui::close(w);
    });
    app.systemerror();
    EXPECT_TRUE(shown);
    EXPECT_NE(uo_fun, nullptr);
    // TearDown closes the same object again, so close() has to bear a second call.
    app.close();
    EXPECT_EQ(uo_fun, nullptr);
    EXPECT_FALSE(sqlca.connected());
}

// The start-up in the native mode on the site's PostgreSQL server: the
// start-up's own statements (store row, options, POS number, log) there.
TEST_F(startup, starts_in_the_native_mode_on_postgresql) {
    const auto made = demo_copy::database(dbtest::backend::postgresql, {.password = password});
    ASSERT_TRUE(made);
    const dbtest::scratch_db& db = *made;
    if (!db.available()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
    const auto& server = db.server();
    // LogPass is stored as base64, and the port is added to the server name only when the test
    // server has one.
    write("tavrel.ini", "[option]\nDBMS=PG\nDatabase=" + db.dbname() + "\nLogid=" + server.user +
                            "\nLogPass=" + services::base64_encode(server.password) + "\nServerName=" +
                            server.host + (server.port.empty() ? "" : ":" + server.port) + "\n");
    // The login name is matched without regard to case there too.
    log_in_as("ZhangSan");
    ASSERT_TRUE(app.open());
    EXPECT_EQ(sqlca.kind(), rt::db::engine::postgresql);
    EXPECT_EQ(gs_company, "岚川服饰一店");
    EXPECT_EQ(gs_pos, "01");
    // Read over a second connection, because PostgreSQL shows it only what the start-up has
    // committed; sqlca runs without autocommit.
    auto check = db.connect(true);
    ASSERT_TRUE(check);
    std::vector<rt::value> row;
    ASSERT_EQ(check->select_into("SELECT czy FROM sys_pos WHERE pos = '01'", {}, row), 0)
        << check->sqlerrtext;
    EXPECT_EQ(row[0], rt::value("张三"));
    ASSERT_EQ(check->select_into("SELECT COUNT(*) FROM sys_log", {}, row), 0);
    EXPECT_EQ(row[0].long_or(0), 1);
    // Closed here rather than left to TearDown, which runs only after the scratch database's
    // handle in this body is gone.
    app.close();
}

// Settings that are there but cannot be read are no missing settings: the
// user is told and offered the settings window; the start-up ends while the
// file stays unreadable, without opening the local database or registering a
// POS number that the settings could not remember.
TEST_F(startup, a_settings_file_that_cannot_be_read_is_said_and_registers_nothing) {
    // One way to make the settings unreadable, and whether the user then confirms or cancels the
    // settings window.
    struct row {
        const char* name;
        std::function<void()> make;
        bool settings_confirmed;  // the settings window connects and says "success"
    };
    const row rows[] = {
        {"a folder in its place", [&] { std::filesystem::create_directory(path("tavrel.ini")); }, false},
        {"a folder in its place, the settings window confirmed",
         [&] { std::filesystem::create_directory(path("tavrel.ini")); }, true},
        {"no read permission",
         [&] {
             // The file names a PostgreSQL site. Treating it as missing would mean the defaults,
             // and so the local database beside it.
             write("tavrel.ini", "[option]\nDBMS=PG\nDatabase=site\n");
             ::chmod(path("tavrel.ini").c_str(), 0);
         },
         false},
    };
    // The demo database lies in the folder on purpose: a start-up that fell back on the defaults
    // would connect to it and get as far as the login, for which no answer is queued.
    make_demo_db();
    const std::string unreadable = "不能读取设置文件'" + folder + "/tavrel.ini'，请查看文件的读写权限!!!";
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // remove_all, because the previous case may have left a folder rather than a file.
        std::filesystem::remove_all(path("tavrel.ini"));
        r.make();
        // The superuser reads any file.
        if (rt::read_file(path("tavrel.ini")) && std::filesystem::is_regular_file(path("tavrel.ini")))
            continue;
        ui.expect_message(unreadable).title("岚川软件").icon(ui::icon::exclamation);
        ui.on_modal("w_set_database", [&](ui::window& w) {
            auto& d = dynamic_cast<w_set_database&>(w);
            if (!r.settings_confirmed) {
                ui.click(d.cb_cancel);
                return;
            }
            // Confirming first tries to write the settings, which fails because a folder has the
            // file's name, and then to read them again, which gives the first message a second
            // time. Both are queued here, inside the handler, to follow the message that opened
            // the window.
            ui.expect_message("写文件错误，请查看'" + folder + "'文件夹是否有读写权限!!!");
            ui.expect_message(unreadable);
            ui.type(d.sle_dsn, "tavrel", true);
            ui.click(d.cb_ok);
        });
        tavrel run;
        run.program_folder = folder;
        EXPECT_FALSE(run.open());
        EXPECT_EQ(run.result(), outcome::no_database);
        EXPECT_FALSE(sqlca.connected());
        EXPECT_EQ(gs_pos, "");
        // A POS number registered now could not be written to the settings, and the next start
        // would draw yet another one.
        EXPECT_EQ(query("SELECT COUNT(*) FROM sys_pos"), rt::value(0));
        run.close();
    }
    // The loop clears the path only at the head of a pass, so what the last case made is removed
    // here.
    std::filesystem::remove_all(path("tavrel.ini"));
}

// Settings written on a Chinese Windows: GBK, or UTF-16 with its mark. They
// are read as such (the data source is named in Chinese, and tavrel.db is
// not there for a misread file's defaults to find), and the POS number goes
// back in the file's own encoding, every other byte kept.
TEST_F(startup, settings_of_a_chinese_windows_are_read_and_written_in_their_encoding) {
    // Turns UTF-8 text into UTF-16 with its byte order mark. It handles characters of one to three
    // UTF-8 bytes, which become one unit each; surrogate pairs are not formed, and the texts below
    // need none.
    auto utf16 = [](const std::string& text, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = rt::char_bytes(text, i);
            // The cast to unsigned char comes first, as a signed char from 0x80 up would otherwise
            // be widened with its sign and spoil the shifts.
            auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(text[i + k])); };
            // For "门" the bytes E9 97 A8 give 9, 17 and 28 in hex after masking, joined to 95E8;
            // the little-endian form then writes E8 95.
            const char32_t c = n == 1   ? b(0)
                               : n == 2 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
                                        : ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
            const char lo = char(c & 0xFF), hi = char(c >> 8);
            out += little ? std::string{lo, hi} : std::string{hi, lo};
            i += n;
        }
        return out;
    };
    const std::string before = "; 本机设置\r\n[option]\r\nDBMS=单机\r\nDSN=门店\r\n; 收银机号\r\n";
    // The new key belongs in its section right after the last key, ahead of the closing comment,
    // with the same line ends as its neighbours.
    const std::string after = "; 本机设置\r\n[option]\r\nDBMS=单机\r\nDSN=门店\r\nPOS=01\r\n; 收银机号\r\n";
    struct row {
        const char* name;
        std::function<std::string(const std::string&)> encode;
    };
    const row rows[] = {
        {"GBK", [](const std::string& t) { return rt::to_gbk(t).value(); }},
        {"UTF-16 little-endian", [&](const std::string& t) { return utf16(t, true); }},
        {"UTF-16 big-endian", [&](const std::string& t) { return utf16(t, false); }},
    };
    make_demo_db();
    // The data source name is also the file name, so only a start that decodes the settings
    // properly finds this database.
    std::filesystem::rename(path("tavrel.db"), path("门店.db"));
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write("tavrel.ini", r.encode(before));
        log_in_as("admin");
        tavrel run;
        run.program_folder = folder;
        ASSERT_TRUE(run.open());
        EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "DSN", ""), "门店");
        EXPECT_EQ(gs_pos, "01");
        // The whole file is compared, byte order mark, comments and line ends included, so a
        // rewrite in UTF-8 would fail even if the values were right.
        EXPECT_EQ(rt::read_file(path("tavrel.ini")).value_or(""), r.encode(after));
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        run.close();
        rt::db::transaction db;
        db.dbms = "SQLITE";
        db.database = path("门店.db");
        db.autocommit = true;
        ASSERT_EQ(db.connect(), 0);
        // Takes back the number this start registered, so that the next encoding also begins with
        // none and the expected POS=01 holds for it too. Autocommit makes the delete last without
        // a commit.
        ASSERT_EQ(db.execute("DELETE FROM sys_pos"), 0);
    }
}

// An empty file, or another program's database, answers the connection but
// is no site's database: the connection fails as any other, and the file is
// left exactly as it was.
TEST_F(startup, a_database_without_the_system_tables_is_a_failed_connection) {
    struct row {
        const char* name;
        std::function<void()> make;
    };
    // SQLite accepts a zero-byte file as an empty database, so connecting alone succeeds in both
    // cases; only looking for the system tables tells that this is no site.
    const row rows[] = {
        {"a zero-byte tavrel.db", [&] { write("tavrel.db", ""); }},
        {"a database of other tables",
         [&] {
             std::string error;
             ASSERT_TRUE(rt::db::transaction::create_sqlite_database(path("tavrel.db"), error)) << error;
             rt::db::transaction db;
             db.dbms = "SQLITE";
             db.database = path("tavrel.db");
             db.autocommit = true;
             ASSERT_EQ(db.connect(), 0);
             ASSERT_EQ(db.execute("CREATE TABLE notes (line TEXT)"), 0);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove(path("tavrel.db"));
        r.make();
        // Taken after the file is made and before the start, as the measure for the comparison at
        // the end.
        const std::string bytes = rt::read_file(path("tavrel.db")).value();
        ui.expect_message("不能连接到指定的数据库!!!").icon(ui::icon::exclamation);
        ui.on_modal("w_set_database",
                    [&](ui::window& w) { ui.click(dynamic_cast<w_set_database&>(w).cb_cancel); });
        tavrel run;
        run.program_folder = folder;
        EXPECT_FALSE(run.open());
        EXPECT_EQ(run.result(), outcome::no_database);
        EXPECT_FALSE(sqlca.connected());
        run.close();
        EXPECT_EQ(rt::read_file(path("tavrel.db")).value(), bytes);
        // A journal beside the file would mean that the start-up had begun to write to a database
        // that is not its own.
        EXPECT_FALSE(std::filesystem::exists(path("tavrel.db-journal")));
    }
}

// A valid branding file gives the brand word of the message titles, from
// step 4 on: the single-instance check before it still uses "岚川".
TEST_F(startup, the_branding_file_names_the_message_titles) {
    // A key pair made for this run: the public half goes into oem.pem and the private half signs
    // the brand word, so the two files match without a stored key.
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_RSA_gen(2048), &EVP_PKEY_free);
    ASSERT_TRUE(key);
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key.get());
    char* pem = nullptr;
    write("oem.pem", std::string(pem, static_cast<std::size_t>(BIO_get_mem_data(bio.get(), &pem))));
    const std::string gsjc = "锦绣";
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get());
    // The first call has no buffer and only asks for the room the signature may need; the second
    // one signs. The size can come back smaller, hence the resize before encoding.
    EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(gsjc.data()),
                   gsjc.size());
    std::string sig(size, '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                   reinterpret_cast<const unsigned char*>(gsjc.data()), gsjc.size());
    sig.resize(size);
    // The signature covers the bytes of the brand word alone, not the line or the section, and is
    // stored as base64.
    write("OEM.INI", "[OEM]\ngsjc=" + gsjc + "\nsign=" + services::base64_encode(sig) + "\n");

    // No database: the connection failure's box carries the brand.
    ui.expect_message("不能连接到指定的数据库!!!").title("锦绣软件");
    ui.on_modal("w_set_database",
                [&](ui::window& w) { ui.click(dynamic_cast<w_set_database&>(w).cb_cancel); });
    EXPECT_FALSE(app.open());
    // The start fails at the connection, yet the brand is set: it is read before connecting, so
    // that the failure message can already carry it.
    EXPECT_EQ(gs_inc, "锦绣");
    EXPECT_TRUE(gb_oem);
}

}  // namespace
