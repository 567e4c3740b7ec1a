// A site for the tests of the programs on the Qt front end
// (QT_QPA_PLATFORM=offscreen): the Qt driver, a temporary program folder with
// the demo database (every demo user's password is qt_site::password), the
// application globals at their initial values and the back office's classes
// registered. Screenshots go to the build folder, beside the test programs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/signin/password.hpp"
#include "modules/base/signin/w_login.hpp"
#include "programs/tavrel/tavrel.hpp"
#include "runtime/core/files.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window_titles.hpp"
#include "tests/base/site_fixture.hpp"
#include "tests/support/process_deadline.hpp"
#include "tests/support/site_keys.hpp"

namespace qt_site {

inline constexpr const char* password = "Demo-2024";

// <build>/tests/<sub>, made when missing.
inline std::filesystem::path output_dir(const std::string& sub) {
    auto dir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / sub;
    std::filesystem::create_directories(dir);
    return dir;
}

// Saves a screenshot of the widget as <build>/tests/<sub>/<name> and checks
// that it shows something (not a blank or black rectangle).
inline void save_screenshot(QWidget* wid, const std::string& sub, const std::string& name) {
    ASSERT_NE(wid, nullptr);
    QPixmap shot = wid->grab();
    auto file = output_dir(sub) / name;
    ASSERT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG"));
    EXPECT_GT(std::filesystem::file_size(file), 2000u);
    QImage img = shot.toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 5)
        for (int x = 0; x < img.width(); x += 5) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 3u) << name;
}

// Closes every modal window, box or dialog that shows: the work waiting in
// their nested loops then ends, and so does the test.
inline void close_modal_widgets() {
    for (int i = 0; i < 20; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal == QApplication::activeModalWidget()) modal->hide();
    }
}

// Runs `act` once, as soon as `ready` holds, polling from the event loop (a
// timer fires inside a box's or dialog's nested loop as well): the work
// before a dialog or a message box (a tool writing a file, a save) takes as
// long as a loaded machine needs, which no fixed delay can promise. Gives up
// with a failure after a minute and closes whatever modal window then
// shows, so a box that never shows (or one shown in its place) fails the
// test instead of holding it.
inline void when(std::function<bool()> ready, std::function<void()> act) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, ready = std::move(ready), act = std::move(act)] {
        const bool now = ready();
        if (!now && clock->elapsed() < 60000) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (now) {
            act();
        } else {
            ADD_FAILURE() << "the awaited dialog never showed";
            close_modal_widgets();
        }
    });
    timer->start(20);
}

// Answers the next file dialog with `path`: a file (chosen as the dialog's
// selection) or, for a folder dialog, a folder. The dialog lists its folder
// in the background, so the answer waits until the dialog runs and holds the
// path as its choice, and tries again while the dialog stays open; `check`
// sees the dialog first. After a minute without a dialog, or with one that
// does not close, the test fails and the dialog is cancelled.
inline void answer_file_dialog(std::string path, std::function<void(QFileDialog*)> check = {}) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    const QString wanted = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    auto seen = std::make_shared<QPointer<QFileDialog>>();
    QObject::connect(timer, &QTimer::timeout,
                     [timer, clock, wanted, seen, check = std::move(check), shown = false]() mutable {
                         auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                         auto finish = [&] {
                             timer->stop();
                             timer->deleteLater();
                             delete clock;
                         };
                         if (shown && (!*seen || !(*seen)->isVisible()))
                             return finish();  // answered and closed
                         if (clock->elapsed() > 60000) {
                             ADD_FAILURE()
                                 << (shown ? "the file dialog did not take " : "no file dialog showed for ")
                                 << wanted.toStdString();
                             close_modal_widgets();
                             return finish();
                         }
                         if (!dialog || !dialog->isVisible()) return;
                         if (!shown) {
                             shown = true;
                             *seen = dialog;
                             if (check) check(dialog);
                         }
                         if (dialog->fileMode() == QFileDialog::Directory) {
                             dialog->setDirectory(wanted);
                         } else {
                             dialog->selectFile(wanted);
                             // The name goes into the dialog's own field, which it reads when
                             // its folder has not been listed yet.
                             if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                                 name->setText(QFileInfo(wanted).fileName());
                         }
                         QStringList chosen;
                         for (const QString& f : dialog->selectedFiles())
                             chosen << QFileInfo(f).absoluteFilePath();
                         if (chosen.contains(wanted)) static_cast<QDialog*>(dialog)->accept();  // its own OK
                     });
    timer->start(20);
}

