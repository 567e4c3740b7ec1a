// The data-window control in a window: typing into cells through the
// engine's edit protocol, Tab and Enter, item-changed results and the focus,
// protected columns and read-only lists, drop-down lists, the engine's error
// box, events by name and printing.
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

using rt::value;
using rt::value_type;
using rt::dw::column_def;
using rt::dw::dw_object;

column_def column(std::string name, value_type t) {
    column_def c;
    c.name = std::move(name);
    c.db_name = c.name;
    c.type = t;
    return c;
}

void register_objects() {
    dw_object lines;
    lines.name = "d_ui_lines";
    lines.style = rt::dw::presentation::grid;
    lines.columns = {column("barcode", value_type::string), column("name", value_type::string),
                     column("qty", value_type::long_), column("ckdm", value_type::string)};
    lines.columns[0].header = "条 形 码";
    lines.columns[1].header = "商品名称";
    lines.columns[1].protect = true;
    lines.columns[2].header = "调拔数量";
    lines.columns[3].header = "店铺";
    lines.columns[3].edit.kind = rt::dw::edit_kind::dddw;
    lines.columns[3].edit.dddw_name = "d_ui_stores";
    lines.columns[3].edit.display_column = "ckmc";
    lines.columns[3].edit.data_column = "ckdm";
    rt::dw::register_object(lines);

    dw_object stores;
    stores.name = "d_ui_stores";
    stores.columns = {column("ckdm", value_type::string), column("ckmc", value_type::string)};
    rt::dw::register_object(stores);

    dw_object head;
    head.name = "d_ui_head";
    head.style = rt::dw::presentation::freeform;
    head.columns = {column("ckc", value_type::string), column("tbrq", value_type::string),
                    column("bz", value_type::string), column("sfhf", value_type::long_)};
    head.columns[3].edit.kind = rt::dw::edit_kind::radio_buttons;
    head.columns[3].edit.codes = {{"是", value(1)}, {"否", value(0)}};
    rt::dw::register_object(head);
}

struct w_sample_dw : ui::window {
    w_sample_dw() : window("w_sample_dw", ui::window_type::main) {
        dw_1.set_dataobject("d_ui_head");
        dw_1.set_tab_order(10);
        dw_2.set_dataobject("d_ui_lines");
        dw_2.set_tab_order(20);
        cb_yes.set_text("确定(&O)");
        cb_yes.set_tab_order(30);
        cb_yes.clicked = [] { trace().push_back("cb_yes"); };
        // Enter moves on like Tab in the header; in the remark it presses OK.
        dw_1.key = [this](int k, int) -> long {
            if (k != ui::key::enter) return 0;
            if (dw_1.get_column_name() == "bz") {
                dw_1.accept_text();
                cb_yes.clicked();
            } else {
                ui::send_key(dw_1, ui::key::tab);
            }
            return 1;
        };
        dw_2.itemchanged = [this](long row, const std::string& col, const std::string& data) -> long {
            trace().push_back("itemchanged " + std::to_string(row) + " " + col + " " + data);
            if (col == "qty" && data == "0") {
                ui::message_box(title_prefix(), "数量不能为零!!!");
                return 1;
            }
            if (col == "barcode") {
                dw_2.set_item(row, "name", value("名称" + data));
                dw_2.set_item(row, "barcode", value(rt::trim(data)));
                return 2;
            }
            return 0;
        };
        dw_2.editchanged = [](long, const std::string&, const std::string& t) -> long {
            trace().push_back("editchanged " + t);
            return 0;
        };
        dw_2.rowfocuschanged = [](long row) -> long {
            trace().push_back("rowfocuschanged " + std::to_string(row));
            return 0;
        };
        dw_2.losefocus = []() -> long {
            trace().push_back("dw_2.losefocus");
            return 0;
        };
    }
    ui::datawindow_control dw_1{this, "dw_1"};
    ui::datawindow_control dw_2{this, "dw_2"};
    ui::command_button cb_yes{this, "cb_yes"};
};

