// The back office as a user meets it on the Qt front end
// (QT_QPA_PLATFORM=offscreen): the transfer-out page opened from the menu
// shows its toolbar pictures (never their names, the greyed ones grey), its
// list in the Song face, a list split into two panes that scroll apart, and a
// chart of the list; the hourglass over the windows while a script works.
// Screenshots: tests/remove/desk_page.png, desk_split.png, desk_chart.png.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/browse/w_brows_graph.hpp"
#include "modules/remove/lists/uo_dcsp_brow.hpp"
#include "runtime/qt/qt_pictures.hpp"
#include "runtime/ui/pointer.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class desk_qt : public qt_site::test {};

// Every picture name the windows use resolves to a picture drawn for it.
TEST(desk_pictures, every_name_the_windows_use_has_its_picture) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "desk";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (const char* n :
         {"add1.gif",   "add4.gif",       "modify1.gif", "modify4.gif", "delete1.gif", "delete4.gif",
          "query1.gif", "files1.gif",     "out1.gif",    "sort1.gif",   "column1.gif", "font1.gif",
          "zoom1.gif",  "rowheight1.gif", "graph1.gif",  "down.gif",    "dr1.gif",     "dr4.gif",
          "inbox.gif",  "outbox.gif",     "ftp.ico",     "pic01.gif",   "AppIcon!"}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(rt::qt::drawn_picture(n));
        QImage img = rt::qt::picture_of("", n, 32).toImage();
        ASSERT_FALSE(img.isNull());
        int coloured = 0, drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QColor c = img.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                ++drawn;
                if (std::abs(c.red() - c.green()) > 8 || std::abs(c.green() - c.blue()) > 8) ++coloured;
            }
        EXPECT_GT(drawn, 40);
        // The greyed look (digit 4) has no colour left.
        if (std::string(n).find('4') != std::string::npos) {
            EXPECT_EQ(coloured, 0);
        }
    }
    EXPECT_FALSE(rt::qt::drawn_picture("nothing.gif"));
    EXPECT_FALSE(rt::qt::picture_of("", "nothing.gif").isNull());
}

TEST_F(desk_qt, a_page_shows_pictures_fonts_a_split_list_and_a_chart) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_dcsp_brow*>(open_menu_item(*main, "商品调出"));
    ASSERT_NE(page, nullptr);
    click(page->cb_query);
    ASSERT_GE(page->dw_1.row_count(), 1);
    QTest::qWait(50);

    // Pictures, never names, each with the hand pointer.
    for (ui::picture* p :
         {&page->p_add, &page->p_modify, &page->p_delete, &page->p_query, &page->p_files, &page->p_excel,
          &page->p_sort, &page->p_column, &page->p_font, &page->p_zoom, &page->p_rowheight, &page->p_graph}) {
        auto* label = qobject_cast<QLabel*>(w(*p));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().isEmpty()) << p->picture_name();
        EXPECT_FALSE(label->pixmap().isNull()) << p->picture_name();
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    }
    // The list in 宋体 at 9 points: the Song face.
    EXPECT_EQ(QFontInfo(w(page->dw_1)->font()).family(), QString("AR PL UMing CN"));
    EXPECT_EQ(w(page->dw_1)->font().pointSize(), 9);
    qt_site::save_screenshot(w(*main), "remove", "desk_page.png");

    // The split: dragging the grip at the left of the horizontal scroll bar
    // opens a left pane on the same rows; the right pane scrolls apart.
    auto* split = w(page->dw_1)->findChild<QSplitter*>();
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->count(), 2);
    auto* left = qobject_cast<QTableView*>(split->widget(0));
    auto* right = qobject_cast<QTableView*>(split->widget(1));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->width(), 0);
    QWidget* grip = nullptr;
    for (QWidget* c : right->findChildren<QWidget*>())
        if (c->toolTip() == QString::fromUtf8("拖动以分割窗格")) grip = c;
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(grip->isVisible());
    QPoint to = grip->mapFrom(split, QPoint(split->width() / 3, 5));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), grip->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grip->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grip, &press);
    QCoreApplication::sendEvent(grip, &move);
    QTest::qWait(50);
    EXPECT_GT(left->width(), 100);
    EXPECT_EQ(left->selectionModel(), right->selectionModel());
    right->horizontalScrollBar()->setValue(right->horizontalScrollBar()->maximum());
    EXPECT_EQ(left->horizontalScrollBar()->value(), 0);
    page->dw_1.set_row(page->dw_1.row_count());
    EXPECT_EQ(left->currentIndex().row(), right->currentIndex().row());
    qt_site::save_screenshot(w(*main), "remove", "desk_split.png");

    // The chart of the listed documents.
    bool shown = false;
    qt_site::when(
        [] {
            auto* g = ui::find_window<w_brows_graph>();
            return g && QApplication::activeModalWidget();
        },
        [&] {
            auto* g = ui::find_window<w_brows_graph>();
            shown = true;
            EXPECT_FALSE(g->gr_1.points().empty());
            QTest::qWait(100);
            qt_site::save_screenshot(w(*g), "remove", "desk_chart.png");
            click(g->cb_close);
        });
    click(page->p_graph);
    EXPECT_TRUE(shown);

    // The hourglass over every window while a script works, the arrow after.
    ui::set_pointer(ui::pointer_shape::hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui::set_pointer(ui::pointer_shape::arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
