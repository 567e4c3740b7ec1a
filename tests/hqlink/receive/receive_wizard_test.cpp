// The store's receive of the head-office snapshot through its wizard, as a
// store user works it: a picked file, the refusals that change nothing, the
// store's own rows carried into the new database.
#include "receive_fixture.hpp"
#include "runtime/core/clock.hpp"

namespace {

using namespace receive_test;

// The prompt that st_3 shows while the wizard still waits on its choice page; the success or
// failure text takes its place in the same field once a receive has run.
const char* const hint = "确定当天销售数据已经上传，如果已经上传，请选择接收方式。";

// Each test prepares the store's database, queues with ui the file the dialog will hand over and
// the messages that must appear, and then works the wizard inside the run_wizard callback. Checks
// on controls belong in that callback, while the window is open; checks on sqlca and on the files
// in the folder follow it. A test that runs several successful receives in a loop calls
// remake_store wherever the next case needs the store's own rows back.
class receive : public receive_site {
  protected:
    // Adds one already imported transfer that exists at the store alone, so that a test can tell
    // the store's kc_import rows from head office's after the receive. The base set-up comes first
    // because the row goes into the database file in the store's folder.
    void SetUp() override {
        receive_site::SetUp();
        auto t = open_file(path("tavrel.db"));
        ASSERT_EQ(t->execute("INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES ('OUT', '002', "
                             "'STORE-ONLY', 'D1', '20260101')"),
                  0);
    }

    // Statements on the store's database, committed (the receive needs the
    // file to itself: no second connection).
    void store_does(const std::vector<std::string>& statements) {
        // A failed ASSERT returns from this helper only, not from the test that called it: the
        // test is marked as failed but goes on with its next statement.
        for (const std::string& sql : statements)
            ASSERT_EQ(sqlca.execute(sql), 0) << sql << ": " << sqlca.sqlerrtext;
        ASSERT_EQ(sqlca.commit(), 0);
    }

