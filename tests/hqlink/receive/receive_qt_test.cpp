// The receive on the Qt front end (QT_QPA_PLATFORM=offscreen), as a store
// user works it: the program started and signed in, "导入总部数据" from the
// menu, Next, the snapshot picked in the file dialog, Enter on the finished
// page, and the program working on in the new database. Screenshots of the
// choice page and the finished page are left in the build folder
// (tests/hqlink/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/hqlink/receive/w_receive_data.hpp"
#include "runtime/core/process.hpp"
#include "tests/hqlink/receive/receive_fixture.hpp"
#include "tests/support/qt_site.hpp"

namespace {

class receive_qt : public qt_site::test {};

TEST_F(receive_qt, the_menu_receives_a_picked_snapshot_and_the_program_works_on) {
    install_tools();
    const std::string dir = folder + "/总部 数据";
    std::filesystem::create_directories(dir);
    const std::string db = dir + "/KC20261217.db";
    std::filesystem::copy_file(receive_test::head_office_database(), db);
    {
        auto t = receive_test::open_file(db);
        ASSERT_EQ(t->execute("CREATE TABLE state (state INTEGER, \"user\" INTEGER)"), 0);
        ASSERT_EQ(t->execute("INSERT INTO state VALUES (1, 0)"), 0);
    }
    ASSERT_EQ(rt::run_process(receive_test::bin + "/dbshrink", {"-q", "-y", db}).exit_code, 0);
    std::filesystem::remove(db);
    const std::string file = dir + "/KC20261217.cdb";
    // Signed by head office, whose public key the store took at its set-up.
    test_keys::sign(file, folder + "/hq-keys", services::signed_kind::snapshot);
    test_keys::give_head_office_key(folder + "/hq-keys", folder);

    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    auto wizard = [] { return rt::ui::find_window<w_receive_data>(); };
    bool picked = false;
    QTimer timer;
    std::vector<std::function<void()>> steps = {
        [&] {
            w_receive_data* win = wizard();
            QWidget* wid = w(*win);
            EXPECT_TRUE(wid->isModal());
            EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("导入总部数据"));
            qt_site::save_screenshot(wid, "hqlink", "w_receive_data_choice.png");
            // The keys start on the chosen way and the arrows choose, as in
            // the other wizards (not Down to 取消, and Enter closing it).
            EXPECT_TRUE(qt_site::keyboard_on(w(win->rb_1)));
            QTest::keyClick(keyboard(), Qt::Key_Down);
            EXPECT_TRUE(win->rb_2.checked());
            QTest::keyClick(keyboard(), Qt::Key_Up);
            EXPECT_TRUE(win->rb_1.checked());
            EXPECT_EQ(wizard(), win);
            // The file dialog opens inside the click, with its own event loop.
            qt_site::answer_file_dialog(file, [&](QFileDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择文件"));
                picked = true;
            });
            click(win->cb_next);
        },
        [&] {
            w_receive_data* win = wizard();
            QWidget* wid = w(*win);
            EXPECT_EQ(win->st_3.text(), "恭喜：数据已经成功导入。");
            QTest::qWait(50);
            qt_site::save_screenshot(wid, "hqlink", "w_receive_data_finished.png");
            wid->activateWindow();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : wid, Qt::Key_Return);
        },
    };
    std::size_t shown = 0;
    play(
        timer,
        [&] {
            w_receive_data* win = wizard();
            if (!win || !w(*win) || !w(*win)->isVisible()) return false;
            const bool ready = shown == 0 || win->cb_next.text() == "完成(&F)";
            if (ready) ++shown;
            return ready;
        },
        steps);
    open_menu_item(*main, "导入总部数据");
    timer.stop();
    EXPECT_EQ(shown, 2u);
    EXPECT_TRUE(picked);
    EXPECT_EQ(wizard(), nullptr) << "Enter on the finished page closes the wizard";

    // The program works on in the new database, with the store's own row.
    ASSERT_TRUE(sqlca.connected());
    std::vector<rt::value> row;
    ASSERT_EQ(sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = '总部资料'", {}, row), 0);
    EXPECT_EQ(row[0].string_or(""), "hq");
    ASSERT_EQ(sqlca.select_into("SELECT ckdm FROM sys_company", {}, row), 0);
    EXPECT_EQ(row[0].string_or(""), "001");
    EXPECT_NE(open_menu_item(*main, "商品调入"), nullptr);
    // The page's grids lay themselves out before the program closes.
    QTest::qWait(200);
    EXPECT_FALSE(std::filesystem::exists(file));
    app.close();
}

}  // namespace
