// The Qt front end under QT_QPA_PLATFORM=offscreen: a sample window written
// against the ui model appears as widgets, takes real key and mouse events
// through the same runtime paths as the headless driver, answers a message
// box, prints to a PDF file and leaves a screenshot in the build folder.
#include <QtPrintSupport/QPrinterInfo>

#include "tests/qt/qt_fixture.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

using namespace qt_front_end;

TEST_F(qt_test, a_window_of_the_model_shows_its_controls_at_one_ratio) {
    auto& w = open_sample();
    QWidget* wid = driver->widget(w);
    EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("调拔单据\"添加\""));
    EXPECT_EQ(wid->size(), QSize(2811 / 4, 1904 / 4));
    QWidget* yes = driver->widget(w.cb_yes);
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->geometry(), QRect(1979 / 4, 1664 / 4, 375 / 4, 100 / 4));
    // Chinese text has glyphs in the front end's font.
    EXPECT_TRUE(QFontMetrics(yes->font()).inFont(QChar(0x786E)));  // 确
    EXPECT_EQ(static_cast<QPushButton*>(yes)->text(), QString::fromUtf8("确定(&O)"));
    // A script's change reaches the screen.
    w.st_1.set_text("货号：");
    EXPECT_EQ(static_cast<QLabel*>(driver->widget(w.st_1))->text(), QString::fromUtf8("货号："));
    w.cb_yes.set_enabled(false);
    EXPECT_FALSE(yes->isEnabled());
}

TEST_F(qt_test, typing_into_a_grid_goes_through_the_edit_protocol) {
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    w.dw_2.insert_row(0);
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("条 形 码"));
    QRect cell = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(w.dw_2.has_focus());
    EXPECT_EQ(w.dw_2.get_row(), 1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    QTest::keyClicks(editor, "6901");
    EXPECT_EQ(w.dw_2.get_text(), "6901");
    EXPECT_TRUE(w.dw_2.get_item(1, "barcode").is_null());  // not yet taken in
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value("6901"));
    // The protected name column is in the tab order but takes no typing:
    // Tab passes over it to the quantity.
    EXPECT_EQ(w.dw_2.get_column_name(), "tbsl");
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsEditable);
    QTest::keyClicks(QApplication::focusWidget(), "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // takes it in, moves down
    EXPECT_EQ(w.dw_2.get_item(1, "tbsl"), value(3));
    EXPECT_EQ(w.dw_2.get_row(), 2);
    EXPECT_EQ(w.changes, (std::vector<std::string>{"barcode=6901", "tbsl=3"}));
    // Rows the script selects show highlighted.
    w.dw_2.select_row(2, true);
    EXPECT_EQ(table->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().highlight().color());
    // What the handler set shows in the grid, formatted.
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), "168.00");
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QString::fromUtf8("羊毛衫 6901"));
    // A per-row computed field is a section of its own after the columns, with
    // its header text, following the row's items; hidden, it goes.
    const int last = table->model()->columnCount() - 1;
    EXPECT_EQ(table->model()->headerData(last, Qt::Horizontal).toString(), QString::fromUtf8("金额"));
    EXPECT_EQ(table->model()->index(0, last).data().toString(), "504.00");
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, last)) & Qt::ItemIsEditable);
    w.dw_2.set_item(1, "tbsl", 1);
    EXPECT_EQ(table->model()->index(0, last).data().toString(), "168.00");
    w.dw_2.set_visible("line_value", false);
    EXPECT_EQ(table->model()->columnCount(), last);
}

