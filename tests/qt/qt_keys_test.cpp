// The Qt front end's keys under QT_QPA_PLATFORM=offscreen: a key typed on a
// message box or a dialog is theirs alone, one key press is one action, and
// the focus and the windows' places follow what the user does.
#include "tests/qt/qt_fixture.hpp"

namespace {

using namespace qt_front_end;

// A key typed on a message box is the box's alone: Esc and Alt+F4 close it
// as its escape button, Enter presses its own button; the window behind
// neither closes (its Cancel) nor presses its OK again (boxes stacking).
struct box_key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const box_key box_keys[] = {{"Esc", Qt::Key_Escape, Qt::NoModifier},
                            {"Enter", Qt::Key_Return, Qt::NoModifier},
                            {"Alt+F4", Qt::Key_F4, Qt::AltModifier}};

void press_on(QMessageBox* box, const box_key& k) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == box ? target : box, k.key, k.modifiers);
    // Alt+F4 is the window manager's: it closes the active window, the box.
    if (k.key == Qt::Key_F4 && box->isVisible()) box->close();
}

TEST_F(qt_test, keys_on_a_message_box_over_a_window_reach_the_box_only) {
    for (const box_key& k : box_keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ui::open("w_qt_entry"), 1);
        auto* w = ui::find_window<w_qt_entry>();
        ASSERT_NE(w, nullptr);
        QWidget* wid = driver->widget(*w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wid));
        QTest::mouseClick(driver->widget(w->sle_1), Qt::LeftButton);
        QTest::keyClicks(driver->widget(w->sle_1), "0");
        on_box([&k](QMessageBox* box) { press_on(box, k); });
        QTest::keyClick(driver->widget(w->sle_1), Qt::Key_Return);  // the default button: OK
        QTest::qWait(50);
        ASSERT_EQ(ui::find_window<w_qt_entry>(), w);
        EXPECT_EQ(w->boxes, 1);
        EXPECT_EQ(w->answered, 1);
        EXPECT_EQ(w->cancels, 0);
        EXPECT_EQ(w->sle_1.text(), "0");  // the entry is still there
        EXPECT_TRUE(wid->isVisible());
        ui::close(*w);
        QTest::qWait(20);
    }
}

TEST_F(qt_test, keys_on_a_message_box_over_a_dialog_reach_the_box_only) {
    for (const box_key& k : box_keys) {
        SCOPED_TRACE(k.name);
        int boxes = -1, answered = -1, cancels = -1;
        bool open_after = false;
        bool started = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = ui::find_window<w_qt_entry_dialog>();
            if (started || !d || !driver->widget(*d) || !driver->widget(*d)->isVisible()) return;
            started = true;
            d->on_answer = [&, d] {
                // Back in the dialog's script after the box: the dialog is
                // there, then closed as the test is done with it.
                QTimer::singleShot(50, [&, d] {
                    auto* still = ui::find_window<w_qt_entry_dialog>();
                    open_after = still == d && driver->widget(*d) && driver->widget(*d)->isVisible();
                    boxes = d->boxes;
                    answered = d->answered;
                    cancels = d->cancels;
                    if (still) ui::close(*still);
                });
            };
            on_box([&k](QMessageBox* box) { press_on(box, k); });
            QTest::keyClick(driver->widget(d->sle_1), Qt::Key_Return);
        });
        poll.start(20);
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [] {
            ADD_FAILURE() << "the dialog never closed";
            if (auto* d = ui::find_window<w_qt_entry_dialog>()) ui::close(*d);
        });
        rescue.start(60000);
        ui::open("w_qt_entry_dialog");
        poll.stop();
        rescue.stop();
        EXPECT_TRUE(open_after);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(cancels, 0);
    }
}

