/*
 * Joins the data window engine to the control class: user input arrives through the control's
 * virtual methods and is passed to the engine's typing, accepting, clicking and row and column
 * calls. The constructor also registers the engine's events by name, so that scripts can trigger
 * them. Keys that leave a cell first accept its text, and a refusal keeps the user in the cell.
 * Engine calls can run script handlers that move the current cell or destroy the control, so code
 * that goes on after a click or a row change checks again. Rows count from 1 and column indexes
 * from 0.
 */
#include "runtime/ui/datawindow_control.hpp"

#include <algorithm>

#include "runtime/dw/spin.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/ui_state.hpp"

namespace rt::ui {

datawindow_control::datawindow_control(object* parent, std::string name) : control(parent, std::move(name)) {
    // The runtime raises the control's losefocus; the engine's is the one
    // module code sets.
    control::losefocus = [this]() -> long {
        // The handler is looked up at each call, so one assigned after construction is found;
        // without one the result is 0.
        return rt::dw::datawindow::losefocus ? rt::dw::datawindow::losefocus() : 0;
    };
    // The engine's events by name, for scripts that trigger or post them.
    // Arguments left out take the current row and column.
    auto row_arg = [this](const event_args& a, std::size_t i) { return long(arg_long(a, i, get_row())); };
    auto col_arg = [this](const event_args& a, std::size_t i) { return arg_string(a, i, get_column_name()); };
    // The helpers are captured by value because the handlers outlive this constructor's locals.
    on("rowfocuschanged", [this, row_arg](const event_args& a) -> long {
        return rowfocuschanged ? rowfocuschanged(row_arg(a, 0)) : 0;
    });
    on("itemfocuschanged", [this, row_arg, col_arg](const event_args& a) -> long {
        return itemfocuschanged ? itemfocuschanged(row_arg(a, 0), col_arg(a, 1)) : 0;
    });
    on("clicked", [this, row_arg, col_arg](const event_args& a) -> long {
        return clicked ? clicked(row_arg(a, 0), col_arg(a, 1)) : 0;
    });
    on("doubleclicked", [this, row_arg, col_arg](const event_args& a) -> long {
        return doubleclicked ? doubleclicked(row_arg(a, 0), col_arg(a, 1)) : 0;
    });
    on("rbuttondown", [this, row_arg, col_arg](const event_args& a) -> long {
        return rbuttondown ? rbuttondown(row_arg(a, 0), col_arg(a, 1)) : 0;
    });
    // A third argument left out takes the text now in the edit.
    on("itemchanged", [this, row_arg, col_arg](const event_args& a) -> long {
        return itemchanged ? itemchanged(row_arg(a, 0), col_arg(a, 1), arg_string(a, 2, get_text())) : 0;
    });
    on("editchanged", [this, row_arg, col_arg](const event_args& a) -> long {
        return editchanged ? editchanged(row_arg(a, 0), col_arg(a, 1), arg_string(a, 2, get_text())) : 0;
    });
    on("key", [this](const event_args& a) -> long {
        return key ? key(int(arg_long(a, 0)), int(arg_long(a, 1))) : 0;
    });
    // This raises the control's event, which forwards to the engine's handler as set up above.
    on("losefocus", [this] { return control::losefocus(); });
    on("getfocus", [this] { return getfocus(); });
    on("retrieveend", [this](const event_args& a) {
        if (retrieveend) retrieveend(long(arg_long(a, 0, row_count())));
    });
}

datawindow_control::~datawindow_control() = default;

void datawindow_control::set_read_only(bool r) {
    read_only_ = r;
    changed();
}

void datawindow_control::set_redraw(bool on) {
    if (redraw_ == on) return;
    redraw_ = on;
    changed();
}

long datawindow_control::print(const std::string& job_name, bool dialog) {
    return rt::ui::print(*this, job_name, dialog);
}

// Typing needs a current cell in a visible column with a tab order above 0, not protected on this
// row, in a control that is usable and not read-only.
bool datawindow_control::cell_editable() const {
    if (read_only_ || !usable()) return false;
    long r = get_row();
    int c = get_column();
    if (r < 1 || c < 0) return false;
    const auto& col = definition().columns[std::size_t(c)];
    return col.visible && col.tab_order > 0 && !protected_item(r, c);
}

bool datawindow_control::radio_cell() const {
    const int c = get_column();
    return c >= 0 && definition().columns[std::size_t(c)].edit.kind == rt::dw::edit_kind::radio_buttons;
}

// Works on the current cell, which the caller must have checked with radio_cell() and
// cell_editable(), since the column is used as an index here. The result is true on every path:
// the key is taken even when nothing changes.
bool datawindow_control::choose_radio(int k) {
    const auto& codes = definition().columns[std::size_t(get_column())].edit.codes;
    if (codes.empty()) return true;
    // A null cell has no choice made, even if its display text happens to match a code, so the
    // search is skipped and `at` stays -1.
    const bool any = !get_item(get_row(), get_column()).is_null();
    const std::string shown = display_text(get_row(), get_column());
    const auto n = long(codes.size());
    long at = -1;
    for (long i = 0; i < n && at < 0 && any; ++i)
        if (codes[std::size_t(i)].first == shown) at = i;
    long to = at;
    // Space picks the first choice when there is none yet, and otherwise leaves the choice alone.
    if (k == key::space) {
        if (at < 0) to = 0;
    } else {
        const long step = k == key::left || k == key::up ? -1 : 1;
        // The choice wraps: with three codes, left from 0 gives (0 - 1 + 3) % 3 = 2. With none
        // chosen, right or down starts at the first and left or up at the last.
        to = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    }
    if (to == at) return true;
    // As a click on the button: the cell's clicked event sees the value
    // before the choice.
    const std::string column = definition().columns[std::size_t(get_column())].name;
    const long row = get_row();
    auto life = this->life();
    user_click_cell(row, column);
    // The click's handlers may have destroyed the control, changed the row, left the radio column
    // or locked the cell; the choice is then dropped.
    if (life.expired() || get_row() != row || !radio_cell() || !cell_editable()) return true;
    user_choose(codes[std::size_t(to)].first);
    return true;
}

// The first unprotected column decides: if set_column() refuses it, no later one is tried.
bool datawindow_control::go_to_first_open_cell() {
    if (read_only_ || get_row() < 1) return false;
    for (int c : tab_columns())
        if (!protected_item(get_row(), c)) return set_column(c) == 1;
    return false;
}

bool datawindow_control::commit_edit() {
    return accept_text() == 1;
}

bool datawindow_control::user_edit(const std::string& text) {
    if (!cell_editable()) return false;
    return type_text(text) == 1;
}

// Key events go through the engine's user_key() instead of the base class's keydown.
long datawindow_control::fire_key(int k, int flags) {
    return user_key(k, flags);
}

bool datawindow_control::is_grid() const {
    return definition().style == rt::dw::presentation::grid ||
           definition().style == rt::dw::presentation::tabular;
}

// Tab passes over the items locked on their row (protected): the next cell
// that takes typing, on this row or (`next_row`) the next.
bool datawindow_control::move_cell(int step, bool next_row) {
    if (read_only_ || get_row() < 1) return false;
    const auto cols = tab_columns();
    if (cols.empty()) return false;
    const long n = long(cols.size());
    // Searches in the direction of `step` and gives an index into cols, not a column number; -1
    // when each remaining item on the row is protected.
    auto open_from = [&](long row, long i) {
        for (; i >= 0 && i < n; i += step)
            if (!protected_item(row, cols[std::size_t(i)])) return i;
        return -1L;
    };
    auto it = std::find(cols.begin(), cols.end(), get_column());
    // A current column outside the Tab columns counts as just before the first or just after the
    // last, so that at + step lands on index 0 or n - 1.
    const long at = it == cols.end() ? (step > 0 ? -1 : n) : long(it - cols.begin());
    if (long next = open_from(get_row(), at + step); next >= 0) {
        set_column(cols[std::size_t(next)]);
        return true;
    }
    if (!next_row) return false;
    // Forward goes to the next row and backward to the previous one. Beyond the first or last row
    // the result is false, which lets Tab leave the control.
    const long row = get_row() + step;
    if (row < 1 || row > row_count()) return false;
    if (set_row(row) == 1) {
        // The row is read again, since handlers of the row change may have moved it. If all its
        // cells are protected, the column at the near end is used anyway.
        const long first = open_from(get_row(), step > 0 ? 0 : n - 1);
        set_column(cols[std::size_t(first >= 0 ? first : (step > 0 ? 0 : n - 1))]);
    }
    // True even when set_row() was refused, so a refused row change does not send the focus to
    // another control.
    return true;
}

bool datawindow_control::handle_key(int k, int flags) {
    const bool grid = is_grid();
    const bool arrow = k == key::left || k == key::right || k == key::up || k == key::down;
    // Radio cells come first, since the arrows would otherwise change the row or be left untaken.
    if ((arrow || k == key::space) && !(flags & (keyflag::control | keyflag::alt)) && radio_cell() &&
        cell_editable())
        return choose_radio(k);
    switch (k) {
        case key::tab:
            // Text that is refused holds the user in the cell: the key is taken and nothing moves.
            if (accept_text() != 1) return true;
            if (move_cell((flags & keyflag::shift) ? -1 : 1)) return true;
            // No cell is left in this direction, so the base class moves the focus along the
            // window's Tab order.
            return control::handle_key(k, flags);
        case key::enter: {
            if (accept_text() != 1) return true;
            window* w = parent_window();
            // A default button takes the Enter that the data window has accepted.
            if (w && detail::find_button(*w, true)) return false;
            // On the last row, or outside a grid, Enter accepts the text and stays where it is.
            if (grid && get_row() >= 1 && get_row() < row_count()) set_row(get_row() + 1);
            return true;
        }
        case key::left:
        case key::right:
            // Past the end (or the start) of a cell's text, as in the
            // system's grids: the next cell of the row, or the one before.
            if (!grid || !(flags & keyflag::text_edge)) return false;
            if (accept_text() != 1) return true;
            // With next_row false the move stops at the row's end; the key is taken either way.
            move_cell(k == key::right ? 1 : -1, false);
            return true;
        case key::up:
        case key::down:
            // A spinning field steps its number; elsewhere the arrows move the row.
            if (get_column() >= 0 && cell_editable()) {
                const auto& c = definition().columns[std::size_t(get_column())];
                // When spun() gives no number, the arrow falls through to the row change below.
                if (auto next = rt::dw::spun(c, get_text(), k == key::up ? 1 : -1)) {
                    if (user_edit(*next)) changed();  // the field shows the new number
                    return true;
                }
            }
            if (k == key::up && get_row() > 1) set_row(get_row() - 1);
            if (k == key::down && get_row() >= 1 && get_row() < row_count()) set_row(get_row() + 1);
            return true;
        default:
            return false;
    }
}

void datawindow_control::user_click_cell(long row, const std::string& column) {
    rt::dw::datawindow::user_click(row, column);
}

void datawindow_control::user_double_click_cell(long row, const std::string& column) {
    rt::dw::datawindow::user_double_click(row, column);
}

void datawindow_control::user_right_click_cell(long row, const std::string& column) {
    // The row under the pointer is the one its pop-up menu acts on; a click
    // on a row of the selection keeps the selection.
    if (row >= 1 && row <= row_count() && row != get_row() && !is_selected(row)) {
        // Changing the row can run handlers that destroy the control, so its life is checked
        // before the event is raised.
        auto life = this->life();
        set_row(row);
        if (life.expired()) return;
    }
    // The event carries the clicked row even when set_row() did not move there.
    user_rbutton_down(row, column);
}

void datawindow_control::user_choose(const std::string& shown) {
    if (!cell_editable()) return;
    // A choice is typed and accepted in one step, with no edit left open; text that typing refuses
    // is not accepted.
    if (type_text(shown) == 1) accept_text();
}

}  // namespace rt::ui
