// Gift items on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel started
// on the demo database, store 001's manager opens the gift item page from the
// menu, queries it by a goods-number fragment, adds a gift item with Ctrl+A
// (the fields typed and picked from the store and code lists, Enter moving
// on), leaves the next empty one
// with Esc, then changes the barcode of the new item through the modify
// picture, which carries it into the store's gift receipts. Screenshots of the
// page and of the entry window are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/entry/lookups.hpp"
#include "modules/giftdesk/items/uo_giftdesk_brow.hpp"
#include "modules/giftdesk/items/w_giftdesk_add.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class gift_road_qt : public qt_site::test {
  protected:
    void pick(ui::datawindow_control& dw, const char* column, const char* shown_text) {
        auto* cb = qobject_cast<QComboBox*>(field(dw, column));
        ASSERT_NE(cb, nullptr) << column;
        const int i = cb->findText(QString::fromUtf8(shown_text));
        ASSERT_GE(i, 0) << shown_text;
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    }
    // Types into a form's field as a clerk does: a click, the old text
    // selected over, the new text, then Enter.
    void type_field(ui::datawindow_control& dw, const char* column, const char* text) {
        QWidget* f = field(dw, column);
        ASSERT_NE(f, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(f);
        if (!edit)
            if (auto* cb = qobject_cast<QComboBox*>(f)) edit = cb->lineEdit();
        ASSERT_NE(edit, nullptr) << column;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        commit_text(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void answer_yes(const char* question) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(question));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
    }
};

TEST_F(gift_road_qt, a_clerk_queries_adds_and_renames_a_gift_item) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_giftdesk_brow*>(open_menu_item(*main, "赠品资料"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_1.row_count(), 0);

    auto* numbers = qobject_cast<QComboBox*>(w(page->ddlb_2));
    ASSERT_NE(numbers, nullptr);
    ASSERT_NE(numbers->lineEdit(), nullptr);
    QTest::mouseClick(numbers->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(numbers->lineEdit(), "Z1");
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 3);  // the cups of both stores and the bag

    int step = 0;
    auto tick = [&](w_giftdesk_add* win, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"新增\"赠品"));
                // The required store typed, and taken in by Tab.
                EXPECT_TRUE(qt_site::keyboard_on(wid));
                if (auto* store = qobject_cast<QComboBox*>(field(win->dw_1, "ckdm"));
                    store && store->lineEdit()) {
                    QTest::mouseClick(store->lineEdit(), Qt::LeftButton);
                    commit_text(QApplication::focusWidget(), "岚川服饰一店");
                    // The narrowed list shows and takes the Tab, as the system hands it.
                    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
                    QTest::keyClick(keyboard(), Qt::Key_Tab);
                    wid->activateWindow();
                } else {
                    ADD_FAILURE() << "the store field takes no typing";
                }
                EXPECT_EQ(win->dw_1.get_item(1, "ckdm").string_or(""), "001");
                break;
            case 1:
                type_field(win->dw_1, "sphh", "Z5001");
                EXPECT_EQ(win->dw_1.get_column_name(), "barcode");
                type_field(win->dw_1, "barcode", "ZP0050");
                // Entering the name reads its code list.
                ui::input::click_cell(win->dw_1, 1, "name");
                break;
            case 2:
                pick(win->dw_1, "name", "雨伞");
                ui::input::click_cell(win->dw_1, 1, "unit");
                break;
            case 3:
                pick(win->dw_1, "unit", "把");
                type_field(win->dw_1, "kcsl", "20");
                break;
            case 4:
                EXPECT_EQ(win->dw_1.get_item(1, "unit").string_or(""), "把");
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_add.png");
                click(win->cb_yes);
                break;
            case 5: {
                // Saved: the next item is ready; Esc leaves it without a question.
                EXPECT_TRUE(win->dw_1.get_item(1, "barcode").is_null());
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
                break;
            }
            default:
                if (step < 60) break;
                ADD_FAILURE() << "the entry window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_giftdesk_add>(qt_site::box_shown, tick, [&] {
        QTableView* list = grid(page->dw_1);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qt_site::keyboard_on(list));
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    });
    EXPECT_GE(step, 6);
    EXPECT_EQ(first_value("SELECT name || '|' || unit || '|' || kcsl FROM kc_zpxx WHERE barcode = 'ZP0050'"),
              value("雨伞|把|20"));

    // The list, read again with the page's own SELECT, holds the new item;
    // a click puts it on it, and its barcode changed carries into the receipts.
    EXPECT_EQ(page->dw_1.row_count(), 6);
    const long added = base::find_text(page->dw_1, "barcode", "ZP0050");
    ASSERT_GT(added, 0);
    QTableView* list = grid(page->dw_1);
    const QModelIndex at = list->model()->index(int(added) - 1, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    ASSERT_EQ(page->dw_1.get_row(), added);
    {
        ASSERT_EQ(sqlca.execute("INSERT INTO kc_zpjh (spbh, ckdm, barcode, sphh, name, amount) VALUES "
                                "('JH1', '001', 'ZP0050', 'Z5001', '雨伞', 20)"),
                  0);
        ASSERT_EQ(sqlca.commit(), 0);
    }
    bool renamed = false;
    while_shown<w_giftdesk_add>(
        qt_site::box_shown,
        [&](w_giftdesk_add* win, QWidget* wid) {
            if (renamed) return;
            renamed = true;
            EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"修改\"赠品"));
            type_field(win->dw_1, "barcode", "ZP0051");
            QTest::qWait(50);
            qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_add_modify.png");
            qt_site::when(qt_site::box_shown,
                          [] { answer_yes("确定修改条码吗，系统会对相关的数据进行调整??"); });
            click(win->cb_yes);
        },
        [&] { click(page->p_modify); });
    EXPECT_TRUE(renamed);
    EXPECT_EQ(first_value("SELECT barcode FROM kc_zpjh WHERE spbh = 'JH1'"), value("ZP0051"));
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_giftdesk_brow.png");
}

// A window shown and closed before the platform's word of its activation
// came (a sign-in message closed at once, a typing list) is made the active
// window once hidden: on a loaded machine the next key a test typed went
// nowhere. The keyboard is back with the page's window, and the clerk's
// click on the list and Ctrl+A open the entry window.
TEST_F(gift_road_qt, the_keyboard_stays_with_the_page_after_a_window_flashed_open_and_shut) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_giftdesk_brow*>(open_menu_item(*main, "赠品资料"));
    ASSERT_NE(page, nullptr);
    click(page->cb_query);
    ASSERT_GT(page->dw_1.row_count(), 0);
    QWidget flash;
    flash.show();
    flash.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w(*main); }, 30000))
        << "the keyboard is with " << qt_site::widget_text(QApplication::activeWindow());
    QTableView* list = grid(page->dw_1);
    ASSERT_NE(list, nullptr);
    bool opened = false;
    while_shown<w_giftdesk_add>(
        qt_site::box_shown,
        [&](w_giftdesk_add* win, QWidget*) {
            opened = true;
            click(win->cb_cancel);
        },
        [&] {
            const QModelIndex first = list->model()->index(0, 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        });
    EXPECT_TRUE(opened);
}

}  // namespace
