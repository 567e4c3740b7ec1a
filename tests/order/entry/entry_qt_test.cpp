// The purchase order window on the Qt front end (QT_QPA_PLATFORM=offscreen),
// opened in "add" over a list of orders: a header entered, a goods by its
// barcode with its sizes in the size dialog, a goods by its number with a
// typed quantity, the order saved; screenshots of the window and of the
// dialog are left in the build folder (tests/order/). And the program's menu
// opening a new order, typed into and left with Esc.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/input.hpp"
#include "tests/order/entry/entry_fixture.hpp"
#include "tests/support/qt_site.hpp"

namespace order_entry {
namespace {

class order_qt : public qt_site::window_test {
  protected:
    // A key pressed in a data window, as the keyboard sends it (the
    // offscreen platform gives no widget the focus of its own).
    void key(const rt::ui::object& dw, Qt::Key k) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w(dw), k);
    }
};

TEST_F(order_qt, an_order_entered_with_its_sizes_and_saved) {
    auto* list = store_site::open_list<w_test_order_list>();
    ASSERT_NE(list, nullptr);

    // The size dialog, when it is up: two white M, one black L, then OK.
    bool dialog_seen = false;
    auto handle_dialog = [&] {
        auto* d = ui::find_window<w_order_spmx>();
        ASSERT_NE(d, nullptr);
        QWidget* wid = driver->widget(*d);
        ASSERT_TRUE(wid && wid->isVisible());
        EXPECT_TRUE(wid->isModal());
        EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("尺码明细"));
        dialog_seen = true;
        ui::input::click_cell(d->dw_2, 1, "xh02");
        ui::input::text_edited(d->dw_2, "2");
        ui::input::click_cell(d->dw_2, 2, "xh03");
        ui::input::text_edited(d->dw_2, "1");
        QTest::qWait(50);
        qt_site::save_screenshot(wid, "order", "w_order_spmx.png");
        QTest::mouseClick(driver->widget(d->pb_ok), Qt::LeftButton);
    };

    int step = 0;
    auto tick = [&](w_order_add* w, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_TRUE(wid->isModal());
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("采购单\"添加\""));
                ui::input::click_cell(w->dw_1, 1, "ddmc");
                ui::input::text_edited(w->dw_1, "秋季补货");
                ui::input::click_cell(w->dw_1, 1, "cjdm");
                ui::input::choose(w->dw_1, "杭州岚川制衣有限公司");
                QTest::mouseClick(driver->widget(w->pb_2), Qt::LeftButton);
                EXPECT_TRUE(driver->widget(w->ole_1)->isVisible());
                qt_site::save_screenshot(wid, "order", "w_order_add_calendar.png");
                ui::input::calendar_click(w->ole_1, rt::today().add_days(14));
                EXPECT_EQ(w->dw_1.get_item(1, "yqdhr"), value(rt::today().add_days(14).yyyymmdd()));
                EXPECT_EQ(w->dw_1.get_item(1, "cjdm"), value("G001"));
                break;
            case 1:
                QTest::mouseClick(driver->widget(w->cb_add), Qt::LeftButton);
                ui::input::click_cell(w->dw_2, 1, "barcode");
                ui::input::text_edited(w->dw_2, "6901001");
                qt_site::when(
                    [&] {
                        auto* d = ui::find_window<w_order_spmx>();
                        return d && driver->widget(*d) && driver->widget(*d)->isVisible();
                    },
                    handle_dialog);
                key(w->dw_2, Qt::Key_Return);
                EXPECT_EQ(w->dw_2.get_item(1, "sphh"), value("TX1001"));
                EXPECT_EQ(w->dw_2.get_item(1, "amount"), value(3));
                break;
            case 2:
                QTest::mouseClick(driver->widget(w->cb_add), Qt::LeftButton);
                ui::input::click_cell(w->dw_2, 2, "sphh");
                ui::input::text_edited(w->dw_2, "WJ4001");
                key(w->dw_2, Qt::Key_Tab);
                ui::input::click_cell(w->dw_2, 2, "amount");
                ui::input::text_edited(w->dw_2, "5");
                ui::input::click_cell(w->dw_2, 1, "name");
                EXPECT_EQ(w->dw_2.get_item(2, "name"), value("羊绒围巾"));
                EXPECT_EQ(w->dw_1.get_item(1, "amount"), value(8));
                break;
            case 3:
                qt_site::save_screenshot(wid, "order", "w_order_add.png");
                QTest::mouseClick(driver->widget(w->pb_ok), Qt::LeftButton);
                // Saved: the next order waits.
                EXPECT_EQ(w->dw_1.get_item(1, "ddbh"), value("00000101000004"));
                EXPECT_EQ(w->dw_2.row_count(), 0);
                break;
            default:
                QTest::mouseClick(driver->widget(w->pb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_order_add>([&] { return ui::find_window<w_order_spmx>() != nullptr; }, tick,
                             [&] {
                                 gs_parm = "add";
                                 ui::open_with_parm("w_order_add", &list->dw_1);
                             });
    EXPECT_GE(step, 5);
    EXPECT_TRUE(dialog_seen);
    EXPECT_EQ(first_value("SELECT amount FROM dd_dingdan WHERE ddbh = '00000101000003'"), value(8));
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM dd_spmx WHERE ddbh = '00000101000003' AND xh02 = 2"),
              value(1));
    EXPECT_EQ(list->dw_1.row_count(), 4);
}

