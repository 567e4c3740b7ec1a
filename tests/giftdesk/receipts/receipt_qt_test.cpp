// Gift receipts on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// started on the demo database, store 001's manager opens the gift receipt
// page from the menu, queries it, adds a receipt of a known gift with Ctrl+A
// (store picked, goods number typed, the gift's fields filled and locked,
// quantity and handler typed, the date picked from the calendar), saves it
// and leaves the next one with Esc; the gift stock has risen by the quantity.
// Screenshots of the window and the page are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/giftdesk/receipts/uo_giftdesk_zpjh.hpp"
#include "modules/giftdesk/receipts/w_giftdesk_jhadd.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class receipt_road_qt : public qt_site::test {
  protected:
    // The field entered first, which reads its list, then the entry chosen.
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
    // A click, the old text selected over, the new text, then Enter.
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
};

TEST_F(receipt_road_qt, a_clerk_adds_a_receipt_of_a_known_gift) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_giftdesk_zpjh*>(open_menu_item(*main, "赠品进货"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 3);

    int step = 0;
    auto tick = [&](w_giftdesk_jhadd* win, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"新增\"赠品"));
                pick(win->dw_1, "ckdm", "岚川服饰一店");
                break;
            case 1:
                type_field(win->dw_1, "sphh", "Z1002");
                break;
            case 2:
                EXPECT_EQ(win->dw_1.get_item(1, "barcode").string_or(""), "ZP0002");
                EXPECT_TRUE(win->dw_1.protected_item(1, win->dw_1.column_index("barcode")));
                type_field(win->dw_1, "amount", "12");
                pick(win->dw_1, "jsr", "王五");
                click(win->pb_1);
                break;
            case 3: {
                EXPECT_TRUE(win->ole_1.visible());
                auto* calendar = w(win->ole_1)->findChild<QCalendarWidget*>();
                if (!calendar) calendar = qobject_cast<QCalendarWidget*>(w(win->ole_1));
                ASSERT_NE(calendar, nullptr);
                calendar->setSelectedDate(QDate(2026, 12, 1));
                Q_EMIT calendar->clicked(QDate(2026, 12, 1));
                break;
            }
            case 4:
                EXPECT_EQ(win->dw_1.get_item(1, "riqi").string_or(""), "20261201");
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_jhadd.png");
                click(win->cb_yes);
                break;
            case 5: {
                // Saved: the next receipt is ready; Esc leaves it without a question.
                EXPECT_TRUE(win->dw_1.get_item(1, "sphh").is_null());
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
                break;
            }
            default:
                if (step < 60) break;
                ADD_FAILURE() << "the receipt window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_giftdesk_jhadd>(qt_site::box_shown, tick, [&] {
        QTableView* list = grid(page->dw_1);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qt_site::keyboard_on(list));
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    });
    EXPECT_GE(step, 6);
    EXPECT_EQ(first_value("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0002'").decimal_or(0),
              rt::decimal(37));
    EXPECT_EQ(first_value("SELECT riqi || '|' || jsr || '|' || czy FROM kc_zpjh WHERE barcode = 'ZP0002'"),
              value("20261201|王五|张三"));
    EXPECT_EQ(page->dw_1.row_count(), 4);
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_giftdesk_zpjh.png");
}

// The handler typed into 经手人 and its typing list still open when Alt+Y
// saves: the next receipt starts with no list of the last one left open, the
// keys going to its store field, and Esc asks about what was typed there
// without a word about the handler.
TEST_F(receipt_road_qt, a_save_with_a_typing_list_open_leaves_no_list_over_the_next_receipt) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_giftdesk_zpjh*>(open_menu_item(*main, "赠品进货"));
    ASSERT_NE(page, nullptr);
    click(page->cb_query);
    std::vector<QString> boxes;
    int step = 0;
    auto tick = [&](w_giftdesk_jhadd* win, QWidget* wid) {
        switch (step++) {
            case 0:
                pick(win->dw_1, "ckdm", "岚川服饰一店");
                break;
            case 1:
                type_field(win->dw_1, "sphh", "Z1002");
                type_field(win->dw_1, "amount", "3");
                break;
            case 2: {
                auto* handler = qobject_cast<QComboBox*>(field(win->dw_1, "jsr"));
                ASSERT_TRUE(handler && handler->lineEdit());
                QTest::mouseClick(handler->lineEdit(), Qt::LeftButton);
                handler->lineEdit()->selectAll();
                commit_text(handler->lineEdit(), "王五");
                ASSERT_TRUE(
                    QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 30000))
                    << "no typing list";
                QTest::keyClick(keyboard(), Qt::Key_Y, Qt::AltModifier);
                // The button's access key clicks it a moment later.
                EXPECT_TRUE(QTest::qWaitFor([&] { return win->dw_1.get_item(1, "sphh").is_null(); }, 30000))
                    << "not saved";
                break;
            }
            case 3: {
                // Saved: a fresh receipt, nothing popped up over it.
                EXPECT_EQ(first_value("SELECT jsr FROM kc_zpjh WHERE barcode = 'ZP0002' AND amount = 3"),
                          value("王五"));
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr)
                    << qt_site::widget_text(QApplication::activePopupWidget());
                for (QWidget* p : QApplication::topLevelWidgets())
                    if (p->isVisible() && p->windowType() == Qt::Popup) ADD_FAILURE() << "a list shows";
                EXPECT_EQ(win->dw_1.get_column_name(), "ckdm");
                ASSERT_TRUE(qt_site::keyboard_on(wid));
                QTest::keyClicks(keyboard(), "001");
                EXPECT_EQ(win->dw_1.get_column_name(), "ckdm");
                EXPECT_EQ(win->dw_1.get_text(), "001");
                qt_site::when(qt_site::box_shown, [&] {
                    boxes.push_back(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->text());
                    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_N, Qt::AltModifier);
                });
                QTest::keyClick(keyboard(), Qt::Key_Escape);
                break;
            }
            default:
                if (step < 60) break;
                ADD_FAILURE() << "the receipt window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_giftdesk_jhadd>(qt_site::box_shown, tick, [&] {
        QTableView* list = grid(page->dw_1);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qt_site::keyboard_on(list));
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    });
    EXPECT_GE(step, 4);
    EXPECT_EQ(boxes, std::vector<QString>{QString::fromUtf8("数据已被改变，是否要保存???")});
}

}  // namespace
