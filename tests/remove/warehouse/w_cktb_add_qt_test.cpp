// The warehouse transfer window on the Qt front end (QT_QPA_PLATFORM=
// offscreen): a transfer entered by scanning into the scan box's line edit,
// the quantities of a line changed in the size dialog, printed into a PDF
// and saved; screenshots of the window and of the dialog are left in the
// build folder (tests/remove/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/input.hpp"
#include "tests/remove/warehouse/cktb_fixture.hpp"
#include "tests/support/qt_site.hpp"

namespace cktb {
namespace {

class cktb_qt : public qt_site::window_test {
  protected:
    // The scan field is emptied for the next code.
    void scan(w_cktb_add& w, const char* code) {
        QLineEdit* edit = test::scan(w.sle_1, code);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString());
    }
};

TEST_F(cktb_qt, a_transfer_scanned_changed_in_the_size_dialog_printed_and_saved) {
    auto* list = store_site::open_list<w_test_list>();
    ASSERT_NE(list, nullptr);
    const auto pdf = qt_site::output_dir("remove") / "cktb_print.pdf";
    std::filesystem::remove(pdf);

    // The size dialog, when it is up: white S becomes 1, then OK.
    bool dialog_seen = false;
    auto handle_dialog = [&] {
        auto* d = ui::find_window<w_cktb_spmx>();
        ASSERT_NE(d, nullptr);
        QWidget* wid = driver->widget(*d);
        ASSERT_TRUE(wid && wid->isVisible());
        EXPECT_TRUE(wid->isModal());
        EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("商品尺码"));
        dialog_seen = true;
        ui::input::click_cell(d->dw_2, 1, "xh01");
        ui::input::text_edited(d->dw_2, "1");
        QTest::qWait(50);
        qt_site::save_screenshot(wid, "remove", "w_cktb_spmx.png");
        QTest::mouseClick(driver->widget(d->pb_ok), Qt::LeftButton);
    };

    int step = 0;
    auto tick = [&](w_cktb_add* w, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_TRUE(wid->isModal());
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("调拔单据\"添加\""));
                ui::input::click_cell(w->dw_1, 1, "rkc");
                ui::input::choose(w->dw_1, "岚川服饰二店");
                EXPECT_EQ(w->dw_1.get_item(1, "rkc"), value("002"));
                break;
            case 1:
                for (const char* code : {"69010010102", "69010010204", "6901004", "69010020330"})
                    scan(*w, code);
                EXPECT_EQ(w->dw_2.row_count(), 3);
                break;
            case 2:
                ui::input::click_cell(w->dw_2, 1, "sphh");
                qt_site::when([&] { return shown<w_cktb_spmx>() != nullptr; }, handle_dialog);
                QTest::mouseClick(driver->widget(w->cb_modify), Qt::LeftButton);
                EXPECT_EQ(w->dw_2.get_item(1, "tbsl"), value(3));
                break;
            case 3:
                qt_site::save_screenshot(wid, "remove", "w_cktb_add.png");
                driver->set_print_file(pdf.string());
                QTest::mouseClick(driver->widget(w->cb_print), Qt::LeftButton);
                driver->set_print_file("");
                break;
            case 4:
                QTest::mouseClick(driver->widget(w->cb_yes), Qt::LeftButton);
                EXPECT_EQ(w->dw_2.row_count(), 0);  // saved: a fresh transfer
                break;
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_cktb_add>([&] { return ui::find_window<w_cktb_spmx>() != nullptr; }, tick,
                            [&] {
                                gs_parm = "add";
                                ui::open_with_parm("w_cktb_add", &list->dw_1);
                            });
    EXPECT_GE(step, 6);
    EXPECT_TRUE(dialog_seen);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    EXPECT_EQ(list->dw_1.row_count(), 3);
    EXPECT_EQ(first_value("SELECT SUM(tbsl) FROM kc_tbsp WHERE tbbh = '00000101000003'"), value(5));
}

