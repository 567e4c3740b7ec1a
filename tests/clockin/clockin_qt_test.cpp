// The time clock on the Qt front end (QT_QPA_PLATFORM=offscreen): started
// against the demo database, a shift picked from the chooser's drop-down, a
// staff member clocked in by typing the number, and a screenshot of the
// window left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "programs/clockin/clockin.hpp"
#include "programs/clockin/w_clockin.hpp"
#include "runtime/core/clock.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class clockin_qt : public qt_site::test {
  protected:
    void SetUp() override {
        qt_site::test::SetUp();
        clockin_register_classes();
        rt::set_clock(*rt::datetime::parse("2026-03-02 08:52:10"));
    }
    void TearDown() override {
        qt_site::test::TearDown();
        rt::reset_clock();
    }

    // Waits, with a deadline, until `ready` holds.
    static bool wait_for(const std::function<bool()>& ready) {
        QElapsedTimer clock;
        clock.start();
        while (!ready() && clock.elapsed() < 30000) QTest::qWait(20);
        return ready();
    }
};

TEST_F(clockin_qt, starts_and_clocks_a_staff_member_in) {
    clockin app;
    app.settings_folder = folder;
    app.wave_folder = folder;
    app.create();
    ASSERT_TRUE(app.open());
    auto* win = ui::find_window<w_clockin>();
    ASSERT_NE(win, nullptr);
    QWidget* wid = w(*win);
    ASSERT_NE(wid, nullptr);
    EXPECT_FALSE(wid->isVisible());  // until the clock's first tick
    ASSERT_TRUE(wait_for([&] { return wid->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wid));
    EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("上下班刷卡[按ESC关闭]"));

    // A click into the swipe field before a shift is chosen: one box, then
    // back to the chooser. F11 and F10 choose the kind where the focus is.
    auto* field = qobject_cast<QLineEdit*>(w(win->sle_1));
    ASSERT_NE(field, nullptr);
    int boxes = 0;
    QString said;
    auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ++boxes;
        said = box->text();
        box->accept();
    };
    qt_site::when(qt_site::box_shown, answer);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return boxes == 1 && win->dw_3.has_focus(); }));
    QTest::qWait(200);
    // The window system gives the window back its activation after the box.
    wid->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(wid));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(said, QString::fromUtf8("班次输入错误，请重新输入!!!"));
    auto* chooser = w(win->dw_3)->findChild<QComboBox*>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), chooser);
    QTest::keyClick(chooser, Qt::Key_F11);
    EXPECT_TRUE(win->rb_6.checked());
    QTest::keyClick(chooser, Qt::Key_F10);
    EXPECT_TRUE(win->rb_5.checked());
    EXPECT_TRUE(win->dw_3.has_focus());

    // A shift typed into the chooser, its narrowed list showing, and taken
    // by Tab: the swipe field is next.
    commit_text(QApplication::focusWidget(), "晚班");
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(keyboard(), Qt::Key_Tab);
    wid->activateWindow();  // the test platform leaves no window active once a list closed
    ASSERT_TRUE(wait_for([&] { return win->sle_1.has_focus(); }));
    EXPECT_EQ(win->dw_3.get_item(1, "bcname"), rt::value("晚班"));
    EXPECT_EQ(win->st_time.text(), "14:30 至 21:30");

    // Another shift, picked with the mouse from the chooser's drop-down (its
    // arrow: the chooser takes typing too), which offers every shift again.
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(chooser->width() - 6, chooser->height() / 2));
    QAbstractItemView* list = chooser->view();
    ASSERT_TRUE(wait_for([&] { return list->isVisible(); }));
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                       QString::fromUtf8("全天班"), 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(chooser->count(), 4);  // this store's shifts only
    // The drop-down takes no click until a double-click's time after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseMove(list->viewport(), list->visualRect(found[0]).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found[0]).center());
    ASSERT_TRUE(wait_for([&] { return win->sle_1.has_focus(); }));
    EXPECT_EQ(win->st_time.text(), "09:00 至 18:00");

    // The staff number typed into the swipe field is taken as it completes.
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "001");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(win->st_status.text(), "张三 您的上班时间是:08:52:10");
    EXPECT_EQ(first_value("SELECT name FROM yg_kqgl WHERE bh = '000001012603020001'"), rt::value("张三"));
    QTableView* table = grid(win->dw_1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(w(win->st_status))->text(),
              QString::fromUtf8("张三 您的上班时间是:08:52:10"));
    QTest::qWait(50);
    qt_site::save_screenshot(wid, "clockin", "w_clockin.png");

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(ui::find_window("w_clockin"), nullptr);
    app.close();
}

}  // namespace
