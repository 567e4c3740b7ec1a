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

#include "modules/base/main/w_sale_main.hpp"
#include "modules/base/main/w_tavro_main.hpp"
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
        int stage = 0;  // of the window seen: 0 settling, 1 its rows asked for, 2 closing
        QElapsedTimer since;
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
                    if (box->buttonRole(b) == QMessageBox::NoRole ||
                        box->standardButton(b) == QMessageBox::No)
                        return b->click();
                return box->done(0);
            }
            if (modal != seen) {
                seen = modal;
                stage = 0;
                since.start();
                return;
            }
            if (since.elapsed() < 150 || stage == 2) return;
            QPointer<QWidget> shown_window = modal;
            if (stage == 0) {
                // Its rows found first, from a turn of its own (a box may come).
                stage = 1;
                since.start();
                QTimer::singleShot(0, [shown_window] {
                    if (!shown_window) return;
                    for (QPushButton* b : shown_window->findChildren<QPushButton*>())
                        if (b->text().contains(QString::fromUtf8("查询")) && b->isVisibleTo(shown_window) &&
                            b->isEnabled() && shown_window)
                            QTest::mouseClick(b, Qt::LeftButton);
                });
                return;
            }
            std::cerr << "looking at " << modal->windowTitle().toStdString() << "\n";
            look_at(modal);
            stage = 2;
            // Closed from a turn of its own: a question on closing comes back here.
            QTimer::singleShot(0, [this, shown_window] {
                if (!shown_window) return;
                for (ui::window* w : ui::open_windows())
                    if (driver->widget(*w) == shown_window) {
                        ui::close(*w);
                        return;
                    }
                shown_window->close();
            });
        });
        poll.start(20);
        act();
        poll.stop();
    }

    // The window's findings, each told once, after `where`.
    void look_at(QWidget* window, const std::string& where = "") {
        looked.insert(window->windowTitle().toStdString());
        for (const std::string& f : layout_check::findings(window))
            if (told.insert(f).second) problems.push_back(where + f);
    }

    // Clicks each shown button of the window whose caption holds one of the
    // words, looking at every window it opens.
    void click_buttons(QWidget* window, const QStringList& words, const QStringList& but = {}) {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            const QString caption = b->text();
            bool chosen = false;
            for (const QString& word : words) chosen = chosen || caption.contains(word);
            for (const QString& word : but) chosen = chosen && !caption.contains(word);
            if (!chosen || !b->isVisibleTo(window) || !b->isEnabled()) continue;
            std::cerr << "button " << caption.toStdString() << "\n";
            each_modal([&] { QTest::mouseClick(b, Qt::LeftButton); });
            QTest::qWait(50);
        }
    }

    std::vector<std::string> problems, boxes;
    std::set<std::string> looked, told;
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
    // By place: the tree is built anew as the window changes.
    std::vector<std::pair<int, int>> items;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) items.emplace_back(g, i);
    ui::user_object* last_page = nullptr;
    for (auto [group, child] : items) {
        tree = qobject_cast<QTreeWidget*>(w(main->tv_menu));
        QTreeWidgetItem* item = tree->topLevelItem(group)->child(child);
        const QString label = item->text(0);
        SCOPED_TRACE(label.toStdString());
        std::cerr << "menu " << label.toStdString() << "\n";
        ui::user_object* page = nullptr;
        each_modal([&] {
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            page = main->page();
        });
        if (!page || page == last_page) continue;  // a window item leaves the page as it was
        last_page = page;
        QTest::qWait(100);
        look_at(main_widget, label.toStdString() + ": ");
        // Its rows found, then the toolbar's new document and the current one.
        click_buttons(w(*page), {QString::fromUtf8("查询")});
        look_at(main_widget, label.toStdString() + ": ");
        for (const char* entry : {"ue_add", "ue_see"})
            each_modal([&] {
                if (main->page() == page) page->trigger_event(entry);
            });
    }
    app.close();

    // The till's start window and every window it opens.
    ui::register_window<w_sale_main>("w_sale_main");
    as_store_001();
    // The messages it opens after sign-in looked at too.
    each_modal([] { ui::open("w_sale_main"); });
    if (auto* till = ui::find_window("w_sale_main")) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w(*till)));
        look_at(w(*till));
        click_buttons(w(*till), {""}, {QString::fromUtf8("退出"), QString::fromUtf8("上传")});
        if ((till = ui::find_window("w_sale_main"))) ui::close(*till);
    }

    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " findings in " << looked.size() << " windows:\n"
                                  << all;
    EXPECT_GT(looked.size(), 25u);
}

}  // namespace

namespace {

// The walk's own checks of place: a button cut by its window's bottom edge,
// one cut by the page that holds it, and a caption drawn across a line of its
// holder (the groove at a bar's left edge) are told; a button wholly inside
// and a caption that begins after the line are not.
TEST_F(layout_qt, a_control_past_an_edge_a_caption_across_a_line_or_a_control_across_a_frame_is_told) {
    QWidget window;
    window.setWindowTitle("w");
    window.resize(300, 200);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 300, 120);
    auto* groove = new QWidget(&window);
    groove->setGeometry(5, 130, 1, 60);
    auto* frame = new QGroupBox(page);
    frame->setGeometry(100, 5, 90, 60);
    const QString caption = QString::fromUtf8("会员卡号：");
    struct row {
        QWidget* holder;
        QRect at;
        bool is_caption;
        const char* told;  // the finding, or nothing
    };
    for (const row& r :
         {row{&window,
              {10, 180, 80, 30},
              false,
              "QPushButton \"OK\" reaches 10 px past the edge of its window"},
          row{page, {200, 100, 80, 30}, false, "QPushButton \"OK\" reaches 10 px past the edge of QWidget"},
          row{page, {10, 10, 80, 30}, false, nullptr},
          row{page,
              {90, 20, 40, 30},
              false,
              "QPushButton \"OK\" lies across the edge of the frame QGroupBox"},
          row{page, {110, 15, 40, 30}, false, nullptr},
          row{&window, {2, 140, 0, 0}, true, "QLabel \"会员卡号：\" runs over the line QWidget"},
          row{&window, {7, 140, 0, 0}, true, nullptr}}) {
        SCOPED_TRACE(r.told ? r.told : "in place");
        QWidget* shown = nullptr;
        if (r.is_caption) {
            auto* label = new QLabel(caption, r.holder);
            label->setGeometry(QRect(r.at.topLeft(), label->sizeHint()));
            shown = label;
        } else {
            shown = new QPushButton("OK", r.holder);
            shown->setGeometry(r.at);
        }
        shown->show();
        window.show();
        const std::vector<std::string> found = layout_check::findings(&window);
        if (r.told) {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0], std::string("w / ") + r.told);
        } else {
            EXPECT_TRUE(found.empty()) << found.front();
        }
        delete shown;
    }
}

}  // namespace