class datawindow_test : public ui_test {
  protected:
    void SetUp() override {
        register_objects();
        ui::open(std::make_unique<w_sample_dw>());
        w = ui::find_window<w_sample_dw>();
        w->dw_1.insert_row(0);
        w->dw_2.insert_row(0);
        w->dw_2.insert_row(0);
        trace().clear();
    }
    w_sample_dw* w = nullptr;
};

TEST_F(datawindow_test, typing_goes_through_the_edit_and_tab_takes_it_in) {
    ui.type_cell(w->dw_2, 1, "qty", "12");
    EXPECT_EQ(w->dw_2.get_item(1, "qty"), value());  // still only in the edit
    ui.press_key(ui::key::tab);
    EXPECT_EQ(w->dw_2.get_item(1, "qty"), value(12));
    EXPECT_EQ(w->dw_2.get_column_name(), "ckdm");
    // The last column: Tab goes on to the first column of the next row.
    ui.press_key(ui::key::tab);
    EXPECT_EQ(w->dw_2.get_row(), 2);
    EXPECT_EQ(w->dw_2.get_column_name(), "barcode");
    EXPECT_EQ(trace(), (std::vector<std::string>{"editchanged 1", "editchanged 12", "itemchanged 1 qty 12",
                                                 "rowfocuschanged 2"}));
}

TEST_F(datawindow_test, result_two_keeps_the_handlers_values_and_protected_cells_take_no_typing) {
    ui.type_cell(w->dw_2, 1, "barcode", " 6901 ");
    ui.press_key(ui::key::tab);
    EXPECT_EQ(w->dw_2.get_item(1, "barcode"), value("6901"));
    EXPECT_EQ(w->dw_2.get_item(1, "name"), value("名称 6901 "));
    // "name" is protected: Tab passes over it (though it is in the tab
    // order), and typing into it, reached by a click, changes nothing.
    EXPECT_NE(w->dw_2.get_column_name(), "name");
    std::vector<std::string> failures;
    ui.on_failure = [&](const std::string& m) { failures.push_back(m); };
    ui.click_cell(w->dw_2, 1, "name");
    ui.type(w->dw_2, "X");
    EXPECT_EQ(w->dw_2.get_text(), "名称 6901 ");
    EXPECT_FALSE(w->dw_2.edits_text());
}

TEST_F(datawindow_test, a_refused_value_keeps_the_focus_in_the_data_window) {
    ui.expect_message("数量不能为零!!!");
    ui.type_cell(w->dw_2, 1, "qty", "0");
    ui.click(w->cb_yes);
    EXPECT_TRUE(w->dw_2.has_focus());
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "cb_yes"), 0);
    ui.type_cell(w->dw_2, 1, "qty", "3");
    ui.click(w->cb_yes);
    EXPECT_TRUE(w->cb_yes.has_focus());
    EXPECT_EQ(w->dw_2.get_item(1, "qty"), value(3));
    // The text is taken in before the data window's losefocus.
    auto at = [&](const std::string& s) {
        return std::find(trace().begin(), trace().end(), s) - trace().begin();
    };
    EXPECT_LT(at("itemchanged 1 qty 3"), at("dw_2.losefocus"));
    EXPECT_LT(at("dw_2.losefocus"), at("cb_yes"));
}

