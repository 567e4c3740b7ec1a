// The transfer-out window on the Qt front end (QT_QPA_PLATFORM=offscreen):
// a receiving store chosen, pieces scanned into the scan box's line edit, the
// size dialog of a line changed; screenshots of the window and of the dialog
// are left in the build folder (tests/remove/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "runtime/core/text.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/input.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/support/qt_site.hpp"

namespace dcsp {
namespace {

class dcsp_qt : public qt_site::window_test {
  protected:
    // The scan field is emptied for the next code.
    void scan(w_dcsp_add& w, const char* code) {
        QLineEdit* edit = test::scan(w.sle_1, code);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString());
    }
    // The window opened in "add" from the page's list; `tick` runs while it
    // shows and the size dialog does not.
    void while_adding(const std::function<void(w_dcsp_add*, QWidget*)>& tick) {
        auto* list = store_site::open_list<w_test_dcdj_list>();
        ASSERT_NE(list, nullptr);
        while_shown<w_dcsp_add>([] { return ui::find_window<w_dcsp_spmx>() != nullptr; }, tick,
                                [&] {
                                    gs_parm = "add";
                                    ui::open_with_parm("w_dcsp_add", &list->dw_1);
                                });
    }
};

TEST_F(dcsp_qt, a_transfer_out_scanned_and_changed_in_the_size_dialog) {
    // The size dialog, when it is up: white S becomes 1, then OK.
    bool dialog_seen = false;
    auto handle_dialog = [&] {
        auto* d = ui::find_window<w_dcsp_spmx>();
        ASSERT_NE(d, nullptr);
        QWidget* wid = driver->widget(*d);
        ASSERT_TRUE(wid && wid->isVisible());
        EXPECT_TRUE(wid->isModal());
        EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("商品尺码"));
        dialog_seen = true;
        ui::input::click_cell(d->dw_2, 1, "xh01");
        ui::input::text_edited(d->dw_2, "1");
        QTest::qWait(50);
        qt_site::save_screenshot(wid, "remove", "w_dcsp_spmx.png");
        QTest::mouseClick(driver->widget(d->pb_ok), Qt::LeftButton);
    };

    int step = 0;
    auto tick = [&](w_dcsp_add* w, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_TRUE(wid->isModal());
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("调出单据\"添加\""));
                ui::input::click_cell(w->dw_1, 1, "jsdh");
                ui::input::choose(w->dw_1, "岚川服饰二店");
                EXPECT_EQ(w->dw_1.get_item(1, "jsdh"), value("002"));
                break;
            case 1:
                for (const char* code : {"69010010102", "69010010102", "69010010203"}) scan(*w, code);
                EXPECT_EQ(w->dw_2.row_count(), 1);
                EXPECT_EQ(w->dw_2.get_item(1, "amount"), value(3));
                break;
            case 2:
                ui::input::click_cell(w->dw_2, 1, "sphh");
                qt_site::when(
                    [&] {
                        auto* d = ui::find_window<w_dcsp_spmx>();
                        return d && driver->widget(*d) && driver->widget(*d)->isVisible();
                    },
                    handle_dialog);
                QTest::mouseClick(driver->widget(w->cb_modify), Qt::LeftButton);
                EXPECT_EQ(w->dw_2.get_item(1, "amount"), value(4));
                EXPECT_EQ(w->dw_1.get_item(1, "amount"), value(4));
                break;
            case 3: {
                qt_site::save_screenshot(wid, "remove", "w_dcsp_add.png");
                // The date's calendar button shows whole over the date field's end.
                QWidget* date_button = driver->widget(w->pb_1);
                for (QPoint corner :
                     {QPoint(2, 2), QPoint(date_button->width() - 3, date_button->height() - 3)}) {
                    QWidget* at = wid->childAt(date_button->mapTo(wid, corner));
                    EXPECT_TRUE(at == date_button || date_button->isAncestorOf(at));
                }
                break;
            }
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_adding(tick);
    EXPECT_GE(step, 5);
    EXPECT_TRUE(dialog_seen);
}