    // The choice page again after a refusal, with nothing changed.
    void expect_choice_page(w_receive_data& w) {
        // Back on page 1 with cb_next enabled, the user can simply click again: the wizard need
        // not be reopened for a second try.
        EXPECT_EQ(w.iw_num, 1);
        EXPECT_TRUE(w.rb_1.visible());
        EXPECT_TRUE(w.rb_2.visible());
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_EQ(w.cb_next.text(), "下一步>>");
        EXPECT_FALSE(w.st_4.visible());
        EXPECT_FALSE(w.hpb_1.visible());
    }
};

// The whole good path with state 1 and user 0: the snapshot may be imported, and the users come
// from head office alone. The HQ-ONLY transfer is put into the snapshot to show that kc_import is
// taken from the store and not merged with head office's.
TEST_F(receive, a_picked_snapshot_becomes_the_store_database_with_the_store_rows_kept) {
    const std::string file =
        snapshot("KC20261217.cdb", 1, 0,
                 {"INSERT INTO kc_import (kind, dcdh, dcbh) VALUES ('OUT', '003', 'HQ-ONLY')"});
    ui.expect_file_dialog(file);
    const std::string result = run_wizard([&](w_receive_data& w) {
        EXPECT_EQ(w.title(), "导入总部数据");
        EXPECT_EQ(w.st_3.text(), hint);
        EXPECT_TRUE(w.rb_1.checked());
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_FALSE(w.hpb_1.visible());
        EXPECT_FALSE(w.st_4.visible());
        EXPECT_FALSE(w.rb_1.visible());
        ui.click(w.cb_next);
    });
    EXPECT_EQ(result, "finish");
    ASSERT_EQ(ui.file_dialogs().size(), 1u);
    EXPECT_EQ(ui.file_dialogs()[0].title, "选择文件");
    EXPECT_EQ(ui.file_dialogs()[0].default_extension, "DB");
    EXPECT_EQ(ui.file_dialogs()[0].filter, "数据库文件 (*.cdb),*.cdb,数据库文件 (*.db),*.db");

    // sqlca works on the new database: head office's data, the store's rows.
    ASSERT_TRUE(sqlca.connected());
    // Two marker rows tell the databases apart throughout these tests: 总部资料 stands in the
    // snapshot's settings and 本店资料 in the store's. Finding the first and missing the second means
    // that sys_option came from head office as a whole.
    EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
    EXPECT_TRUE(store_value("SELECT xm01 FROM sys_option WHERE name = '本店资料'").is_null());
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_company").long_or(0), 1);
    EXPECT_EQ(store_value("SELECT ckdm FROM sys_company").string_or(""), "001");
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_pos").long_or(0), 1);
    EXPECT_EQ(store_value("SELECT computer FROM sys_pos WHERE pos = '01'").string_or(""), "STORE-PC");
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_user WHERE username = 'storeonly'").long_or(-1), 0)
        << "user 0: head office's users only";
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_user WHERE username = 'admin'").long_or(0), 1);
    EXPECT_EQ(store_value("SELECT count(*) FROM kc_import WHERE dcbh = 'STORE-ONLY'").long_or(0), 1)
        << "a transfer imported before stays refused";
    EXPECT_EQ(store_value("SELECT count(*) FROM kc_import WHERE dcbh = 'HQ-ONLY'").long_or(-1), 0);
    // STORE-ONLY and one further row. As HQ-ONLY is absent, the total also catches rows carried
    // over twice.
    EXPECT_EQ(store_value("SELECT count(*) FROM kc_import").long_or(0), 2);
    EXPECT_EQ(success_log_lines(), 1);
    // A write and its commit, not just reads, show that sqlca is left on a database it can go on
    // working in.
    EXPECT_EQ(sqlca.execute("UPDATE sys_option SET xm02 = 'x' WHERE name = '总部资料'"), 0)
        << sqlca.sqlerrtext;
    EXPECT_EQ(sqlca.commit(), 0);

    // The received file, the work database and every half-made file are gone;
    // the old database stays as a backup, whole.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(path("indata.db")));
    EXPECT_FALSE(fs::exists(path("tavrel.db.new")));
    for (const char* j : {"-journal", "-wal"}) EXPECT_FALSE(fs::exists(path(std::string("tavrel.db") + j)));
    // The backup's name holds the time of the receive, which this test does not fix, so the file
    // is looked for by its ending. The 本店资料 row inside then proves that it is the replaced
    // database and not a copy of the new one.
    std::vector<std::string> backups;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().ends_with(".bak")) backups.push_back(e.path().string());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(value_in(backups[0], "SELECT xm01 FROM sys_option WHERE name = '本店资料'").string_or(""),
              "store");
}

// The snapshot's user value is the switch: 1 adds the store's users to whatever head office sent,
// while 0, 2 and NULL leave head office's users alone in the table.
TEST_F(receive, the_snapshot_decides_whether_the_store_keeps_its_users) {
    struct {
        const char* name;
        // An empty optional puts NULL into the snapshot, which is a case of its own beside 0.
        std::optional<long> user;
        std::vector<std::string> statements;
        bool store_users_kept;
    } cases[] = {
        {"user 1, head office sends no users", 1L, {"DELETE FROM sys_user"}, true},
        {"user 1, head office's users beside",
         1L,
         {"DELETE FROM sys_user WHERE ckdm <> '000'", "UPDATE sys_user SET username = 'hq_' || username"},
         true},
        {"user NULL counts as 0", std::nullopt, {}, false},
        {"user 2 counts as not 1", 2L, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.expect_file_dialog(snapshot("KC.db", 1, c.user, c.statements));
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
        });
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_user WHERE username = 'storeonly'").long_or(-1),
                  c.store_users_kept ? 1 : 0);
        // The three names can only be the store's here: the first case deletes all of head
        // office's users, and the second renames those that remain, so that admin becomes hq_admin
        // and cannot collide with the store's admin.
        if (c.store_users_kept) {
            EXPECT_EQ(
                store_value("SELECT count(*) FROM sys_user WHERE username IN ('admin', 'zhangsan', 'wangwu')")
                    .long_or(0),
                3);
        }
        // The receive has just replaced the store's database, and with user 0 the storeonly row
        // went with it, so the next case needs a fresh store.
        remake_store();
    }
}