TEST_F(datawindow_test, a_text_that_is_no_number_is_told_in_the_system_s_words_naming_the_field) {
    ui.expect_message("调拔数量必须是数字，请重新输入!!!").title("提示").icon(ui::icon::exclamation);
    ui.type_cell(w->dw_2, 1, "qty", "abc");
    ui.press_key(ui::key::tab);
    EXPECT_EQ(w->dw_2.get_column_name(), "qty");
    EXPECT_EQ(w->dw_2.get_text(), "abc");
    // Esc then drops the refused text: leaving asks no box about it again.
    ui.press_key(ui::key::escape);
    EXPECT_EQ(w->dw_2.get_text(), "");
    EXPECT_EQ(w->dw_2.accept_text(), 1);
    // What is typed after a refusal is checked afresh, Esc or not.
    ui.type_cell(w->dw_2, 1, "qty", "x");
    ui.expect_message("调拔数量必须是数字，请重新输入!!!");
    ui.press_key(ui::key::tab);
    ui.type_cell(w->dw_2, 1, "qty", "y");
    ui.expect_message("调拔数量必须是数字，请重新输入!!!");
    EXPECT_EQ(w->dw_2.accept_text(), -1);
}

// Right past the end of a grid cell's text and Left before its start move
// to the next cell of the row or the one before (the front end says where
// the caret stands); elsewhere in the text they move the caret.
TEST_F(datawindow_test, right_and_left_at_the_ends_of_a_cell_s_text_move_along_the_row) {
    ui.type_cell(w->dw_2, 1, "qty", "3");
    ui.press_key(ui::key::right);
    EXPECT_EQ(w->dw_2.get_column_name(), "qty");
    EXPECT_EQ(w->dw_2.get_text(), "3");
    ui.press_key(ui::key::right, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_2.get_column_name(), "ckdm");
    EXPECT_EQ(w->dw_2.get_item(1, "qty"), value(3));
    // The last cell of the row stays; the row does not change.
    ui.press_key(ui::key::right, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_2.get_column_name(), "ckdm");
    EXPECT_EQ(w->dw_2.get_row(), 1);
    // Left goes back past the locked name to the quantity, and on.
    ui.press_key(ui::key::left, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_2.get_column_name(), "qty");
    ui.press_key(ui::key::left, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_2.get_column_name(), "barcode");
    // A refused text keeps the cell.
    ui.type_cell(w->dw_2, 1, "qty", "0");
    ui.expect_message("数量不能为零!!!");
    ui.press_key(ui::key::right, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_2.get_column_name(), "qty");
    ui.type_cell(w->dw_2, 1, "qty", "5");
    ui.press_key(ui::key::right, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_2.get_column_name(), "ckdm");
    // A form's field is no grid cell: the arrows stay in its text.
    ui.type_cell(w->dw_1, 1, "ckc", "A01");
    ui.press_key(ui::key::right, ui::keyflag::text_edge);
    EXPECT_EQ(w->dw_1.get_column_name(), "ckc");
}

TEST_F(datawindow_test, enter_in_the_header_form_moves_on_and_in_the_remark_presses_ok) {
    ui.type_cell(w->dw_1, 1, "ckc", "A01");
    ui.press_key(ui::key::enter);
    EXPECT_EQ(w->dw_1.get_column_name(), "tbrq");
    EXPECT_EQ(w->dw_1.get_item(1, "ckc"), value("A01"));
    ui.press_key(ui::key::enter);
    ui.type(w->dw_1, "备注");
    ui.press_key(ui::key::enter);
    EXPECT_EQ(w->dw_1.get_item(1, "bz"), value("备注"));
    EXPECT_EQ(trace(), (std::vector<std::string>{"cb_yes"}));
}

TEST_F(datawindow_test, enter_in_a_grid_moves_down_unless_a_default_button_takes_it) {
    ui.type_cell(w->dw_2, 1, "qty", "4");
    ui.press_key(ui::key::enter);
    EXPECT_EQ(w->dw_2.get_row(), 2);
    w->cb_yes.set_default(true);
    ui.type_cell(w->dw_2, 2, "qty", "5");
    ui.press_key(ui::key::enter);
    EXPECT_EQ(w->dw_2.get_item(2, "qty"), value(5));
    EXPECT_EQ(trace().back(), "cb_yes");
}

