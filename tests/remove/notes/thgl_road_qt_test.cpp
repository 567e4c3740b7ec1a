// Pickup notes on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// started on the demo database, the administrator adds a route in the places
// window opened from the main window's menu; then store 001's manager enters
// a pickup note on that route, saves it, has its slip printed into a file and
// opens the note again, and leaves it with Esc. Screenshots of the places window and of
// the entry window, new and in "modify", are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/remove/notes/w_sfmd_brow.hpp"
#include "modules/remove/notes/w_thgl_add.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"
#include "tests/support/store_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

// The notes page's list of this store as the entry window sees it.
class note_list : public ui::window {
  public:
    note_list() : window("w_thgl_list_qt_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_thgl_brow");
        dw_1.set_transaction(sqlca);
        dw_1.add_condition("ckdm = ?", {value("001")});
        dw_1.set_sort("thdh A");
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

class thgl_road_qt : public qt_site::test {
  protected:
    // A pick from a form's drop-down, as the list's choice gives it.
    void pick(ui::datawindow_control& dw, const char* column, const char* shown_text) {
        auto* cb = qobject_cast<QComboBox*>(field(dw, column));
        ASSERT_NE(cb, nullptr);
        const int i = cb->findText(QString::fromUtf8(shown_text));
        ASSERT_GE(i, 0) << shown_text;
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    }
    // A click on a grid's cell, and its editor.
    QLineEdit* edit_cell(ui::datawindow_control& dw, int row, int section) {
        QTableView* view = grid(dw);
        const QModelIndex at = view->model()->index(row - 1, section);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        return qobject_cast<QLineEdit*>(view->indexWidget(at));
    }
    static void answer_yes(const char* question) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8(question));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
    }
};