// With user 1 and head office's users left as they are, both sides hold the same user names, and
// adding the store's users to the new database fails. This failure comes after the work has begun,
// so the wizard ends on its last page with 完成 instead of going back to the choice page as the
// early refusals do.
TEST_F(receive, a_store_user_that_head_office_also_has_fails_the_users_and_changes_nothing) {
    const std::string file = snapshot("KC20261217.cdb", 1, 1);
    // Read before the wizard runs, to compare byte for byte afterwards: the store's rows may go
    // into the work copy but not into the received file.
    const auto bytes = rt::read_file(file);
    ui.expect_file_dialog(file);
    ui.expect_message("4数据更新失败!!!");
    const std::string result = run_wizard([&](w_receive_data& w) {
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "抱歉，数据导入失败!!!") << "no longer reads as under way";
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
        EXPECT_FALSE(w.hpb_1.visible());
        ui.click(w.cb_next);
    });
    EXPECT_EQ(result, "finish");
    expect_old_database_in_use();
    EXPECT_EQ(success_log_lines(), 0);
    // The received file as it came; the work database is erased.
    EXPECT_EQ(rt::read_file(file), bytes);
    EXPECT_FALSE(fs::exists(path("indata.db")));
}

// Each case must be turned down with its own message and leave the wizard on the choice page. The
// store is not remade between cases, because a refusal changes nothing and the next case starts
// from the same database.
TEST_F(receive, refusals_before_anything_changes) {
    struct {
        const char* name;
        // A function rather than a ready path, so that each file is made, damaged or signed just
        // before its own round.
        std::function<std::string()> file;  // "" cancels the dialog
        const char* message;
        bool starting;  // the message goes on with the reason
    } cases[] = {
        {"dialog cancelled", [] { return std::string(); }, "请选择要导入的文件!!!", false},
        {"state 0", [&] { return snapshot("A.cdb", 0L); }, "对不起，此文件已经导入，不能再导入!!!", false},
        {"state NULL", [&] { return snapshot("B.db", std::nullopt); },
         "对不起，此文件已经导入，不能再导入!!!", false},
        {"no state row", [&] { return snapshot("C.cdb", 1L, 0L, {"DELETE FROM state"}); },
         "对不起，此文件已经导入，不能再导入!!!", false},
        {"a transfer file, no snapshot",
         [&] {
             fs::copy_file(bin + "/out.db", received + "/OUT001.db", fs::copy_options::overwrite_existing);
             // Signed with head office's key and as a snapshot, so the signature holds and it is
             // the file's contents that get it refused.
             test_keys::sign(received + "/OUT001.db", head_office_keys(), services::signed_kind::snapshot);
             return received + "/OUT001.db";
         },
         "文件复制失败，请重新导入!!!\n", true},
        // Only head office's key, which the store took at its set-up, signs
        // the snapshot it lets replace its database.
        {"unsigned",
         [&] {
             const std::string f = snapshot("U.cdb");
             // snapshot leaves a signature file beside the database; without it nothing tells who
             // sent the file.
             fs::remove(f + ".sig");
             return f;
         },
         "文件U.cdb不能确认是谁发出的：没有签名文件U.cdb.sig。", false},
        {"signed by another key",
         [&] {
             const std::string f = snapshot("K.cdb");
             // A signature is present and fits the file, but it was made with a key from another
             // folder. The message goes on after the bracket with details that vary, hence only
             // its start is compared.
             test_keys::sign(f, folder + "/other-keys", services::signed_kind::snapshot);
             return f;
         },
         "文件K.cdb的签名不是总部的签名密钥(", true},
        {"no start-up tables", [&] { return snapshot("D.cdb", 1L, 0L, {"DROP TABLE sys_menu"}); },
         "文件复制失败，请重新导入!!!\n", true},
        {"a trigger",
         [&] {
             return snapshot("H.cdb", 1L, 0L,
                             {"CREATE TRIGGER t AFTER INSERT ON sys_pos BEGIN SELECT 1; END"});
         },
         "文件复制失败，请重新导入!!!\n文件格式不对，文件中有触发器t!", false},
        {"a damaged file",
         [&] {
             const std::string f = snapshot("E.cdb");
             fs::resize_file(f, fs::file_size(f) / 2);
             // Cutting the file in half would also break its signature, and the refusal would then
             // come from that check. Signing the shortened file again lets it through to the check
             // of the database itself.
             test_keys::sign(f, head_office_keys(),
                             services::signed_kind::snapshot);  // damaged before it left
             return f;
         },
         "文件复制失败，请重新导入!!!\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.file();
        ui.expect_file_dialog(file);
        // The message is queued before the wizard opens. Without starting() the whole text has to
        // match; with it the text only has to begin this way.
        auto& box = ui.expect_message(c.message);
        if (c.starting) box.starting();
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            expect_choice_page(w);
        });
        expect_old_database_in_use();
        EXPECT_EQ(success_log_lines(), 0);
        EXPECT_FALSE(fs::exists(path("indata.db"))) << "nothing of a refused file stays";
        // The cancelled dialog gives an empty path, so there is no file to look for.
        if (!file.empty()) {
            EXPECT_TRUE(fs::exists(file)) << "the received file stays";
        }
    }
}

