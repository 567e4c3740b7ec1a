/*
 * Starts the till program on the demo database and checks how start-up ends, what it registers and
 * when the till locks itself. A start-up test prepares rows and settings, queues the answers to
 * the windows and boxes it expects, and only then calls app.open(), because the login runs inside
 * that call. Results are read from the application globals, tavrel.ini and the fixture's second
 * connection. Tests with several rounds close the program, reset the globals and create it again,
 * so that one round leaves nothing in memory for the next.
 */
#include <algorithm>
#include <functional>
#include <optional>

#include "modules/base/main/uo_sale.hpp"
#include "modules/base/main/w_sale_main.hpp"
#include "modules/base/signin/w_set_database.hpp"
#include "modules/base/signin/w_unlock.hpp"
#include "pos_fixture.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/ui/keys.hpp"
#include "services/uo_function.hpp"

namespace {

namespace ui = rt::ui;

using pos_start = pos_fixture;

TEST_F(pos_start, opens_the_sales_window_on_the_demo_database) {
    // The option rows must be in place before open(), which turns them into globals: "1" ends up
    // in gl_sswr and " 2 ", blanks and all, as the number 2 in gl_zdml.
    run("INSERT INTO sys_option (name, xm01) VALUES (?, ?)", {"四舍五入", "1"});
    run("INSERT INTO sys_option (name, xm01) VALUES (?, ?)", {"自动抹零", " 2 "});
    write("install.ini", "[install]\nHideWord=c2VjcmV0\n");  // "secret"
    // The option holds the word from install.ini in the program's own encryption; gb_hide is
    // expected to be true with this pair in place.
    run("INSERT INTO sys_option (name, xm01) VALUES (?, ?)",
        {"显示隐藏公司", uo_function().f_encrypt("secret")});
    // This only queues the answer; the login window itself comes up during open().
    sign_in_as("zhangsan");

    ASSERT_TRUE(app.open());
    EXPECT_EQ(app.result(), pos::outcome::sale_window);
    EXPECT_EQ(app.name(), "pos");
    EXPECT_EQ(gs_path, folder);
    ASSERT_NE(uo_fun, nullptr);
    EXPECT_TRUE(sqlca.connected());
    // With autocommit off, the rows read below through the second connection also prove that the
    // start-up committed them.
    EXPECT_FALSE(sqlca.autocommit);
    EXPECT_TRUE(gb_hide);
    EXPECT_EQ(gs_ckdm, "001");
    EXPECT_EQ(gs_company, "岚川服饰一店");
    EXPECT_EQ(gs_truename, "张三");
    EXPECT_EQ(gl_sswr, 1);
    EXPECT_EQ(gl_zdml, 2);

    // The first till of the store registers number 01 and remembers it.
    EXPECT_EQ(gs_pos, "01");
    EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "POS", "?"), "01");
    // The computer name is taken from the same function the program has, so the expected row holds
    // on whatever machine runs the test.
    EXPECT_EQ(rows("SELECT pos, computer, iszc, issy, czy FROM sys_pos"),
              std::vector<std::string>{"01|" + uo_function().f_computername() + "|0|0|张三"});
    EXPECT_EQ(rows("SELECT mkmc, nr, czy FROM sys_log"),
              std::vector<std::string>{"登录|登录前台销售系统|张三"});

    auto* sale = ui::find_window<w_sale_main>();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->title(), "服装分销前台销售系统 Ver 9.0");
    EXPECT_EQ(sale->st_pos.text(), "收银机号：01");
    EXPECT_EQ(sale->st_company.text(), "店    铺：岚川服饰一店(001)");
    EXPECT_EQ(sale->st_user.text(), "收 银 员：张三");
    EXPECT_TRUE(ui.messages().empty());
    // The till's sale object, between receipts.
    ASSERT_NE(gu_sale, nullptr);
    EXPECT_EQ(gu_sale->iw_sybh, "");

    // Closing clears uo_fun and gu_sale and drops the connection, so everything that looks at them
    // has to come before this.
    app.close();
    EXPECT_EQ(uo_fun, nullptr);
    EXPECT_EQ(gu_sale, nullptr);
    EXPECT_FALSE(sqlca.connected());
}