// A mouse's double click: its first press opens the cell's editor under the
// pointer, so the second reaches the editor. The list's double click runs
// once all the same, on that row and column, and may close the window.
TEST_F(qt_test, a_double_click_on_an_editable_cell_is_the_lists_double_click) {
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    w.dw_2.insert_row(0);
    std::vector<std::string> doubles;
    w.dw_2.doubleclicked = [&](long row, const std::string& col) -> long {
        doubles.push_back(std::to_string(row) + ":" + col);
        if (row == 1) ui::close(w);
        return 0;
    };
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    const QPoint second_row = table->visualRect(table->model()->index(1, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second_row);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::mouseDClick(editor, Qt::LeftButton);
    EXPECT_EQ(doubles, std::vector<std::string>{"2:barcode"});
    // A drop-down that takes typing: the double click reaches its own edit.
    const int goods = section_headed(*table, "商品货号");
    ASSERT_GE(goods, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, goods)).center());
    auto* box = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(1, goods)));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(doubles, (std::vector<std::string>{"2:barcode", "2:sphh"}));
    // A form's field: the form's double click on that field.
    w.dw_1.insert_row(0);
    std::vector<std::string> form_doubles;
    w.dw_1.doubleclicked = [&](long row, const std::string& col) -> long {
        form_doubles.push_back(std::to_string(row) + ":" + col);
        return 0;
    };
    auto fields = driver->widget(w.dw_1)->findChildren<QLineEdit*>();
    ASSERT_FALSE(fields.empty());
    QTest::mouseClick(fields[0], Qt::LeftButton);
    QTest::mouseDClick(fields[0], Qt::LeftButton);
    EXPECT_EQ(form_doubles, std::vector<std::string>{"1:ckc"});
    EXPECT_TRUE(w.is_open());
    // On a cell whose editor is not open yet, the grid itself takes it.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                       table->visualRect(table->model()->index(0, 0)).center());
    EXPECT_EQ(doubles, (std::vector<std::string>{"2:barcode", "2:sphh", "1:barcode"}));
    EXPECT_EQ(ui::find_window("w_qt_sample"), nullptr);
    QApplication::processEvents();
}

TEST_F(qt_test, drop_down_cells_are_combo_boxes_that_store_the_code) {
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    auto* child = w.dw_2.get_child("ckdm");
    ASSERT_NE(child, nullptr);
    for (auto [code, name] : {std::pair{"A01", "一店"}, std::pair{"B02", "二店"}}) {
        long r = child->insert_row(0);
        child->set_item(r, "ckdm", value(code));
        child->set_item(r, "ckmc", value(name));
    }
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 4)).center());
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);  // as the user's choice in the open list
    EXPECT_EQ(w.dw_2.get_item(1, "ckdm"), value("B02"));
    EXPECT_EQ(table->model()->index(0, 4).data().toString(), QString::fromUtf8("二店"));
}

// A work list out of sight that a run fills row by row is not drawn again
// for every row: it is drawn, every row of it, when it comes into view.
TEST_F(qt_test, a_hidden_grid_is_drawn_when_it_comes_into_view) {
    auto& w = open_sample();
    w.dw_2.set_visible(false);
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    for (int r = 0; r < 300; ++r) {
        const long row = w.dw_2.insert_row(0);
        w.dw_2.set_item(row, "barcode", value("69" + std::to_string(r)));
    }
    EXPECT_EQ(resets.count(), 0);
    w.dw_2.set_visible(true);
    EXPECT_EQ(table->verticalHeader()->count(), 300);
    EXPECT_EQ(table->model()->index(299, 0).data().toString(), QString("69299"));
    // In view, a change is drawn at once.
    w.dw_2.set_item(1, "barcode", value("6900"));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QString("6900"));
    w.dw_2.delete_row(1);
    EXPECT_EQ(table->verticalHeader()->count(), 299);
}

