// The Qt front end under QT_QPA_PLATFORM=offscreen: a sample window written
// against the ui model appears as widgets, takes real key and mouse events
// through the same runtime paths as the headless driver, answers a message
// box, prints to a PDF file and leaves a screenshot in the build folder.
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

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;
using rt::value_type;

rt::dw::column_def column(std::string name, value_type t, std::string header) {
    rt::dw::column_def c;
    c.name = std::move(name);
    c.db_name = c.name;
    c.type = t;
    c.header = std::move(header);
    return c;
}

void register_objects() {
    rt::dw::dw_object lines;
    lines.name = "d_qt_lines";
    lines.columns = {
        column("barcode", value_type::string, "条 形 码"), column("name", value_type::string, "商品名称"),
        column("tbsl", value_type::long_, "调拔数量"), column("price", value_type::decimal, "零售价"),
        column("ckdm", value_type::string, "店铺"), column("sphh", value_type::string, "商品货号")};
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
    value_of_line.row_expr = [](const rt::dw::row_view& r) {
        return value(rt::decimal(r.get("tbsl").long_or()) * r.get("price").decimal_or());
    };
    lines.computed = {total, value_of_line};
    lines.texts = {{.name = "line_value_t", .text = "金额"}};
    rt::dw::register_object(lines);

    rt::dw::dw_object stores;
    stores.name = "d_qt_stores";
    stores.columns = {column("ckdm", value_type::string, "店号"), column("ckmc", value_type::string, "店名")};
    rt::dw::register_object(stores);

    rt::dw::dw_object goods;
    goods.name = "d_qt_goods";
    goods.columns = {column("sphh", value_type::string, "商品货号"), column("name", value_type::string, "商品名称")};
    rt::dw::register_object(goods);

    // A form whose store is typed or picked from the store list.
    rt::dw::dw_object form;
    form.name = "d_qt_form";
    form.style = rt::dw::presentation::freeform;
    form.columns = {column("ckdm", value_type::string, "店号："), column("bz", value_type::string, "备注：")};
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
            answer = ui::message_box("岚川软件", "数据已被改变，是否要保存???", ui::icon::question,
                                     ui::button_set::yes_no_cancel, 3);
        };
        cb_cancel.clicked = [this] { ui::close(*this); };
        dw_2.rbuttondown = [this](long, const std::string&) -> long {
            auto m = std::make_unique<ui::menu>("m_poput_menu");
            auto& edit = m->add("m_edit", "编辑");
            edit.add("m_add", "添加").clicked = [this] { chosen = "m_add"; };
            edit.add("m_-0", "-");
            edit.add("m_delete", "删除").enabled = false;
            edit.item("m_add").text = "添加";
            edit.popmenu(dw_2.x() + dw_2.pointer_x(), dw_2.y() + dw_2.pointer_y());
            menu = std::move(m);
            return 0;
        };
    }
    void timer() override { ++ticks; }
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
        cb_ok.clicked = [this] {
            ++boxes;
            ui::message_box("调拔单", "第 1 行调拔数量为零，请重新输入!!!", ui::icon::exclamation);
            ++answered;
            if (on_answer) on_answer();
        };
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
        dw_1.key = [this](int, int) -> long {
            if (ui::key_down(ui::key::control) && ui::key_down(ui::key::letter('A'))) {
                actions.push_back("add");
                ui::open("w_qt_dialog", this);
            } else if (ui::key_down(ui::key::del)) {
                actions.push_back("delete?");
                if (ui::message_box("岚川软件", "是否删除当前记录???", ui::icon::question, ui::button_set::yes_no) == 1)
                    actions.push_back("deleted");
            } else if (ui::key_down(ui::key::enter)) {
                actions.push_back("enter");
                ui::message_box("岚川软件", "第 1 行调出数量为零,请重新输入!!!");
            } else if (ui::key_down(ui::key::escape)) {
                actions.push_back("close?");
                if (ui::message_box("岚川软件", "数据已被改变，是否要保存???", ui::icon::question, ui::button_set::yes_no) == 1)
                    actions.push_back("saved");
            }
            return 0;
        };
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
        start_timer(0.03);
    }
    void timer() override { show(); }
};

