// What the Qt front end's tests share: the sample windows written against
// the ui model, their data-window objects, and the fixture that starts the Qt
// driver once (offscreen, in a locale that is not Chinese), ends a hung test
// at its deadline and closes every window a test leaves open.
#pragma once

#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "runtime/dw/registry.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/input.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/menu.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/registry.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/tree_view.hpp"
#include "tests/support/process_deadline.hpp"

namespace qt_front_end {

namespace ui = rt::ui;
using rt::value;
using rt::value_type;

// The name is moved into the column first, so db_name has to be copied from c.name, not from the
// emptied parameter. Edit style, box, protection and tab order keep their defaults, and
// register_objects changes them afterwards by position.
inline rt::dw::column_def column(std::string name, value_type t, std::string header) {
    rt::dw::column_def c;
    c.name = std::move(name);
    c.db_name = c.name;
    c.type = t;
    c.header = std::move(header);
    return c;
}

// Registers the data-window objects under the names the sample windows pass to set_dataobject, so
// SetUpTestSuite calls it before a window can be opened. The columns are adjusted by their index
// in the braced list: a column inserted or moved there shifts the indexes used below it.
inline void register_objects() {
    rt::dw::dw_object lines;
    lines.name = "d_qt_lines";
    lines.columns = {
        column("barcode", value_type::string, "条 形 码"), column("name", value_type::string, "商品名称"),
        column("tbsl", value_type::long_, "调拔数量"),     column("price", value_type::decimal, "零售价"),
        column("ckdm", value_type::string, "店铺"),        column("sphh", value_type::string, "商品货号")};
    // Index 5 is sphh, a drop-down whose shown and stored column are the same. Index 4, ckdm,
    // differs: the list shows the store's ckmc and the row keeps its ckdm. Both lists are named
    // here before they are registered further down, so those names have to match the later
    // registrations exactly.
    lines.columns[5].edit.kind = rt::dw::edit_kind::dddw;
    lines.columns[5].edit.dddw_name = "d_qt_goods";
    lines.columns[5].edit.display_column = "sphh";
    lines.columns[5].edit.data_column = "sphh";
    lines.columns[5].box.width = 400;
    lines.columns[4].edit.kind = rt::dw::edit_kind::dddw;
    lines.columns[4].edit.dddw_name = "d_qt_stores";
    lines.columns[4].edit.display_column = "ckmc";
    lines.columns[4].edit.data_column = "ckdm";
    lines.columns[0].box.width = 400;
    lines.columns[1].protect = true;
    lines.columns[1].box.width = 500;
    lines.columns[3].format = "0.00";
    lines.columns[3].protect = true;
    rt::dw::computed_def total;
    total.name = "compute_1";
    total.summary = true;
    // Rows count from 1, so the loop includes row_count() itself. Lines with tbsl 2 and 3 give 5,
    // and an empty grid gives 0.
    total.summary_expr = [](const rt::dw::datastore& ds) {
        long sum = 0;
        for (long r = 1; r <= ds.row_count(); ++r) sum += ds.get_item(r, "tbsl").long_or();
        return value(sum);
    };
    // A per-row total beside the columns, as a size grid's row total.
    rt::dw::computed_def value_of_line;
    value_of_line.name = "line_value";
    value_of_line.format = "0.00";
    value_of_line.box.x = 5000;
    // Worked out from the row alone and in decimal, so the price is not rounded through floating
    // point: tbsl 3 at a price of 168 gives 504, shown as 504.00 by the format above.
    value_of_line.row_expr = [](const rt::dw::row_view& r) {
        return value(rt::decimal(r.get("tbsl").long_or()) * r.get("price").decimal_or());
    };
    lines.computed = {total, value_of_line};
    // A computed field has no header of its own in this object, so its heading is a separate text,
    // named as the field is with _t added.
    lines.texts = {{.name = "line_value_t", .text = "金额"}};
    rt::dw::register_object(lines);

    rt::dw::dw_object stores;
    stores.name = "d_qt_stores";
    stores.columns = {column("ckdm", value_type::string, "店号"), column("ckmc", value_type::string, "店名")};
    rt::dw::register_object(stores);

    rt::dw::dw_object goods;
    goods.name = "d_qt_goods";
    goods.columns = {column("sphh", value_type::string, "商品货号"),
                     column("name", value_type::string, "商品名称")};
    rt::dw::register_object(goods);

    // A form whose store is typed or picked from the store list.
    rt::dw::dw_object form;
    form.name = "d_qt_form";
    form.style = rt::dw::presentation::freeform;
    // The tab orders set below, 10, 20 and 30, follow the boxes from top to bottom (y 20, 120,
    // 220), so a change to one should be matched in the other.
    form.columns = {column("ckdm", value_type::string, "店号："), column("bz", value_type::string, "备注："),
                    column("sfhf", value_type::long_, "回复：")};
    form.columns[2].edit.kind = rt::dw::edit_kind::radio_buttons;
    // Each code pairs the caption of a radio button with the value kept in the row. The values are
    // longs because the column's type is long_.
    form.columns[2].edit.codes = {{"是", value(1L)}, {"否", value(0L)}};
    form.columns[2].box = {.x = 400, .y = 220, .width = 600, .height = 80};
    form.columns[2].tab_order = 30;
    form.columns[0].edit.kind = rt::dw::edit_kind::dddw;
    form.columns[0].edit.dddw_name = "d_qt_stores";
    form.columns[0].edit.display_column = "ckmc";
    form.columns[0].edit.data_column = "ckdm";
    form.columns[0].box = {.x = 400, .y = 20, .width = 600, .height = 80};
    form.columns[0].tab_order = 10;
    form.columns[1].box = {.x = 400, .y = 120, .width = 600, .height = 80};
    form.columns[1].tab_order = 20;
    rt::dw::register_object(form);

    rt::dw::dw_object head;
    head.name = "d_qt_head";
    head.style = rt::dw::presentation::freeform;
    head.columns = {column("ckc", value_type::string, "调出店铺："),
                    column("tbrq", value_type::string, "调拔日期："),
                    column("dcr", value_type::string, "经 手 人：")};
    rt::dw::register_object(head);
}

// Puts most kinds of control on one main window and wires its events to public fields, so that a
// test can drive the widgets and then read what the handlers saw. The controls are members built
// with `this` before the constructor body runs, which lets the body place and wire them. The
// handlers capture `this` too, so they depend on the window staying alive.
class w_qt_sample : public ui::window {
  public:
    w_qt_sample() : window("w_qt_sample", ui::window_type::main) {
        set_title("调拔单据\"添加\"");
        place(100, 100, 2811, 1904);
        gb_1.place(37, 8, 2715, 1616);
        dw_1.place(64, 64, 2661, 316);
        dw_1.set_dataobject("d_qt_head");
        dw_1.set_tab_order(10);
        dw_2.place(78, 436, 2299, 768);
        dw_2.set_dataobject("d_qt_lines");
        dw_2.set_tab_order(30);
        tv_1.place(78, 1224, 1000, 368);
        tv_1.check_boxes = true;
        ddlb_1.place(1200, 1224, 600, 300);
        ddlb_1.add_item("POS58打印机");
        ddlb_1.add_item("针式打印机");
        ddlb_1.set_text("POS58打印机");
        st_1.place(37, 1688, 224, 48);
        st_1.set_text("条形码：");
        sle_1.place(274, 1672, 635, 84);
        sle_1.set_tab_order(100);
        pb_1.place(1723, 80, 78, 64);
        pb_1.set_picture_name("down.gif");
        cb_yes.place(1979, 1664, 375, 100);
        cb_yes.set_text("确定(&O)");
        cb_yes.set_tab_order(90);
        cb_cancel.place(2377, 1664, 375, 100);
        cb_cancel.set_text("取消(&C)");
        cb_cancel.set_cancel(true);
        for (const char* name : {"商品资料", "店铺资料"}) {
            ui::tree_view_item i;
            i.label = name;
            i.state_picture_index = 2;
            tv_1.insert_item_last(0, i);
        }
        // Logs each change as column=data, then fills in the goods when the barcode changes.
        // Typing 123 logs "barcode=123" and sets name to "羊毛衫 123" and price to 168. Those two
        // columns are protected, so this handler is what gives them a value on a typed line. The
        // return value is 0 whatever was entered.
        dw_2.itemchanged = [this](long row, const std::string& col, const std::string& data) -> long {
            changes.push_back(col + "=" + data);
            if (col == "barcode") {
                dw_2.set_item(row, "name", value("羊毛衫 " + data));
                dw_2.set_item(row, "price", value(*rt::decimal::parse("168")));
            }
            return 0;
        };
        sle_1.modified = [this] { scans.push_back(sle_1.text()); };
        cb_yes.clicked = [this] {
            // The call holds the handler until the box is answered, so answer still has its old
            // value while the box is up. A 0 there means that no answer has been stored yet.
            answer = ui::message_box("岚川软件", "数据已被改变，是否要保存???", ui::icon::question,
                                     ui::button_set::yes_no_cancel, 3);
        };
        // Closing goes through closequery, so with refuse_close set the click leaves the window
        // open.
        cb_cancel.clicked = [this] { ui::close(*this); };
        // Builds a new menu for each right click. "添加" writes its name to chosen, and "删除" is
        // there but disabled.
        dw_2.rbuttondown = [this](long, const std::string&) -> long {
            auto m = std::make_unique<ui::menu>("m_poput_menu");
            auto& edit = m->add("m_edit", "编辑");
            edit.add("m_add", "添加").clicked = [this] { chosen = "m_add"; };
            edit.add("m_-0", "-");
            edit.add("m_delete", "删除").enabled = false;
            edit.item("m_add").text = "添加";
            // The pointer position is relative to dw_2, so the control's own place is added to get
            // window coordinates: with dw_2 at 78, 436, a pointer at 10, 20 opens the menu at 88,
            // 456.
            edit.popmenu(dw_2.x() + dw_2.pointer_x(), dw_2.y() + dw_2.pointer_y());
            // Moving the pointer leaves the menu object where it is and keeps its items alive
            // after the handler returns, so a test can still look at them. The menu of an earlier
            // right click is destroyed here.
            menu = std::move(m);
            return 0;
        };
    }
    void timer() override { ++ticks; }
    // A result of 1 refuses the close. TearDown clears refuse_close first, or the window would
    // outlive its test.
    long closequery() override { return refuse_close ? 1 : 0; }