// The program as it starts, signed in through its login window.
class order_menu_qt : public qt_site::test {};

TEST_F(order_menu_qt, the_menu_opens_a_new_order_that_the_keyboard_fills_and_esc_leaves) {
    std::vector<QString> asked;
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    // A field of the header form by its column.
    auto field = [&](w_order_add& win, const char* column) -> QLineEdit* {
        const int c = win.dw_1.column_index(column);
        for (auto* e : w(win.dw_1)->findChildren<QLineEdit*>())
            if (e->property("dw_column").toInt() == c) return e;
        return nullptr;
    };
    int step = 0;
    auto tick = [&](w_order_add* win, QWidget* wid) {
        switch (step++) {
            case 0: {
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("采购单\"添加\""));
                // The offscreen platform activates no window of its own, as a
                // window manager does with a dialog that opens.
                wid->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(wid));
                QLineEdit* name = field(*win, "ddmc");
                ASSERT_NE(name, nullptr);
                QTest::mouseClick(name, Qt::LeftButton);
                QTest::keyClicks(name, "Autumn");
                QTest::keyClick(name, Qt::Key_Tab);
                EXPECT_EQ(win->dw_1.get_item(1, "ddmc"), value("Autumn"));
                EXPECT_EQ(win->dw_1.get_column_name(), "yqdhr");
                break;
            }
            case 1:
                qt_site::save_screenshot(wid, "order", "w_order_add_menu.png");
                // Esc over what was typed asks first; No leaves without saving.
                qt_site::answer_boxes(1, asked, [](QMessageBox& box) {
                    return qt_site::button_in_role(box, QMessageBox::NoRole);
                });
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : wid,
                                Qt::Key_Escape);
                break;
            default:
                // Still open a few seconds after Esc: a failure, not a hang.
                if (step < 50) break;
                ADD_FAILURE() << "Esc left the window open";
                win->lb_exit = true;
                ui::close(*win);
                break;
        }
    };
    while_shown<w_order_add>(qt_site::box_shown, tick, [&] { open_menu_item(*main, "采购单录入"); });
    EXPECT_GE(step, 2);
    EXPECT_EQ(asked, std::vector<QString>{QString::fromUtf8("数据已被改变，是否要保存???")});
    EXPECT_EQ(ui::find_window<w_order_add>(), nullptr);
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM dd_dingdan"), value(3));
}

}  // namespace
}  // namespace order_entry
