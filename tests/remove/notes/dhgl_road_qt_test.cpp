// The arrival notes page on the Qt front end (QT_QPA_PLATFORM=offscreen):
// tavrel started on the demo database (store 001), its manager signed in,
// the page opened from the main window's menu and queried, a note added
// through the add picture, then its flag clicked in the grid: the staff
// chooser names who delivered it and the note shows ticked. Screenshots of
// the page and of the chooser are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/remove/notes/uo_dhgl_brow.hpp"
#include "modules/remove/notes/w_dhgl_add.hpp"
#include "modules/remove/notes/w_thgl_ygxz.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class dhgl_road_qt : public qt_site::test {
  protected:
    // The message box on top, answered with the button of `role`.
    static void answer(const char* text, QMessageBox::ButtonRole role) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) b->click();
    }
    // A mouse click on a grid's cell, the column found by its heading.
    void click_cell(ui::datawindow_control& dw, long row, const char* heading) {
        QTableView* view = grid(dw);
        ASSERT_NE(view, nullptr);
        int section = -1;
        for (int s = 0; s < view->model()->columnCount(); ++s)
            if (view->model()->headerData(s, Qt::Horizontal).toString() == QString::fromUtf8(heading))
                section = s;
        ASSERT_GE(section, 0) << heading;
        const QModelIndex at = view->model()->index(int(row - 1), section);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    }
    // A pick from a form's drop-down list, as the list's choice gives it.
    void pick(ui::datawindow_control& dw, const char* column, const char* shown_text) {
        auto* cb = qobject_cast<QComboBox*>(field(dw, column));
        ASSERT_NE(cb, nullptr);
        const int i = cb->findText(QString::fromUtf8(shown_text));
        ASSERT_GE(i, 0) << shown_text;
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    }
};

TEST_F(dhgl_road_qt, a_note_added_on_the_page_is_marked_delivered_by_a_click_on_its_flag) {
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_dhgl_brow*>(open_menu_item(*main, "到货管理"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    // This store's notes.
    ui::input::select_item(page->ddlb_2, page->ddlb_2.find_item("001"));
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 2);

    // The add picture: a route and a handler picked, the pieces typed, OK,
    // No to the slip; the next note is cancelled.
    QTimer entry_timer;
    w_dhgl_add* add = nullptr;
    std::string saved;
    std::vector<std::function<void()>> entry = {
        [&] {
            EXPECT_EQ(add->iw_stat, "add");
            pick(add->dw_1, "sfmd", "一店-二店");
        },
        [&] { ui::input::click_cell(add->dw_1, 1, "jsr"); },
        [&] { pick(add->dw_1, "jsr", "王五"); },
        [&] {
            auto* pieces = qobject_cast<QLineEdit*>(field(add->dw_1, "amount"));
            ASSERT_NE(pieces, nullptr);
            QTest::mouseClick(pieces, Qt::LeftButton);
            pieces->selectAll();
            QTest::keyClicks(pieces, "5");
            QTest::keyClick(pieces, Qt::Key_Tab);
        },
        [&] {
            saved = add->dw_1.get_item(1, "dhdh").string_or("");
            qt_site::when(qt_site::box_shown, [] { answer("是否打印到货小票???", QMessageBox::NoRole); });
            click(add->cb_yes);
        },
        [&] { click(add->cb_cancel); },
    };
    play(
        entry_timer,
        [&] {
            add = ui::find_window<w_dhgl_add>();
            return add && w(*add) && w(*add)->isVisible() && !qt_site::box_shown();
        },
        entry);
    click(page->p_add);
    entry_timer.stop();
    ASSERT_EQ(ui::find_window<w_dhgl_add>(), nullptr);
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(page->dw_1.row_count(), 3);
    const long row = page->dw_1.get_row();
    ASSERT_EQ(page->dw_1.get_item(row, "dhdh"), value(saved));
    EXPECT_EQ(page->dw_1.get_item(row, "isdh"), value(1L));

    // Its flag: the chooser; 王五 by the staff number typed and taken by
    // Tab, OK, Yes.
    QTimer chooser_timer;
    w_thgl_ygxz* ch = nullptr;
    bool asked = false;
    std::vector<std::function<void()>> choose = {
        [&] {
            EXPECT_EQ(w(*ch)->windowTitle(), QString::fromUtf8("送货员选择"));
            w(*ch)->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w(*ch)));
            ASSERT_TRUE(ch->dw_1.has_focus());
            for (char digit : std::string("002")) QTest::keyClick(keyboard(), digit);
            QTest::keyClick(keyboard(), Qt::Key_Tab);
            EXPECT_EQ(ch->dw_1.get_item(1, "name"), value("王五"));
            EXPECT_TRUE(ch->cb_yes.has_focus());
        },
        [&] {
            QTest::qWait(50);
            qt_site::save_screenshot(w(*ch), "remove", "w_thgl_ygxz_arrival.png");
            qt_site::when(qt_site::box_shown, [&] {
                answer("确定是:'王五' 送货吗???", QMessageBox::YesRole);
                asked = true;
            });
            click(ch->cb_yes);
        },
    };
    play(
        chooser_timer,
        [&] {
            ch = ui::find_window<w_thgl_ygxz>();
            return ch && w(*ch) && w(*ch)->isVisible() && !qt_site::box_shown();
        },
        choose);
    click_cell(page->dw_1, row, "是否到货");
    chooser_timer.stop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(ui::find_window<w_thgl_ygxz>(), nullptr);
    EXPECT_EQ(first_value("SELECT isdh || '|' || shr FROM kc_dhgl WHERE dhdh = '" + saved + "'"),
              value("0|王五"));
    EXPECT_EQ(page->dw_1.get_item(row, "isdh"), value(0L));
    // On the screen the flag is a tick box: ticked now, clear on the note not yet delivered.
    QTableView* view = grid(page->dw_1);
    int flag = -1;
    for (int s = 0; s < view->model()->columnCount(); ++s)
        if (view->model()->headerData(s, Qt::Horizontal).toString() == QString::fromUtf8("是否到货"))
            flag = s;
    ASSERT_GE(flag, 0);
    auto state = [&](long r) { return view->model()->index(int(r - 1), flag).data(Qt::CheckStateRole); };
    EXPECT_EQ(state(row), QVariant(Qt::Checked));
    for (long r = 1; r <= page->dw_1.row_count(); ++r)
        if (page->dw_1.get_item(r, "isdh") == value(1L)) {
            EXPECT_EQ(state(r), QVariant(Qt::Unchecked));
        }
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "remove", "uo_dhgl_brow.png");
    app.close();
}

}  // namespace
