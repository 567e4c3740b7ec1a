// The back office by keyboard alone on the Qt front end
// (QT_QPA_PLATFORM=offscreen): keys go where the system sends them (the
// window that has the focus, through Qt's shortcuts and the program's key
// filter), never straight into a widget the test picked.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/command_button.hpp"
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

    // The back office with the administrator signed in, its main window the
    // active one; nothing (and a failure) when it did not open.
    w_tavro_main* signed_in(tavrel& app) {
        w_tavro_main* main = log_in(app, "admin");
        if (!main) return nullptr;
        w(*main)->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w(*main)));
        return main;
    }

    // The page of the menu item of that label (an item, not the group of the
    // same name), opened by a click.
    ui::user_object* open_item(w_tavro_main& main, const char* label) {
        auto* tree = qobject_cast<QTreeWidget*>(w(main.tv_menu));
        for (QTreeWidgetItem* i :
             tree->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive))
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
        {"仓库调拔", "w_cktb_add", Qt::Key_O},     {"商品调出", "w_dcsp_add", Qt::Key_O},
        {"提货管理", "w_thgl_add", Qt::Key_Y},     {"到货管理", "w_dhgl_add", Qt::Key_Y},
        {"赠品资料", "w_giftdesk_add", Qt::Key_Y}, {"赠品进货", "w_giftdesk_jhadd", Qt::Key_Y},
        {"特殊商品", "w_tssp_add", Qt::Key_O},
    };
    tavrel app;
    w_tavro_main* main = signed_in(app);
    ASSERT_NE(main, nullptr);
    QWidget* main_widget = w(*main);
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

// Tab goes along each page's query bar as it reads: every next stop stands
// right of the one before on its line, or on a line further down.
TEST_F(keyboard_qt, tab_walks_each_query_bar_left_to_right_and_top_to_bottom) {
    tavrel app;
    w_tavro_main* main = signed_in(app);
    ASSERT_NE(main, nullptr);
    int bars = 0;
    for (const char* item :
         {"商品调出", "商品调入", "提货管理", "到货管理", "采购订单", "订货明细", "采购已到未到明细",
          "赠品进货", "赠品调出", "赠品调入", "赠品赠送", "特殊商品", "积分兑换", "内部消息"}) {
        SCOPED_TRACE(item);
        auto* page = dynamic_cast<uo_brows*>(open_item(*main, item));
        ASSERT_NE(page, nullptr);
        // The bar: what takes the focus above the list.
        std::vector<ui::control*> stops;
        for (ui::control* c : page->controls())
            if (c != &page->dw_1 && c->takes_focus() && c->tab_order() > 0 && c->visible() &&
                c->y() < page->dw_1.y())
                stops.push_back(c);
        if (stops.size() < 2) continue;
        ++bars;
        auto first = *std::min_element(stops.begin(), stops.end(), [](auto* a, auto* b) {
            return a->y() + 48 < b->y() || (std::abs(a->y() - b->y()) < 48 && a->x() < b->x());
        });
        ASSERT_EQ(first->set_focus(), 1);
        ui::control* was = first;
        for (std::size_t i = 1; i < stops.size(); ++i) {
            press(Qt::Key_Tab);
            ui::control* now = main->focused_control();
            ASSERT_NE(now, nullptr);
            ASSERT_TRUE(std::find(stops.begin(), stops.end(), now) != stops.end())
                << "stop " << i << " left the bar for " << now->name();
            const bool same_line = std::abs(now->y() - was->y()) < 48;
            EXPECT_TRUE(same_line ? now->x() > was->x() : now->y() > was->y())
                << was->name() << " (" << was->x() << ", " << was->y() << ") then " << now->name() << " ("
                << now->x() << ", " << now->y() << ")";
            was = now;
        }
    }
    EXPECT_GT(bars, 8);
    app.close();
}

// Alt+Q on a query page reads the list and hands it the keyboard once it
// holds rows: its keys act without a Tab first (Ctrl+A opens the entry).
TEST_F(keyboard_qt, after_alt_q_the_list_has_the_keys_once_it_holds_rows) {
    tavrel app;
    w_tavro_main* main = signed_in(app);
    ASSERT_NE(main, nullptr);
    for (const char* item : {"商品调出", "赠品进货", "采购订单", "内部消息", "特殊商品"}) {
        SCOPED_TRACE(item);
        auto* page = dynamic_cast<uo_brows*>(open_item(*main, item));
        ASSERT_NE(page, nullptr);
        ui::command_button* query = nullptr;
        for (ui::control* c : page->controls())
            if (auto* b = dynamic_cast<ui::command_button*>(c); b && b->text() == "查询(&Q)") query = b;
        ASSERT_NE(query, nullptr);
        ASSERT_EQ(query->set_focus(), 1);
        press(Qt::Key_Q, Qt::AltModifier);
        // The access key clicks the button a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->dw_1.has_focus(); }, 30000))
            << qt_site::widget_text(QApplication::focusWidget());
        EXPECT_GT(page->dw_1.row_count(), 0);
    }
    // The last list's Ctrl+A opens its entry window at once.
    bool opened = false;
    qt_site::when([] { return ui::find_window("w_tssp_add") != nullptr || modal_box(); },
                  [&] {
                      opened = ui::find_window("w_tssp_add") != nullptr;
                      qt_site::close_modal_widgets();
                  });
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 60000));
    app.close();
}

