/*
 * Carries an entry window from its start to its close: it fills the drop-down lists, splits a
 * scanned label, finds the size slot for a quantity, captions the size grid and asks about unsaved
 * changes. Lookups run on the shared connection sqlca. Row numbers count from 1, and searches
 * report 0 for an unknown column. For the close, the snapshot taken at the start feeds
 * ask_to_save_changes, whose answer close_after_answer turns into the close query's result.
 */
#include "modules/base/entry/entry_steps.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/gf_barcode.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "services/globals.hpp"

namespace base {

namespace ui = rt::ui;
using base::slot;
using rt::value;

std::string code_name(const std::string& list, const std::string& code) {
    std::vector<value> row;
    // A missing code, a failed query and a null name all come back as empty text, so callers need
    // only one test.
    if (sqlca.select_into("SELECT codename FROM pub_code WHERE codetype = ? AND code = ?", {list, code},
                          row) != rt::db::sql_ok)
        return {};
    return row[0].string_or("");
}

// Callers take a result above 0 as a match. A null cell matches nothing, not even empty text.
long find_text(rt::dw::datastore& ds, const std::string& column, const std::string& text) {
    int c = ds.column_index(column);
    if (c < 0) return 0;
    return ds.find([c, &text](const rt::dw::row_view& r) { return !r.is_null(c) && r.text(c) == text; }, 1,
                   ds.row_count());
}

// The code wins over the name: text that is one store's code and another's name finds the first.
long find_store(rt::dw::datastore& list, const std::string& typed) {
    long found = find_text(list, "ckdm", typed);
    return found > 0 ? found : find_text(list, "ckmc", typed);
}

void read_child_lists(ui::datawindow_control& dw, std::initializer_list<const char*> columns) {
    for (const char* column : columns) {
        rt::dw::datastore* list = dw.get_child(column);
        if (!list) continue;
        list->set_transaction(sqlca);
        list->retrieve();
    }
}

void hide_sending_store(rt::dw::datastore* list, const std::string& sending) {
    if (sending.empty() || !list) return;
    int code = list->column_index("ckdm");
    // The list keeps this filter after the function has returned, so it holds copies of the column
    // index and the store; find_text may hold a reference because its search ends within the call.
    list->set_filter([code, sending](const rt::dw::row_view& r) { return r.text(code) != sending; });
    list->filter();
}

long scan_box_key(long& keys, ui::command_button& ok) {
    ++keys;
    if (keys > 2 && ui::key_down(ui::key::enter) && ok.enabled()) ok.clicked();
    return 0;
}

long header_enter(ui::datawindow_control& header, ui::command_button& ok) {
    if (rt::lower(rt::trim(header.get_column_name())) == "bz") {
        ok.clicked();
    } else {
        ui::send_key(header, ui::key::tab);
    }
    return 1;
}

void enter_clicks_ok(ui::command_button& ok) {
    // The Enter that pressed it is taken: the button does not press it again.
    ok.keydown = [&ok](int, int) -> long {
        if (!ui::key_down(ui::key::enter) || !ok.enabled()) return 0;
        ok.clicked();
        return 1;
    };
}

bool header_filled_first(ui::datawindow_control& header, const char* column, const std::string& text) {
    if (!header.get_item(header.get_row(), column).string_or("").empty()) return true;
    ui::message_box(box_title(), text);
    header.set_column(column);
    header.set_focus();
    return false;
}

void open_calendar(ui::month_calendar& calendar) {
    calendar.set_value(rt::today());
    calendar.show();
    calendar.set_focus();
}

void take_calendar_date(ui::month_calendar& calendar, ui::datawindow_control& header,
                        const std::string& column) {
    header.set_item(header.get_row(), column, calendar.value().yyyymmdd());
    calendar.hide();
}

scanned_label read_label(const std::string& store, const std::string& text) {
    const std::string code = gf_barcode(store, text);
    // Splits at the first two plus signs: A100+03+12 gives p1 = 4, rest 03+12 and p2 = 2, hence
    // barcode A100, the name of colour 03 and the name of size 12. Without a plus sign p1 is npos
    // and the whole text is the barcode.
    const std::size_t p1 = code.find('+');
    const std::string rest = p1 == std::string::npos ? std::string() : code.substr(p1 + 1);
    const std::size_t p2 = rest.find('+');
    scanned_label s{code.substr(0, p1), code_name("颜色", rest.substr(0, p2)),
                    p2 == std::string::npos ? std::string() : code_name("尺码", rest.substr(p2 + 1))};
    // The colour is never empty from here on, even for an unknown code; the size stays empty when
    // it is absent or unknown, so callers must test it.
    if (s.colour.empty()) s.colour = "不分色";
    return s;
}

bool has_size_names(const value& xh01) {
    const std::string name = xh01.string_or("");
    // 尺码01 is the column's plain heading, so a slot holding it counts as unnamed.
    return !name.empty() && name != "尺码01";
}

// Carries the line's quantity q into slot 1 of its only colour row. With several colour rows
// nothing is written, since one number cannot say how it divides among them. `rows` must hold the
// rows of this barcode alone.
void unsized_quantity_typed(rt::dw::datastore& rows, const std::string& store, const std::string& barcode,
                            const value& xh01, const value& q, const value& mxbh) {
    if (has_size_names(xh01) || barcode.empty()) return;
    if (rows.row_count() == 0) {
        rt::dw::datastore colours("dw_storage_spxx_size");
        colours.set_transaction(sqlca);
        // No colour, several colours or a failed read all end here with `rows` still empty; only a
        // single colour leaves no doubt about the row to make.
        if (colours.retrieve({store, barcode}) != 1) return;
        const long r = rows.insert_row(0);
        rows.set_item(r, "ckdm", store);
        rows.set_item(r, "barcode", barcode);
        rows.set_item(r, "color", colours.get_item(1, "color"));
        if (!mxbh.is_null() && !mxbh.string_or("").empty()) rows.set_item(r, "mxbh", mxbh);
    }
    if (rows.row_count() == 1) rows.set_item(1, slot(1), q);
}

std::string size_column(const rt::dw::datastore& goods, long row, const std::string& size) {
    for (int n = 1; n <= size_slot_count; ++n) {
        value name = goods.get_item(row, slot(n));
        // Only the stored name is trimmed, so `size` must come without outer blanks. The first
        // match wins when two slots share a name.
        if (!name.is_null() && rt::trim(name.string_or("")) == size) return slot(n);
    }
    return {};
}

// Empty text would match a slot whose name is blank but not null, so it is answered before the
// search.
std::string named_size_column(const rt::dw::datastore& goods, long row, const std::string& size) {
    return size.empty() ? std::string() : size_column(goods, row, size);
}

void show_size_captions(ui::datawindow_control& sizes, const rt::dw::datastore* names, long row) {
    sizes.set_visible("heji", false);
    int n = 1;
    for (; n <= size_slot_count; ++n) {
        const std::string caption = names && row > 0 ? names->get_item(row, slot(n)).string_or("") : "";
        // The first empty name ends the sizes: with S, M and L in slots 1 to 3 the loop stops at n
        // = 4, and the next loop hides slot 4 onward. Without a list or a row it stops at n = 1
        // and every slot is hidden.
        if (caption.empty()) break;
        sizes.set_header_text(slot(n) + "_t", caption);
        sizes.set_visible(slot(n), true);
        sizes.set_visible("compute_" + std::to_string(n), true);
    }
    for (; n <= size_slot_count; ++n) {
        sizes.set_visible(slot(n), false);
        sizes.set_visible("compute_" + std::to_string(n), false);
    }
    sizes.set_visible("heji", true);
}

// Undoes show_size_captions by taking headings and visibility from the registered design of the
// pane's dataobject; slots the design lacks are left as they are.
void plain_size_captions(ui::datawindow_control& sizes) {
    const auto design = rt::dw::find_object(sizes.dataobject());
    for (int n = 1; n <= size_slot_count; ++n) {
        const rt::dw::column_def* c = design ? design->column(slot(n)) : nullptr;
        if (!c) continue;
        sizes.set_header_text(slot(n) + "_t", c->header);
        sizes.set_visible(slot(n), c->visible);
        if (design->computed_field("compute_" + std::to_string(n)))
            sizes.set_visible("compute_" + std::to_string(n), c->visible);
    }
    sizes.set_visible("heji", true);
}

document_start::pane document_start::of(const rt::dw::datastore& ds) {
    pane p;
    p.deleted = ds.deleted_count();
    const int columns = int(ds.definition().columns.size());
    for (long r = 1; r <= ds.row_count(); ++r) {
        std::vector<rt::value>& row = p.rows.emplace_back();
        for (int c = 0; c < columns; ++c) row.push_back(ds.get_item(r, c));
    }
    return p;
}

void document_start::take(const std::vector<const rt::dw::datastore*>& panes) {
    panes_.clear();
    for (const rt::dw::datastore* ds : panes) panes_.push_back(of(*ds));
}

bool document_start::holds(const std::vector<const rt::dw::datastore*>& panes) const {
    if (panes_.size() != panes.size()) return false;
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (!holds(i, *panes[i])) return false;
    return true;
}

bool document_start::holds(std::size_t i, const rt::dw::datastore& pane) const {
    return i < panes_.size() && of(pane) == panes_[i];
}

int ask_to_save_changes(ui::datawindow_control& header, ui::datawindow_control& lines,
                        ui::datawindow_control& sizes, const document_start& start) {
    return ask_to_save_changes({&header, &lines, &sizes}, start);
}

int ask_to_save_changes(std::initializer_list<ui::datawindow_control*> panes, const document_start& start) {
    // Taking in a line's cell may change the other panes (totals, size rows):
    // every pane takes in its edit before any is counted.
    for (ui::datawindow_control* dw : panes) dw->accept_text();
    // A pane counts once it holds a change (blank lines added are none) that
    // was not there when the document started (a new document's defaults).
    bool changed = false;
    std::size_t i = 0;
    for (const ui::datawindow_control* dw : panes) {
        // A new header whose defaults count as 1 modified row passes the first test, but still
        // equals its start and is no change. Deleting a row then moves the deleted count from 0 to
        // 1, and the pane differs.
        if (dw->deleted_count() + dw->modified_count() > 0 && !start.holds(i, *dw)) changed = true;
        ++i;
    }
    if (!changed) return 2;
    return ui::message_box(box_title(), "数据已被改变，是否要保存???", ui::icon::question,
                           ui::button_set::yes_no_cancel, 3);
}

void cancel_entry(ui::window& w, bool& lb_exit) {
    if (!ui::key_down(ui::key::escape)) lb_exit = true;
    ui::close(w);
}

long close_asking_to_save(ui::datawindow_control& pane, ui::command_button& ok, const document_start& start) {
    return close_after_answer(ask_to_save_changes({&pane}, start), ok);
}

long close_after_answer(int answer, ui::command_button& ok) {
    if (answer == 2) return 0;
    if (answer != 1) return 1;
    ui::message().return_value = 0;
    ok.clicked();
    // Read only after clicked has run through; the OK handler must leave 1 here when it did not
    // save.
    return ui::message().return_value;
}

void place_buttons(std::initializer_list<button_place> buttons) {
    for (const button_place& b : buttons) {
        b.b->place(b.x, b.y, b.w, b.h);
        b.b->set_text(b.text);
        b.b->set_tab_order(b.tab);
    }
}

void highlight_current_row(ui::datawindow_control& dw) {
    long row = dw.get_row();
    // Without a current row, going on would pass row 0, which stands for all rows.
    if (row < 1) return;
    dw.select_row(0, false);
    dw.select_row(row, true);
}

void refresh_caller_list(ui::datawindow_control* list, bool new_document, const char* key_column,
                         const std::string& key) {
    if (!list) return;
    list->set_redraw(false);
    const long row = list->get_row();
    list->retrieve();
    long shown = row;
    if (new_document) {
        const long found = key_column && !key.empty() ? find_text(*list, key_column, key) : 0;
        // A new document not found by its key, or given without one, falls to the last row; an
        // empty list gives 0.
        shown = found > 0 ? found : list->row_count();
    }
    list->scroll_to_row(shown);
    // Raised after the scroll, so that panes following the list see the new row.
    list->trigger_event("rowfocuschanged");
    list->set_redraw(true);
}

}  // namespace base
