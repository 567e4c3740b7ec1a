// The FTP settings window: loading the four servers (trimmed, the password
// only for the super user and untrimmed), the save of all four rows in one
// unit of work (prefix dropped, port as typed, password protected), its
// failures, the connection test against a real FTP server, and the ways out.
#include <gtest/gtest.h>

#include <fstream>

#include "modules/hqlink/ftp/w_ftp_setup.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/hqlink/hqlink_site.hpp"
#include "tests/support/ftp_server.hpp"

namespace hqlink_test {
namespace {

// Each test starts with no FTP row once the site has opened, so the rows it counts later are those
// it stored itself or those the window saved.
class ftp_setup : public site {
  protected:
    void SetUp() override {
        if (!open_site()) return;
        exec("DELETE FROM sys_option WHERE name LIKE 'FTP%'");
    }

    // The columns run host, user, password, port, folder. The password is protected with the key
    // in force at the time of the call, so a test that changes ftp.key must store its rows first.
    void store_server(const std::string& name, const std::string& host, const std::string& user,
                      const std::string& pass, const std::string& port, const std::string& dir) {
        exec("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES (?, ?, ?, ?, ?, ?)",
             {name, host, user, *fun->f_ftppass_protect(pass), port, dir});
    }

    // "xm01|xm02|clear password|xm04|xm05" of a stored row, "" when there is none.
    std::string stored(const std::string& name) {
        std::vector<rt::value> row;
        const std::vector<rt::value> params{rt::value(name)};
        if (other_->select_into("SELECT xm01, xm02, xm03, xm04, xm05 FROM sys_option WHERE name = ?", params,
                                row) != 0)
            return "";
        // A NULL column reads as empty text. A row with nothing in it still gives "||||", so a
        // plain "" can only mean that the row is missing or could not be read.
        return row[0].string_or("") + "|" + row[1].string_or("") + "|" +
               fun->f_ftppass_clear(row[2].string_or("")) + "|" + row[3].string_or("") + "|" +
               row[4].string_or("");
    }

    // Five fields a server, in the order of the columns xm01 to xm05: server n begins at
    // sle_(5n-4), so the third server's host is sle_11 and its password sle_13.
    static texts fields(w_ftp_setup& w) {
        texts out;
        for (auto* f : {&w.sle_1,  &w.sle_2,  &w.sle_3,  &w.sle_4,  &w.sle_5,  &w.sle_6,  &w.sle_7,
                        &w.sle_8,  &w.sle_9,  &w.sle_10, &w.sle_11, &w.sle_12, &w.sle_13, &w.sle_14,
                        &w.sle_15, &w.sle_16, &w.sle_17, &w.sle_18, &w.sle_19, &w.sle_20})
            out.push_back(f->text());
        return out;
    }
};

TEST_P(ftp_setup, loads_each_stored_server_into_its_group_and_leaves_the_others_as_they_start) {
    // The blanks tell the two treatments apart: host, user and folder lose theirs, the password
    // keeps them. The empty port must stay empty and not turn into the 21 that a server without a
    // row starts with.
    store_server("FTP3", "  ftp.example.com  ", " user3 ", " pass word ", "", " /in ");
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) {
        EXPECT_EQ(
            fields(w),
            (texts{"", "",    "", "21", "", "",   "", "", "21", "", "ftp.example.com", "user3", " pass word ",
                   "", "/in", "", "",   "", "21", ""}));
        EXPECT_TRUE(w.sle_13.password);
        EXPECT_TRUE(w.cb_save.visible());
    }));
    // Any other user sees no stored password and no save.
    as("wangwu", "一般用户");
    // The same row is opened again by an ordinary user: the host still shows and cb_3 stays, while
    // the password field comes up empty.
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) {
        EXPECT_EQ(w.sle_11.text(), "ftp.example.com");
        EXPECT_EQ(w.sle_13.text(), "");
        EXPECT_FALSE(w.cb_save.visible());
        EXPECT_TRUE(w.cb_3.visible());
    }));
}