// A window that a script closes while a message box shows over it (a timer,
// a posted event) keeps its widget until the box is answered; the script
// waiting for the answer then goes on.
TEST_F(qt_test, a_window_closed_while_a_box_shows_over_it_goes_after_the_box) {
    EXPECT_EQ(ui::open("w_qt_entry"), 1);
    auto* w = ui::find_window<w_qt_entry>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver->widget(*w)));
    QPointer<QWidget> wid = driver->widget(*w);
    bool parent_there = false;
    on_box([&](QMessageBox* box) {
        ui::close(*w);
        QTest::qWait(50);
        parent_there = !wid.isNull() && box->parentWidget() == wid;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    int answered = 0;
    w->on_answer = [&] { answered = w->answered; };
    QTest::mouseClick(driver->widget(w->cb_ok), Qt::LeftButton);
    EXPECT_TRUE(parent_there);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(ui::find_window<w_qt_entry>(), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(wid.isNull());
}

// A key that opens a box or a modal window is one action. Its release goes
// astray (the box took the keyboard: the system never reports it to the
// window), yet no later key, nor the box's closing, acts on it again.
TEST_F(qt_test, a_key_that_opens_a_box_is_one_action_and_stays_down_no_longer) {
    // How a box is answered: the first button by its shortcut, or No with the mouse.
    enum class answer_by { alt_y, mouse_on_no };
    struct key_case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        answer_by answer;
        std::vector<std::string> acted;
    };
    const key_case cases[] = {
        {"Delete, answered Yes", Qt::Key_Delete, {}, answer_by::alt_y, {"delete?", "deleted"}},
        {"Delete, answered No with the mouse", Qt::Key_Delete, {}, answer_by::mouse_on_no, {"delete?"}},
        {"Ctrl+A, the window closed", Qt::Key_A, Qt::ControlModifier, answer_by::alt_y, {"add"}},
        {"Enter, the box answered", Qt::Key_Return, {}, answer_by::alt_y, {"enter"}},
        {"Esc, answered No with the mouse", Qt::Key_Escape, {}, answer_by::mouse_on_no, {"close?"}},
    };
    for (const key_case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(ui::open("w_qt_keys"), 1);
        auto* w = ui::find_window<w_qt_keys>();
        QWidget* wid = driver->widget(*w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wid));
        w->dw_1.insert_row(0);
        w->dw_1.set_focus();
        QWidget* grid = QApplication::focusWidget();
        ASSERT_NE(grid, nullptr);
        // Every box or window is answered from its own loop, also one that a
        // later key should not have opened (it counts, and the test goes on).
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QAbstractButton* no = nullptr;
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QMessageBox::NoRole) no = b;
                if (k.answer == answer_by::mouse_on_no && no)
                    QTest::mouseClick(no, Qt::LeftButton);
                else if (box->buttons().size() == 1)
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier);
            } else if (auto* d = ui::find_window<w_qt_dialog>();
                       d && driver->widget(*d) && driver->widget(*d)->isVisible())
                QTest::mouseClick(driver->widget(d->cb_ok), Qt::LeftButton);
        });
        answer.start(20);
        // The press alone: its release went to the box.
        QTest::keyPress(grid, k.key, k.mods);
        EXPECT_EQ(w->actions, k.acted);
        // Keys that follow act only as themselves (the grid acts on none of
        // these; a key still held from an earlier case would act here, or on
        // the next case's key).
        grid = QApplication::focusWidget() ? QApplication::focusWidget() : wid;
        for (Qt::Key next : {Qt::Key_Down, Qt::Key_B, Qt::Key_Up, Qt::Key_Right}) QTest::keyClick(grid, next);
        QTest::mouseClick(driver->widget(w->sle_scan), Qt::LeftButton);
        QTest::keyClicks(driver->widget(w->sle_scan), "999");
        EXPECT_EQ(w->actions, k.acted);
        EXPECT_EQ(ui::find_window<w_qt_dialog>(), nullptr);
        answer.stop();
        ui::close(*w);
        QTest::qWait(20);
    }
}

