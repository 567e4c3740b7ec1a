// The warehouse transfer page on the Qt front end (QT_QPA_PLATFORM=offscreen):
// tavrel started on the demo database, a store manager signed in through the
// login dialog, the page opened from the main window's menu, a transfer added
// through the entry window from the toolbar, the new transfer in the list with
// its line in the pane, and a screenshot of the main window left in the build
// folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/remove/lists/uo_cktb_brow.hpp"
#include "modules/remove/warehouse/w_cktb_add.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class cktb_brow_qt : public qt_site::test {};

TEST_F(cktb_brow_qt, a_transfer_added_from_the_page_shows_in_its_list_with_its_line) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    // The menu item opens the page into the page area.
    auto* page = dynamic_cast<uo_cktb_brow*>(open_menu_item(*main, "仓库调拔"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    const long before = page->dw_1.row_count();
    ASSERT_GT(before, 0);
    EXPECT_GT(page->dw_2.row_count(), 0);

    // The toolbar's add picture opens the entry window: receiving store, one
    // scanned goods, OK (the window offers the next transfer), Cancel.
    QTimer entry_timer;
    w_cktb_add* add = nullptr;
    std::vector<std::function<void()>> entry = {
        // The store field first gets the focus (the front end shows the list's
        // current text again when a field gets it), then the user picks.
        [&] {
            EXPECT_EQ(add->iw_stat, "add");
            ui::input::click_cell(add->dw_1, 1, "rkc");
        },
        [&] {
            int rkc = add->dw_1.column_index("rkc");
            for (auto* cb : w(add->dw_1)->findChildren<QComboBox*>())
                if (cb->property("dw_column").toInt() == rkc) {
                    cb->setCurrentIndex(cb->findText(QString::fromUtf8("岚川服饰二店")));
                    Q_EMIT cb->activated(cb->currentIndex());
                }
        },
        [&] {
            EXPECT_EQ(add->dw_1.get_item(1, "rkc").string_or(""), "002");
            scan(add->sle_1, "6901004");
        },
        [&] {
            EXPECT_EQ(add->dw_2.row_count(), 1);
            click(add->cb_yes);
        },
        [&] {
            EXPECT_EQ(add->dw_2.row_count(), 0);
            click(add->cb_cancel);
        },
    };
    play(
        entry_timer,
        [&] {
            add = ui::find_window<w_cktb_add>();
            return add && w(*add) && w(*add)->isVisible();
        },
        entry);
    click(page->p_add);
    entry_timer.stop();
    EXPECT_EQ(ui::find_window<w_cktb_add>(), nullptr);

    // The list was read again and stands on the new transfer, whose line the
    // pane shows, on the screen as in the model.
    ASSERT_EQ(page->dw_1.row_count(), before + 1);
    EXPECT_EQ(page->dw_1.get_row(), before + 1);
    EXPECT_TRUE(page->dw_1.is_selected(before + 1));
    EXPECT_EQ(page->dw_1.get_item(before + 1, "rkc").string_or(""), "002");
    ASSERT_EQ(page->dw_2.row_count(), 1);
    EXPECT_EQ(page->dw_2.get_item(1, "barcode").string_or(""), "6901004");
    QTest::qWait(50);
    auto* list = grid(page->dw_1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), before + 1);
    auto* lines = grid(page->dw_2);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->model()->rowCount(), 1);

    qt_site::save_screenshot(w(*main), "remove", "uo_cktb_brow.png");
    app.close();
}

// The bar between the list and the lines pane is dragged with the mouse:
// the boundary follows it, and neither pane is made lower than its minimum
// however far the bar is dragged.
TEST_F(cktb_brow_qt, the_bar_between_list_and_pane_is_dragged_with_the_mouse) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_cktb_brow*>(open_menu_item(*main, "仓库调拔"));
    ASSERT_NE(page, nullptr);
    QWidget* bar = w(page->st_hs);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeVerCursor);
    QTest::qWait(50);
    // Drags the bar by dy pixels in steps, as a hand moves the mouse.
    auto drag = [&](int dy) {
        const QPoint start = bar->mapToGlobal(bar->rect().center());
        QTest::mousePress(bar, Qt::LeftButton, {}, bar->rect().center());
        for (int step = 1; step <= 4; ++step) {
            const QPoint global = start + QPoint(0, dy * step / 4);
            QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(global)), QPointF(global),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(start + QPoint(0, dy)));
    };
    const int list_height = page->dw_1.height(), pane_top = page->dw_2.y();
    const int pane_bottom = page->dw_2.y() + page->dw_2.height();
    drag(-20);  // 20 pixels: 80 units up
    EXPECT_NEAR(page->dw_1.height(), list_height - 80, 8);
    EXPECT_NEAR(page->dw_2.y(), pane_top - 80, 8);
    EXPECT_EQ(page->dw_2.y() + page->dw_2.height(), pane_bottom);
    EXPECT_EQ(w(page->dw_1)->height(), rt::qt::to_pixels(page->dw_1.height()));
    EXPECT_EQ(bar->y(), rt::qt::to_pixels(page->st_hs.y()));
    // Far down: the pane keeps its minimum height.
    drag(2000);
    EXPECT_EQ(page->dw_2.height(), uo_st_splitbar::min_pane_height);
    EXPECT_EQ(page->dw_2.y() + page->dw_2.height(), pane_bottom);
    // Far up: the list keeps its own.
    drag(-4000);
    EXPECT_EQ(page->dw_1.height(), uo_st_splitbar::min_pane_height);
    qt_site::save_screenshot(w(*main), "remove", "uo_cktb_brow_dragged.png");
    app.close();
}

}  // namespace