// The rows of the store's own devices describe its computers, not head
// office's: they stay as the store set them, and head office's never arrive.
TEST_F(receive, the_store_devices_stay_as_the_store_set_them) {
    // Head office's rows name another printer and COM3, where the store has /dev/usb/lp0 and COM1,
    // so a row taken from the wrong side shows in the compared text. The card reader is updated
    // and not inserted because its row already exists on both sides.
    const std::vector<std::string> head_office = {
        "INSERT INTO sys_option (name, xm01, xm02) VALUES ('直接打印', '0', 'HQ-OFFICE-PRINTER')",
        "UPDATE sys_option SET xm01 = '1', xm02 = 'COM3' WHERE name = '启用HCE磁卡读写设备'"};
    struct {
        const char* name;
        std::vector<std::string> store;
        const char* printer;  // the new database's slip printer row, "" for none
    } cases[] = {
        {"both devices set",
         {"INSERT INTO sys_option (name, xm01, xm02, xm10) VALUES ('直接打印', '1', '/dev/usb/lp0', 'x')"},
         "1|/dev/usb/lp0|x"},
        {"no slip printer at the store", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_does({"UPDATE sys_option SET xm01 = '1', xm02 = 'COM1' WHERE name = '启用HCE磁卡读写设备'"});
        store_does(c.store);
        ui.expect_file_dialog(snapshot("KC.cdb", 1, 0, head_office));
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
        });
        EXPECT_EQ(
            store_value("SELECT xm01 || '|' || xm02 || '|' || xm10 FROM sys_option WHERE name = '直接打印'")
                .string_or(""),
            c.printer);
        EXPECT_EQ(store_value("SELECT xm01 || '|' || xm02 FROM sys_option WHERE name = '启用HCE磁卡读写设备'")
                      .string_or(""),
                  "1|COM1");
        EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
        EXPECT_TRUE(store_value("SELECT xm01 FROM sys_option WHERE name = '本店资料'").is_null());
        remake_store();
    }
}

