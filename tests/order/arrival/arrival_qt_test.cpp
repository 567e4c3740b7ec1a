// The arrival tracking on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// on the demo database, the store manager signed in, the reminder opened from
// the menu, a double click on the T-shirts' line, and the arrival page in the
// main window with its three panes. Screenshots: tests/order/w_order_wdh.png
// and uo_order_ydwdmx.png in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/order/arrival/uo_order_ydwdmx.hpp"
#include "modules/order/arrival/w_order_wdh.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

class arrival_qt : public qt_site::test {};

TEST_F(arrival_qt, the_reminders_line_opens_the_arrival_page_with_its_panes) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    QTimer timer;
    std::vector<std::function<void()>> steps = {
        [&] {
            auto* r = shown<w_order_wdh>();
            EXPECT_EQ(r->dw_1.row_count(), 4);
            qt_site::save_screenshot(w(*r), "order", "w_order_wdh.png");
            long row = 0;
            for (long i = 1; i <= r->dw_1.row_count(); ++i)
                if (r->dw_1.get_item(i, "barcode").string_or("") == "6901001") row = i;
            ASSERT_GT(row, 0);
            QTableView* view = grid(r->dw_1);
            ASSERT_NE(view, nullptr);
            QPoint at = view->visualRect(view->model()->index(int(row - 1), 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        },
    };
    play(
        timer, [&] { return shown<w_order_wdh>() != nullptr; }, steps);
    auto* page = dynamic_cast<uo_order_ydwdmx*>(open_menu_item(*main, "采购单提醒"));
    timer.stop();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rt::ui::find_window<w_order_wdh>(), nullptr);
    QTest::qWait(50);
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw2->row_count(), 2);
    EXPECT_EQ(page->dw3->row_count(), 2);
    EXPECT_EQ(page->dw4->row_count(), 2);
    long long outstanding = 0;
    for (long r = 1; r <= page->dw4->row_count(); ++r)
        for (int n = 1; n <= 20; ++n) outstanding += page->dw4->get_item(r, base::slot(n)).long_or(0);
    EXPECT_EQ(outstanding, 6);
    EXPECT_TRUE(w(page->uo_8)->isVisible());
    qt_site::save_screenshot(w(*main), "order", "uo_order_ydwdmx.png");
}

}  // namespace