// A goods number typed letter by letter into its drop-down cell: each letter
// narrows the list (shown with the goods' names) and nothing is taken in
// until Tab; the first letter alone never picks the first goods it begins.
TEST_F(qt_test, a_goods_number_is_typed_whole_into_its_drop_down) {
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    auto* child = w.dw_2.get_child("sphh");
    ASSERT_NE(child, nullptr);
    for (auto [code, name] : {std::pair{"NZ2001", "女装连衣裙"}, std::pair{"NZ2002", "女装衬衫"},
                              std::pair{"NZ3001", "女装长裤"}, std::pair{"MZ1001", "男装夹克"}}) {
        long r = child->insert_row(0);
        child->set_item(r, "sphh", value(code));
        child->set_item(r, "name", value(name));
    }
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    const int col = section_headed(*table, "商品货号");
    ASSERT_GE(col, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, col)).center());
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget()->parentWidget());
    if (!combo) combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    // The list shows each goods' name beside its number.
    ASSERT_EQ(combo->model()->columnCount(), 2);
    EXPECT_EQ(combo->model()->index(0, 1).data().toString(), QString::fromUtf8("女装连衣裙"));

    const std::string typed = "NZ2001";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), typed[i]);
        SCOPED_TRACE(typed.substr(0, i + 1));
        EXPECT_TRUE(w.dw_2.get_item(1, "sphh").is_null());
        EXPECT_EQ(w.dw_2.get_text(), typed.substr(0, i + 1));
        EXPECT_TRUE(w.changes.empty());
    }
    // The list narrowed to the goods that begin with what was typed.
    EXPECT_EQ(combo->completer()->completionCount(), 1);
    EXPECT_EQ(combo->completer()->currentCompletion(), "NZ2001");
    if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("NZ2001"));
    EXPECT_EQ(w.changes, std::vector<std::string>{"sphh=NZ2001"});
}

// In the narrowing list of goods numbers one Enter takes the goods
// highlighted there, and the list shows the goods' names whole.
TEST_F(qt_test, one_enter_in_the_typing_list_takes_the_goods) {
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    w.dw_2.insert_row(0);
    auto* child = w.dw_2.get_child("sphh");
    for (auto [code, name] :
         {std::pair{"NZ2001", "女装连衣裙（春夏新款长袖）"}, std::pair{"NZ2002", "女装衬衫"}}) {
        long r = child->insert_row(0);
        child->set_item(r, "sphh", value(code));
        child->set_item(r, "name", value(name));
    }
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    const int col = section_headed(*table, "商品货号");
    ASSERT_GE(col, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, col)).center());
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    if (!combo) combo = qobject_cast<QComboBox*>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "NZ2");
    QAbstractItemView* list = combo->completer()->popup();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GE(list->width(), list->sizeHintForColumn(0) + list->sizeHintForColumn(1));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(w.dw_2.get_item(1, "sphh"), value("NZ2001"));
    EXPECT_EQ(w.dw_2.get_row(), 2);  // Enter went on to the next line
}

// A right click on a row pops up the grid's menu; so do the keyboard's
// context-menu keys on the current row, where the mouse is not at hand.
TEST_F(qt_test, a_right_click_or_the_menu_key_pops_up_the_menu_and_the_choice_runs) {
    struct way {
        const char* name;
        Qt::Key key;  // Qt::Key_unknown: the mouse
        Qt::KeyboardModifiers modifiers;
    };
    for (const way& by : {way{"right click", Qt::Key_unknown, {}}, way{"Menu", Qt::Key_Menu, {}},
                          way{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(by.name);
        auto& w = open_sample();
        w.dw_2.insert_row(0);
        w.dw_2.insert_row(0);
        w.dw_2.set_read_only(true);  // a list: the keys go to the grid itself
        auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
        const QModelIndex second = table->model()->index(1, 0);
        if (by.key != Qt::Key_unknown) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(second).center());
            ASSERT_EQ(w.dw_2.get_row(), 2);
            ASSERT_TRUE(table->hasFocus());
        }
        bool popped = false;
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&popped] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            popped = true;
            // The sub-items of m_edit are the pop-up's own items; "-" is a line.
            QStringList items;
            for (QAction* a : menu->actions()) items << (a->isSeparator() ? "|" : a->text());
            EXPECT_EQ(items.join(" "), QString::fromUtf8("添加 | 删除"));
            for (QAction* a : menu->actions()) {
                if (a->text() == QString::fromUtf8("删除")) {
                    EXPECT_FALSE(a->isEnabled());
                }
                if (a->text() == QString::fromUtf8("添加")) menu->setActiveAction(a);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        answer.start(50);
        if (by.key == Qt::Key_unknown)
            QTest::mouseClick(table->viewport(), Qt::RightButton, {}, table->visualRect(second).center());
        else
            QTest::keyClick(table, by.key, by.modifiers);
        QTest::qWait(20);
        EXPECT_TRUE(popped);
        EXPECT_EQ(w.chosen, "m_add");
        EXPECT_EQ(w.dw_2.get_row(), 2);
        ui::close(w);
        QTest::qWait(20);
    }
}