// The folder of the test program: the build folder CI keeps.
std::filesystem::path output_dir() {
    auto dir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "qt";
    std::filesystem::create_directories(dir);
    return dir;
}

class qt_test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("LC_ALL", "C");  // a user's locale that is not Chinese
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        driver = new rt::qt::qt_driver(argc, argv);
        register_objects();
        ui::register_window<w_qt_sample>("w_qt_sample");
        ui::register_window<w_qt_dialog>("w_qt_dialog");
        ui::register_window<w_qt_hidden>("w_qt_hidden");
        ui::register_window<w_qt_entry>("w_qt_entry");
        ui::register_window<w_qt_entry_dialog>("w_qt_entry_dialog");
        ui::register_window<w_qt_keys>("w_qt_keys");
    }
    // A test that hangs ends its process well before ctest's time-out.
    void SetUp() override { deadline = std::make_unique<process_deadline>(200000); }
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
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wid));
        wid->activateWindow();
        QTest::qWait(20);
        return *w;
    }

    // Answers the next message box by the caption of one of its buttons.
    static void answer_box_with(const QString& caption) {
        QTimer::singleShot(0, [caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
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
        auto* poll = new QTimer;
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(poll, &QTimer::timeout, [poll, clock, act = std::move(act), acted = false]() mutable {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!acted) {
                if (box) {
                    acted = true;
                    clock->restart();
                    act(box);
                } else if (clock->elapsed() > 60000) {
                    ADD_FAILURE() << "no message box showed";
                } else {
                    return;
                }
            } else if (box && clock->elapsed() > 3000) {
                ADD_FAILURE() << "a message box is still shown: " << box->text().toStdString();
                box->done(0);
                return;
            } else if (box || clock->elapsed() < 300) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            delete clock;
        });
        poll->start(20);
    }

    static inline rt::qt::qt_driver* driver = nullptr;
    static inline QString seen_box_text;
    std::unique_ptr<process_deadline> deadline;
};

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
    const int col = [&] {
        for (int i = 0; i < table->model()->columnCount(); ++i)
            if (table->model()->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8("商品货号")) return i;
        return -1;
    }();
    ASSERT_GE(col, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, col)).center());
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
    for (auto [code, name] : {std::pair{"NZ2001", "女装连衣裙（春夏新款长袖）"}, std::pair{"NZ2002", "女装衬衫"}}) {
        long r = child->insert_row(0);
        child->set_item(r, "sphh", value(code));
        child->set_item(r, "name", value(name));
    }
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    int col = -1;
    for (int i = 0; i < table->model()->columnCount(); ++i)
        if (table->model()->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8("商品货号")) col = i;
    ASSERT_GE(col, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, col)).center());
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

TEST_F(qt_test, a_right_click_pops_up_the_menu_and_the_choice_runs) {
    auto& w = open_sample();
    w.dw_2.insert_row(0);
    auto* table = driver->widget(w.dw_2)->findChild<QTableView*>();
    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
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
    QTest::mouseClick(table->viewport(), Qt::RightButton, {},
                      table->visualRect(table->model()->index(0, 0)).center());
    QTest::qWait(20);
    EXPECT_EQ(w.chosen, "m_add");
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

// Under any locale of the user the standard dialogs show Chinese dates and
// names, the file types in the file dialog's list included.
TEST_F(qt_test, the_standard_dialogs_speak_chinese_whatever_the_user_s_locale) {
    EXPECT_EQ(QLocale::system().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 18), QLocale::ShortFormat), QString("2026/12/18"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QString::fromUtf8("文件夹"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File", "%1 is a file name suffix, for "
                                          "example txt").arg("txt"),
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
            } else if (auto* d = ui::find_window<w_qt_dialog>(); d && driver->widget(*d) && driver->widget(*d)->isVisible())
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
        for (Qt::Key next : {Qt::Key_Down, Qt::Key_B, Qt::Key_Up, Qt::Key_Right})
            QTest::keyClick(grid, next);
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
        if (auto* d = ui::find_window<w_qt_dialog>(); d && driver->widget(*d) && driver->widget(*d)->isVisible())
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