// Under the barcode rule 7+2, a typed code with a size of goods kept in two
// colours opens the size dialog, which says which colour; a fraction typed as
// a quantity leaves the line without one. Screenshots of both are left.
TEST_F(cktb_qt, a_size_code_of_goods_in_two_colours_asks_the_size_dialog) {
    ASSERT_EQ(
        sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES ('条形码编码规则', '4', '7+2')"), 0);
    ASSERT_EQ(sqlca.commit(), 0);
    auto* list = store_site::open_list<w_test_list>();
    ASSERT_NE(list, nullptr);
    bool dialog_seen = false;
    auto handle_dialog = [&] {
        auto* d = ui::find_window<w_cktb_spmx>();
        ASSERT_NE(d, nullptr);
        QWidget* wid = driver->widget(*d);
        ASSERT_TRUE(wid && wid->isVisible());
        dialog_seen = true;
        EXPECT_EQ(d->dw_2.row_count(), 2);  // red and grey
        // Before the first key the current cell shows where typing goes: its
        // editor holds the dialog's keyboard focus.
        QWidget* typing = wid->focusWidget();
        EXPECT_TRUE(typing && qobject_cast<QLineEdit*>(typing) &&
                    driver->widget(d->dw_2)->isAncestorOf(typing))
            << qt_site::widget_text(typing);
        ui::input::click_cell(d->dw_2, 2, "xh03");
        ui::input::text_edited(d->dw_2, "1");
        QTest::qWait(50);
        qt_site::save_screenshot(wid, "remove", "w_cktb_spmx_two_colours.png");
        QTest::mouseClick(driver->widget(d->pb_ok), Qt::LeftButton);
    };
    int step = 0;
    auto tick = [&](w_cktb_add* w, QWidget* wid) {
        switch (step++) {
            case 0:
                ui::input::click_cell(w->dw_1, 1, "rkc");
                ui::input::choose(w->dw_1, "岚川服饰二店");
                QTest::mouseClick(driver->widget(w->cb_add), Qt::LeftButton);
                qt_site::when([&] { return shown<w_cktb_spmx>() != nullptr; }, handle_dialog);
                ui::input::click_cell(w->dw_2, 1, "barcode");
                ui::input::text_edited(w->dw_2, "6901003XL");
                ui::input::key_down(ui::key::tab, 0);
                EXPECT_EQ(w->dw_2.get_item(1, "tbsl"), value(1));
                EXPECT_EQ(w->dw_2.row_count(), 1);
                break;
            case 1:
                QTest::mouseClick(driver->widget(w->cb_add), Qt::LeftButton);
                ui::input::click_cell(w->dw_2, 2, "barcode");
                ui::input::text_edited(w->dw_2, "6901004");
                ui::input::key_down(ui::key::tab, 0);
                ui::input::click_cell(w->dw_2, 2, "tbsl");
                ui::input::text_edited(w->dw_2, "2.7");
                ui::input::key_down(ui::key::tab, 0);
                EXPECT_TRUE(w->dw_2.get_item(2, "tbsl").is_null());
                EXPECT_TRUE(w->dw_2.get_item(2, "tbje").is_null());
                break;
            case 2:
                ui::input::click_cell(w->dw_2, 1, "sphh");
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "remove", "w_cktb_add_two_colours.png");
                break;
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_cktb_add>([&] { return ui::find_window<w_cktb_spmx>() != nullptr; }, tick,
                            [&] {
                                gs_parm = "add";
                                ui::open_with_parm("w_cktb_add", &list->dw_1);
                            });
    EXPECT_GE(step, 4);
    EXPECT_TRUE(dialog_seen);
}

// In the size dialog, keys alone: a quantity, Right at the end of its text
// to the next size, another quantity, Left back, Tab on: each goes into its
// own cell, as in the system's grids (Right once moved the caret only: "3",
// Right, "2" gave 32).
TEST_F(cktb_qt, right_and_left_past_a_size_cell_s_text_move_to_the_next_size) {
    auto* list = store_site::open_list<w_test_list>();
    ASSERT_NE(list, nullptr);
    bool typed = false;
    auto handle_dialog = [&] {
        auto* d = ui::find_window<w_cktb_spmx>();
        ASSERT_NE(d, nullptr);
        QWidget* wid = driver->widget(*d);
        QWidget* cell = wid->focusWidget();
        ASSERT_TRUE(qt_site::keyboard_on(cell));
        const std::string first = d->dw_2.get_column_name();
        const long row = d->dw_2.get_row();
        QTest::keyClicks(keyboard(), "3");
        QTest::keyClick(keyboard(), Qt::Key_Right);
        QTest::keyClicks(keyboard(), "2");
        const std::string second = d->dw_2.get_column_name();
        EXPECT_NE(second, first);
        QTest::keyClick(keyboard(), Qt::Key_Left);  // the caret after the 2, not at the start
        EXPECT_EQ(d->dw_2.get_column_name(), second);
        QTest::keyClick(keyboard(), Qt::Key_Home);
        QTest::keyClick(keyboard(), Qt::Key_Left);
        EXPECT_EQ(d->dw_2.get_column_name(), first);
        QTest::keyClick(keyboard(), Qt::Key_Tab);
        EXPECT_EQ(d->dw_2.get_item(row, first), value(3));
        EXPECT_EQ(d->dw_2.get_item(row, second), value(2));
        typed = true;
        QTest::mouseClick(driver->widget(d->pb_cancel), Qt::LeftButton);
    };
    int step = 0;
    auto tick = [&](w_cktb_add* w, QWidget*) {
        switch (step++) {
            case 0:
                ui::input::click_cell(w->dw_1, 1, "rkc");
                ui::input::choose(w->dw_1, "岚川服饰二店");
                QTest::mouseClick(driver->widget(w->cb_add), Qt::LeftButton);
                qt_site::when([&] { return shown<w_cktb_spmx>() != nullptr; }, handle_dialog);
                ui::input::click_cell(w->dw_2, 1, "barcode");
                ui::input::text_edited(w->dw_2, "6901001");
                ui::input::key_down(ui::key::tab, 0);
                break;
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_cktb_add>([&] { return ui::find_window<w_cktb_spmx>() != nullptr || qt_site::box_shown(); },
                            tick,
                            [&] {
                                gs_parm = "add";
                                ui::open_with_parm("w_cktb_add", &list->dw_1);
                            });
    EXPECT_TRUE(typed);
}

}  // namespace
}  // namespace cktb