// The scan field: Enter typed into the size dialog that Enter opened, the
// dialog closed with the mouse, then digits typed without Enter save nothing.
TEST_F(qt_test, digits_typed_after_an_enter_that_opened_a_dialog_do_not_save) {
    ASSERT_EQ(ui::open("w_qt_keys"), 1);
    auto* w = ui::find_window<w_qt_keys>();
    QWidget* wid = driver->widget(*w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wid));
    QWidget* scan = driver->widget(w->sle_scan);
    w->sle_scan.modified = [] { ui::open("w_qt_dialog"); };
    QTest::mouseClick(scan, Qt::LeftButton);
    QTest::keyClicks(scan, "NZ2001");
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* d = ui::find_window<w_qt_dialog>();
            d && driver->widget(*d) && driver->widget(*d)->isVisible())
            QTest::mouseClick(driver->widget(d->cb_ok), Qt::LeftButton);
    });
    answer.start(20);
    QTest::keyPress(scan, Qt::Key_Return);  // its release went to the dialog
    ASSERT_EQ(ui::find_window<w_qt_dialog>(), nullptr);
    w->actions.clear();
    w->sle_scan.set_text("");
    QTest::keyClicks(scan, "999");
    EXPECT_EQ(w->sle_scan.text(), "999");
    EXPECT_TRUE(w->actions.empty());
    ui::close(*w);
}

// A form's drop-down takes typing: the text narrows the list and Tab takes
// it in as the code it names; F4 opens the list, whose first Down reaches
// the first entry, and Enter takes it.
TEST_F(qt_test, a_form_drop_down_is_typed_or_opened_from_the_keyboard) {
    ASSERT_EQ(ui::open("w_qt_keys"), 1);
    auto* w = ui::find_window<w_qt_keys>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver->widget(*w)));
    auto* stores = w->dw_form.get_child("ckdm");
    ASSERT_NE(stores, nullptr);
    for (auto [code, name] : {std::pair{"A01", "east"}, std::pair{"B02", "west"}}) {
        long r = stores->insert_row(0);
        stores->set_item(r, "ckdm", value(code));
        stores->set_item(r, "ckmc", value(name));
    }
    w->dw_form.insert_row(0);
    QComboBox* store = nullptr;
    for (auto* cb : driver->widget(w->dw_form)->findChildren<QComboBox*>()) store = cb;
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->isEditable());

    // Opened on the empty field: the first Down reaches the first entry.
    QTest::mouseClick(store->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(w->dw_form.get_column_name(), "ckdm");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(store->view()->isVisible());
    QTest::keyClick(store->view(), Qt::Key_Down);
    EXPECT_EQ(store->view()->currentIndex().row(), 0);
    QTest::keyClick(store->view(), Qt::Key_Return);
    EXPECT_EQ(w->dw_form.get_item(1, "ckdm"), value("A01"));

    // Typed over: nothing goes in before Tab, which takes the name as its code.
    store->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "w");
    EXPECT_EQ(w->dw_form.get_item(1, "ckdm"), value("A01"));
    QTest::keyClicks(QApplication::focusWidget(), "est");
    // The narrowed list shows and takes the keys, as the system hands them.
    ASSERT_TRUE(store->completer()->popup()->isVisible());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->dw_form.get_item(1, "ckdm"), value("B02"));
    EXPECT_EQ(w->dw_form.get_column_name(), "bz");
    EXPECT_FALSE(store->completer()->popup()->isVisible());

    // A script that narrows the choices as the focus reaches the field (a
    // store's own staff): typing offers only what is left.
    w->dw_form.itemfocuschanged = [stores](long, const std::string& column) -> long {
        if (column != "ckdm") return 0;
        const int code = stores->column_index("ckdm");
        stores->set_filter([code](const rt::dw::row_view& r) { return r.text(code) == "A01"; });
        stores->filter();
        return 0;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(w->dw_form.get_column_name(), "ckdm");
    store->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "we");
    EXPECT_EQ(store->completer()->completionCount(), 0);
    EXPECT_EQ(store->lineEdit()->text(), "we");
    store->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "e");
    EXPECT_EQ(store->completer()->completionCount(), 1);
    EXPECT_EQ(store->completer()->currentCompletion(), "east");
    ui::close(*w);
}