// A head office that sends no menu or no settings down leaves the store its
// own: without them the store could not work on.
TEST_F(receive, a_snapshot_without_menu_or_settings_leaves_the_store_its_own) {
    struct {
        const char* name;
        std::vector<std::string> head_office;
        bool store_menu, store_settings;
    } cases[] = {
        {"no menu", {"DELETE FROM sys_menu"}, true, false},
        {"no settings", {"DELETE FROM sys_option"}, false, true},
        {"neither", {"DELETE FROM sys_menu", "DELETE FROM sys_option"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the store adds its own item. A kept menu therefore has menu + 1 rows,
        // while head office's has exactly menu, since both sides start with equally many items.
        const long menu = store_value("SELECT count(*) FROM sys_menu").long_or(0);
        store_does(
            {"INSERT INTO sys_menu (bh, groupname, itemname, show) VALUES (9999, '系统维护', '本店菜单', "
             "'T')"});
        ui.expect_file_dialog(snapshot("KC.db", 1, 0, c.head_office));
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
        });
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_menu WHERE itemname = '本店菜单'").long_or(-1),
                  c.store_menu ? 1 : 0);
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_menu").long_or(-1), c.store_menu ? menu + 1 : menu);
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_option WHERE name = '本店资料'").long_or(-1),
                  c.store_settings ? 1 : 0);
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_option WHERE name = '总部资料'").long_or(-1),
                  c.store_settings ? 0 : 1);
        EXPECT_EQ(store_value("SELECT ckdm FROM sys_company").string_or(""), "001");
        remake_store();
    }
}

// Every receive keeps the database it replaced; only the last few stay.
TEST_F(receive, the_last_three_backups_stay) {
    // The first file counts as a backup and is old enough to go. The other two end in .bak as
    // well, but one has another name and the other has no time in it, so the clearing must pass
    // them by.
    write("tavrel.db.20200101000000.bak", "an old backup");
    write("notes.20200101000000.bak", "not the store's");
    write("tavrel.db.copy.bak", "not a receive's");
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        // The backup is named after this clock: round 4 at 10:00:04 gives
        // tavrel.db.20261217100004.bak. Without fixed times, quick rounds could fall within the
        // same second.
        rt::clock_override at(rt::datetime{{2026, 12, 17}, {10, 0, round}});
        store_does({"UPDATE sys_option SET xm01 = '" + std::to_string(round) + "' WHERE name = '本店资料'"});
        // The snapshot brings its own 本店资料 row because the store's settings are replaced in every
        // round; without it the UPDATE of the next round would find no row to number.
        ui.expect_file_dialog(snapshot(
            "KC.db", 1, 0,
            {"INSERT INTO sys_option (name, xm01) VALUES ('本店资料', '" + std::to_string(round) + "')"}));
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
        });
    }
    // The backups of 2020 and of round 1 are gone, and rounds 2 to 4 remain beside the two files
    // that are no backups of a receive.
    EXPECT_EQ(rt::list_files(folder, "*.bak"),
              (std::vector<std::string>{"notes.20200101000000.bak", "tavrel.db.20261217100002.bak",
                                        "tavrel.db.20261217100003.bak", "tavrel.db.20261217100004.bak",
                                        "tavrel.db.copy.bak"}));
    // Each the database the receive of its time replaced.
    EXPECT_EQ(
        value_in(path("tavrel.db.20261217100004.bak"), "SELECT xm01 FROM sys_option WHERE name = '本店资料'")
            .string_or(""),
        "4");
    EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '本店资料'").string_or(""), "4");
}