TEST_F(qt_test, a_window_hidden_by_its_open_event_appears_at_its_first_tick) {
    ui::open("w_qt_hidden");
    auto* w = ui::find_window("w_qt_hidden");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(driver->widget(*w)->isVisible());
    // Its 30 ms tick comes as soon as a loaded machine lets it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver->widget(*w)->isVisible(); }, 10000));
}

TEST_F(qt_test, timers_tick_in_the_event_loop) {
    auto& w = open_sample();
    w.start_timer(0.02);
    QTest::qWait(120);
    w.stop_timer();
    EXPECT_GE(w.ticks, 2);
}

// The idle countdown is a real timer that each key press starts afresh; the
// margins are wide so that a slow machine does not decide the outcome.
TEST_F(qt_test, the_idle_handler_runs_once_after_a_quiet_period_not_while_typing) {
    auto& w = open_sample();
    QWidget* edit = driver->widget(w.sle_1);
    QTest::mouseClick(edit, Qt::LeftButton);
    int idles = 0;
    ASSERT_EQ(ui::set_idle(0.4, [&] { ++idles; }), 1);
    QTest::qWait(250);
    QTest::keyClick(edit, Qt::Key_A);
    QTest::qWait(250);
    EXPECT_EQ(idles, 0);
    for (int i = 0; i < 100 && idles == 0; ++i) QTest::qWait(50);
    EXPECT_EQ(idles, 1);
    QTest::qWait(800);
    EXPECT_EQ(idles, 1);
    ui::set_idle(0, nullptr);
}

TEST_F(qt_test, an_edit_box_commits_with_enter_and_the_form_shows_the_header) {
    auto& w = open_sample();
    w.dw_1.insert_row(0);
    w.dw_1.set_item(1, "ckc", value("A01"));
    auto fields = driver->widget(w.dw_1)->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0]->text(), "A01");
    QWidget* edit = driver->widget(w.sle_1);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(w.sle_1.has_focus());
    QTest::keyClicks(edit, "A12");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w.scans, std::vector<std::string>{"A12"});
}

// A form's field keeps its place and its room beside the next one on its
// line: a value longer than its room scrolls inside the field instead of
// pushing the fields after it along (past the window's frame).
TEST_F(qt_test, a_long_value_scrolls_inside_its_field_and_moves_no_other) {
    rt::dw::dw_object line;
    line.name = "d_qt_line";
    line.style = rt::dw::presentation::freeform;
    line.columns = {column("shr", value_type::string, "送货员："),
                    column("jsr", value_type::string, "经手人："),
                    column("bz", value_type::string, "备注：")};
    line.columns[0].box = {.x = 300, .y = 20, .width = 400, .height = 80};
    line.columns[0].tab_order = 10;
    line.columns[1].box = {.x = 1000, .y = 20, .width = 400, .height = 80};
    line.columns[1].tab_order = 20;
    line.columns[2].box = {.x = 300, .y = 120, .width = 1100, .height = 80};
    line.columns[2].tab_order = 30;
    rt::dw::register_object(line);
    struct w_line : ui::window {
        w_line() : window("w_qt_line", ui::window_type::main) {
            place(0, 0, 1600, 400);
            dw_1.place(0, 0, 1560, 200);
            dw_1.set_dataobject("d_qt_line");
            dw_1.set_tab_order(10);
        }
        ui::datawindow_control dw_1{this, "dw_1"};
    };
    ui::open(std::make_unique<w_line>());
    auto* w = ui::find_window<w_line>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver->widget(*w)));
    w->dw_1.insert_row(0);
    auto field = [&](const char* c) {
        for (auto* e : driver->widget(w->dw_1)->findChildren<QLineEdit*>())
            if (e->property("dw_column").toInt() == w->dw_1.column_index(c)) return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    QLineEdit *shr = field("shr"), *jsr = field("jsr"), *bz = field("bz");
    ASSERT_TRUE(shr && jsr && bz);
    // The clerk has gone on from the name to the remark.
    QTest::mouseClick(bz, Qt::LeftButton);
    ASSERT_EQ(w->dw_1.get_column_name(), "bz");
    const QRect before = jsr->geometry();
    const QString name = QString::fromUtf8("送货员的名字写了整整三十个字，一直写到这里还没有写完的名字啊");
    for (int round = 0; round < 3; ++round) {
        w->dw_1.set_item(1, "shr", value(name.toStdString()));
        QTest::qWait(10);
    }
    EXPECT_EQ(shr->text(), name);
    EXPECT_EQ(jsr->geometry(), before);
    EXPECT_LT(shr->geometry().right(), jsr->x());
    EXPECT_LE(jsr->geometry().right(), driver->widget(w->dw_1)->width());
    ui::close(*w);
}