// A form's column of radio buttons is one stop: Tab reaches the button
// chosen, with its focus mark; the arrows choose the other, which takes the
// focus, the buttons exclusive; Space keeps the choice.
TEST_F(qt_test, a_radio_button_column_is_chosen_by_the_arrows_with_its_focus_shown) {
    ASSERT_EQ(ui::open("w_qt_keys"), 1);
    auto* w = ui::find_window<w_qt_keys>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver->widget(*w)));
    w->dw_form.insert_row(0);
    w->dw_form.set_item(1, "sfhf", value(1L));
    QLineEdit* remark = nullptr;
    for (auto* le : driver->widget(w->dw_form)->findChildren<QLineEdit*>())
        if (le->property("dw_column").toInt() == w->dw_form.column_index("bz")) remark = le;
    ASSERT_NE(remark, nullptr);
    QTest::mouseClick(remark, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->dw_form.get_column_name(), "sfhf");
    auto chosen = [] { return qobject_cast<QRadioButton*>(QApplication::focusWidget()); };
    ASSERT_NE(chosen(), nullptr);
    EXPECT_EQ(chosen()->text(), QString::fromUtf8("是"));
    EXPECT_TRUE(chosen()->isChecked());
    QStyleOption shown;
    shown.initFrom(chosen());
    EXPECT_TRUE(shown.state & QStyle::State_HasFocus);
    EXPECT_TRUE(shown.state & QStyle::State_KeyboardFocusChange);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w->dw_form.get_item(1, "sfhf"), value(0L));
    ASSERT_NE(chosen(), nullptr);
    EXPECT_EQ(chosen()->text(), QString::fromUtf8("否"));
    int checked = 0;
    for (auto* rb : driver->widget(w->dw_form)->findChildren<QRadioButton*>()) checked += rb->isChecked();
    EXPECT_EQ(checked, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w->dw_form.get_item(1, "sfhf"), value(0L));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(w->dw_form.get_item(1, "sfhf"), value(1L));
    EXPECT_EQ(chosen()->text(), QString::fromUtf8("是"));
    ui::close(*w);
}

// Alt with a character is an access key: where no control has it, the field
// with the focus takes no text from it; Alt with a button's letter presses it.
TEST_F(qt_test, alt_with_a_character_types_nothing_into_a_field) {
    ASSERT_EQ(ui::open("w_qt_entry"), 1);
    auto* w = ui::find_window<w_qt_entry>();
    QWidget* win = driver->widget(*w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    auto* field = qobject_cast<QLineEdit*>(driver->widget(w->sle_1));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "7");
    QTest::keyClick(field, Qt::Key_1, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(field->text(), QString("7"));
    EXPECT_EQ(w->sle_1.text(), "7");
    EXPECT_EQ(w->cancels, 0);
    // Qt presses a button by its access key a moment later, as it shows the press.
    QTest::keyClick(field, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::find_window<w_qt_entry>() == nullptr; }, 10000));
}

