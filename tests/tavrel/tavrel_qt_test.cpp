// The back office on the Qt front end (QT_QPA_PLATFORM=offscreen): started
// against the demo database, signed in through the real login dialog, and a
// screenshot of the main window left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/w_login.hpp"
#include "modules/base/w_tavro_main.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class tavrel_qt : public qt_site::test {};

TEST_F(tavrel_qt, starts_signs_in_and_shows_the_main_window) {
    // The user signs in through the dialog's own widgets once it is up.
    bool signed_in = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* login = ui::find_window<w_login>();
        if (!login || signed_in) return;
        QWidget* dialog = driver->widget(*login);
        if (!dialog || !dialog->isVisible()) return;
        signed_in = true;
        EXPECT_TRUE(dialog->isModal());
        auto* name = qobject_cast<QLineEdit*>(driver->widget(login->sle_username));
        auto* pw = qobject_cast<QLineEdit*>(driver->widget(login->sle_password));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(pw, nullptr);
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, "zhangsan");
        QTest::mouseClick(pw, Qt::LeftButton);
        QTest::keyClicks(pw, qt_site::password);
        QTest::mouseClick(driver->widget(login->cb_ok), Qt::LeftButton);
    });
    poll.start(20);

    tavrel app;
    app.program_folder = folder;
    app.create();
    ASSERT_TRUE(app.open());
    poll.stop();
    EXPECT_TRUE(signed_in);
    auto* main = ui::find_window<w_tavro_main>();
    ASSERT_NE(main, nullptr);
    QWidget* wid = driver->widget(*main);
    ASSERT_NE(wid, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wid));
    EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("服装分销管理系统 Ver 9.0"));
    EXPECT_EQ(gs_truename, "张三");
    QTest::qWait(50);

    qt_site::save_screenshot(wid, "tavrel", "w_tavro_main.png");
    app.close();
}

}  // namespace