// A day typed into 仓库调拔's 接收日期 that is no day: the box says so in the
// system's words and one Esc closes it, the cursor back in the field with
// what was typed; the next Esc leaves the window without the box once more.
// A day typed with dashes goes in as yyyymmdd.
TEST_F(keyboard_qt, one_esc_closes_a_refused_item_s_box_and_the_next_leaves_the_window) {
    tavrel app;
    w_tavro_main* main = signed_in(app);
    ASSERT_NE(main, nullptr);
    auto* page = open_item(*main, "仓库调拔");
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<ui::datawindow_control*>(page->find_control("dw_1"));
    ASSERT_NE(list, nullptr);
    auto entry = [] { return ui::find_window("w_cktb_add"); };
    auto entry_active = [&] {
        ui::window* e = entry();
        return e && w(*e) && w(*e)->isVisible() && QApplication::activeModalWidget() == w(*e) && !modal_box();
    };
    auto header = [&] { return dynamic_cast<ui::datawindow_control*>(entry()->find_control("dw_1")); };
    // Tab to 接收日期 and the text typed there.
    auto to_the_day = [&](const char* text) {
        std::string walked = header()->get_column_name();
        for (int i = 0; i < 6 && header()->get_column_name() != "jsrq"; ++i) {
            press(Qt::Key_Tab);
            walked += " " + header()->get_column_name();
        }
        ASSERT_EQ(header()->get_column_name(), "jsrq") << walked;
        QTest::keyClicks(w(*entry())->focusWidget(), text);
    };
    std::vector<QString> boxes;
    auto box_text = [&] {
        boxes.push_back(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->text());
    };
    for (const bool day : {false, true}) {
        SCOPED_TRACE(day ? "a day" : "no day");
        bool done = false;
        list->set_focus();
        qt_site::when(entry_active, [&] {
            if (!day) {
                to_the_day("002");
                qt_site::when(modal_box, [&] {
                    box_text();
                    qt_site::when(entry_active, [&] {
                        QTest::qWait(300);
                        EXPECT_FALSE(modal_box()) << "the box came back";
                        EXPECT_EQ(header()->get_column_name(), "jsrq");
                        // The window's keyboard focus, where the keys typed in it go.
                        auto* field = qobject_cast<QLineEdit*>(w(*entry())->focusWidget());
                        ASSERT_NE(field, nullptr) << qt_site::widget_text(w(*entry())->focusWidget());
                        EXPECT_EQ(field->text(), QString("002"));
                        done = true;
                        press(Qt::Key_Escape);
                    });
                    press(Qt::Key_Escape);
                });
                press(Qt::Key_Tab);
                return;
            }
            to_the_day("2026-12-28");
            press(Qt::Key_Tab);
            EXPECT_EQ(header()->get_item(1, "jsrq"), rt::value("20261228"));
            EXPECT_EQ(header()->display_text(1, header()->column_index("jsrq")), "2026-12-28");
            // Back in the field by a key: the day as it shows, selected, so
            // that a day typed replaces it.
            press(Qt::Key_Tab, Qt::ShiftModifier);
            auto* field = qobject_cast<QLineEdit*>(w(*entry())->focusWidget());
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->text(), QString("2026-12-28"));
            EXPECT_EQ(field->selectedText(), QString("2026-12-28"));
            QTest::keyClicks(field, "2026/12/29");
            press(Qt::Key_Tab);
            EXPECT_EQ(header()->get_item(1, "jsrq"), rt::value("20261229"));
            done = true;
            // Leaving now asks about the day typed; No drops it.
            qt_site::when(modal_box, [&] {
                box_text();
                press(Qt::Key_N, Qt::AltModifier);
            });
            press(Qt::Key_Escape);
        });
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done && !entry(); }, 60000)) << "the window stayed open";
        ASSERT_EQ(entry(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w(*main)));
    }
    EXPECT_EQ(boxes,
              (std::vector<QString>{QString::fromUtf8("接收日期不是正确的日期（年-月-日），请重新输入!!!"),
                                    QString::fromUtf8("数据已被改变，是否要保存???")}));
    app.close();
}

}  // namespace