// The receive replaces a file on this computer, so a connection to a database server or through
// another interface is refused by its settings, before the user is asked for a file.
TEST_F(receive, only_a_standalone_database_of_this_computer_is_replaced) {
    const std::string file = snapshot("KC.cdb");
    struct {
        const char* name;
        const char* dbms;
        std::string dbparm;
        const char* message;
    } cases[] = {
        {"network mode", "ODBC", "ConnectString='DSN=tavrel;UID=dba;PWD=sql;LINKS=tcpip(host=127.0.0.1)'",
         "网络方式的数据库在数据库服务器上，本机不能用总部数据替换它，不能导入总部数据!!!"},
        {"native interface", "SQLITE", "",
         "数据库接口SQLITE不是单机方式(ODBC)的本机数据库，总部数据只能替换单机方式的数据库，不能导入总部数据!"
         "!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are changed on a closed sqlca; connect_store below puts the store's own
        // connection back, which the check of the old database needs.
        sqlca.disconnect();
        sqlca.dbms = c.dbms;
        sqlca.dbparm = c.dbparm;
        sqlca.database = path("tavrel.db");
        ui.expect_message(c.message);
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            expect_choice_page(w);
        });
        EXPECT_TRUE(ui.file_dialogs().empty()) << "refused before the file is taken";
        connect_store();
        expect_old_database_in_use();
        EXPECT_TRUE(fs::exists(file));
    }
}

// The point-of-sale program on the same folder would go on writing into the
// old file: the receive waits until nobody else has the database open.
TEST_F(receive, another_program_on_the_database_is_refused_and_a_retry_then_works) {
    const std::string file = snapshot("KC.cdb");
    rt::db::transaction pos;
    pos.dbms = "ODBC";
    pos.dbparm = "ConnectString='DSN=tavrel'";
    ASSERT_EQ(pos.connect(), 0);
    // Two files are queued, one for the refused try and one for the retry, because each click on
    // cb_next asks for the file again.
    ui.expect_file_dialog(file);
    ui.expect_message("数据库正在被其他程序(收银程序或其他电脑)使用，请先关闭它们再导入总部数据!!!\n")
        .starting();
    ui.expect_file_dialog(file);
    run_wizard([&](w_receive_data& w) {
        ui.click(w.cb_next);
        expect_choice_page(w);
        expect_old_database_in_use();
        EXPECT_TRUE(fs::exists(file));
        // The other program has to let go of the database before the second click, or the retry
        // would meet the same refusal.
        pos.disconnect();
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
    });
    EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
    // The new database is open to everyone again.
    EXPECT_EQ(pos.connect(), 0) << pos.sqlerrtext;
}

TEST_F(receive, a_store_side_read_that_fails_stops_before_the_snapshot_is_touched) {
    const std::string file = snapshot("KC.cdb");
    const auto bytes = rt::read_file(file);
    // With the table renamed away, reading the store's terminals fails, and the message that
    // starts with 3 names that step.
    ASSERT_EQ(other().execute("ALTER TABLE sys_pos RENAME TO sys_pos_away"), 0);
    ui.expect_file_dialog(file);
    ui.expect_message("3数据更新失败!!!\n").starting();
    run_wizard([&](w_receive_data& w) {
        ui.click(w.cb_next);
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
    });
    // The table gets its name back first, so that the checks below meet the store's database as it
    // was before the test.
    ASSERT_EQ(other().execute("ALTER TABLE sys_pos_away RENAME TO sys_pos"), 0);
    expect_old_database_in_use();
    EXPECT_EQ(rt::read_file(file), bytes);
    EXPECT_FALSE(fs::exists(path("indata.db")));
}

// The ending decides whether a file is expanded first, and capitals must count the same as small
// letters. The second round runs on the database that the first one put in place, so it is also a
// repeated receive at the same store.
TEST_F(receive, a_picked_plain_file_is_erased_and_a_capital_cdb_is_expanded) {
    for (const char* name : {"KC20261217.db", "KC20261218.CDB"}) {
        SCOPED_TRACE(name);
        const std::string file = snapshot(name);
        ui.expect_file_dialog(file);
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
        });
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
    }
}

}  // namespace