// The number comes from the settings or is registered as the next after the
// highest in sys_pos; the till stops on one that is not two characters, after
// registering it all the same.
TEST_F(pos_start, takes_or_registers_the_pos_number_and_works_only_with_two_characters) {
    // One start-up: what the settings and sys_pos hold beforehand, and what must follow. With 09
    // as the highest the till becomes 10 and starts; with 99 it becomes 100, which is registered
    // and then refused for its three characters.
    struct row {
        const char* name;
        // Without a value there is no tavrel.ini at all.
        std::optional<std::string> setting;
        // Without a value sys_pos starts out empty.
        std::optional<std::string> highest;
        // Expected in gs_pos and in the settings file, even when the till refuses to start with
        // it.
        std::string number;
        bool registered;
        bool starts;
    } rows_[] = {
        {"the next after 09", std::nullopt, "09", "10", true, true},
        {"after 99 comes 100, refused", std::nullopt, "99", "100", true, false},
        {"a highest that is no number", std::nullopt, "A1", "01", true, true},
        {"the settings' number, unchecked in sys_pos", "07", "03", "07", false, true},
        {"one character", "7", std::nullopt, "7", false, false},
        {"three characters", "123", std::nullopt, "123", false, false},
        {"two characters, not bytes", "一号", std::nullopt, "一号", false, true},
    };
    for (const row& r : rows_) {
        SCOPED_TRACE(r.name);
        // Rows of the round before would decide this one's number: the A1 case would still find 99
        // and 100 in the table.
        run("DELETE FROM sys_pos");
        run("DELETE FROM sys_log");
        if (r.highest)
            run("INSERT INTO sys_pos (pos, computer, iszc, issy) VALUES (?, 'other', 0, 0)", {*r.highest});
        // The file has to go when the case has no setting, since the previous round left its
        // number there and it would be taken as this till's own.
        if (r.setting)
            write("tavrel.ini", "[option]\nPOS=" + *r.setting + "\n");
        else
            rt::file_delete(path("tavrel.ini"));
        sign_in_as("wangwu");
        if (!r.starts) expect_stop("本机的收银机号[" + r.number + "]不是两位，请在tavrel.ini中设置POS!!!");

        EXPECT_EQ(app.open(), r.starts);
        EXPECT_EQ(app.result(), r.starts ? pos::outcome::sale_window : pos::outcome::bad_pos_number);
        EXPECT_EQ(gs_pos, r.number);
        EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "POS", "?"), r.number);
        // Asking for the number itself tells the two sources apart: with 07 from the settings and
        // 03 in the table, no row 07 may appear.
        EXPECT_EQ(rows("SELECT czy FROM sys_pos WHERE pos = ?", {r.number}),
                  r.registered ? std::vector<std::string>{"王五"} : std::vector<std::string>{});
        // A refused number leaves a row in sys_pos but no sign-in entry in the log.
        EXPECT_EQ(rows("SELECT nr FROM sys_log").size(), r.starts ? 1u : 0u);
        EXPECT_EQ(ui::find_window("w_sale_main") != nullptr, r.starts);
        // Verified in each round and not just in TearDown, so that a failure carries the name of
        // its case.
        ui.verify();

        for (ui::window* w : ui::open_windows()) ui::close(*w);
        app.close();
        reset_globals();
        app.create();
    }
}

TEST_F(pos_start, turns_away_a_user_of_another_store_before_anything_is_registered) {
    sign_in_as("lisi");  // store 002
    expect_stop("对不起，您不是本店的用户，不能使用本店的收银系统!!!");
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), pos::outcome::other_store);
    EXPECT_TRUE(rows("SELECT pos FROM sys_pos").empty());
    EXPECT_TRUE(rows("SELECT nr FROM sys_log").empty());
    // The fixture starts without a settings file, so its absence shows that no till number was
    // written either.
    EXPECT_FALSE(rt::file_exists(path("tavrel.ini")));
    EXPECT_TRUE(ui::open_windows().empty());
}

TEST_F(pos_start, stops_without_a_store_code) {
    run("DELETE FROM sys_company");
    sign_in_as("zhangsan");
    expect_stop("本机没有设置店号，不能使用收银系统!!!");
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), pos::outcome::no_store_code);
    EXPECT_TRUE(rows("SELECT pos FROM sys_pos").empty());
    EXPECT_TRUE(ui::open_windows().empty());
}