// True while a message box is the modal window.
inline bool box_shown() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

// The windows that a main window, the back office's or the till's, opens over
// itself after sign-in: the pop-up of the user's unread messages, then the
// overdue list. The demo holds both for each of its users. From its making
// on, each is closed as it shows (a timer fires inside their loops too).
class sign_in_messages {
  public:
    explicit sign_in_messages(const rt::qt::qt_driver& driver) {
        QObject::connect(&poll_, &QTimer::timeout, [this, &driver] {
            for (const char* cls : {"w_message_popup", "w_message_bill"}) {
                rt::ui::window* win = rt::ui::find_window(cls);
                QWidget* shown = win ? driver.widget(*win) : nullptr;
                if (!shown || !shown->isVisible()) continue;
                if (std::find(closed_.begin(), closed_.end(), cls) == closed_.end()) closed_.push_back(cls);
                rt::ui::close(*win);
            }
        });
        poll_.start(30);
    }
    // Waits until both have shown and gone, in their order; fails after a
    // minute.
    void wait() {
        const std::vector<std::string> both{"w_message_popup", "w_message_bill"};
        auto done = [&] {
            return closed_ == both && !rt::ui::find_window("w_message_popup") &&
                   !rt::ui::find_window("w_message_bill");
        };
        EXPECT_TRUE(QTest::qWaitFor(done, 60000)) << "after sign-in, closed: " << closed_.size() << " of 2";
        poll_.stop();
    }

  private:
    QTimer poll_;
    std::vector<std::string> closed_;
};

// The test platform has no window manager, and a window's activation comes
// as an event of its own: a window (a sign-in message, a typing list) shown
// and closed before that event arrives is made the active window once it is
// hidden, and the keyboard stays with it, or with no window at all, so that
// whatever a test types next goes nowhere. As a window manager does, the
// keyboard goes back to the window that ought to have it: the modal one, else
// the program's active window. The more a machine is loaded, the more often
// a test meets this.
class keyboard_keeper {
  public:
    explicit keyboard_keeper(const rt::qt::qt_driver& driver) {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &context_, [&driver](QWindow* now) {
            if (now && now->isVisible()) return;
            QWidget* owner = QApplication::activeModalWidget();
            if (!owner)
                if (rt::ui::window* w = rt::ui::active_window()) owner = driver.widget(*w);
            if (!owner || !owner->isVisible() || owner->windowHandle() == now) return;
            // At once for what is typed next, and for the window system too.
            QApplication::setActiveWindow(owner);
            owner->activateWindow();
        });
    }

  private:
    QObject context_;  // the connection ends with it
};

// What a widget is, for a failure's message.
inline std::string widget_text(const QWidget* w) {
    if (!w) return "nothing";
    std::string text = w->metaObject()->className();
    if (const QWidget* top = w->window()) text += " of \"" + top->windowTitle().toStdString() + "\"";
    return text + (w->isVisible() ? "" : " (hidden)");
}

