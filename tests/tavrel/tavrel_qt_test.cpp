// The back office on the Qt front end (QT_QPA_PLATFORM=offscreen): started
// against the demo database, signed in through the real login dialog, and a
// screenshot of the main window left in the build folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/signin/w_login.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class tavrel_qt : public qt_site::test {};

TEST_F(tavrel_qt, starts_signs_in_and_shows_the_main_window) {
    // The user signs in through the dialog's own widgets once it is up.
    bool signed_in = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* login = ui::find_window<w_login>();
        if (!login || signed_in) return;
        QWidget* dialog = driver->widget(*login);
        if (!dialog || !dialog->isVisible()) return;
        signed_in = true;
        EXPECT_TRUE(dialog->isModal());
        auto* name = qobject_cast<QLineEdit*>(driver->widget(login->sle_username));
        auto* pw = qobject_cast<QLineEdit*>(driver->widget(login->sle_password));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(pw, nullptr);
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, "zhangsan");
        QTest::mouseClick(pw, Qt::LeftButton);
        QTest::keyClicks(pw, qt_site::password);
        QTest::mouseClick(driver->widget(login->cb_ok), Qt::LeftButton);
    });
    poll.start(20);

    qt_site::sign_in_messages messages(*driver);
    tavrel app;
    app.program_folder = folder;
    app.create();
    ASSERT_TRUE(app.open());
    poll.stop();
    EXPECT_TRUE(signed_in);
    auto* main = ui::find_window<w_tavro_main>();
    ASSERT_NE(main, nullptr);
    QWidget* wid = driver->widget(*main);
    ASSERT_NE(wid, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wid));
    messages.wait();
    EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("服装分销管理系统 Ver 9.0"));
    EXPECT_EQ(gs_truename, "张三");
    QTest::qWait(50);

    qt_site::save_screenshot(wid, "tavrel", "w_tavro_main.png");
    app.close();
}

// The back office in use by the same user beside the tests (its main
// window's title published where every program of the user looks) is not the
// test's: the test's program starts, signs in and shows its main window.
TEST_F(tavrel_qt, starts_while_the_user_s_own_back_office_runs) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TAVREL_WINDOW_TITLES=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TAVREL_WINDOW_HOLDER, title = "服装分销管理系统 Ver 9.0";
    char* argv[] = {program.data(), title.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ASSERT_EQ(spawned, 0);
    // Its "ready" once its window is published; its end when the test is done.
    char ready[16] = {};
    const bool published = read(out[0], ready, 5) == 5;
    close(out[0]);
    EXPECT_TRUE(published);
    EXPECT_STREQ(ready, "ready");

    tavrel app;
    w_tavro_main* main = log_in(app);
    EXPECT_NE(main, nullptr);
    if (main) app.close();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The demo menu lists what the program has: every row opens a built page or
// window, and the transfer queries are among them; each query window opens
// from its item and closes with Esc.
TEST_F(tavrel_qt, the_demo_menu_reaches_every_built_window_and_the_queries_open_from_it) {
    tavrel app;
    w_tavro_main* main = log_in(app);
    ASSERT_NE(main, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(driver->widget(main->tv_menu));
    ASSERT_NE(tree, nullptr);
    QStringList shown;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
            shown << tree->topLevelItem(g)->child(i)->text(0);
    // Every row of the demo menu shows: none names a class the program lacks.
    // (The send-down's item rows share the table but name no class.)
    EXPECT_EQ(long(shown.size()),
              first_value("SELECT COUNT(*) FROM sys_menu WHERE show = 'T' AND objectname <> ''").long_or(-1));
    const std::vector<std::pair<const char*, const char*>> queries = {{"调入商品查询", "w_drsp_query"},
                                                                      {"调出商品查询", "w_dcsp_query"},
                                                                      {"调入调出商品查询", "w_drdcsp_query"},
                                                                      {"调入调出查询", "w_drdc_query"}};
    for (auto [label, cls] : queries) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(label)));
        bool seen = false;
        qt_site::when(
            [cls] {
                auto* q = ui::find_window(cls);
                return q && q->visible() && QApplication::activeModalWidget() != nullptr;
            },
            [&, cls] {
                seen = true;
                QWidget* modal = QApplication::activeModalWidget();
                EXPECT_EQ(modal, driver->widget(*ui::find_window(cls)));
                if (std::string(cls) == "w_drdc_query")
                    qt_site::save_screenshot(modal, "tavrel", "w_drdc_query.png");
                modal->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                QWidget* focus = QApplication::focusWidget();
                EXPECT_TRUE(focus && focus->window() == modal);
                QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
                // A window that Esc left open fails the test, not holds it.
                QTimer::singleShot(5000, [cls] {
                    if (auto* still = ui::find_window(cls)) {
                        ADD_FAILURE() << cls << " stayed open after Esc";
                        ui::close(*still);
                    }
                });
            });
        open_menu_item(*main, label);
        EXPECT_TRUE(seen);
        EXPECT_EQ(ui::find_window(cls), nullptr);
    }
    app.close();
}