// The handler and the delivery person on Qt: a paste of 5,000 characters is
// cut to the column's 30, typing past them stops; the form holds what the
// field shows, never nothing.
TEST_F(dcsp_qt, a_field_takes_no_more_than_its_column_holds) {
    std::string long_text;
    for (int i = 0; i < 5000; ++i) long_text += i % 2 ? "人" : "a";
    const value fits(rt::left(long_text, 30));
    int step = 0;
    auto edit_of = [&](w_dcsp_add* w, const char* column) -> QLineEdit* {
        QWidget* f = field(w->dw_1, column);
        auto* box = qobject_cast<QComboBox*>(f);
        return box ? box->lineEdit() : qobject_cast<QLineEdit*>(f);
    };
    auto tick = [&](w_dcsp_add* w, QWidget* wid) {
        switch (step++) {
            case 0: {
                // Keys go to the window the clerk works in.
                QApplication::setActiveWindow(wid);
                QLineEdit* shy = edit_of(w, "shy");
                ASSERT_NE(shy, nullptr);
                QApplication::clipboard()->setText(QString::fromStdString(long_text));
                QTest::mouseClick(shy, Qt::LeftButton);
                QTest::keyClick(shy, Qt::Key_V, Qt::ControlModifier);
                EXPECT_EQ(shy->text().size(), 30);
                QTest::keyClick(shy, Qt::Key_Tab);
                EXPECT_EQ(w->dw_1.get_item(1, "shy"), fits);
                break;
            }
            case 1: {
                QLineEdit* jsr = edit_of(w, "jsr");
                ASSERT_NE(jsr, nullptr);
                QTest::mouseClick(jsr, Qt::LeftButton);
                jsr->selectAll();
                QTest::keyClicks(jsr, QString(31, 'a'));
                QTest::keyClick(jsr, Qt::Key_Tab);
                EXPECT_EQ(w->dw_1.get_item(1, "jsr"), value(std::string(30, 'a')));
                break;
            }
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_adding(tick);
    EXPECT_GE(step, 3);
}

// A goods number typed into its cell and taken by one Enter opens the size
// dialog once; the focus stays in the lines grid throughout (no button of the
// window takes it between the cells, nor when the dialog closes), so the
// keys that follow reach the grid.
TEST_F(dcsp_qt, the_lines_grid_keeps_the_focus_through_goods_entry_and_the_size_dialog) {
    int dialogs = 0;
    std::vector<std::string> focused;
    QMetaObject::Connection watch;
    int step = 0;
    auto tick = [&](w_dcsp_add* w, QWidget* wid) {
        switch (step++) {
            case 0:
                ui::input::click_cell(w->dw_1, 1, "jsdh");
                ui::input::choose(w->dw_1, "岚川服饰二店");
                break;
            case 1: {
                QTest::mouseClick(driver->widget(w->cb_add), Qt::LeftButton);
                ASSERT_EQ(w->dw_2.get_column_name(), "barcode");
                // Every widget of the entry window that takes the focus from here on.
                watch = QObject::connect(qApp, &QApplication::focusChanged, [&, wid](QWidget*, QWidget* now) {
                    if (!now || now->window() != wid) return;
                    for (QWidget* p = now; p; p = p->parentWidget())
                        if (p == driver->widget(w->dw_2)) return;
                    auto* b = qobject_cast<QAbstractButton*>(now);
                    focused.push_back(b ? b->text().toStdString() : now->metaObject()->className());
                });
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(w->dw_2.get_column_name(), "sphh");
                QTest::keyClicks(QApplication::focusWidget(), "NZ2001");
                qt_site::when(
                    [&] {
                        auto* d = ui::find_window<w_dcsp_spmx>();
                        return d && driver->widget(*d) && driver->widget(*d)->isVisible();
                    },
                    [&] {
                        auto* d = ui::find_window<w_dcsp_spmx>();
                        ++dialogs;
                        ui::input::click_cell(d->dw_2, 1, "xh01");
                        ui::input::text_edited(d->dw_2, "1");
                        QTest::mouseClick(driver->widget(d->pb_ok), Qt::LeftButton);
                    });
                QTest::keyClick(test::keyboard(), Qt::Key_Return);
                EXPECT_EQ(ui::find_window<w_dcsp_spmx>(), nullptr);
                break;
            }
            case 2:
                QObject::disconnect(watch);
                EXPECT_EQ(dialogs, 1);
                EXPECT_EQ(w->dw_2.get_item(1, "sphh"), value("NZ2001"));
                EXPECT_EQ(w->dw_2.get_item(1, "amount"), value(1));
                EXPECT_TRUE(w->dw_2.has_focus());
                EXPECT_TRUE(focused.empty()) << focused.front();
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                EXPECT_TRUE(driver->widget(w->dw_2)->isAncestorOf(QApplication::focusWidget()));
                break;
            default:
                QTest::mouseClick(driver->widget(w->cb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_adding(tick);
    EXPECT_GE(step, 4);
}

}  // namespace
}  // namespace dcsp