TEST_F(qt_test, a_message_box_is_answered_and_a_modal_window_returns_its_result) {
    auto& w = open_sample();
    answer_box_with(QString::fromUtf8("否(&N)"));
    QTest::mouseClick(driver->widget(w.cb_yes), Qt::LeftButton);
    EXPECT_EQ(w.answer, 2);
    EXPECT_EQ(seen_box_text, QString::fromUtf8("数据已被改变，是否要保存???"));

    QTimer::singleShot(0, [] {
        auto* dlg = ui::find_window<w_qt_dialog>();
        ASSERT_NE(dlg, nullptr);
        QWidget* wid = driver->widget(*dlg);
        EXPECT_TRUE(wid->isModal());
        QTest::mouseClick(driver->widget(dlg->cb_ok), Qt::LeftButton);
    });
    ui::open_with_parm("w_qt_dialog", "提");
    EXPECT_EQ(ui::message().string_parm, "张三");
}

// The close question's buttons each take their access key, as a letter
// alone in the box; Cancel, preset, takes Enter.
TEST_F(qt_test, every_button_of_a_question_has_its_access_key) {
    for (const auto& [key, answer] : {std::pair{Qt::Key_Y, 1}, std::pair{Qt::Key_N, 2},
                                      std::pair{Qt::Key_C, 3}, std::pair{Qt::Key_Return, 3}}) {
        QStringList captions;
        on_box([&captions, key](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) captions << b->text();
            QTest::keyClick(box, key);
        });
        EXPECT_EQ(ui::message_box("岚川软件", "数据已被改变，是否要保存???", ui::icon::question,
                                  ui::button_set::yes_no_cancel, 3),
                  answer);
        captions.sort();
        EXPECT_EQ(captions.join(' '), QString::fromUtf8("取消(&C) 否(&N) 是(&Y)"));
    }
}

// Under any locale of the user the standard dialogs show Chinese dates and
// names, the file types in the file dialog's list included.
TEST_F(qt_test, the_standard_dialogs_speak_chinese_whatever_the_user_s_locale) {
    EXPECT_EQ(QLocale::system().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 18), QLocale::ShortFormat), QString("2026/12/18"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QString::fromUtf8("文件夹"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File",
                                          "%1 is a file name suffix, for "
                                          "example txt")
                  .arg("txt"),
              QString::fromUtf8("txt 文件"));
}

