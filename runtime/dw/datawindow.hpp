// The data-window control, headless: a data store with a current row and
// column, an edit text that the user types into (apart from the stored item
// until it is accepted), and the control's events. The ui layer makes a
// control out of it and draws it; nothing here knows the ui.
//
// Events are plain function members named after the event; a page that
// extends an ancestor's handler wraps the function it finds there. Where an
// event has a result, the handler returns it:
//   itemchanged   0 accept the text; 1 reject it and keep the focus; 2 drop the
//                 text but keep what the handler set, and let the focus move
//   itemerror     0 reject with the standard message; 1 reject silently;
//                 3 drop the text and let the focus move
//   clicked       1 keeps the focus where it is
//   dberror       1 suppresses the standard database-error box (datastore)
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/dw/datastore.hpp"

namespace rt::dw {

// The standard item-error box; the ui layer installs it.
void set_item_error_reporter(std::function<void(const std::string& text)> reporter);

class datawindow : public datastore {
  public:
    datawindow();
    explicit datawindow(std::string_view dataobject);
    ~datawindow() override;

    // Swaps the data-window object: rows reset, no current row.
    long set_dataobject(std::string_view name);
    long set_definition(dw_object def);

    // --- current cell ----------------------------------------------------------
    long get_row() const { return row_; }
    int get_column() const { return column_; }  // column index, -1 for none
    std::string get_column_name() const;
    // Makes `row` current after taking in the edit text: 1, or -1 when the row
    // does not exist or the text was refused. Fires rowfocuschanged.
    long set_row(long row);
    long scroll_to_row(long row) { return set_row(row); }
    // Makes a column current (by name, or index); fires itemfocuschanged.
    long set_column(std::string_view column);
    long set_column(int column);
    // Columns the Tab key walks through, in tab order.
    std::vector<int> tab_columns() const;

    // --- edit text ---------------------------------------------------------------
    // The text in the edit of the current cell.
    const std::string& get_text() const { return text_; }
    // Puts text into the edit as a script does (marks it changed).
    long set_text(std::string_view text);
    // The user's keystroke left `text` in the edit: fires editchanged. The
    // edit keeps no more characters than its limit (edit_limit): a paste is
    // cut to it, a keystroke past it changes nothing. -1 on a protected item
    // or without a current cell.
    long type_text(std::string_view text);
    bool edit_changed() const { return dirty_; }
    // Validates the edit text, fires itemerror or itemchanged, stores the
    // item. 1 when the focus may move on, -1 when it must stay.
    long accept_text();
    // A text the cell refused (and told) and nothing typed since gives way
    // to the item's value, as the cancel key wants it: leaving the window
    // then asks no box about it again. False when the edit holds none.
    bool drop_refused_text();

    // --- what the user does (the view calls these) ------------------------------------
    // A click on a cell (row 0: a header): clicked, then the focus moves there.
    long user_click(long row, std::string_view column);
    long user_double_click(long row, std::string_view column);
    long user_rbutton_down(long row, std::string_view column);
    long user_key(int key, int modifiers = 0);
    long user_lose_focus();

    // --- events ------------------------------------------------------------------------
    std::function<long(long row, const std::string& column, const std::string& data)> itemchanged;
    std::function<long(long row, const std::string& column, const std::string& data)> itemerror;
    std::function<long(long row, const std::string& column, const std::string& data)> editchanged;
    std::function<long(long row, const std::string& column)> itemfocuschanged;
    std::function<long(long current_row)> rowfocuschanged;
    std::function<long(long row, const std::string& column)> clicked;
    std::function<long(long row, const std::string& column)> doubleclicked;
    std::function<long(long row, const std::string& column)> rbuttondown;
    std::function<long(int key, int modifiers)> key;
    std::function<long()> losefocus;

  protected:
    long accept_pending() override { return accept_text(); }

  private:
    enum class verdict { stored, refused_stay, refused_move };
    verdict validate_and_store();
    void load_edit_text();
    void reload_refused_text();
    void on_change(const change& c);
    // The text typed converted to the column's data value, or nothing.
    std::optional<value> text_to_value(const column_def& c, const std::string& text, std::string& data) const;
    std::string field_name(const column_def& c) const;
    std::string refused_item_text(const column_def& c) const;

    long row_ = 0;
    int column_ = -1;
    std::string text_;
    bool dirty_ = false;
    bool refused_ = false;  // the edit text was refused and nothing typed since
    // While itemerror or itemchanged runs for the edit text: a handler that
    // moves the current cell (scrolls to another row, opens a line) must not
    // have that same text validated again.
    bool validating_ = false;
    int self_observer_ = 0;
};

}  // namespace rt::dw
