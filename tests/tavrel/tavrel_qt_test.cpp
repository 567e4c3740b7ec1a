// The back office on the Qt front end (QT_QPA_PLATFORM=offscreen): started
// against the demo database, signed in through the real login dialog, and a
// screenshot of the main window left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>
#include <set>

#include "modules/base/w_login.hpp"
#include "modules/base/w_tavro_main.hpp"
#include "programs/tavrel/tavrel.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/window_titles.hpp"
#include "tests/base/site_fixture.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

std::filesystem::path output_dir() {
    auto dir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "tavrel";
    std::filesystem::create_directories(dir);
    return dir;
}

class tavrel_qt : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tavrel_qt_tests";
        static char* argv[] = {name, nullptr};
        driver = std::make_unique<rt::qt::qt_driver>(argc, argv);
        // This test's main window is not a running back office for anyone else.
        ui::publish_window_titles(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-qt-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        reset_globals();
        tavrel_register_classes();
    }
    void TearDown() override {
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        QCoreApplication::processEvents();
        reset_globals();
        driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::unique_ptr<rt::qt::qt_driver> driver;
    std::string folder;
};

TEST_F(tavrel_qt, starts_signs_in_and_shows_the_main_window) {
    {
        std::string error;
        ASSERT_TRUE(rt::db::transaction::create_sqlite_database(folder + "/tavrel.db", error)) << error;
        rt::db::transaction tx;
        tx.dbms = "SQLITE";
        tx.database = folder + "/tavrel.db";
        ASSERT_EQ(tx.connect(), 0);
        schema::demo_settings s;
        s.password_hash = [] { return base::hash_password("Demo-2024", 1000); };
        ASSERT_EQ(schema::make_demo(tx, s), 0) << tx.sqlerrtext;
    }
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
        QTest::keyClicks(pw, "Demo-2024");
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

    QPixmap shot = wid->grab();
    auto file = output_dir() / "w_tavro_main.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG"));
    EXPECT_GT(std::filesystem::file_size(file), 2000u);
    QImage img = shot.toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
    app.close();
}

}  // namespace