// Rows that head office protected with a key this site does not hold: the
// window says which, and that head office's ftp.key is missing here.
TEST_P(ftp_setup, a_password_of_another_key_tells_the_site_to_take_head_offices) {
    // Server 2 gets no row and so is not named in the message. Server 4 is named although its
    // password is empty, because an empty password is stored protected too.
    store_server("FTP1", "h1", "u", "p", "21", "");
    store_server("FTP3", "h3", "u", "p", "21", "");
    store_server("FTP4", "h4", "u", "", "21", "");
    // Replaces the key after the rows were protected with the former one; in the other order they
    // would open normally. The temporary stream closes at the end of the statement, so the new key
    // is on disk before the window reads it.
    std::ofstream(folder + "/ftp.key", std::ios::trunc) << std::string(64, '5') << "\n";
    ui.expect_message(
          "FTP服务器1、3、4的密码不能用本机的密钥文件ftp.key解开，请从总部复制ftp.key到程序目录，"
          "或重新输入密码后保存!!!")
        .icon(rt::ui::icon::exclamation);
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) { EXPECT_EQ(w.sle_3.text(), ""); }));
}

TEST_P(ftp_setup, a_load_that_cannot_read_the_rows_says_so_and_offers_no_save) {
    // Without the table the read itself fails, which must not pass for a site with no stored
    // servers: that one shows the starting values and may save.
    exec("DROP TABLE sys_option");
    ui.expect_message("FTP设置读取失败，不能保存!!!");
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) { EXPECT_FALSE(w.cb_save.visible()); }));
}

TEST_P(ftp_setup, saves_all_four_rows_in_one_unit_with_the_prefix_dropped_and_the_rest_as_typed) {
    // Gives the save one row to update beside three to insert. Its user and password are not typed
    // again, so they must come back from the loaded fields as they were.
    store_server("FTP3", "old", "u", "p", "21", "");
    struct host_case {
        std::string typed, stored;
    };
    // The prefix goes whatever its case, but only from the very start: a leading blank keeps both
    // the blank and the prefix, and a bare prefix leaves an empty host.
    const host_case hosts[] = {{"FTP://Upper.example", "Upper.example"},
                               {"Ftp://mixed", "mixed"},
                               {"ftp://", ""},
                               {" ftp://blank", " ftp://blank"}};
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) {
        rt::ui::single_line_edit* host[] = {&w.sle_1, &w.sle_6, &w.sle_11, &w.sle_16};
        for (int s = 0; s < 4; ++s) ui.type(*host[s], hosts[s].typed, true);
        ui.type(w.sle_2, "user one", true);
        ui.type(w.sle_3, " secret ", true);
        ui.type(w.sle_4, "abc", true);
        ui.type(w.sle_5, "/up", true);
        ui.click(w.cb_save);
        EXPECT_FALSE(w.is_open());
    }));
    EXPECT_EQ(stored("FTP1"), "Upper.example|user one| secret |abc|/up");
    // Only the host was typed here; the 21 is the port the window starts with, saved like any
    // other field.
    EXPECT_EQ(stored("FTP2"), "mixed|||21|");
    EXPECT_EQ(stored("FTP3"), "|u|p|21|");
    EXPECT_EQ(stored("FTP4"), " ftp://blank|||21|");
    // Stored protected, never in the clear.
    EXPECT_NE(query("SELECT xm03 FROM sys_option WHERE name = 'FTP1'").string_or(""), " secret ");
    EXPECT_EQ(log_lines("通讯管理"), texts{"修改了FTP设置"});
}

TEST_P(ftp_setup, a_refused_save_rolls_back_says_so_and_a_second_save_adds_no_second_row) {
    store_server("FTP1", "h1", "u1", "p1", "21", "");
    // Refuses just the insert of FTP4, so the other three rows are acceptable by themselves and
    // can only be absent through the rollback. In SQLite the WHERE keeps RAISE from being
    // evaluated for other names.
    trigger("no_ftp4", "AFTER INSERT", "sys_option",
            pg() ? "IF NEW.name = 'FTP4' THEN RAISE EXCEPTION 'refused'; END IF"
                 : "SELECT RAISE(ABORT, 'refused') WHERE NEW.name = 'FTP4'");
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) {
        ui.type(w.sle_1, "changed", true);
        ui.expect_message("数据更新失败!!!");
        ui.click(w.cb_save);
        EXPECT_TRUE(w.is_open());
        // Checked while the window is still open: the host is the old one again and no inserted
        // row is left.
        EXPECT_EQ(stored("FTP1"), "h1|u1|p1|21|");
        EXPECT_EQ(count("sys_option WHERE name LIKE 'FTP%'"), 1);
        // With the trigger gone the same window saves again, updating FTP1 and inserting three
        // rows, which makes four. The single log line shows that the refused save left none.
        drop("no_ftp4", "sys_option");
        ui.click(w.cb_save);
        EXPECT_FALSE(w.is_open());
    }));
    EXPECT_EQ(stored("FTP1"), "changed|u1|p1|21|");
    EXPECT_EQ(count("sys_option WHERE name LIKE 'FTP%'"), 4);
    EXPECT_EQ(log_lines("通讯管理"), texts{"修改了FTP设置"});
}