    ui::group_box gb_1{this, "gb_1"};
    ui::datawindow_control dw_1{this, "dw_1"};
    ui::datawindow_control dw_2{this, "dw_2"};
    ui::tree_view tv_1{this, "tv_1"};
    ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    ui::static_text st_1{this, "st_1"};
    ui::single_line_edit sle_1{this, "sle_1"};
    ui::picture_button pb_1{this, "pb_1"};
    ui::command_button cb_yes{this, "cb_yes"};
    ui::command_button cb_cancel{this, "cb_cancel"};
    std::vector<std::string> changes;
    std::vector<std::string> scans;
    int answer = 0;
    bool refuse_close = false;
    std::unique_ptr<ui::menu> menu;
    std::string chosen;
    int ticks = 0;
};

// A modal window whose one button closes it and hands "张三" back to the opener. w_qt_keys opens it
// by its registered name from inside a key event.
class w_qt_dialog : public ui::window {
  public:
    w_qt_dialog() : window("w_qt_dialog", ui::window_type::response) {
        set_title("选择人员");
        place(0, 0, 1200, 800);
        cb_ok.place(100, 600, 375, 100);
        cb_ok.set_text("确定(&O)");
        cb_ok.clicked = [this] { ui::close_with_return(*this, "张三"); };
    }
    ui::command_button cb_ok{this, "cb_ok"};
};

// An entry window in small: OK (the default button) refuses with a message
// box, Cancel closes the window, as the entry windows do; as a main window or
// as a modal dialog.
class w_qt_entry : public ui::window {
  public:
    explicit w_qt_entry(ui::window_type type = ui::window_type::main) : window("w_qt_entry", type) {
        set_title("调拔单据");
        place(0, 0, 1600, 800);
        sle_1.place(100, 100, 600, 84);
        sle_1.set_tab_order(10);
        cb_ok.place(100, 600, 375, 100);
        cb_ok.set_text("确定(&O)");
        cb_ok.set_default(true);
        cb_ok.set_tab_order(20);
        cb_cancel.place(600, 600, 375, 100);
        cb_cancel.set_text("取消(&C)");
        cb_cancel.set_cancel(true);
        // boxes goes up before the message box and answered after it, so the two differ while a
        // box is waiting. A second box opened on top of the first would show as boxes 2 and
        // answered 0. on_answer runs last, when its own box has gone.
        cb_ok.clicked = [this] {
            ++boxes;
            ui::message_box("调拔单", "第 1 行调拔数量为零，请重新输入!!!", ui::icon::exclamation);
            ++answered;
            if (on_answer) on_answer();
        };
        // Counted before the close, so that the handler touches no member once the window is
        // closing.
        cb_cancel.clicked = [this] {
            ++cancels;
            ui::close(*this);
        };
    }
    ui::single_line_edit sle_1{this, "sle_1"};
    ui::command_button cb_ok{this, "cb_ok"};
    ui::command_button cb_cancel{this, "cb_cancel"};
    int boxes = 0, answered = 0, cancels = 0;
    std::function<void()> on_answer;
};

class w_qt_entry_dialog : public w_qt_entry {
  public:
    // The base constructor names the window "w_qt_entry", so the name is set again to match the
    // one this class is registered under. The class exists because a window opened by name gets no
    // constructor arguments, and the modal type has to come from somewhere.
    w_qt_entry_dialog() : w_qt_entry(ui::window_type::response) { set_class_name("w_qt_entry_dialog"); }
};

// A list page in small: its key event acts on the keys held down, as the
// pages' shortcut keys do (Ctrl+A adds in a modal window, Delete asks before
// it deletes), and its scan field saves when Enter is down while it is
// typed into, as the entry windows' scan fields do. Every action counts.
class w_qt_keys : public ui::window {
  public:
    w_qt_keys() : window("w_qt_keys", ui::window_type::main) {
        set_title("赠品资料");
        place(0, 0, 2000, 1200);
        resizable = true;
        dw_1.place(40, 40, 1800, 600);
        dw_1.set_dataobject("d_qt_stores");
        dw_1.set_tab_order(10);
        dw_1.set_read_only(true);
        sle_scan.place(40, 700, 600, 84);
        sle_scan.set_tab_order(20);
        dw_form.place(40, 800, 1800, 300);
        dw_form.set_dataobject("d_qt_form");
        dw_form.set_tab_order(30);
        // Ignores its arguments and asks which keys are down at that moment. The tests run in
        // order and the first match wins, so one event takes one branch. The question is logged
        // before its box and the result only on button 1: Delete answered with yes leaves
        // "delete?", "deleted", and with no just "delete?".
        dw_1.key = [this](int, int) -> long {
            if (ui::key_down(ui::key::control) && ui::key_down(ui::key::letter('A'))) {
                actions.push_back("add");
                ui::open("w_qt_dialog", this);
            } else if (ui::key_down(ui::key::del)) {
                actions.push_back("delete?");
                if (ui::message_box("岚川软件", "是否删除当前记录???", ui::icon::question,
                                    ui::button_set::yes_no) == 1)
                    actions.push_back("deleted");
            } else if (ui::key_down(ui::key::enter)) {
                actions.push_back("enter");
                ui::message_box("岚川软件", "第 1 行调出数量为零,请重新输入!!!");
            } else if (ui::key_down(ui::key::escape)) {
                actions.push_back("close?");
                if (ui::message_box("岚川软件", "数据已被改变，是否要保存???", ui::icon::question,
                                    ui::button_set::yes_no) == 1)
                    actions.push_back("saved");
            }
            return 0;
        };
        // Logs one "saved" for each edit made while Enter is down. The Escape branch above logs
        // the same word, but there "close?" comes before it.
        sle_scan.editchanged = [this] {
            if (ui::key_down(ui::key::enter)) actions.push_back("saved");
        };
    }
    ui::datawindow_control dw_1{this, "dw_1"};
    ui::single_line_edit sle_scan{this, "sle_scan"};
    ui::datawindow_control dw_form{this, "dw_form"};
    std::vector<std::string> actions;
};

// Hidden by its open event until its first timer tick, as the sign-in window.
class w_qt_hidden : public ui::window {
  public:
    w_qt_hidden() : window("w_qt_hidden", ui::window_type::main) { place(0, 0, 800, 600); }
    void open() override {
        hide();
        // The interval is in seconds, so the window stays hidden for about 30 ms.
        start_timer(0.03);
    }
    void timer() override { show(); }
};

// The grid section under the header `text`, or -1.
inline int section_headed(const QTableView& table, const char* text) {
    // Compares the whole header text, inner spaces included, so the barcode column is found as "条
    // 形 码" and not as "条形码". With duplicate headers the leftmost section is returned.
    for (int i = 0; i < table.model()->columnCount(); ++i)
        if (table.model()->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(text)) return i;
    return -1;
}

// The folder of the test program: the build folder CI keeps.
inline std::filesystem::path output_dir() {
    // Qt knows the program's folder only once the application object exists, so this is for use
    // after SetUpTestSuite has made the driver. An existing folder is left as it is, and a failure
    // to create one throws.
    auto dir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "qt";
    std::filesystem::create_directories(dir);
    return dir;
}

// Base of the Qt front end's tests. The suite set-up makes the driver and registers objects and
// windows, each test then runs under its own deadline, and the tear-down closes what is still
// open. The box helpers have to be called before the action that shows a box, because a modal box
// does not return to the test until it is answered.
class qt_test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Qt picks its platform when the application is constructed, so this must come before the
        // driver is made. A platform already set in the environment is kept, which allows a run on
        // a real screen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("LC_ALL", "C");  // a user's locale that is not Chinese
        // Static because QApplication keeps references to argc and argv, which must stay valid for
        // as long as it lives.
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        driver = new rt::qt::qt_driver(argc, argv);
        register_objects();
        // The names here are the ones passed to ui::open, both by the tests and by w_qt_keys, so
        // they must agree letter for letter.
        ui::register_window<w_qt_sample>("w_qt_sample");
        ui::register_window<w_qt_dialog>("w_qt_dialog");
        ui::register_window<w_qt_hidden>("w_qt_hidden");
        ui::register_window<w_qt_entry>("w_qt_entry");
        ui::register_window<w_qt_entry_dialog>("w_qt_entry_dialog");
        ui::register_window<w_qt_keys>("w_qt_keys");
    }
    // A test that hangs ends its process well before ctest's time-out.
    void SetUp() override { deadline = std::make_unique<process_deadline>(200000); }
    // The events are processed after the closes, so that work queued by closing is done before the
    // next test starts. The deadline is dropped last and therefore still covers a tear-down that
    // hangs.
    void TearDown() override {
        for (ui::window* w : ui::open_windows()) {
            if (auto* s = dynamic_cast<w_qt_sample*>(w)) s->refuse_close = false;
            ui::close(*w);
        }
        QCoreApplication::processEvents();
        deadline.reset();
    }

    w_qt_sample& open_sample() {
        EXPECT_EQ(ui::open("w_qt_sample"), 1);
        auto* w = ui::find_window<w_qt_sample>();
        QWidget* wid = driver->widget(*w);
        EXPECT_NE(wid, nullptr);
        // Keys and clicks need a window that is exposed and active, so the helper waits for the
        // first, asks for the second and lets events run for 20 ms before handing the window out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wid));
        wid->activateWindow();
        QTest::qWait(20);
        return *w;
    }

    // Answers the next message box by the caption of one of its buttons.
    static void answer_box_with(const QString& caption) {
        // The zero timer fires in the first event loop that runs, which should be that of the
        // message box itself. If events are processed before the box opens, the shot is spent and
        // the test fails with "no message box".
        QTimer::singleShot(0, [caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            // Copied before the click, since the test reads it after the box has closed.
            seen_box_text = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == caption) return b->click();
            ADD_FAILURE() << "no button " << caption.toStdString();
        });
    }

    // Runs `act` on the message box as soon as one shows; any box still
    // shown a while later is closed with a failure, so that no key left
    // unanswered (or a box stacked on another) holds the test.
    static void on_box(std::function<void(QMessageBox*)> act) {
        // Both objects are on the heap because on_box returns at once while the polling goes on.
        // The callback frees them itself when it ends.
        auto* poll = new QTimer;
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(
            poll, &QTimer::timeout, [poll, clock, act = std::move(act), acted = false]() mutable {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Works in two phases. Until a box is found it polls for up to 60 s. After that it
                // waits for the screen to stay free of boxes, and the clock, restarted when the
                // box was found, measures that second phase.
                if (!acted) {
                    if (box) {
                        acted = true;
                        clock->restart();
                        act(box);
                    } else if (clock->elapsed() > 60000) {
                        // Does not return, so control falls through to the clean-up below and the
                        // polling ends after this failure.
                        ADD_FAILURE() << "no message box showed";
                    } else {
                        return;
                    }
                } else if (box && clock->elapsed() > 3000) {
                    ADD_FAILURE() << "a message box is still shown: " << box->text().toStdString();
                    // Closes only the box on top and keeps polling. The clock is not restarted, so
                    // a box underneath is reported and closed on a later tick.
                    box->done(0);
                    return;
                } else if (box || clock->elapsed() < 300) {
                    // Polling goes on for at least 300 ms after the box was found, even if it
                    // closed at once, so that a second box following straight on the first is
                    // noticed.
                    return;
                }
                poll->stop();
                // This code runs inside the timer's own signal, so the timer can only be deleted
                // later. The clock is no QObject and is not used again, so it goes at once.
                poll->deleteLater();
                delete clock;
            });
        poll->start(20);
    }

    // Shared by the whole suite: one driver serves each test, and seen_box_text keeps its value
    // from one test to the next until another box is answered.
    static inline rt::qt::qt_driver* driver = nullptr;
    static inline QString seen_box_text;
    std::unique_ptr<process_deadline> deadline;
};

}  // namespace qt_front_end
