// The order pages on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// started on the demo database, the store manager signed in through the
// login dialog, the order page opened from the menu, a supplier queried, an
// order opened by a double click, a quantity changed and saved, the list and
// the lines pane following the save, the order deleted, and its lines gone
// from the ordered goods page. Screenshots of both pages are left in the
// build folder (tests/order/uo_order_brow.png, uo_order_list.png).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/order/browse/uo_order_brow.hpp"
#include "modules/order/browse/uo_order_list.hpp"
#include "modules/order/entry/w_order_add.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class order_pages_qt : public qt_site::test {
  protected:
    // A double click on a row of a grid, where the user sees it.
    void double_click_row(const ui::datawindow_control& dw, int row) {
        QTableView* view = grid(dw);
        ASSERT_NE(view, nullptr);
        QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    static void answer(QMessageBox::ButtonRole role) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) b->click();
    }
};

TEST_F(order_pages_qt, an_order_queried_changed_and_deleted_from_its_page) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_order_brow*>(open_menu_item(*main, "采购订单"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    ASSERT_EQ(page->dw_1.row_count(), 3);

    // The supplier chosen from the drop-down, Alt+Q: G001's order with its
    // two lines.
    ui::input::select_item(page->ddlb_1, page->ddlb_1.find_item("G001"));
    QTest::keyClick(w(page->cb_query)->window(), Qt::Key_Q, Qt::AltModifier);
    if (page->dw_1.row_count() != 1) click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);
    const std::string ddbh = page->dw_1.get_item(1, "ddbh").string_or("");
    ASSERT_EQ(page->dw_2.row_count(), 2);
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "order", "uo_order_brow.png");

    // A double click opens it to change: the scarves' quantity becomes 7, OK.
    QTimer entry_timer;
    w_order_add* add = nullptr;
    std::vector<std::function<void()>> entry = {
        [&] {
            EXPECT_EQ(add->iw_stat, "modify");
            long row = 0;
            for (long r = 1; r <= add->dw_2.row_count(); ++r)
                if (add->dw_2.get_item(r, "sphh").string_or("") == "WJ4001") row = r;
            ASSERT_GT(row, 0);
            ui::input::click_cell(add->dw_2, row, "amount");
            ui::input::text_edited(add->dw_2, "7");
        },
        [&] { click(add->pb_ok); },
    };
    play(
        entry_timer,
        [&] {
            add = ui::find_window<w_order_add>();
            return add && w(*add) && w(*add)->isVisible() && !qt_site::box_shown();
        },
        entry);
    double_click_row(page->dw_1, 0);
    entry_timer.stop();
    EXPECT_EQ(ui::find_window<w_order_add>(), nullptr);
    EXPECT_EQ(first_value("SELECT amount FROM dd_spxx WHERE sphh = 'WJ4001'"), rt::value(7));

    // The list was read again under the query and the pane follows the save.
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw_1.get_item(1, "amount"), rt::value(19));
    long scarves = 0;
    for (long r = 1; r <= page->dw_2.row_count(); ++r)
        if (page->dw_2.get_item(r, "sphh").string_or("") == "WJ4001") scarves = r;
    ASSERT_GT(scarves, 0);
    EXPECT_EQ(page->dw_2.get_item(scarves, "amount"), rt::value(7));

    // The delete picture, Yes: the order goes with its lines and size rows.
    qt_site::when(qt_site::box_shown, [] { answer(QMessageBox::YesRole); });
    click(page->p_delete);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    EXPECT_EQ(page->dw_2.row_count(), 0);
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM dd_spmx WHERE ddbh = '" + ddbh + "'"), rt::value(0));

    // The ordered goods page lists what is left, none of the order's lines.
    auto* goods = dynamic_cast<uo_order_list*>(open_menu_item(*main, "订货明细"));
    ASSERT_NE(goods, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(goods->dw_1.row_count(), 0);
    auto* number = qobject_cast<QLineEdit*>(w(goods->sle_5));
    ASSERT_NE(number, nullptr);
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClicks(number, "nz");
    EXPECT_EQ(number->text(), QString("NZ"));
    click(goods->cb_query);
    ASSERT_EQ(goods->dw_1.row_count(), 1);
    EXPECT_EQ(goods->dw_2.row_count(), 1);
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Delete);
    click(goods->cb_query);
    EXPECT_EQ(goods->dw_1.row_count(), 2);
    for (long r = 1; r <= goods->dw_1.row_count(); ++r)
        EXPECT_NE(goods->dw_1.get_item(r, "ddbh").string_or(""), ddbh);
    QTest::qWait(50);
    ASSERT_NE(grid(goods->dw_1), nullptr);
    EXPECT_EQ(grid(goods->dw_1)->model()->rowCount(), 2);
    qt_site::save_screenshot(w(*main), "order", "uo_order_list.png");
    app.close();
}

}  // namespace