TEST_F(datawindow_test, a_drop_down_list_stores_the_code_of_the_name_chosen) {
    auto* child = w->dw_2.get_child("ckdm");
    ASSERT_NE(child, nullptr);
    for (auto [code, name] : {std::pair{"A01", "一店"}, std::pair{"B02", "二店"}}) {
        long r = child->insert_row(0);
        child->set_item(r, "ckdm", value(code));
        child->set_item(r, "ckmc", value(name));
    }
    ui.choose(w->dw_2, 1, "ckdm", "二店");
    EXPECT_EQ(w->dw_2.get_item(1, "ckdm"), value("B02"));
    EXPECT_EQ(w->dw_2.display_text(1, w->dw_2.column_index("ckdm")), "二店");
}

TEST_F(datawindow_test, a_read_only_list_passes_letters_to_the_keys_of_the_page) {
    w->dw_2.set_read_only(true);
    std::vector<int> keys;
    w->dw_2.key = [&](int k, int) -> long {
        keys.push_back(k);
        return 0;
    };
    ui.click_cell(w->dw_2, 2, "barcode");
    ui.type(w->dw_2, "a");
    EXPECT_EQ(w->dw_2.get_text(), "");
    EXPECT_EQ(keys, std::vector<int>{ui::key::letter('A')});
    ui.press_key(ui::key::up);
    EXPECT_EQ(w->dw_2.get_row(), 1);
    ui.press_key(ui::key::tab);  // leaves the list
    EXPECT_TRUE(w->cb_yes.has_focus());
}

// A column of radio buttons is one choice the keys change, as a group of
// radio buttons: the arrows step round the buttons, Space chooses the first
// when none is chosen; each choice is a click on its button (the cell's
// clicked event sees the value before it), then itemchanged.
TEST_F(datawindow_test, the_arrows_and_space_choose_among_a_columns_radio_buttons) {
    std::vector<std::string> changes;
    w->dw_1.itemchanged = [&](long, const std::string& col, const std::string& data) -> long {
        changes.push_back(col + " " + data);
        return 0;
    };
    w->dw_1.clicked = [&](long row, const std::string& col) -> long {
        if (col == "sfhf")
            changes.push_back("clicked on " + std::to_string(w->dw_1.get_item(row, col).long_or(-1)));
        return 0;
    };
    ui.click_cell(w->dw_1, 1, "sfhf");
    ASSERT_EQ(w->dw_1.get_item(1, "sfhf"), value());
    EXPECT_FALSE(w->dw_1.edits_text());  // the letters and Space are no typing here
    ui.press_key(ui::key::space);
    EXPECT_EQ(w->dw_1.get_item(1, "sfhf"), value(1));
    const std::vector<std::pair<int, value>> steps = {{ui::key::right, value(0)}, {ui::key::right, value(1)},
                                                      {ui::key::down, value(0)},  {ui::key::left, value(1)},
                                                      {ui::key::up, value(0)},    {ui::key::space, value(0)}};
    for (const auto& [k, after] : steps) {
        ui.press_key(k);
        EXPECT_EQ(w->dw_1.get_item(1, "sfhf"), after) << "key " << k;
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"clicked on -1", "clicked on -1", "sfhf 1", "clicked on 1",
                                                 "sfhf 0", "clicked on 0", "sfhf 1", "clicked on 1", "sfhf 0",
                                                 "clicked on 0", "sfhf 1", "clicked on 1", "sfhf 0"}));
    EXPECT_EQ(w->dw_1.get_column_name(), "sfhf");
    // Elsewhere in the form the arrows are the edit's own.
    ui.click_cell(w->dw_1, 1, "bz");
    EXPECT_TRUE(w->dw_1.edits_text());
}

