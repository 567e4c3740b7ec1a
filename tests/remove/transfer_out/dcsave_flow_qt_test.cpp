// A transfer out entered and saved on the Qt front end
// (QT_QPA_PLATFORM=offscreen): a receiving store chosen, pieces scanned, OK,
// Yes to the print question (two slips on the port); the window then holds
// a fresh document, whose screenshot is left in the build folder
// (tests/remove/w_dcsp_add_saved.png).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/input.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/support/qt_site.hpp"

namespace dcsp {
namespace {

namespace fs = std::filesystem;

class dcsave_qt : public qt_site::window_test {
  protected:
    void SetUp() override {
        window_test::SetUp();
        if (HasFatalFailure()) return;
        // The program folder writes the transfer file into Upload.
        gs_path = folder;
        install_exchange(true);
        port = folder + "/lpt1";
        ASSERT_EQ(sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)",
                                {"直接打印", "1", port}),
                  0);
        ASSERT_EQ(sqlca.commit(), 0);
    }

    void scan(w_dcsp_add& w, const char* code) { test::scan(w.sle_1, code); }
    std::string port;
};

TEST_F(dcsave_qt, a_transfer_out_entered_saved_and_its_slip_printed) {
    auto* list = store_site::open_list<w_test_dcdj_list>();
    ASSERT_NE(list, nullptr);

    bool question_seen = false;
    auto answer_yes = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8("是否打印调拔单据???"));
        question_seen = true;
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
    };

    int step = 0;
    auto tick = [&](w_dcsp_add* w, QWidget* wid) {
        switch (step++) {
            case 0:
                ui::input::click_cell(w->dw_1, 1, "jsdh");
                ui::input::choose(w->dw_1, "岚川服饰二店");
                EXPECT_EQ(w->dw_1.get_item(1, "jsdh"), value("002"));
                break;
            case 1:
                for (const char* code : {"69010010102", "69010010102", "69010010203"}) scan(*w, code);
                EXPECT_EQ(w->dw_2.get_item(1, "amount"), value(3));
                break;
            case 2:
                qt_site::when(qt_site::box_shown, answer_yes);
                QTest::mouseClick(driver->widget(w->cb_yes), Qt::LeftButton);
                EXPECT_EQ(w->dw_2.row_count(), 0);  // saved: a fresh document
                EXPECT_TRUE(w->dw_1.get_item(1, "jsdh").is_null());
                break;
            case 3:
                qt_site::save_screenshot(wid, "remove", "w_dcsp_add_saved.png");
                break;
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_dcsp_add>(qt_site::box_shown, tick, [&] {
        gs_parm = "add";
        ui::open_with_parm("w_dcsp_add", &list->dw_1);
    });
    EXPECT_GE(step, 5);
    EXPECT_TRUE(question_seen);
    EXPECT_EQ(list->dw_1.row_count(), 2);
    EXPECT_TRUE(fs::exists(folder + "/Upload/001OUT00200000101000002.cdb"));
    const std::string slips = rt::from_gbk(rt::read_file(port).value_or("")).value_or("");
    EXPECT_NE(slips.find("调拔：001 店 至 002 店"), std::string::npos);
    EXPECT_NE(slips.rfind("调拔：001 店 至 002 店"), slips.find("调拔：001 店 至 002 店"));
    EXPECT_EQ(first_value("SELECT amount FROM kc_dcdj WHERE dcbh = '00000101000002'"), value(3));
}

// A document of sixteen lines through the print layout: two print jobs (15
// table rows, then 1), both kept in one PDF beside the screenshots
// (tests/remove/dcsp_print.pdf, its pages as dcsp_print-1.png and -2.png); a
// second print goes to a numbered file instead of overwriting the first.
TEST_F(dcsave_qt, a_long_document_printed_through_the_layout_keeps_every_job) {
    auto* list = store_site::open_list<w_test_dcdj_list>();
    ASSERT_NE(list, nullptr);
    const auto dir = qt_site::output_dir("remove");
    const auto pdf = dir / "dcsp_print.pdf", second = dir / "dcsp_print-2.pdf";
    for (const auto& f :
         {pdf, second, dir / "dcsp_print-1.png", dir / "dcsp_print-2.png", dir / "dcsp_print-3.png"})
        fs::remove(f);
    int step = 0;
    auto tick = [&](w_dcsp_add* w, QWidget*) {
        if (step++ > 0) {
            QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
            return;
        }
        w->dw_2.reset();
        w->dw_3.reset();
        for (int g = 1; g <= 16; ++g) {
            const std::string b = "G" + std::to_string(100 + g);
            long line = w->dw_2.insert_row(0);
            w->dw_2.set_item(line, "barcode", b);
            w->dw_2.set_item(line, "sphh", "H" + b);
            w->dw_2.set_item(line, "name", "货品" + std::to_string(g));
            w->dw_2.set_item(line, "amount", 2);
            w->dw_2.set_item(line, "money", rt::decimal(20));
            long r = w->dw_3.insert_row(0);
            w->dw_3.set_item(r, "ckdm", "001");
            w->dw_3.set_item(r, "barcode", b);
            w->dw_3.set_item(r, "color", "白色");
            w->dw_3.set_item(r, "xh01", 1);
            w->dw_3.set_item(r, "xh02", 1);
        }
        ui::input::select_item(w->ddlb_1, 2);
        EXPECT_EQ(w->ddlb_1.text(), "针式打印机");
        driver->set_print_file(pdf.string());
        QTest::mouseClick(driver->widget(w->cb_print), Qt::LeftButton);
        QCoreApplication::processEvents();  // the print's document ends with its event
        QTest::mouseClick(driver->widget(w->cb_print), Qt::LeftButton);
        driver->set_print_file("");
    };
    while_shown<w_dcsp_add>({}, tick, [&] {
        gs_parm = "see";
        ui::open_with_parm("w_dcsp_add", "00000101000001", &list->dw_1);
    });
    EXPECT_GE(step, 2);
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_TRUE(fs::exists(second));
    EXPECT_FALSE(fs::exists(port));
    // Both jobs are pages of the file; they are left as pictures to look at.
    const std::string stem = (dir / "dcsp_print").string();
    rt::process_result r = rt::run_process("/usr/bin/pdftoppm", {"-png", "-r", "60", pdf.string(), stem});
    ASSERT_EQ(r.exit_code, 0) << r.error_text;
    EXPECT_TRUE(fs::exists(stem + "-1.png"));
    EXPECT_TRUE(fs::exists(stem + "-2.png"));
    EXPECT_FALSE(fs::exists(stem + "-3.png"));
}

}  // namespace
}  // namespace dcsp
