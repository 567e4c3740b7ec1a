// Arrival notes at the till on the Qt front end (QT_QPA_PLATFORM=offscreen):
// pos started on the demo database (store 001), its manager signed in, the
// arrival notes' query window opened from the sales window, the waiting
// note found by part of its place, changed in the entry window and then
// marked delivered. A screenshot of the query window is left in the build
// folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/main/w_sale_main.hpp"
#include "modules/remove/notes/w_dhgl_add.hpp"
#include "modules/remove/notes/w_dhgl_query.hpp"
#include "modules/remove/notes/w_thgl_ygxz.hpp"
#include "programs/pos/pos.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// (The leak suppressions for fontconfig's caches are the binary's, in
// pos_thgl_qt_test.cpp.)

namespace {

namespace ui = rt::ui;
using rt::value;

class pos_dhgl_qt : public qt_site::test {
  protected:
    static void answer(const char* text, QMessageBox::ButtonRole role) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) b->click();
    }
    void pick(ui::datawindow_control& dw, const char* column, const char* shown_text) {
        auto* cb = qobject_cast<QComboBox*>(field(dw, column));
        ASSERT_NE(cb, nullptr);
        const int i = cb->findText(QString::fromUtf8(shown_text));
        ASSERT_GE(i, 0) << shown_text;
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    }
    // pos started on the folder, the store manager signing in: the sales
    // window once it shows.
    w_sale_main* start_till(pos& app) {
        pos_register_classes();
        return sign_in<w_sale_main>(app, "zhangsan");
    }
};

TEST_F(pos_dhgl_qt, the_till_finds_an_arrival_note_changes_it_and_marks_it_delivered) {
    pos app;
    auto* sale = start_till(app);
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(w(sale->cb_dhgl_query)->isVisible());
    EXPECT_TRUE(w(sale->cb_dhgl_add)->isVisible());

    QTimer query_timer;
    w_dhgl_query* q = nullptr;
    const std::string waiting = "00000101000002";
    bool changed = false, delivered_asked = false;
    std::vector<std::function<void()>> steps = {
        [&] {
            EXPECT_EQ(w(*q)->windowTitle(), QString::fromUtf8("到货管理"));
            auto* place = qobject_cast<QComboBox*>(w(q->ddlb_2));
            ASSERT_NE(place, nullptr);
            QTest::mouseClick(place->lineEdit(), Qt::LeftButton);
            commit_text(place->lineEdit(), "物流园");
            click(q->cb_query);
        },
        [&] {
            ASSERT_EQ(q->dw_1.row_count(), 1);
            EXPECT_EQ(q->dw_1.get_item(1, "dhdh"), value(waiting));
            // Changed in the entry window: the remark typed, OK, No to the slip.
            qt_site::when(
                [this] {
                    auto* add = ui::find_window<w_dhgl_add>();
                    return add && w(*add) && w(*add)->isVisible() && !qt_site::box_shown();
                },
                [&] {
                    auto* add = ui::find_window<w_dhgl_add>();
                    EXPECT_EQ(add->iw_stat, "modify");
                    EXPECT_EQ(w(*add)->windowTitle(), QString::fromUtf8("\"修改\"到货单"));
                    QWidget* remark = field(add->dw_1, "bz");
                    ASSERT_NE(remark, nullptr);
                    QTest::mouseClick(remark, Qt::LeftButton);
                    QTest::keyClicks(remark, "PM");
                    QTest::keyClick(remark, Qt::Key_Tab);
                    qt_site::when(qt_site::box_shown, [&] {
                        answer("是否打印到货小票???", QMessageBox::NoRole);
                        changed = true;
                    });
                    click(add->cb_yes);
                });
            click(q->cb_modify);
        },
        [&] {
            EXPECT_TRUE(changed);
            EXPECT_EQ(ui::find_window<w_dhgl_add>(), nullptr);
            qt_site::when(
                [this] {
                    auto* ch = ui::find_window<w_thgl_ygxz>();
                    return ch && w(*ch) && w(*ch)->isVisible() && !qt_site::box_shown();
                },
                [&] {
                    auto* ch = ui::find_window<w_thgl_ygxz>();
                    pick(ch->dw_1, "name", "张三");
                    qt_site::when(qt_site::box_shown, [&] {
                        answer("确定是:'张三' 送货吗???", QMessageBox::YesRole);
                        delivered_asked = true;
                    });
                    click(ch->cb_yes);
                });
            long row = 0;
            for (long r = 1; r <= q->dw_1.row_count(); ++r)
                if (q->dw_1.get_item(r, "dhdh") == value(waiting)) row = r;
            ASSERT_GT(row, 0);
            ui::input::click_cell(q->dw_1, row, "isdh");
        },
        [&] {
            QTest::qWait(50);
            qt_site::save_screenshot(w(*q), "pos", "w_dhgl_query.png");
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : w(*q), Qt::Key_Escape);
        },
    };
    play(
        query_timer,
        [&] {
            q = ui::find_window<w_dhgl_query>();
            return q && w(*q) && w(*q)->isVisible() && !ui::find_window<w_thgl_ygxz>() &&
                   !ui::find_window<w_dhgl_add>() && !qt_site::box_shown();
        },
        steps);
    click(sale->cb_dhgl_query);
    query_timer.stop();
    EXPECT_TRUE(delivered_asked);
    EXPECT_EQ(ui::find_window<w_dhgl_query>(), nullptr);
    EXPECT_EQ(
        first_value("SELECT bz || '|' || isdh || '|' || shr FROM kc_dhgl WHERE dhdh = '" + waiting + "'"),
        value("PM|0|张三"));
    app.close();
}

}  // namespace