// A window opening on a row whose first cells are locked (a reply's
// recipient) starts the typing in the row's first cell that takes it.
TEST_F(datawindow_test, the_first_open_cell_of_the_row_becomes_current) {
    w->dw_1.set_protect("ckc", true);
    w->dw_1.set_protect("tbrq", true);
    w->dw_1.set_column("ckc");
    ASSERT_TRUE(w->dw_1.go_to_first_open_cell());
    EXPECT_EQ(w->dw_1.get_column_name(), "bz");
    w->dw_1.set_focus();
    ui.type(w->dw_1, "x");
    EXPECT_EQ(w->dw_1.get_text(), "x");
    // A row with every cell locked, and a read-only list, keep their cell.
    for (const char* c : {"bz", "sfhf"}) w->dw_1.set_protect(c, true);
    w->dw_1.set_column("ckc");
    EXPECT_FALSE(w->dw_1.go_to_first_open_cell());
    EXPECT_EQ(w->dw_1.get_column_name(), "ckc");
    w->dw_2.set_read_only(true);
    w->dw_2.set_column("name");
    EXPECT_FALSE(w->dw_2.go_to_first_open_cell());
    EXPECT_EQ(w->dw_2.get_column_name(), "name");
}

TEST_F(datawindow_test, clicks_reach_the_engine_with_row_and_column) {
    std::vector<std::string> seen;
    w->dw_2.clicked = [&](long row, const std::string& col) -> long {
        seen.push_back("clicked " + std::to_string(row) + " " + col);
        return row == 2 ? 1 : 0;  // 1 keeps the current row
    };
    w->dw_2.doubleclicked = [&](long row, const std::string&) -> long {
        seen.push_back("doubleclicked " + std::to_string(row));
        return 0;
    };
    w->dw_2.rbuttondown = [&](long row, const std::string&) -> long {
        seen.push_back("rbuttondown " + std::to_string(row) + " at " + std::to_string(w->dw_2.pointer_x()));
        return 0;
    };
    ui.click_cell(w->dw_2, 2, "qty");
    EXPECT_EQ(w->dw_2.get_row(), 1);
    ui.click_cell(w->dw_2, 0, "");
    ui.double_click_cell(w->dw_2, 1, "qty");
    ui.right_click_cell(w->dw_2, 1, "qty", 40, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"clicked 2 qty", "clicked 0 ", "doubleclicked 1",
                                              "rbuttondown 1 at 40"}));
}

TEST_F(datawindow_test, engine_events_answer_by_name) {
    ASSERT_EQ(w->dw_2.set_row(2), 1);
    trace().clear();
    w->dw_2.trigger_event("rowfocuschanged");
    w->dw_2.post_event("rowfocuschanged", {1});
    EXPECT_EQ(trace().size(), 1u);
    ui::yield();  // the event loop comes round
    EXPECT_EQ(trace(), (std::vector<std::string>{"rowfocuschanged 2", "rowfocuschanged 1"}));
    auto r = w->dw_2.trigger_event("itemchanged", {1, "qty", "7"});
    EXPECT_EQ(r, 0);
}

TEST_F(datawindow_test, printing_goes_to_the_drivers_printer) {
    w->dw_2.set_item(1, "barcode", value("6901"));
    EXPECT_EQ(w->dw_2.print("调拔单"), 1);
    ASSERT_EQ(ui.printed().size(), 1u);
    EXPECT_EQ(ui.printed()[0].name, "调拔单");
    ASSERT_FALSE(ui.printed()[0].pages.empty());
    bool found = false;
    for (const auto& item : ui.printed()[0].pages[0].items) found = found || item.content == "6901";
    EXPECT_TRUE(found);
    // With the print dialog: the user's choice, or a cancel that prints nothing.
    ui.printer_choice = 0;
    EXPECT_EQ(w->dw_2.print("调拔单", true), 0);
    EXPECT_EQ(ui.printer_dialogs, 1);
    EXPECT_EQ(ui.printed().size(), 1u);
    ui.printer_ready = false;
    EXPECT_EQ(w->dw_2.print(), -1);
    EXPECT_EQ(w->dw_2.print("调拔单", true), -1);
}

}  // namespace
}  // namespace samples
