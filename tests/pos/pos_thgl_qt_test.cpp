// The till on the Qt front end (QT_QPA_PLATFORM=offscreen): pos started on
// the demo database (store 001), its manager signed in, the pickup notes'
// query window opened from the sales window, the waiting note found by its
// place and collected, then a new note entered in "pos" mode (number and
// store fixed). Screenshots of the query window and of the entry window are
// left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/main/w_sale_main.hpp"
#include "modules/remove/notes/w_thgl_add.hpp"
#include "modules/remove/notes/w_thgl_query.hpp"
#include "modules/remove/notes/w_thgl_ygxz.hpp"
#include "programs/pos/pos.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class pos_thgl_qt : public qt_site::test {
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

TEST_F(pos_thgl_qt, the_till_finds_a_note_collects_it_and_enters_another) {
    pos app;
    auto* sale = start_till(app);
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(w(sale->cb_thgl_query)->isVisible());
    qt_site::save_screenshot(w(*sale), "pos", "w_sale_main.png");

    // The query window: the place typed in part, the query, the waiting
    // note's flag clicked and 张三 named as its collector.
    QTimer query_timer;
    w_thgl_query* q = nullptr;
    const std::string waiting = "00000101000002";
    bool collected_asked = false;
    std::vector<std::function<void()>> steps = {
        [&] {
            EXPECT_EQ(w(*q)->windowTitle(), QString::fromUtf8("提货管理"));
            EXPECT_FALSE(w(q->cb_modify)->isEnabled());
            auto* place = qobject_cast<QComboBox*>(w(q->ddlb_2));
            ASSERT_NE(place, nullptr);
            ASSERT_TRUE(place->isEditable());
            QTest::mouseClick(place->lineEdit(), Qt::LeftButton);
            commit_text(place->lineEdit(), "火车站");
            EXPECT_EQ(q->ddlb_2.text(), "火车站");
            click(q->cb_query);
        },
        [&] {
            ASSERT_EQ(q->dw_1.row_count(), 1);
            EXPECT_EQ(q->dw_1.get_item(1, "thdh"), value(waiting));
            EXPECT_TRUE(w(q->cb_modify)->isEnabled());
            // The chooser, answered from a timer of its own while this step waits.
            qt_site::when(
                [this] {
                    auto* ch = ui::find_window<w_thgl_ygxz>();
                    return ch && w(*ch) && w(*ch)->isVisible() && !qt_site::box_shown();
                },
                [&] {
                    auto* ch = ui::find_window<w_thgl_ygxz>();
                    pick(ch->dw_1, "name", "张三");
                    qt_site::when(qt_site::box_shown, [&] {
                        answer("确定是:'张三' 提货吗???", QMessageBox::YesRole);
                        collected_asked = true;
                    });
                    click(ch->cb_yes);
                });
            ui::input::click_cell(q->dw_1, 1, "isth");
        },
        [&] {
            EXPECT_EQ(q->dw_1.get_item(1, "isth"), value(0L));
            QTest::qWait(50);
            qt_site::save_screenshot(w(*q), "pos", "w_thgl_query.png");
            // Esc closes it, wherever the focus is.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : w(*q), Qt::Key_Escape);
        },
    };
    play(
        query_timer,
        [&] {
            q = ui::find_window<w_thgl_query>();
            return q && w(*q) && w(*q)->isVisible() && !ui::find_window<w_thgl_ygxz>() &&
                   !qt_site::box_shown();
        },
        steps);
    click(sale->cb_thgl_query);
    query_timer.stop();
    EXPECT_TRUE(collected_asked);
    EXPECT_EQ(ui::find_window<w_thgl_query>(), nullptr);
    EXPECT_EQ(first_value("SELECT isth || '|' || thr FROM kc_thgl WHERE thdh = '" + waiting + "'"),
              value("0|张三"));

    // A new note at the till: its number and store fixed, saved, closed.
    QTimer entry_timer;
    w_thgl_add* add = nullptr;
    std::string saved;
    std::vector<std::function<void()>> entry = {
        [&] {
            EXPECT_EQ(add->iw_stat, "pos");
            EXPECT_EQ(w(*add)->windowTitle(), QString::fromUtf8("\"新增\"提货单"));
            EXPECT_TRUE(add->dw_1.protected_item(1, add->dw_1.column_index("thdh")));
            pick(add->dw_1, "sfmd", "总部仓库-一店");
        },
        [&] { ui::input::click_cell(add->dw_1, 1, "jsr"); },
        [&] { pick(add->dw_1, "jsr", "张三"); },
        [&] {
            QTest::qWait(50);
            qt_site::save_screenshot(w(*add), "pos", "w_thgl_add_pos.png");
            saved = add->dw_1.get_item(1, "thdh").string_or("");
            qt_site::when(qt_site::box_shown, [] { answer("是否打印提货小票???", QMessageBox::NoRole); });
            click(add->cb_yes);
        },
    };
    play(
        entry_timer,
        [&] {
            add = ui::find_window<w_thgl_add>();
            return add && w(*add) && w(*add)->isVisible() && !qt_site::box_shown();
        },
        entry);
    click(sale->cb_thgl_add);
    entry_timer.stop();
    EXPECT_EQ(ui::find_window<w_thgl_add>(), nullptr);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(
        first_value("SELECT ckdm || '|' || sfmd || '|' || jsr || '|' || isth FROM kc_thgl WHERE thdh = '" +
                    saved + "'"),
        value("001|总部仓库-一店|张三|1"));
    app.close();
}

}  // namespace