TEST_F(thgl_road_qt, a_route_added_then_a_note_on_it_saved_printed_and_changed) {
    tavrel app;
    auto* main = log_in(app, "admin");
    ASSERT_NE(main, nullptr);

    // The administrator adds a route at the end of the places list.
    bool places_done = false;
    qt_site::when([&] { return shown<w_sfmd_brow>() != nullptr; },
                  [&] {
                      auto* places = shown<w_sfmd_brow>();
                      EXPECT_EQ(places->dw_1.row_count(), 4);
                      EXPECT_TRUE(places->cb_delete.enabled());
                      click(places->cb_add);
                      QLineEdit* route =
                          places->dw_1.row_count() == 5 ? edit_cell(places->dw_1, 5, 1) : nullptr;
                      if (route) commit_text(route, "开发区-一店");
                      QLineEdit* trips = route ? edit_cell(places->dw_1, 5, 2) : nullptr;
                      if (!trips) {
                          // The window must go all the same, or the menu's click never returns.
                          ADD_FAILURE() << "no new place to type into";
                          click(places->cb_cancel);
                          return;
                      }
                      QTest::keyClicks(trips, "2.5");
                      QTest::qWait(50);
                      qt_site::save_screenshot(w(*places), "remove", "w_sfmd_brow.png");
                      click(places->cb_yes);
                      places_done = true;
                  });
    open_menu_item(*main, "始发目的地");
    ASSERT_TRUE(places_done);
    EXPECT_EQ(first_value("SELECT sfmd FROM kc_sfmd WHERE bh = 5"), value("开发区-一店"));

    // On store 001's computer its manager enters a note on the new route.
    gs_username = "zhangsan";
    gs_truename = "张三";
    gs_userstatus = "店长";
    ASSERT_EQ(gs_ckdm, "001");
    const std::string port = folder + "/lpt1";
    ASSERT_EQ(
        sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", "1", port}),
        0);
    ASSERT_EQ(sqlca.commit(), 0);
    auto* list = store_site::open_list<note_list>();
    ASSERT_NE(list, nullptr);
    const long notes_before = list->dw_1.row_count();

    int step = 0;
    bool asked_to_print = false;
    std::string saved;
    auto tick = [&](w_thgl_add* win, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_TRUE(wid->isModal());
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"新增\"提货单"));
                EXPECT_EQ(win->dw_1.get_column_name(), "sfmd");
                pick(win->dw_1, "sfmd", "开发区-一店");
                break;
            case 1:
                EXPECT_EQ(win->dw_1.get_item(1, "cs").string_or(""), "2.5");
                // The handler's list holds this store's staff once the field is entered.
                QTest::mouseClick(field(win->dw_1, "amount"), Qt::LeftButton);
                ui::input::click_cell(win->dw_1, 1, "jsr");
                break;
            case 2:
                pick(win->dw_1, "jsr", "王五");
                break;
            case 3: {
                auto* pieces = qobject_cast<QLineEdit*>(field(win->dw_1, "amount"));
                ASSERT_NE(pieces, nullptr);
                QTest::mouseClick(pieces, Qt::LeftButton);
                pieces->selectAll();
                QTest::keyClicks(pieces, "1");
                // The spin keys and buttons step the number within its range.
                QTest::keyClick(pieces, Qt::Key_Down);
                EXPECT_EQ(pieces->text(), "1");
                QTest::keyClick(pieces, Qt::Key_Up);
                EXPECT_EQ(pieces->text(), "2");
                QToolButton* up = nullptr;
                for (auto* b : pieces->findChildren<QToolButton*>())
                    if (b->defaultAction() && b->defaultAction()->objectName() == "spin_up") up = b;
                ASSERT_NE(up, nullptr);
                QTest::mouseClick(up, Qt::LeftButton);
                EXPECT_EQ(pieces->text(), "3");
                // Enter moves on as Tab does.
                QTest::keyClick(pieces, Qt::Key_Return);
                EXPECT_EQ(win->dw_1.get_column_name(), "sfmd");
                auto* remark = qobject_cast<QLineEdit*>(field(win->dw_1, "bz"));
                ASSERT_NE(remark, nullptr);
                QTest::mouseClick(remark, Qt::LeftButton);
                commit_text(remark, "春装两包");
                break;
            }
            case 4:
                EXPECT_EQ(win->dw_1.get_item(1, "amount"), value(3L));
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "remove", "w_thgl_add.png");
                saved = win->dw_1.get_item(1, "thdh").string_or("");
                qt_site::when(qt_site::box_shown, [&] {
                    answer_yes("是否打印提货小票???");
                    asked_to_print = true;
                });
                click(win->cb_yes);
                break;
            case 5:
                // Saved: the next note is ready.
                EXPECT_NE(win->dw_1.get_item(1, "thdh").string_or(""), saved);
                EXPECT_TRUE(win->dw_1.get_item(1, "sfmd").is_null());
                click(win->cb_cancel);
                break;
            default:
                // Still open long after the steps: a failure, and the window goes.
                if (step < 60) break;
                ADD_FAILURE() << "the entry window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_thgl_add>(qt_site::box_shown, tick, [&] {
        gs_parm = "add";
        ui::open_with_parm("w_thgl_add", &list->dw_1);
    });
    EXPECT_GE(step, 6);
    EXPECT_TRUE(asked_to_print);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(
        first_value("SELECT sfmd || '|' || amount || '|' || jsr || '|' || bz FROM kc_thgl WHERE thdh = '" +
                    saved + "'"),
        value("开发区-一店|3|王五|春装两包"));
    const std::string slip = rt::from_gbk(rt::read_file(port).value_or("")).value_or("");
    EXPECT_NE(slip.find("始发地-目的地:开发区-一店    次数:2.50\r\n"), std::string::npos) << slip;
    EXPECT_NE(slip.find("NO:" + saved), std::string::npos);

    // The list stands on the new note; opened again, it can be changed.
    EXPECT_EQ(list->dw_1.row_count(), notes_before + 1);
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "thdh"), value(saved));
    bool looked = false;
    int ticks = 0;
    while_shown<w_thgl_add>(
        {},
        [&](w_thgl_add* win, QWidget* wid) {
            if (looked) {
                if (++ticks < 50) return;
                ADD_FAILURE() << "Esc left the window open";
                click(win->cb_cancel);
                return;
            }
            looked = true;
            EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"修改\"提货单"));
            auto* route = qobject_cast<QComboBox*>(field(win->dw_1, "sfmd"));
            ASSERT_NE(route, nullptr);
            EXPECT_EQ(route->currentText(), QString::fromUtf8("开发区-一店"));
            QTest::qWait(50);
            qt_site::save_screenshot(wid, "remove", "w_thgl_add_modify.png");
            // Esc is the cancel button: nothing asked, nothing saved.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
        },
        [&] {
            gs_parm = "modify";
            ui::open_with_parm("w_thgl_add", &list->dw_1);
        });
    EXPECT_TRUE(looked);
}

}  // namespace
