// The store upload on the Qt front end (QT_QPA_PLATFORM=offscreen): the store
// manager opens "上传数据" from the menu, picks the FTP delivery with the
// mouse, types a bad date and is sent back to the field, picks the day from
// the calendar, answers the no-sales question and finds the upload and its
// marker in Upload. Screenshots of the date page and the finished page are
// left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/hqlink/upload/w_upload_data.hpp"
#include "runtime/core/clock.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace fs = std::filesystem;

class upload_qt : public qt_site::test {
  protected:
    // The next message box: its text, and the button of `role` pressed.
    static void answer(QString& said, QMessageBox::ButtonRole role) {
        qt_site::when(qt_site::box_shown, [&said, role] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            said = box->text();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == role) {
                    b->click();
                    return;
                }
            box->accept();
        });
    }
};

TEST_F(upload_qt, the_store_manager_uploads_a_day_into_the_spool) {
    install_tools();
    fs::copy_file(std::string(TAVREL_PROGRAM_DIR) + "/sale.db", folder + "/sale.db");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    const std::string quiet_day = rt::today().add_days(-2).yyyymmdd();
    QString bad_date, no_sales;
    bool finished = false;
    qt_site::when([&] { return shown<w_upload_data>() != nullptr; },
                  [&] {
                      auto* u = shown<w_upload_data>();
                      EXPECT_EQ(w(*u)->windowTitle(), "上传001店数据");
                      QTest::mouseClick(w(u->rb_2), Qt::LeftButton);
                      EXPECT_TRUE(u->rb_2.checked());
                      click(u->cb_next);
                      auto* start = qobject_cast<QLineEdit*>(w(u->sle_1));
                      ASSERT_NE(start, nullptr);
                      EXPECT_EQ(start->text().toStdString(), rt::today().yyyymmdd());
                      // A day that does not exist: the message, and the start field again.
                      QTest::mouseClick(start, Qt::LeftButton);
                      start->selectAll();
                      QTest::keyClicks(start, "20240230");
                      answer(bad_date, QMessageBox::AcceptRole);
                      click(u->cb_next);
                      QTest::qWait(50);
                      EXPECT_EQ(u->iw_num, 2);
                      EXPECT_TRUE(u->sle_1.has_focus());
                      // The end date from the calendar: the day before yesterday, a day
                      // without sales (the demo sold yesterday).
                      click(u->pb_2);
                      EXPECT_TRUE(u->ole_1.visible());
                      u->ole_1.user_click_date(rt::today().add_days(-2));
                      EXPECT_EQ(u->sle_2.text(), quiet_day);
                      QTest::mouseClick(start, Qt::LeftButton);
                      start->selectAll();
                      QTest::keyClicks(start, QString::fromStdString(quiet_day));
                      QTest::keyClick(start, Qt::Key_Tab);
                      QTest::qWait(50);
                      qt_site::save_screenshot(w(*u), "hqlink", "upload_dates.png");
                      answer(no_sales, QMessageBox::YesRole);
                      click(u->cb_next);
                      EXPECT_EQ(u->st_3.text(), "数据文件已经生成，现在不能上传到FTP服务器，文件在" + folder +
                                                    "/Upload中等待上传。");
                      EXPECT_EQ(u->cb_next.text(), "完成(&F)");
                      QTest::qWait(50);
                      qt_site::save_screenshot(w(*u), "hqlink", "upload_done.png");
                      click(u->cb_next);
                      finished = true;
                  });
    open_menu_item(*main, "上传数据");
    EXPECT_TRUE(finished);
    EXPECT_EQ(bad_date, "日期格式不对，请重新输入(格式:YYYYMMDD)!!!");
    EXPECT_EQ(no_sales, "没有销售记录，是否继续上传数据???");
    EXPECT_EQ(rt::ui::find_window<w_upload_data>(), nullptr);
    const std::string name = "001_SALE" + rt::today().yyyymmdd();
    EXPECT_TRUE(fs::exists(folder + "/Upload/" + name + ".cdb"));
    EXPECT_TRUE(fs::exists(folder + "/Upload/" + name + ".cdb.sig"));
    EXPECT_EQ(rt::read_file(folder + "/Upload/" + name + ".ini").value_or(""),
              name + ".cdb.sig\n" + name + ".cdb\n");
    EXPECT_FALSE(fs::exists(folder + "/indata.db"));
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM sys_log WHERE nr = '成功上传001销售数据!!!'"),
              rt::value(58L));
}

}  // namespace
