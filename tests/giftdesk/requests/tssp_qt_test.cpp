// Special goods on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// started on the demo database, store 001's manager opens the special-goods
// page from the menu, adds a request with Ctrl+A (fields typed, the person in
// charge picked, the date from the calendar), saves it and leaves the next
// one with Esc, then finds it with the query bar by its goods number.
// Screenshots of the window and the page are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/giftdesk/requests/uo_member_jfdh.hpp"
#include "modules/giftdesk/requests/uo_tssp_brow.hpp"
#include "modules/giftdesk/requests/w_tssp_add.hpp"
#include "modules/giftdesk/requests/w_tssp_query.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class special_road_qt : public qt_site::test {
  protected:
    void pick(ui::datawindow_control& dw, const char* column, const char* shown_text) {
        dw.set_column(column);
        QApplication::processEvents();
        auto* cb = qobject_cast<QComboBox*>(field(dw, column));
        ASSERT_NE(cb, nullptr) << column;
        const int i = cb->findText(QString::fromUtf8(shown_text));
        ASSERT_GE(i, 0) << shown_text;
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    }
    // A click, the old text selected over, the new text, then Tab.
    void type_field(ui::datawindow_control& dw, const char* column, const char* text) {
        QWidget* f = field(dw, column);
        ASSERT_NE(f, nullptr) << column;
        auto* edit = qobject_cast<QLineEdit*>(f);
        if (!edit)
            if (auto* cb = qobject_cast<QComboBox*>(f)) edit = cb->lineEdit();
        ASSERT_NE(edit, nullptr) << column;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        commit_text(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_F(special_road_qt, a_clerk_notes_a_request_and_finds_it_again) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    // The item, not its group of the same name.
    auto* tree = qobject_cast<QTreeWidget*>(w(main->tv_menu));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItem* found :
         tree->findItems(QString::fromUtf8("特殊商品"), Qt::MatchExactly | Qt::MatchRecursive))
        if (found->parent()) item = found;
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    auto* page = dynamic_cast<uo_tssp_brow*>(main->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_1.row_count(), 0);

    int step = 0;
    auto tick = [&](w_tssp_add* win, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"添加\"特殊商品"));
                type_field(win->dw_1, "sphh", "K7007");
                type_field(win->dw_1, "name", "羊绒围巾");
                type_field(win->dw_1, "size", "均码");
                type_field(win->dw_1, "amount", "3");
                type_field(win->dw_1, "khxm", "黄女士");
                type_field(win->dw_1, "mobile", "13500135000");
                type_field(win->dw_1, "phone", "0571-8800010");
                pick(win->dw_1, "fzr", "王五");
                click(win->pb_1);
                break;
            case 1: {
                EXPECT_TRUE(win->ole_1.visible());
                auto* calendar = w(win->ole_1)->findChild<QCalendarWidget*>();
                if (!calendar) calendar = qobject_cast<QCalendarWidget*>(w(win->ole_1));
                ASSERT_NE(calendar, nullptr);
                calendar->setSelectedDate(QDate(2026, 12, 1));
                Q_EMIT calendar->clicked(QDate(2026, 12, 1));
                break;
            }
            case 2:
                EXPECT_EQ(win->dw_1.get_item(1, "riqi").string_or(""), "20261201");
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_tssp_add.png");
                click(win->cb_ok);
                break;
            case 3: {
                // Saved: the next request is ready; Esc leaves it without a question.
                EXPECT_TRUE(win->dw_1.get_item(1, "sphh").is_null());
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
                break;
            }
            default:
                // One Esc leaves the window, as before the save.
                ADD_FAILURE() << "the entry window stayed open after one Esc";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_tssp_add>(qt_site::box_shown, tick, [&] {
        QTableView* list = grid(page->dw_1);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qt_site::keyboard_on(list));
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    });
    EXPECT_GE(step, 4);
    EXPECT_EQ(first_value(
                  "SELECT riqi || '|' || fzr || '|' || ckdm || '|' || pos FROM kc_tssp WHERE sphh = 'K7007'"),
              value("20261201|王五|001|01"));
    // Found again by its goods number.
    auto* sle = qobject_cast<QLineEdit*>(w(page->sle_3));
    ASSERT_NE(sle, nullptr);
    QTest::mouseClick(sle, Qt::LeftButton);
    commit_text(sle, "k7");
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw_1.get_item(1, "khxm").string_or(""), "黄女士");
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_tssp_brow.png");
}

}  // namespace

namespace {

namespace ui = rt::ui;

// The points page searched by a store picked from its list, and the till's
// query window searched by a customer's name; screenshots of both.
TEST_F(special_road_qt, the_points_page_and_the_query_window_find_their_records) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_member_jfdh*>(open_menu_item(*main, "积分兑换"));
    ASSERT_NE(page, nullptr);
    auto* stores = qobject_cast<QComboBox*>(w(page->ddlb_1));
    ASSERT_NE(stores, nullptr);
    const int i = stores->findText("001");
    ASSERT_GE(i, 0);
    stores->setCurrentIndex(i);
    Q_EMIT stores->activated(i);
    click(page->cb_query);
    EXPECT_EQ(page->dw_1.row_count(), 2);
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_member_jfdh.png");

    bool shown = false;
    while_shown<w_tssp_query>(
        qt_site::box_shown,
        [&](w_tssp_query* q, QWidget* wid) {
            if (shown) {
                ADD_FAILURE() << "Esc left the query window open";
                click(q->cb_cancel);  // 关闭
                return;
            }
            shown = true;
            auto* name = qobject_cast<QLineEdit*>(w(q->sle_5));
            ASSERT_NE(name, nullptr);
            QTest::mouseClick(name, Qt::LeftButton);
            commit_text(name, "陈");
            click(q->cb_query);
            EXPECT_EQ(q->dw_1.row_count(), 1);
            EXPECT_TRUE(q->cb_see.enabled());
            QTest::qWait(50);
            qt_site::save_screenshot(wid, "giftdesk", "w_tssp_query.png");
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
        },
        [&] { ui::open("w_tssp_query", main); });
    EXPECT_TRUE(shown);
}

}  // namespace
