// The transfer-out page on the Qt front end (QT_QPA_PLATFORM=offscreen):
// tavrel started on the demo database, a store manager signed in through the
// login dialog, the page opened from the main window's menu, a query typed
// into the bar, a transfer out added through the entry window from the
// toolbar, the new document listed with its line, and a screenshot of the
// main window left in the build folder (tests/remove/uo_dcsp_brow.png).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "modules/remove/lists/uo_dcsp_brow.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
namespace fs = std::filesystem;

class dcbrow_qt : public qt_site::test {
  protected:
    void SetUp() override {
        qt_site::test::SetUp();
        if (HasFatalFailure()) return;
        // The save writes the transfer file into the program folder's Upload.
        install_exchange(true);
    }
};

TEST_F(dcbrow_qt, a_transfer_out_added_from_the_page_is_listed_with_its_line) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    auto* page = dynamic_cast<uo_dcsp_brow*>(open_menu_item(*main, "商品调出"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(page->dw_1.row_count(), 0);

    // The goods number typed in small letters shows in capitals; the query
    // finds the demo's document (it holds TX1001) with its two lines.
    auto* goods = qobject_cast<QLineEdit*>(w(page->sle_3));
    ASSERT_NE(goods, nullptr);
    QTest::mouseClick(goods, Qt::LeftButton);
    QTest::keyClicks(goods, "tx1");
    EXPECT_EQ(goods->text(), QString("TX1"));
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw_2.row_count(), 2);
    // Then every document sent by store 001.
    QTest::mouseClick(goods, Qt::LeftButton);
    goods->selectAll();
    QTest::keyClick(goods, Qt::Key_Delete);
    ui::input::select_item(page->ddlb_2, page->ddlb_2.find_item("001"));
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);

    // The add picture opens the entry window: receiving store, one scanned
    // T-shirt, OK, No to the print question; the window offers the next
    // document and is cancelled.
    QTimer entry_timer;
    w_dcsp_add* add = nullptr;
    auto answer_no = [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8("是否打印调拔单据???"));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::NoRole) b->click();
    };
    std::vector<std::function<void()>> entry = {
        [&] {
            EXPECT_EQ(add->iw_stat, "add");
            ui::input::click_cell(add->dw_1, 1, "jsdh");
            ui::input::choose(add->dw_1, "岚川服饰二店");
            EXPECT_EQ(add->dw_1.get_item(1, "jsdh").string_or(""), "002");
        },
        [&] { scan(add->sle_1, "69010010102"); },
        [&] {
            ASSERT_EQ(add->dw_2.row_count(), 1);
            qt_site::when(qt_site::box_shown, answer_no);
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
            add = ui::find_window<w_dcsp_add>();
            return add && w(*add) && w(*add)->isVisible() &&
                   !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        },
        entry);
    click(page->p_add);
    entry_timer.stop();
    EXPECT_EQ(ui::find_window<w_dcsp_add>(), nullptr);

    // The list was read again under the query's conditions and stands on the
    // new document, whose line the pane shows, on the screen as in the model.
    ASSERT_EQ(page->dw_1.row_count(), 2);
    EXPECT_EQ(page->dw_1.get_row(), 2);
    EXPECT_EQ(page->dw_1.get_item(2, "jsdh").string_or(""), "002");
    ASSERT_EQ(page->dw_2.row_count(), 1);
    EXPECT_EQ(page->dw_2.get_item(1, "barcode").string_or(""), "6901001");
    QTest::qWait(50);
    ASSERT_NE(grid(page->dw_1), nullptr);
    EXPECT_EQ(grid(page->dw_1)->model()->rowCount(), 2);
    // The entry window read the list with redrawing off: the view shows the
    // rows as they are once it is back on.
    EXPECT_EQ(grid(page->dw_1)->verticalHeader()->count(), 2);
    EXPECT_GT(grid(page->dw_1)->rowHeight(1), 0);
    ASSERT_NE(grid(page->dw_2), nullptr);
    EXPECT_EQ(grid(page->dw_2)->model()->rowCount(), 1);

    qt_site::save_screenshot(w(*main), "remove", "uo_dcsp_brow.png");
    app.close();
}

}  // namespace
