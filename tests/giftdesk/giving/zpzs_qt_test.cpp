// The gifts given on the Qt front end (QT_QPA_PLATFORM=offscreen): store
// 001's manager opens "赠品赠送" from the menu, picks the store, takes the
// start date from the calendar, types a card number and queries; the gift
// found is deleted with the Delete key and Yes. The till's query window finds
// a gift by the customer's name, opens the giving window with Add, and Esc
// closes it. Screenshots of the page and the window are left in the build
// folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/giftdesk/giving/uo_giftdesk_sale.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale_query.hpp"
#include "runtime/core/clock.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class zpzs_qt : public qt_site::test {
  protected:
    void type_into(const ui::object& box, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(w(box));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        commit_text(edit, text);
    }
    void pick_day(const ui::object& calendar, const QDate& day) {
        auto* c = w(calendar)->findChild<QCalendarWidget*>();
        if (!c) c = qobject_cast<QCalendarWidget*>(w(calendar));
        ASSERT_NE(c, nullptr);
        c->setSelectedDate(day);
        Q_EMIT c->clicked(day);
    }
    // Answers the next message box with its Yes button.
    void answer_yes(std::vector<QString>& texts) {
        qt_site::when(qt_site::box_shown, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            texts.push_back(box->text());
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
        });
    }
};

TEST_F(zpzs_qt, the_page_finds_a_gift_given_and_deletes_it) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_giftdesk_sale*>(open_menu_item(*main, "赠品赠送"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    EXPECT_FALSE(w(page->p_add)->isEnabled());

    auto* stores = qobject_cast<QComboBox*>(w(page->ddlb_1));
    ASSERT_NE(stores, nullptr);
    const int i = stores->findText("001");
    ASSERT_GE(i, 0);
    stores->setCurrentIndex(i);
    Q_EMIT stores->activated(i);
    click(page->pb_1);
    EXPECT_TRUE(w(page->ole_1)->isVisible());
    const rt::date yesterday = rt::today().add_days(-1);
    pick_day(page->ole_1, QDate(yesterday.year, yesterday.month, yesterday.day));
    EXPECT_EQ(page->sle_1.text(), yesterday.yyyymmdd());
    EXPECT_FALSE(w(page->ole_1)->isVisible());
    type_into(page->sle_4, "M0001");
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw_1.get_item(1, "name"), value("帆布包"));

    QTableView* list = grid(page->dw_1);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 1)).center());
    EXPECT_TRUE(w(page->p_delete)->isEnabled());
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_giftdesk_sale.png");
    std::vector<QString> asked;
    answer_yes(asked);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(asked, std::vector<QString>{QString::fromUtf8("确定删除选定的行及相关的数据吗???")});
    EXPECT_EQ(page->dw_1.row_count(), 0);
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM kc_zpzs WHERE cardno = 'M0001'").long_or(-1), 0);
    EXPECT_EQ(first_value("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0002'").decimal_or(0),
              rt::decimal(25));
}

TEST_F(zpzs_qt, the_query_window_finds_a_gift_and_opens_the_giving_window) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    int step = 0;
    bool giving_shown = false;
    while_shown<w_giftdesk_sale_query>(
        nullptr,
        [&](w_giftdesk_sale_query* q, QWidget* wid) {
            switch (step++) {
                case 0:
                    EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("赠品赠送记录查询"));
                    EXPECT_TRUE(w(q->cb_add)->isEnabled());
                    type_into(q->sle_4, "刘");
                    click(q->cb_query);
                    EXPECT_EQ(q->dw_1.row_count(), 1);
                    EXPECT_EQ(q->dw_1.get_item(1, "cardno"), value("M0001"));
                    QTest::qWait(50);
                    qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_sale_query.png");
                    break;
                case 1:
                    // The giving window is modal: it is left with its cancel
                    // button while Add's click waits for it.
                    qt_site::when([this] { return shown<w_giftdesk_sale>() != nullptr; },
                                  [this, &giving_shown] {
                                      giving_shown = true;
                                      click(shown<w_giftdesk_sale>()->cb_cancel);
                                  });
                    click(q->cb_add);
                    EXPECT_EQ(q->dw_1.row_count(), 1);
                    break;
                case 2: {
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
                    break;
                }
                default:
                    if (step < 60) break;
                    ADD_FAILURE() << "Esc left the query window open";
                    click(q->cb_exit);
                    break;
            }
        },
        [&] { ui::open("w_giftdesk_sale_query", main); });
    EXPECT_GE(step, 3);
    EXPECT_TRUE(giving_shown);
}

}  // namespace
