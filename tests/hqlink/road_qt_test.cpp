// Head office's send-down on the Qt front end (QT_QPA_PLATFORM=offscreen):
// the administrator opens "FTP设置" from the menu, types server 1 as the test
// FTP server, tests it and saves; then "下发数据": the FTP delivery, a tick
// put in the tree with the mouse, and the build into the spool, whose file
// and marker land in Upload. Screenshots of the FTP settings, the tree page
// and the finished page are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/hqlink/dnload/w_dnload_data.hpp"
#include "modules/hqlink/ftp/w_ftp_setup.hpp"
#include "runtime/core/clock.hpp"
#include "services/uo_function.hpp"
#include "tests/support/ftp_server.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace fs = std::filesystem;

class hqlink_road_qt : public qt_site::test {
  protected:
    // The next message box: its text, and it is answered with OK.
    void answer_box(QString& said) {
        qt_site::when(qt_site::box_shown, [&said] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            said = box->text();
            box->accept();
        });
    }
    void type_into(const rt::ui::object& field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(w(field));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(hqlink_road_qt, head_office_sets_its_ftp_server_and_spools_the_snapshot) {
    install_tools();
    fs::create_symlink(std::string(TAVREL_PROGRAM_DIR) + "/spoolsend", folder + "/spoolsend");
    fs::copy_file(std::string(TAVREL_PROGRAM_DIR) + "/empty.db", folder + "/empty.db");
    fs::create_directories(folder + "/ftp");
    test_ftp::server server(folder + "/ftp", "hq", "pa ss");
    ASSERT_GT(server.port(), 0);
    tavrel app;
    auto* main = log_in(app, "admin");
    ASSERT_NE(main, nullptr);

    QString tested;
    bool saved = false;
    qt_site::when([&] { return shown<w_ftp_setup>() != nullptr; },
                  [&] {
                      auto* f = shown<w_ftp_setup>();
                      EXPECT_TRUE(f->cb_save.visible());
                      type_into(f->sle_1, "127.0.0.1");
                      type_into(f->sle_2, "hq");
                      type_into(f->sle_3, "pa ss");
                      type_into(f->sle_4, QString::number(server.port()));
                      EXPECT_EQ(qobject_cast<QLineEdit*>(w(f->sle_3))->echoMode(), QLineEdit::Password);
                      answer_box(tested);
                      click(f->cb_1);
                      QTest::qWait(50);
                      qt_site::save_screenshot(w(*f), "hqlink", "ftp_setup.png");
                      click(f->cb_save);
                      saved = true;
                  });
    open_menu_item(*main, "FTP设置");
    EXPECT_EQ(tested, "连接成功!!!");
    EXPECT_TRUE(saved);
    EXPECT_EQ(rt::ui::find_window<w_ftp_setup>(), nullptr);
    EXPECT_EQ(first_value("SELECT xm01 || '|' || xm02 || '|' || xm04 FROM sys_option WHERE name = 'FTP1'"),
              rt::value("127.0.0.1|hq|" + std::to_string(server.port())));
    EXPECT_NE(first_value("SELECT xm03 FROM sys_option WHERE name = 'FTP1'"), rt::value("pa ss"));

    bool finished = false;
    qt_site::when(
        [&] { return shown<w_dnload_data>() != nullptr; },
        [&] {
            auto* d = shown<w_dnload_data>();
            QTest::mouseClick(w(d->rb_2), Qt::LeftButton);
            EXPECT_TRUE(d->rb_2.checked());
            click(d->cb_next);
            auto* tree = qobject_cast<QTreeWidget*>(w(d->tv_1));
            ASSERT_NE(tree, nullptr);
            // The group of the lending documents opened, their item ticked on its box.
            // Items are made anew whenever the tree changes: each step finds its item again.
            auto find = [tree](const char* label) {
                const auto all =
                    tree->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive);
                return all.size() == 1 ? all.front() : nullptr;
            };
            ASSERT_NE(find("借用单据"), nullptr);
            QTreeWidgetItem* group = find("借用单据")->parent();
            if (!group->isExpanded()) {
                tree->scrollToItem(group);
                const QRect g = tree->visualItemRect(group);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  QPoint(g.left() + 40, g.center().y()));
            }
            ASSERT_TRUE(find("借用单据")->parent()->isExpanded());
            tree->scrollToItem(find("借用单据"));
            QTreeWidgetItem* item = find("借用单据");
            const QRect r = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
            QTest::qWait(50);
            EXPECT_EQ(find("借用单据")->checkState(0), Qt::Checked);
            qt_site::save_screenshot(w(*d), "hqlink", "dnload_tree.png");
            click(d->cb_next);
            // spoolsend beside the program sent it at once.
            EXPECT_EQ(d->st_3.text(), "恭喜，数据已经成功下发到指定的FTP服务器。");
            EXPECT_EQ(d->cb_next.text(), "完成(&F)");
            QTest::qWait(50);
            qt_site::save_screenshot(w(*d), "hqlink", "dnload_done.png");
            click(d->cb_next);
            finished = true;
        });
    open_menu_item(*main, "下发数据");
    EXPECT_TRUE(finished);
    EXPECT_EQ(rt::ui::find_window<w_dnload_data>(), nullptr);
    const std::string name = "KC" + rt::today().yyyymmdd();
    EXPECT_EQ(rt::read_file(folder + "/ftp/" + name + ".cdb"),
              rt::read_file(folder + "/Upload/" + name + ".cdb"));
    EXPECT_FALSE(fs::exists(folder + "/Upload/" + name + ".ini"));
    EXPECT_EQ(first_value("SELECT sfxz FROM sys_menu WHERE itemname = '借用单据'"), rt::value(1L));
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM sys_log WHERE mkmc = '通讯管理'"), rt::value(2L));
}

}  // namespace