// Puts the keyboard on `target` as a clerk's click there would: its window
// the active one, nothing popped up over it and, for a control, the focus on
// it. Fails, saying where the keyboard is instead, when that has not happened
// within the deadline.
inline testing::AssertionResult keyboard_on(QWidget* target, int deadline_ms = 30000) {
    if (!target) return testing::AssertionFailure() << "no widget to type into";
    QWidget* top = target->window();
    auto there = [&] {
        return QApplication::activeWindow() == top && !QApplication::activePopupWidget() &&
               (target == top || QApplication::focusWidget() == target);
    };
    QElapsedTimer clock;
    clock.start();
    while (!there()) {
        if (clock.elapsed() > deadline_ms)
            return testing::AssertionFailure()
                   << "the keyboard did not reach " << widget_text(target) << " within " << deadline_ms / 1000
                   << " s: the active window is " << widget_text(QApplication::activeWindow())
                   << ", the focus on " << widget_text(QApplication::focusWidget()) << ", the pop-up "
                   << widget_text(QApplication::activePopupWidget());
        if (QApplication::activeWindow() != top)
            top->activateWindow();
        else if (target != top && QApplication::focusWidget() != target)
            target->setFocus(Qt::OtherFocusReason);
        QTest::qWait(10);
    }
    return testing::AssertionSuccess();
}

// Answers the next `count` message boxes in turn, each with the button
// `choose` picks (nothing: the box is closed), and keeps their texts in
// `texts`; each box is awaited with the deadline of `when`.
inline void answer_boxes(int count, std::vector<QString>& texts,
                         std::function<QAbstractButton*(QMessageBox&)> choose) {
    if (count <= 0) return;
    when(box_shown, [count, &texts, choose = std::move(choose)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        texts.push_back(box->text());
        if (QAbstractButton* b = choose(*box))
            b->click();
        else
            box->reject();
        answer_boxes(count - 1, texts, choose);
    });
}

// The button of a box in that role, or its only button.
inline QAbstractButton* button_in_role(QMessageBox& box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == role || box.buttons().size() == 1) return b;
    return nullptr;
}

