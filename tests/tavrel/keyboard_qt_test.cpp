// The back office by keyboard alone on the Qt front end
// (QT_QPA_PLATFORM=offscreen): keys go where the system sends them (the
// window that has the focus, through Qt's shortcuts and the program's key
// filter), never straight into a widget the test picked.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/w_tavro_main.hpp"
#include "runtime/ui/app.hpp"
#include "tests/support/qt_site.hpp"

namespace {

namespace ui = rt::ui;

class keyboard_qt : public qt_site::test {
  protected:
    // A key pressed and released as the system delivers it: to the window
    // that has the focus (a message box, a modal window, the main window).
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QWidget* top = QApplication::activePopupWidget();
        if (!top) top = QApplication::activeModalWidget();
        if (!top) top = QApplication::activeWindow();
        QWindow* to = top ? top->windowHandle() : QGuiApplication::focusWindow();
        ASSERT_NE(to, nullptr) << "no window has the focus";
        QTest::keyClick(to, key, mods);
    }
    static bool modal_box() { return qt_site::box_shown(); }

    // The page of the menu item of that label (an item, not the group of the
    // same name), opened by a click.
    ui::user_object* open_item(w_tavro_main& main, const char* label) {
        auto* tree = qobject_cast<QTreeWidget*>(w(main.tv_menu));
        for (QTreeWidgetItem* i : tree->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive))
            if (i->parent()) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(i).center());
                return main.page();
            }
        ADD_FAILURE() << "no menu item " << label;
        return nullptr;
    }
};

// An entry window opened from its page by Ctrl+A, its save refused on the
// empty form (the box closed by Enter) and the window closed by Esc: the
// keys move through the page and the menu tree again.
TEST_F(keyboard_qt, after_a_refused_save_and_its_closed_window_the_keys_move_the_page_and_the_tree) {
    struct road {
        const char* item;
        const char* entry;
        Qt::Key ok;  // the access key of the window's OK button
    };
    const std::vector<road> roads = {
        {"仓库调拔", "w_cktb_add", Qt::Key_O},       {"商品调出", "w_dcsp_add", Qt::Key_O},
        {"提货管理", "w_thgl_add", Qt::Key_Y},       {"到货管理", "w_dhgl_add", Qt::Key_Y},
        {"赠品资料", "w_giftdesk_add", Qt::Key_Y},   {"赠品进货", "w_giftdesk_jhadd", Qt::Key_Y},
        {"特殊商品", "w_tssp_add", Qt::Key_O},
    };
    tavrel app;
    w_tavro_main* main = log_in(app, "admin");
    ASSERT_NE(main, nullptr);
    QWidget* main_widget = w(*main);
    main_widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_widget));
    for (const road& r : roads) {
        SCOPED_TRACE(r.item);
        auto* page = open_item(*main, r.item);
        ASSERT_NE(page, nullptr);
        auto* list = dynamic_cast<ui::datawindow_control*>(page->find_control("dw_1"));
        ASSERT_NE(list, nullptr);
        list->set_focus();
        std::vector<QString> texts;
        bool refused = false, closed = false;
        auto entry_shown = [&] {
            ui::window* e = ui::find_window(r.entry);
            return e && w(*e) && w(*e)->isVisible() && QApplication::activeModalWidget() == w(*e);
        };
        qt_site::when(entry_shown, [&] {
            qt_site::when(modal_box, [&] {
                texts.push_back(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->text());
                refused = true;
                qt_site::when(entry_shown, [&] {
                    press(Qt::Key_Escape);
                    closed = ui::find_window(r.entry) == nullptr;
                });
                press(Qt::Key_Return);
            });
            press(r.ok, Qt::AltModifier);
        });
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed || !ui::find_window(r.entry); }, 60000));
        EXPECT_TRUE(refused) << "no box refused the empty form";
        ASSERT_EQ(ui::find_window(r.entry), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_widget));

        // The list has the focus again and its keys act.
        EXPECT_TRUE(list->has_focus());
        if (list->row_count() > 1) {
            list->set_row(1);
            press(Qt::Key_Down);
            EXPECT_EQ(list->get_row(), 2) << "Down did not move the list";
        }
        // Shift+Tab reaches the menu tree within the page's stops, and the
        // tree's arrows move its selection.
        for (int i = 0; i < 20 && !main->tv_menu.has_focus(); ++i) press(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(main->tv_menu.has_focus()) << "Shift+Tab never reached the tree";
        const long selected = main->tv_menu.selected_item();
        press(Qt::Key_Down);
        EXPECT_NE(main->tv_menu.selected_item(), selected) << "Down did not move the tree";
        press(Qt::Key_Up);
        EXPECT_EQ(main->tv_menu.selected_item(), selected);
    }
    app.close();
}

}  // namespace
