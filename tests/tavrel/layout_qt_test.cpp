// Every window of the demo as a clerk sees it on the Qt front end: the back
// office signed in, each menu item's page or window, the entry windows that
// each page's toolbar opens for a new document and for the current one, and
// the till's start window. None shows a caption or value wider than its box
// or column, or two controls over each other (tests/support/layout_check).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <iostream>
#include <map>

#include "modules/base/w_sale_main.hpp"
#include "modules/base/w_tavro_main.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/qt_site.hpp"

namespace {

namespace ui = rt::ui;

class layout_qt : public qt_site::test {
  protected:
    // Looks at each modal window that shows while `act` runs (its rows
    // read), then closes it; a message box is answered No, else closed.
    // Every window is looked at once.
    void each_modal(const std::function<void()>& act) {
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QWidget* seen = nullptr;
        QElapsedTimer settled;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            // Whatever holds the walk longer than a while fails it, and goes.
            if (clock.elapsed() > 60000) {
                ADD_FAILURE() << "still open: " << modal->windowTitle().toStdString();
                modal->close();
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text().toStdString());
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QMessageBox::NoRole || box->standardButton(b) == QMessageBox::No)
                        return b->click();
                box->done(0);
            }
            if (modal != seen) {
                seen = modal;
                settled.start();
                return;
            }
            if (settled.elapsed() < 150) return;
            std::cerr << "looking at " << modal->windowTitle().toStdString() << "\n";
            look_at(modal);
            for (ui::window* w : ui::open_windows())
                if (driver->widget(*w) == modal) {
                    ui::close(*w);
                    return;
                }
            modal->close();
        });
        poll.start(20);
        act();
        poll.stop();
    }

    void look_at(QWidget* window) {
        const std::string title = window->windowTitle().toStdString();
        if (!looked.insert(title).second) return;
        for (const std::string& f : layout_check::findings(window)) problems.push_back(f);
    }

    std::vector<std::string> problems, boxes;
    std::set<std::string> looked;
};

TEST_F(layout_qt, no_window_of_the_demo_clips_or_covers_what_it_shows) {
    tavrel app;
    w_tavro_main* main = log_in(app);
    ASSERT_NE(main, nullptr);
    QWidget* main_widget = w(*main);
    main_widget->resize(1400, 900);
    QTest::qWait(50);
    look_at(main_widget);

    auto* tree = qobject_cast<QTreeWidget*>(w(main->tv_menu));
    ASSERT_NE(tree, nullptr);
    QStringList labels;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) labels << tree->topLevelItem(g)->child(i)->text(0);
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        std::cerr << "menu " << label.toStdString() << "\n";
        ui::user_object* page = nullptr;
        each_modal([&] { page = open_menu_item(*main, label.toUtf8().constData()); });
        if (!page) continue;
        QTest::qWait(100);
        looked.erase(main_widget->windowTitle().toStdString());
        const std::size_t before = problems.size();
        look_at(main_widget);
        for (std::size_t i = before; i < problems.size(); ++i) problems[i] = label.toStdString() + ": " + problems[i];
        // The toolbar's new document and the current one.
        for (const char* entry : {"ue_add", "ue_see"})
            each_modal([&] {
                if (main->page() == page) page->trigger_event(entry);
            });
    }
    app.close();

    // The till's start window.
    ui::register_window<w_sale_main>("w_sale_main");
    as_store_001();
    ui::open("w_sale_main");
    if (auto* till = ui::find_window("w_sale_main")) {
        QTest::qWaitForWindowExposed(w(*till));
        look_at(w(*till));
        ui::close(*till);
    }

    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " findings in " << looked.size() << " windows:\n" << all;
    EXPECT_GT(looked.size(), 30u);
}

}  // namespace