// The sign-in by keyboard alone: Enter goes from the name to the password;
// a wrong password's box closes with Esc or Enter and leaves the dialog with
// what was typed (Esc over the box once closed the dialog behind it and
// crashed the program); the right password and Enter sign in.
TEST_F(tavrel_qt, signs_in_by_keyboard_and_keys_on_the_wrong_password_box_stay_in_the_box) {
    std::vector<QString> boxes;
    bool name_kept = true;
    auto login = [] { return ui::find_window<w_login>(); };
    auto edit = [&](rt::ui::object& o) { return qobject_cast<QLineEdit*>(driver->widget(o)); };
    auto box = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
    // The dialog active again once a box over it has gone (the offscreen
    // platform has no window manager to do it).
    auto activate = [&] {
        QWidget* dialog = driver->widget(*login());
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    };
    // A key that opens a box waits in it: pressed after the step, so that
    // the step player goes on meanwhile.
    auto press_later = [](Qt::Key key) {
        QTimer::singleShot(0, [key] { QTest::keyClick(QApplication::focusWidget(), key); });
    };
    auto wrong_password_then = [&](Qt::Key key) {
        return [&, key] {
            boxes.push_back(box()->text());
            // The box active with the focus on its button, as a window
            // manager leaves it.
            QApplication::setActiveWindow(box());
            if (QWidget* b = box()->focusWidget()) b->setFocus();
            ASSERT_EQ(QApplication::focusWidget()->window(), box());
            QTest::keyClick(QApplication::focusWidget(), key);
        };
    };
    std::vector<std::function<void()>> steps = {
        [&] {
            activate();
            // The dialog opens with the focus in the user name.
            QLineEdit* name = edit(login()->sle_username);
            ASSERT_TRUE(name->hasFocus());
            QTest::keyClicks(name, "zhangsan");
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_TRUE(login()->sle_password.has_focus());
            QTest::keyClicks(QApplication::focusWidget(), "wrong");
            press_later(Qt::Key_Return);
        },
        wrong_password_then(Qt::Key_Escape),
        [&] {
            name_kept = name_kept && login()->sle_username.text() == "zhangsan";
            activate();
            QTest::mouseClick(edit(login()->sle_password), Qt::LeftButton);
            press_later(Qt::Key_Return);
        },
        wrong_password_then(Qt::Key_Return),
        [&] {
            name_kept = name_kept && login()->sle_username.text() == "zhangsan";
            activate();
            QLineEdit* pw = edit(login()->sle_password);
            QTest::mouseClick(pw, Qt::LeftButton);
            pw->selectAll();
            QTest::keyClicks(pw, qt_site::password);
            QTest::keyClick(pw, Qt::Key_Return);
        }};
    // The steps alternate between the dialog and a box over it.
    std::size_t step = 0;
    QTimer t;
    play(
        t,
        [&] {
            auto* l = login();
            const bool dialog_up = l && driver->widget(*l) && driver->widget(*l)->isVisible();
            const bool want_box = step % 2 == 1;
            const bool ready = dialog_up && (want_box ? box() != nullptr : !box());
            if (ready) ++step;
            return ready;
        },
        steps);
    qt_site::sign_in_messages messages(*driver);
    tavrel app;
    app.program_folder = folder;
    app.create();
    const bool opened = app.open();
    t.stop();
    EXPECT_TRUE(opened);
    if (opened) messages.wait();
    EXPECT_EQ(step, steps.size());
    EXPECT_TRUE(name_kept);
    const QString wrong = QString::fromUtf8("用户名或密码错误，请重新输入!!!");
    EXPECT_EQ(boxes, (std::vector<QString>{wrong, wrong}));
    EXPECT_EQ(gs_truename, "张三");
    if (opened) app.close();
}

}  // namespace

// The menu from the keyboard: the tree has the focus after sign-in, the
// arrows reach an item and Enter opens it; a maximised main window stays
// maximised when a box it opened closes.
TEST_F(tavrel_qt, the_menu_tree_opens_an_item_by_enter_and_the_maximised_window_stays) {
    tavrel app;
    w_tavro_main* main = log_in(app);
    ASSERT_NE(main, nullptr);
    QWidget* wid = driver->widget(*main);
    wid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wid));
    EXPECT_TRUE(main->tv_menu.has_focus());
    QWidget* tree = driver->widget(main->tv_menu);
    auto selected = [&] {
        ui::tree_view_item item;
        main->tv_menu.get_item(main->tv_menu.selected_item(), item);
        return item.label;
    };
    for (int i = 0; i < 200 && selected() != "赠品资料"; ++i) QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(selected(), "赠品资料");
    EXPECT_EQ(main->page(), nullptr);
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_NE(main->page(), nullptr);
    EXPECT_EQ(main->st_title.text(), "赠品资料");

    wid->showMaximized();
    QTest::qWait(100);
    const QRect maximised = wid->geometry();
    ASSERT_TRUE(wid->isMaximized());
    qt_site::when(qt_site::box_shown,
                  [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    ui::message_box("岚川软件", "一个消息");
    QTest::qWait(100);
    EXPECT_TRUE(wid->isMaximized());
    EXPECT_EQ(wid->geometry(), maximised);
    app.close();
}