// A list with the keyboard's focus shows it by a frame in the highlight
// colour along its inner edge, which goes when the focus leaves.
TEST_F(qt_test, a_list_with_the_focus_shows_a_frame) {
    ASSERT_EQ(ui::open("w_qt_keys"), 1);
    auto* w = ui::find_window<w_qt_keys>();
    QWidget* win = driver->widget(*w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    auto* table = driver->widget(w->dw_1)->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    auto edge = [table] {
        const QImage shot = table->viewport()->grab().toImage();
        return shot.pixelColor(shot.width() / 2, 1);
    };
    const QColor highlight = table->palette().color(QPalette::Highlight);
    w->sle_scan.set_focus();
    QTest::qWait(20);
    EXPECT_NE(edge(), highlight);
    w->dw_1.set_focus();
    ASSERT_TRUE(table->hasFocus());
    QTest::qWait(20);
    EXPECT_EQ(edge(), highlight);
    w->sle_scan.set_focus();
    QTest::qWait(20);
    EXPECT_NE(edge(), highlight);
    ui::close(*w);
}

// A grid whose cell editor holds the focus keeps its frame, and the cell
// typed into has one of its own: where the next key goes shows between the
// caret's blinks.
TEST_F(qt_test, the_cell_being_typed_into_shows_where_typing_goes) {
    auto& w = open_sample();
    QWidget* win = driver->widget(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    w.dw_2.insert_row(0);
    ui::input::click_cell(w.dw_2, 1, "tbsl");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && driver->widget(w.dw_2)->isAncestorOf(editor));
    auto* table = qobject_cast<QTableView*>(editor->parentWidget()->parentWidget());
    ASSERT_NE(table, nullptr);
    const QColor highlight = table->palette().color(QPalette::Highlight);
    QTest::qWait(20);
    const QImage shot = table->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, shot.height() / 2), highlight);
    const QRect cell = editor->geometry();
    EXPECT_EQ(shot.pixelColor(cell.center().x(), cell.bottom() + 1), highlight);
    EXPECT_EQ(shot.pixelColor(cell.left() - 1, cell.center().y()), highlight);
    ui::close(w);
}

// Tab moves the focus through the runtime; the control reached shows the
// focus mark as after Qt's own Tab (the style draws it only then).
TEST_F(qt_test, the_control_that_tab_reaches_shows_its_focus) {
    ASSERT_EQ(ui::open("w_qt_entry"), 1);
    auto* w = ui::find_window<w_qt_entry>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver->widget(*w)));
    QTest::mouseClick(driver->widget(w->sle_1), Qt::LeftButton);
    QTest::keyClick(driver->widget(w->sle_1), Qt::Key_Tab);
    QWidget* ok = driver->widget(w->cb_ok);
    ASSERT_TRUE(ok->hasFocus());
    QStyleOption shown;
    shown.initFrom(ok);
    EXPECT_TRUE(shown.state & QStyle::State_HasFocus);
    EXPECT_TRUE(shown.state & QStyle::State_KeyboardFocusChange);
    ui::close(*w);
}

// A dialog its design leaves in the screen's corner opens centred over the
// window that opened it; a window that does not follow its size cannot be
// maximised, and the one that does keeps its size and place when a window
// it opened closes.
TEST_F(qt_test, dialogs_open_over_their_window_and_windows_stay_put) {
    auto& w = open_sample();
    QWidget* main = driver->widget(w);
    EXPECT_EQ(main->minimumSize(), main->maximumSize());  // not resizable: a fixed size
    // The dialog is answered from its own loop once it shows.
    QPoint dialog_centre;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* d = ui::find_window<w_qt_dialog>();
        if (!d || !driver->widget(*d) || !driver->widget(*d)->isVisible()) return;
        dialog_centre = driver->widget(*d)->geometry().center();
        QTest::mouseClick(driver->widget(d->cb_ok), Qt::LeftButton);
    });
    answer.start(20);
    ui::open("w_qt_dialog", &w);
    EXPECT_LE((dialog_centre - main->frameGeometry().center()).manhattanLength(), 4);

    ASSERT_EQ(ui::open("w_qt_keys"), 1);
    auto* keys = ui::find_window<w_qt_keys>();
    QWidget* wid = driver->widget(*keys);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wid));
    wid->move(120, 80);
    wid->resize(600, 400);
    QTest::qWait(20);
    EXPECT_EQ(keys->x(), rt::qt::to_units(wid->pos().x()));
    EXPECT_EQ(keys->width(), rt::qt::to_units(600));
    const QRect before = wid->geometry();
    ui::open("w_qt_dialog", keys);
    answer.stop();
    ui::input::activated(*keys);
    QTest::qWait(20);
    EXPECT_EQ(wid->geometry(), before);
    ui::close(*keys);
}