// Enter in a file dialog over a window with a default button saves: the
// window's OK stays untouched.
TEST_F(qt_test, enter_in_a_file_dialog_is_the_dialog_s) {
    EXPECT_EQ(ui::open("w_qt_entry"), 1);
    auto* w = ui::find_window<w_qt_entry>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver->widget(*w)));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    bool typed = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&typed, poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || typed) return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        typed = true;
        poll->stop();
        poll->deleteLater();
        name->setFocus();
        QTest::keyClicks(name, "tavrel_enter_test.xlsx");
        QTest::keyClick(name, Qt::Key_Return);
        // Whatever happened, no dialog stays to hold the test.
        QTimer::singleShot(3000, [] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "Enter did not close the file dialog";
                d->reject();
            }
        });
    });
    poll->start(20);
    std::string path = folder.path().toStdString(), file;
    const int rc = ui::get_file_save_name("导出", path, file, "xlsx", "Excel文件 (*.xlsx),*.xlsx");
    EXPECT_TRUE(typed);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(file, "tavrel_enter_test.xlsx");
    EXPECT_EQ(w->boxes, 0);
    ui::close(*w);
}

// A box with a short text and a long title is wide enough for the title.
TEST_F(qt_test, a_message_box_fits_its_title) {
    open_sample();
    const QString title = QString::fromUtf8("岚川服装分销管理系统 商品调入");
    int width = 0, needed = 0;
    on_box([&](QMessageBox* box) {
        width = box->width();
        needed = QFontMetrics(QApplication::font("QWorkspaceTitleBar")).horizontalAdvance(title);
        QTest::keyClick(box, Qt::Key_Return);
    });
    ui::message_box(title.toStdString(), "导入成功!!!");
    EXPECT_GT(needed, 0);
    EXPECT_GE(width, needed + 100);
}

TEST_F(qt_test, the_title_bars_close_box_asks_the_close_query) {
    auto& w = open_sample();
    w.refuse_close = true;
    driver->widget(w)->close();
    EXPECT_TRUE(w.is_open());
    w.refuse_close = false;
    driver->widget(w)->close();
    EXPECT_EQ(ui::find_window("w_qt_sample"), nullptr);
}

TEST_F(qt_test, prints_the_grid_to_a_pdf_file) {
    auto& w = open_sample();
    long r = w.dw_2.insert_row(0);
    w.dw_2.set_item(r, "barcode", value("6901"));
    w.dw_2.set_item(r, "name", value("羊毛衫"));
    auto pdf = output_dir() / "w_qt_sample.pdf";
    std::filesystem::remove(pdf);
    driver->set_print_file(pdf.string());
    EXPECT_EQ(w.dw_2.print("调拔单"), 1);
    driver->set_print_file("");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// Without a printer the user names the PDF file a print goes into; one who
// cancels that dialog called the print off, which is no failure.
TEST_F(qt_test, a_print_whose_pdf_file_dialog_is_cancelled_is_called_off_not_failed) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed";
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    bool asked = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &asked] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        asked = true;
        poll->stop();
        poll->deleteLater();
        dialog->reject();
    });
    poll->start(20);
    EXPECT_EQ(w.dw_2.print("调拔单"), 0);
    EXPECT_TRUE(asked);
    driver->end_print();
}

TEST_F(qt_test, saves_a_screenshot_of_the_sample_window) {
    auto& w = open_sample();
    w.dw_1.insert_row(0);
    w.dw_1.set_item(1, "ckc", value("A01"));
    w.dw_1.set_item(1, "tbrq", value("20261217"));
    w.dw_1.set_item(1, "dcr", value("王五"));
    for (auto [code, qty] : {std::pair{"6901", 3L}, std::pair{"6902", 5L}}) {
        long r = w.dw_2.insert_row(0);
        w.dw_2.set_item(r, "barcode", value(code));
        w.dw_2.set_item(r, "name", value(std::string("羊毛衫 ") + code));
        w.dw_2.set_item(r, "tbsl", value(qty));
        w.dw_2.set_item(r, "price", value(*rt::decimal::parse("168")));
    }
    QTest::qWait(50);
    QPixmap shot = driver->widget(w)->grab();
    auto file = output_dir() / "w_qt_sample.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG"));
    EXPECT_GT(std::filesystem::file_size(file), 2000u);
    // Not a blank image: the window holds more than one colour.
    QImage img = shot.toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
}

}  // namespace