TEST_F(pos_start, stops_when_the_login_is_not_confirmed) {
    // Queued by hand because sign_in_as would confirm the login.
    ui.on_modal("w_login", [this](ui::window& w) { ui.click(dynamic_cast<w_login&>(w).cb_cancel); });
    EXPECT_FALSE(app.open());
    EXPECT_EQ(app.result(), pos::outcome::no_login);
    // The connection is made before the login and stays open after Cancel; app.close() in TearDown
    // follows.
    EXPECT_TRUE(sqlca.connected());
    EXPECT_TRUE(rows("SELECT pos FROM sys_pos").empty());
    EXPECT_TRUE(ui.messages().empty());
}

// A failed connection opens the database settings window, which connects
// itself: the start-up goes on only on its "success", without connecting again.
TEST_F(pos_start, goes_on_after_a_failed_connection_only_when_the_settings_window_connects) {
    // SQLite can create a missing file but not a missing folder, so connecting to this path fails
    // in both rounds.
    write("tavrel.ini", "[option]\nDBMS=SQLITE\nDatabase=" + path("missing/tavrel.db") + "\n");
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
        ui.expect_message("不能连接到指定的数据库!!!").title("岚川软件").icon(ui::icon::exclamation);
        ui.on_modal("w_set_database", [&](ui::window& w) {
            if (!confirmed) {
                ui.click(dynamic_cast<w_set_database&>(w).cb_cancel);
                return;
            }
            // The handler does the settings window's work itself: it connects sqlca to the real
            // database and hands back "success".
            sqlca.dbms = "SQLITE";
            sqlca.database = path("tavrel.db");
            ASSERT_EQ(sqlca.connect(), 0);
            ui::close_with_return(w, "success");
        });
        // The cancelled round ends before the login, so an answer is queued only for the other
        // one.
        if (confirmed) sign_in_as("zhangsan");

        EXPECT_EQ(app.open(), confirmed);
        EXPECT_EQ(app.result(), confirmed ? pos::outcome::sale_window : pos::outcome::no_database);
        EXPECT_EQ(sqlca.connected(), confirmed);
        if (confirmed) {
            // A second connection made from the settings would have put the missing path back
            // here.
            EXPECT_EQ(sqlca.database, path("tavrel.db"));
        }
        ui.verify();
        app.close();
        reset_globals();
        app.create();
    }
}

using pos_events = pos_fixture;

TEST_F(pos_events, idle_locks_the_till_until_the_signed_in_user_types_the_password) {
    sign_in_as("zhangsan");
    ASSERT_TRUE(app.open());
    int locks = 0;
    // The handler runs inside app.idle(), while the till is locked, and stays installed, so a
    // second lock window would raise the count.
    ui.on_modal("w_unlock", [&](ui::window& w) {
        ++locks;
        auto& lock = dynamic_cast<w_unlock&>(w);
        EXPECT_FALSE(lock.control_menu);
        app.idle();  // already locked: no second lock window
        // The lock window refuses to close without the password, and -1 reports the refusal.
        EXPECT_EQ(ui::close(lock), -1);
        ui.expect_message("密码错误，请重新输入!!!").title("岚川软件").icon(ui::icon::exclamation);
        // Differs from the real password only in the case of one letter, so the comparison must be
        // case-sensitive.
        ui.type(lock.sle_password, "till-2024");
        ui.click(lock.cb_ok);
        EXPECT_TRUE(lock.is_open());
        EXPECT_EQ(lock.sle_password.text(), "");
        ui.type(lock.sle_password, password);
        ui.click(lock.cb_ok);
    });
    app.idle();
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(ui::find_window("w_unlock"), nullptr);
    EXPECT_NE(ui::find_window("w_sale_main"), nullptr);
}

// The driver's clock counts in milliseconds, so five minutes are 300000.
constexpr int minute = 60 * 1000;

// The lock window, counted and unlocked by the signed-in user; `meanwhile`
// runs first, while the till is locked.
class pos_idle : public pos_fixture {
  protected:
    int locks = 0;
    // The handler keeps its own copy of `meanwhile` and runs it at every lock, not just the first.
    void watch_lock(std::function<void(w_unlock&)> meanwhile = {}) {
        ui.on_modal("w_unlock", [this, meanwhile](ui::window& w) {
            ++locks;
            auto& lock = dynamic_cast<w_unlock&>(w);
            if (meanwhile) meanwhile(lock);
            ui.type(lock.sle_password, password, true);
            ui.click(lock.cb_ok);
        });
    }
};

