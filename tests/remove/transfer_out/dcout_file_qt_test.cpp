// The transfer-out window writing its goods transfer file on the Qt front end
// (QT_QPA_PLATFORM=offscreen): a stored transfer out opened in "see",
// "生成文件" pressed, the folder dialog answered; a screenshot of the success
// text is left in the build folder (tests/remove/dcout_file_saved.png).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "runtime/qt/qt_driver.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/support/qt_site.hpp"

namespace dcsp {
namespace {

namespace fs = std::filesystem;

class dcout_qt : public qt_site::window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        if (HasFatalFailure()) return;
        // The program folder as installed: the tools and the template beside
        // the database.
        install_exchange(false);
        gs_path = folder;
        picked = folder + "/picked";
        fs::create_directories(picked);
    }
    std::string picked;
};

TEST_F(dcout_qt, a_stored_transfer_out_is_written_into_a_picked_folder) {
    auto* list = store_site::open_list<w_test_dcdj_list>();
    ASSERT_NE(list, nullptr);

    const std::string written = picked + "/001OUT00200000101000001.cdb";
    bool pressed = false, answered = false;
    QString shown;
    auto tick = [&](w_dcsp_add* w, QWidget* wid) {
        EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("调出单据\"查看\""));
        pressed = true;
        // The dialog and the box come up inside the button's click.
        qt_site::answer_file_dialog(picked, [&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择文件夹"));
            answered = true;
        });
        qt_site::when(qt_site::box_shown, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            shown = box->text();
            QTest::qWait(50);
            qt_site::save_screenshot(box, "remove", "dcout_file_saved.png");
            box->buttons().first()->click();
        });
        QTest::mouseClick(driver->widget(w->cb_1), Qt::LeftButton);
    };
    while_shown<w_dcsp_add>([&] { return pressed; }, tick,
                            [&] {
                                gs_parm = "see";
                                ui::open_with_parm("w_dcsp_add", std::string("00000101000001"), &list->dw_1);
                            });

    EXPECT_TRUE(pressed);
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown.toStdString(), "调出文件保存成功!" + written);
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(ui::find_window<w_dcsp_add>(), nullptr);  // the button closes the window
}

}  // namespace
}  // namespace dcsp