TEST_P(ftp_setup, esc_cancel_and_the_close_box_leave_without_writing_and_help_does_nothing) {
    const std::string before = snapshot({"SELECT * FROM sys_option ORDER BY name"});
    // The window is opened anew for each way out, with a changed host, so that a wrong save would
    // show in the snapshot.
    for (int way = 0; way < 3; ++way) {
        EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) {
            ui.type(w.sle_1, "typed", true);
            ui.click(w.cb_help);
            EXPECT_TRUE(w.is_open());
            if (way == 0) ui.press_key(ui::key::escape);
            if (way == 1) ui.click(w.cb_cancel);
            if (way == 2) ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        }));
    }
    EXPECT_EQ(snapshot({"SELECT * FROM sys_option ORDER BY name"}), before);
    EXPECT_TRUE(log_lines("通讯管理").empty());
}

// The test sends what is typed into the server-1 variables; an empty password
// field stands for the stored password only on the stored server.
TEST_P(ftp_setup, tests_what_is_typed_and_sends_the_stored_password_only_to_the_stored_server) {
    const fs::path root = fs::path(folder) / "server";
    fs::create_directories(root);
    test_ftp::server server(root.string(), "shop", "pa ss");
    ASSERT_GT(server.port(), 0);
    const std::string port = std::to_string(server.port());
    store_server("FTP4", "127.0.0.1", "shop", "pa ss", port, "");
    // An ordinary user sees an empty password field, so the first connection can succeed only with
    // the stored password.
    as("wangwu", "一般用户");
    EXPECT_TRUE(run<w_ftp_setup>("w_ftp_setup", [&](w_ftp_setup& w) {
        EXPECT_EQ(w.sle_18.text(), "");
        ui.expect_message("连接成功!!!");
        ui.click(w.cb_4);
        EXPECT_EQ(fun->gs_ftpserver1, "127.0.0.1");
        EXPECT_EQ(fun->gl_ftploginport1, server.port());
        EXPECT_EQ(fun->gs_ftploginuser1, "shop");
        // Server 4 was tested, yet its own variable stays empty: the values went into the server-1
        // set.
        EXPECT_EQ(fun->gs_ftpserver4, "");
        // Another host typed: the stored password stays home.
        ui.type(w.sle_16, "localhost", true);
        ui.expect_message("连接失败!!!");
        ui.click(w.cb_4);
        EXPECT_EQ(fun->gs_ftpserver1, "localhost");
        // The failure message alone could also mean an unreachable host; the empty variable shows
        // that the password was held back.
        EXPECT_EQ(fun->gs_ftploginpass1, "");
        // Typed in full, a server is tested with what is typed, prefix and all.
        ui.type(w.sle_1, "ftp://127.0.0.1", true);
        ui.expect_message("连接失败!!!");
        ui.click(w.cb_1);
        EXPECT_EQ(fun->gs_ftpserver1, "ftp://127.0.0.1");
        // Server 1 has no stored row to fall back on, so user, password and port are typed as
        // well.
        ui.type(w.sle_1, "127.0.0.1", true);
        ui.type(w.sle_2, "shop", true);
        ui.type(w.sle_3, "pa ss", true);
        ui.type(w.sle_4, port, true);
        ui.expect_message("连接成功!!!");
        ui.click(w.cb_1);
        // Only the password differs from the test that just succeeded, so the failure is the
        // login's.
        ui.type(w.sle_3, "wrong", true);
        ui.expect_message("连接失败!!!");
        ui.click(w.cb_1);
    }));
    // Still the one row stored above: testing a connection saves nothing.
    EXPECT_EQ(count("sys_option WHERE name LIKE 'FTP%'"), 1);
}

// Every TEST_P of the fixture runs once on each engine, so its SQL must suit both or branch on
// pg(), as the trigger's body does.
INSTANTIATE_TEST_SUITE_P(engines, ftp_setup, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