class test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        driver = std::make_unique<rt::qt::qt_driver>(argc, argv);
        keeper = std::make_unique<keyboard_keeper>(*driver);
        start_watchdog();
        // The test's windows are not a running program for anyone else.
        rt::ui::publish_window_titles(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-qt-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // A program of this user running beside the test (the back office
        // in use) is not this test's: the test sees only its own windows.
        setenv("TAVREL_WINDOW_TITLES", (folder + "/windows").c_str(), 1);
        reset_globals();
        tavrel_register_classes();
        ASSERT_TRUE(demo_copy::sqlite_file(folder + "/tavrel.db", {.password = password}));
    }

    void TearDown() override {
        watchdog.reset();
        keeper.reset();
        for (rt::ui::window* w : rt::ui::open_windows()) rt::ui::close(*w);
        QCoreApplication::processEvents();
        // Widgets of closed windows go at the next turn of the event loop,
        // which must come before the driver (and the application) ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reset_globals();
        driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        hard_deadline.reset();
    }

    // Every test ends well before ctest's own time-out. Past the soft
    // deadline it fails, and from then on every modal window, box or dialog
    // that shows is closed (a timer fires inside their nested loops too), so
    // that whatever waits in them returns. A test whose event loop no longer
    // turns (a blocking call, a loop that never yields) is ended with its
    // process at the hard deadline by a thread of its own.
    static constexpr int soft_deadline_ms = 170000;
    static constexpr int deadline_ms = 200000;
    void start_watchdog() {
        watchdog = std::make_unique<QTimer>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(watchdog.get(), &QTimer::timeout, [clock, failed = false]() mutable {
            if (clock->elapsed() < soft_deadline_ms) return;
            if (!failed)
                ADD_FAILURE() << "the test ran past its deadline of " << soft_deadline_ms / 1000 << " s";
            failed = true;
            close_modal_widgets();
        });
        watchdog->start(250);
        hard_deadline = std::make_unique<process_deadline>(deadline_ms);
    }

    QWidget* w(const rt::ui::object& o) { return driver->widget(o); }
    void click(const rt::ui::object& o) { QTest::mouseClick(w(o), Qt::LeftButton); }

    // Runs the steps one per tick of a timer while `ready` holds, so that a
    // modal dialog's own event loop carries them out. A timer does not fire
    // again while its step runs: a step that opens a box or dialog leaves the
    // click or key that opens it to a single shot. A step that waits a
    // minute for `ready` fails the test, and from then on every modal window
    // or box that shows is closed, so that the work waiting for them ends.
    void play(QTimer& t, std::function<bool()> ready, std::vector<std::function<void()>>& steps) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(&t, &QTimer::timeout, [ready, &steps, clock, done = std::size_t(0)]() mutable {
            if (done < steps.size() && ready()) {
                steps[done++]();
                clock->restart();
            } else if (done < steps.size() && clock->elapsed() > 60000) {
                ADD_FAILURE() << "step " << done + 1 << " of " << steps.size()
                              << " waited a minute for its window";
                done = steps.size() + 1;
            } else if (done > steps.size()) {
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            }
        });
        t.start(30);
    }

    // The program folder as installed: the exchange tools; with the
    // template out.db beside the database; with automatic upload, the
    // written transfer files spooled into Upload.
    void install_tools() {
        const std::string bin = TAVREL_PROGRAM_DIR;
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            std::filesystem::create_symlink(bin + "/" + tool, folder + "/" + tool);
        // The site's signing key, made when it was set up.
        test_keys::site_key(folder);
    }
    // Store ckdm's key (the site key of the folder `keys`) registered in the
    // folder's database, as head office registers a store's key.
    void register_store_key(const std::string& ckdm, const std::string& keys) {
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = folder + "/tavrel.db";
        t.autocommit = true;
        ASSERT_EQ(t.connect(), 0) << t.sqlerrtext;
        test_keys::register_key(t, ckdm, keys);
    }
    void install_exchange(bool auto_upload) {
        install_tools();
        std::filesystem::copy_file(std::string(TAVREL_PROGRAM_DIR) + "/out.db", folder + "/out.db");
        if (auto_upload) {
            ASSERT_TRUE(rt::write_file(folder + "/tavrel.ini", "[FTP]\nAutoUpload=1\n"));
        }
    }

    // sqlca on the folder's demo database, for tests that open a window
    // without the program's start-up.
    void connect_sqlca() {
        sqlca.dbms = "SQLITE";
        sqlca.database = folder + "/tavrel.db";
        ASSERT_EQ(sqlca.connect(), 0);
    }
    // The first value of a query on a connection of the test's own to the
    // folder's database, to see what the program committed (null when the
    // query finds no row or fails).
    rt::value first_value(const std::string& sql) {
        rt::db::transaction check;
        check.dbms = "SQLITE";
        check.database = folder + "/tavrel.db";
        EXPECT_EQ(check.connect(), 0) << check.sqlerrtext;
        std::vector<rt::value> row;
        EXPECT_EQ(check.select_into(sql, {}, row), 0) << sql << ": " << check.sqlerrtext;
        return row.empty() ? rt::value() : row[0];
    }

    // This installation as store 001 on computer 01, signed in as 张三.
    static void as_store_001() {
        gs_ckdm = "001";
        gs_pos = "01";
        gs_truename = "张三";
    }

    // What a sign-in helper does with the windows the main window opens
    // after sign-in (sign_in_messages): closes them, or leaves them to the
    // test.
    enum class then { close_messages, leave_messages };

    // The program (tavrel, pos) started on the folder, a user signing in
    // through the login dialog's own widgets: its main window of class Main
    // once it shows, nothing (and a failure) when the program does not open.
    template <class Main, class App>
    Main* sign_in(App& app, const char* username, then messages = then::close_messages) {
        QTimer login_timer;
        std::vector<std::function<void()>> login = {[&] {
            auto* l = rt::ui::find_window<w_login>();
            QTest::mouseClick(w(l->sle_username), Qt::LeftButton);
            QTest::keyClicks(w(l->sle_username), username);
            QTest::mouseClick(w(l->sle_password), Qt::LeftButton);
            QTest::keyClicks(w(l->sle_password), password);
            click(l->cb_ok);
        }};
        play(
            login_timer,
            [&] {
                auto* l = rt::ui::find_window<w_login>();
                return l && w(*l) && w(*l)->isVisible();
            },
            login);
        std::optional<sign_in_messages> after;
        if (messages == then::close_messages) after.emplace(*driver);
        app.program_folder = folder;
        app.create();
        const bool opened = app.open();
        login_timer.stop();
        EXPECT_TRUE(opened);
        auto* main = opened ? rt::ui::find_window<Main>() : nullptr;
        EXPECT_TRUE(!opened || main);
        if (!main) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w(*main)));
        if (after) after->wait();
        return main;
    }

    // tavrel started on the folder, a user (the store manager zhangsan unless
    // named) signing in: the main window once it shows (sign_in).
    w_tavro_main* log_in(tavrel& app, const char* username = "zhangsan",
                         then messages = then::close_messages) {
        return sign_in<w_tavro_main>(app, username, messages);
    }

    // A click on the main window's menu item of that label: the page it
    // opened, nothing (and a failure) when the item is not there once.
    rt::ui::user_object* open_menu_item(w_tavro_main& main, const char* label) {
        auto* tree = qobject_cast<QTreeWidget*>(w(main.tv_menu));
        EXPECT_NE(tree, nullptr);
        if (!tree) return nullptr;
        auto found = tree->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (found.size() != 1) return nullptr;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
        return main.page();
    }

    // Runs `tick` every 100 ms with the window W while it is shown and `wait`
    // (when given) does not hold it back, for as long as `run` takes: the work
    // that opens W as a modal window and returns once it is closed. A window
    // that never showed is a failure that says so.
    template <class W>
    void while_shown(const std::function<bool()>& wait, const std::function<void(W*, QWidget*)>& tick,
                     const std::function<void()>& run) {
        QTimer poll;
        bool shown = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* win = rt::ui::find_window<W>();
            if (!win || (wait && wait())) return;
            QWidget* wid = driver->widget(*win);
            if (!wid || !wid->isVisible()) return;
            shown = true;
            tick(win, wid);
        });
        poll.start(100);
        run();
        poll.stop();
        if (!shown) ADD_FAILURE() << "the window " << testing::internal::GetTypeName<W>() << " never showed";
    }

    // The table that shows a data window control's rows, whether the control
    // is the table itself or holds it.
    QTableView* grid(const rt::ui::object& dw) {
        auto* view = qobject_cast<QTableView*>(w(dw));
        return view ? view : w(dw)->findChild<QTableView*>();
    }

    // The window of class W while it is shown, else nothing.
    template <class W>
    W* shown() {
        auto* win = rt::ui::find_window<W>();
        return win && w(*win) && w(*win)->isVisible() ? win : nullptr;
    }

    // The widget of a form's field.
    QWidget* field(const rt::ui::datawindow_control& dw, const char* column) {
        const int c = dw.column_index(column);
        for (QWidget* f : w(dw)->findChildren<QWidget*>())
            if (f->property("dw_column").isValid() && f->property("dw_column").toInt() == c) return f;
        ADD_FAILURE() << "no field " << column;
        return nullptr;
    }

    // Chinese text as an input method commits it into the focused field.
    static void commit_text(QWidget* into, const char* text) {
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(into, &e);
    }

    // Where the system hands a key: an open pop-up (a typing list), else the
    // widget with the focus.
    static QWidget* keyboard() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : QApplication::focusWidget();
    }

    // A code scanned into the entry window's scan field: typed, then Return.
    QLineEdit* scan(const rt::ui::object& field, const char* code) {
        auto* edit = qobject_cast<QLineEdit*>(w(field));
        EXPECT_NE(edit, nullptr);
        if (!edit) return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        return edit;
    }

    std::unique_ptr<rt::qt::qt_driver> driver;
    std::unique_ptr<keyboard_keeper> keeper;
    std::unique_ptr<QTimer> watchdog;
    std::unique_ptr<process_deadline> hard_deadline;
    std::string folder;
};

// For the tests that open a window without the program's start-up: sqlca on
// the folder's demo database, this installation store 001 on computer 01
// with 张三 signed in.
class window_test : public test {
  protected:
    void SetUp() override {
        test::SetUp();
        if (HasFatalFailure()) return;
        connect_sqlca();
        if (HasFatalFailure()) return;
        as_store_001();
    }
};

}  // namespace qt_site
