// The data-window control (`dw_`): a data window of the data-window engine
// (rows, current cell, edit text, item events) placed on a window or page as
// a control. Module code uses the engine's functions on it directly
// (`dw_1.retrieve()`, `dw_1.set_item(...)`, `dw_1.itemchanged = ...`); the
// ui layer routes focus, keys and typing through the engine's edit protocol,
// so the headless driver and the Qt front end edit it the same way.
//
// Names that both sides have resolve so: set_text is the engine's edit text
// (the control's title is set_title); losefocus is the engine's event;
// set_visible, set_x and set_width take either the control's value alone or
// an object name and a value (a column of the layout).
//
// The engine's events are plain functions; a descendant extends an ancestor's
// with rt::ui::extend_function (event.hpp).
#pragma once

#include <string>

#include "runtime/dw/datawindow.hpp"
#include "runtime/ui/control.hpp"

namespace rt::ui {

class datawindow_control : public control, public rt::dw::datawindow {
  public:
    datawindow_control(object* parent, std::string name);
    ~datawindow_control() override;

    using control::set_visible;
    using control::set_width;
    using control::set_x;
    using rt::dw::datawindow::losefocus;
    using rt::dw::datawindow::set_text;
    using rt::dw::datawindow::set_visible;
    using rt::dw::datawindow::set_width;
    using rt::dw::datawindow::set_x;

    // The control's title (shown above a grid by some front ends).
    const std::string& title() const { return control::text(); }
    void set_title(std::string t) { control::set_text(std::move(t)); }

    // A read-only data window takes no typing, whatever its columns allow.
    bool read_only() const { return read_only_; }
    void set_read_only(bool r);
    bool hscroll_bar = false;
    bool vscroll_bar = true;
    bool border = true;
    bool live_scroll = false;

    // Screen updates are held back while off (scripts rebuilding the rows).
    void set_redraw(bool on);
    bool redraw() const { return redraw_; }

    // Prints the rows through the print layout: 1, or -1 when no printer
    // takes the job; with `dialog` the user chooses the printer first (0:
    // cancelled).
    long print(const std::string& job_name = "", bool dialog = false);
    // Horizontal split scrolling: the grid can be split into two panes side
    // by side that scroll horizontally apart and share the rows.
    bool hsplit_scroll = false;

    // Whether the current cell can be typed into now.
    bool cell_editable() const;

    // --- control ----------------------------------------------------------------------
    bool takes_focus() const override { return true; }
    // A cell of radio buttons takes a choice, not text.
    bool edits_text() const override { return cell_editable() && !radio_cell(); }
    // Takes the edit text in (itemchanged); false keeps the focus here.
    bool commit_edit() override;

    bool user_edit(const std::string& text) override;
    std::string edit_text() const override { return get_text(); }
    // The engine's key event.
    long fire_key(int key, int flags) override;
    // Tab walks the columns and rows, Enter takes the text in (and moves down
    // a grid unless the window has a default button), Up and Down move rows;
    // in a grid Right at the end of a cell's text and Left at its start
    // (keyflag::text_edge) move to the next or the cell before on the row;
    // on a cell of radio buttons the arrows choose the button before or after
    // the one chosen (round the row of buttons) and Space the first when none
    // is chosen, as a group of radio buttons does: each as a click on that
    // button, the cell's clicked event first.
    bool handle_key(int key, int flags) override;
    // The current cell is a column of radio buttons.
    bool radio_cell() const;
    // The data window is a grid (or tabular list) of cells.
    bool is_grid() const;
    // The first cell of the current row that takes typing, in Tab's order,
    // becomes the current cell (where a window opening on a row whose first
    // cells are locked starts the typing); false when the row has none.
    bool go_to_first_open_cell();

    // --- the user on a cell (input.hpp) ---------------------------------------------
    void user_click_cell(long row, const std::string& column);
    void user_double_click_cell(long row, const std::string& column);
    void user_right_click_cell(long row, const std::string& column);
    // Picks an entry of the current cell's drop-down list by its shown text:
    // the text goes in at once, as the list's choice does.
    void user_choose(const std::string& shown);

  private:
    bool move_cell(int step, bool next_row = true);
    bool choose_radio(int key);
    bool read_only_ = false;
    bool redraw_ = true;
};

}  // namespace rt::ui