// The till locks itself after LockTime minutes without input: not while the
// cashier works, once, not a second time while it is locked, and again after
// the unlock and another quiet period.
TEST_F(pos_idle, locks_the_till_after_the_lock_time_without_input) {
    write("tavrel.ini", "[option]\nLockTime=5\n");
    sign_in_as("zhangsan");
    ASSERT_TRUE(app.open());
    // Counts the lock windows from the driver's list of windows shown, independently of the
    // handler's own counter.
    auto lock_windows = [this] {
        return std::count_if(ui.windows_shown().begin(), ui.windows_shown().end(),
                             [](const auto& w) { return w.class_name == "w_unlock"; });
    };
    watch_lock([&](w_unlock& lock) {
        // Six times the lock time passes here, and still no second lock window may open on top of
        // this one.
        ui.advance_time(30 * minute);  // left alone while locked
        ui.type(lock.sle_password, "x");
        ui.advance_time(5 * minute);  // input in the lock window, then quiet again
        EXPECT_EQ(lock_windows(), locks);
        EXPECT_EQ(ui::active_window(), &lock);
    });

    // The keys span 24 minutes, far beyond the lock time, but no gap reaches five minutes because
    // each key starts the period again.
    for (int i = 0; i < 6; ++i) {  // the cashier at work, a key every four minutes
        ui.advance_time(4 * minute);
        ui.press_key(ui::key::letter('A'));
    }
    // One millisecond short of the limit since the last key; the next step supplies it and must
    // lock the till.
    ui.advance_time(5 * minute - 1);
    EXPECT_EQ(locks, 0);
    ui.advance_time(1);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(ui::find_window("w_unlock"), nullptr);

    ui.advance_time(5 * minute);  // the unlock was input: a new period
    EXPECT_EQ(locks, 2);
    EXPECT_NE(ui::find_window("w_sale_main"), nullptr);
}

TEST_F(pos_idle, the_lock_time_is_whole_minutes_from_the_settings_or_never) {
    // One LockTime setting and the quiet minutes it must give. " 2 " locks at 120000 ms and not at
    // 119999, while "1.5" is not rounded but turns the lock off.
    struct row {
        const char* name;
        std::optional<std::string> setting;
        int minutes;  // 0: never
    } rows_[] = {
        {"no key", std::nullopt, 0}, {"empty", "", 0},        {"zero", "0", 0},
        {"negative", "-3", 0},       {"no number", "abc", 0}, {"a fraction", "1.5", 0},
        {"blanks around", " 2 ", 2},
    };
    for (const row& r : rows_) {
        SCOPED_TRACE(r.name);
        // An empty setting writes the key with nothing after it, whereas a missing one leaves the
        // line out.
        write("tavrel.ini", "[option]\nPOS=01\n" + (r.setting ? "LockTime=" + *r.setting + "\n" : ""));
        sign_in_as("zhangsan");
        locks = 0;
        watch_lock();
        ASSERT_TRUE(app.open());
        if (r.minutes > 0) {
            ui.advance_time(r.minutes * minute - 1);
            EXPECT_EQ(locks, 0);
            ui.advance_time(1);
            EXPECT_EQ(locks, 1);
        } else {
            // A whole day stands in for "never".
            ui.advance_time(24 * 60 * minute);
            EXPECT_EQ(locks, 0);
        }

        // A closed program locks nothing any more.
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        app.close();
        ui.advance_time(24 * 60 * minute);
        // The count must stay as it was before closing, though another day has passed.
        EXPECT_EQ(locks, r.minutes > 0 ? 1 : 0);
        reset_globals();
        app.create();
    }
}

// No open() is needed: the error window must come up from an application that has only been
// created.
TEST_F(pos_events, systemerror_opens_the_error_window) {
    int shown = 0;
    ui.on_modal("w_system_error", [&](ui::window& w) {
        ++shown;
        ui::close(w);
    });
    app.systemerror();
    EXPECT_EQ(shown, 1);
}

}  // namespace