// A code the cell's check refuses raises a box from within the key that took
// it in; once the box is closed, the keys typed next go into the cell that is
// current again, its editor open with the text the check left, with no click
// between: a clerk types the next code blind.
TEST_F(qt_test, keys_after_a_box_from_a_cells_check_go_into_the_current_cell) {
    struct take_case {
        const char* name;
        Qt::Key takes_in;     // the key that takes the code in
        Qt::Key answers;      // the key that closes the box
        const char* current;  // the cell current after the box (Tab still moves on)
        value typed;          // what "6901" typed there becomes
        long refusal = 2;     // the check's answer: 2 gives the item's text back, 1 keeps the code typed
    };
    const take_case cases[] = {
        {"Enter, the box closed by Enter", Qt::Key_Return, Qt::Key_Return, "barcode", value("6901")},
        {"Enter, the box closed by Esc", Qt::Key_Return, Qt::Key_Escape, "barcode", value("6901")},
        {"Tab, the box closed by Enter", Qt::Key_Tab, Qt::Key_Return, "tbsl", value(6901)},
        {"Enter in a drop-down cell", Qt::Key_Return, Qt::Key_Return, "sphh", value("6901")},
        {"Enter, the code kept to be mended", Qt::Key_Return, Qt::Key_Return, "barcode", value("6901"), 1},
        {"Tab, the code kept to be mended", Qt::Key_Tab, Qt::Key_Return, "barcode", value("6901"), 1},
    };
    for (const take_case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& w = open_sample();
        QWidget* win = driver->widget(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(win));
        const std::string checked = std::string(k.current) == "sphh" ? "sphh" : "barcode";
        int boxes = 0;
        w.dw_2.itemchanged = [&](long row, const std::string& col, const std::string& data) -> long {
            if (col != checked || data != "0000") return 0;
            ++boxes;
            if (k.refusal == 2) w.dw_2.set_item(row, col, value(""));
            ui::message_box("岚川软件", "对不起,没有找到此货号的商品,请重新输入!!!");
            return k.refusal;
        };
        w.dw_2.insert_row(0);
        ui::input::click_cell(w.dw_2, 1, checked);
        // Where the keyboard goes: the focus widget, else the active window.
        auto typing = [] {
            QWidget* f = QApplication::focusWidget();
            return f ? f : QApplication::activeWindow();
        };
        ASSERT_TRUE(typing() && driver->widget(w.dw_2)->isAncestorOf(typing()));
        QTest::keyClicks(typing(), "0000");
        on_box([&k](QMessageBox* box) {
            seen_box_text = box->text();
            QWidget* target = QApplication::focusWidget();
            QTest::keyClick(target && target->window() == box ? target : static_cast<QWidget*>(box),
                            k.answers);
        });
        QTest::keyClick(typing(), k.takes_in);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(seen_box_text, QString::fromUtf8("对不起,没有找到此货号的商品,请重新输入!!!"));
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        // The window comes back to the front, as the window manager brings it.
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win));
        // The cell current after the check has the keyboard, through its editor.
        EXPECT_EQ(w.dw_2.get_row(), 1);
        EXPECT_EQ(w.dw_2.get_column_name(), k.current);
        QWidget* editor = typing();
        ASSERT_TRUE(editor && driver->widget(w.dw_2)->isAncestorOf(editor) &&
                    (qobject_cast<QLineEdit*>(editor) || qobject_cast<QComboBox*>(editor)))
            << (editor ? editor->metaObject()->className() : "nothing");
        const auto* le = qobject_cast<QLineEdit*>(editor);
        const auto* cb = qobject_cast<QComboBox*>(editor);
        EXPECT_EQ(le ? le->text() : cb->currentText(), QString::fromStdString(w.dw_2.get_text()));
        for (std::size_t i = w.dw_2.get_text().size(); i > 0; --i)
            QTest::keyClick(typing(), Qt::Key_Backspace);
        QTest::keyClicks(typing(), "6901");
        EXPECT_EQ(w.dw_2.get_text(), "6901");
        QTest::keyClick(typing(), Qt::Key_Tab);
        EXPECT_EQ(w.dw_2.get_item(1, k.current), k.typed);
        EXPECT_EQ(boxes, 1);
        ui::close(w);
        QTest::qWait(20);
    }
}

}  // namespace
