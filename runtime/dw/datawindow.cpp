/*
 * Keeps one current cell over the data store's rows, with an edit text that stays apart from the
 * item until it is accepted. Text enters through type_text or set_text, which mark it dirty.
 * set_row, set_column and user_lose_focus then call accept_text, which converts it, asks the
 * handlers and either stores or refuses it. After the cell moves load_edit_text must run, or the
 * old text would count as the new cell's. An observer on its own data store adjusts the cell when
 * rows change.
 */
#include "runtime/dw/datawindow.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/core/text.hpp"
#include "runtime/dw/display_format.hpp"

namespace rt::dw {

namespace {

// A function-local static, so one reporter serves every datawindow and exists before its first
// use, whatever the start-up order.
std::function<void(const std::string&)>& item_error_reporter() {
    static std::function<void(const std::string&)> r;
    return r;
}

}  // namespace

void set_item_error_reporter(std::function<void(const std::string& text)> r) {
    item_error_reporter() = std::move(r);
}

// The field as the clerk reads it: its label or heading without the blanks
// that space its characters out and the colon after it ("经 手 人：" is
// 经手人).
std::string datawindow::field_name(const column_def& c) const {
    std::string label = header_text(c.name + "_t");
    if (label.empty()) label = c.header;
    std::string out;
    for (std::size_t i = 0; i < label.size();) {
        // The size in bytes of one whole character, so that the wide blank and the wide colon are
        // compared complete and not byte by byte.
        const std::size_t n = rt::left(label.substr(i), 1).size();
        const std::string ch = label.substr(i, n);
        if (ch != " " && ch != "\u3000" && ch != "：" && ch != ":") out += ch;
        i += n;
    }
    return out;
}

// A refused item told in the system's words: the field named, what it takes
// when that is a date or a number, "请重新输入!!!".
std::string datawindow::refused_item_text(const column_def& c) const {
    const std::string name = field_name(c);
    // Date text is tested before the type, since such a column may be a plain string and would
    // otherwise get the general message.
    if (keeps_date_text(c) || c.type == value_type::date || c.type == value_type::datetime)
        return name + "不是正确的日期（年-月-日），请重新输入!!!";
    if (c.type == value_type::long_ || c.type == value_type::decimal || c.type == value_type::double_)
        return name + "必须是数字，请重新输入!!!";
    return name + "输入错误，请重新输入!!!";
}

datawindow::datawindow() {
    self_observer_ = add_observer([this](const change& c) { on_change(c); });
}

// Delegates first, so the observer is already registered when the object is set.
datawindow::datawindow(std::string_view dataobject) : datawindow() {
    set_dataobject(dataobject);
}

datawindow::~datawindow() = default;

long datawindow::set_dataobject(std::string_view name) {
    // When the data store refuses the name, the method returns before it resets the cell.
    if (datastore::set_dataobject(name) != 1) return -1;
    row_ = 0;
    column_ = tab_columns().empty() ? -1 : tab_columns().front();
    load_edit_text();
    return 1;
}

long datawindow::set_definition(dw_object def) {
    datastore::set_definition(std::move(def));
    row_ = 0;
    column_ = tab_columns().empty() ? -1 : tab_columns().front();
    load_edit_text();
    return 1;
}

// Rows coming and going keep the same row current where it still exists.
void datawindow::on_change(const change& c) {
    long n = row_count();
    switch (c.kind) {
        case change::reset:
        case change::rows_reordered:
            row_ = n > 0 ? (c.kind == change::reset || row_ == 0 ? 1 : std::min(row_, n)) : 0;
            break;
        case change::rows_deleted:
            // Rows deleted above the current one shift it up: with row 5 current and rows 2 to 3
            // deleted, 5 > 3 gives row 3. If the current row itself went, its number stays and is
            // cut to the new count, which is 0 for an empty store.
            if (row_ > c.row + c.count - 1) row_ -= c.count;
            row_ = std::min(row_, n);
            break;
        case change::rows_inserted:
            // Rows added after the current one leave it and its text as they are.
            if (row_ != 0 && c.row > row_) return;
            // In a store without a current row, the first inserted row becomes current.
            if (row_ == 0) row_ = c.row;
            break;
        case change::item_changed:
            // Text typed but not yet accepted is dirty and must survive a change of the item
            // beneath it, so only a clean edit is reloaded. A negative column stands for the whole
            // row.
            if (c.row == row_ && (c.column == column_ || c.column < 0) && !dirty_) load_edit_text();
            return;
        case change::layout_changed:
            // Another object may have been set through the data store's interface.
            if (column_ >= column_count()) column_ = tab_columns().empty() ? -1 : tab_columns().front();
            return;
        default:
            return;
    }
    load_edit_text();
}

std::string datawindow::get_column_name() const {
    return column_ < 0 ? std::string() : definition().columns[std::size_t(column_)].name;
}

std::vector<int> datawindow::tab_columns() const {
    std::vector<int> v;
    const auto& cols = definition().columns;
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[std::size_t(i)].visible && cols[std::size_t(i)].tab_order > 0) v.push_back(i);
    // The stable sort leaves columns of equal tab order in definition order: orders 20, 10, 0, 10
    // give indexes 1, 3, 0.
    std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
        return cols[std::size_t(a)].tab_order < cols[std::size_t(b)].tab_order;
    });
    return v;
}

// Makes the edit mirror the stored item and clears both flags, so unaccepted text is lost. Without
// a current cell, or on a null item, the text stays empty.
void datawindow::load_edit_text() {
    dirty_ = false;
    refused_ = false;
    text_.clear();
    if (row_ < 1 || column_ < 0) return;
    const column_def& c = definition().columns[std::size_t(column_)];
    value v = get_item(row_, column_);
    if (v.is_null()) return;
    // A drop-down is edited by what it shows; text_to_value turns that back into the held value.
    if (c.edit.kind == edit_kind::dddw || c.edit.kind == edit_kind::ddlb) {
        text_ = display_text(row_, column_);
    } else if (keeps_date_text(c)) {
        // A day is edited as the field shows it (yyyy-mm-dd, or as stored),
        // and goes back in as kept.
        const std::string shown = display_text(row_, column_);
        // When the column shows something that is no day, such as a text from an expression, the
        // edit starts from the stored value instead.
        text_ = rt::date::typed(shown) ? shown : format_value(v, "");
    } else {
        text_ = format_value(v, "");
    }
}

long datawindow::set_row(long row) {
    if (row < 1 || row > row_count()) return fail("row " + std::to_string(row) + " does not exist");
    if (row == row_) return 1;
    // Must come before row_ changes, because validation stores into row_ and column_. Setting the
    // row that is already current returns earlier and accepts nothing.
    if (accept_text() != 1) return -1;
    row_ = row;
    load_edit_text();
    notify({change::current_changed, row_, 1, column_});
    if (rowfocuschanged) rowfocuschanged(row_);
    return 1;
}

long datawindow::set_column(std::string_view column) {
    int i = column_index(column);
    if (i < 0) return fail("no column named " + std::string(column));
    return set_column(i);
}

long datawindow::set_column(int column) {
    if (column < 0 || column >= column_count())
        return fail("column " + std::to_string(column + 1) + " does not exist");
    if (column == column_) return 1;
    if (accept_text() != 1) return -1;
    column_ = column;
    load_edit_text();
    notify({change::current_changed, row_, 1, column_});
    if (itemfocuschanged) itemfocuschanged(row_, get_column_name());
    return 1;
}

// Unlike type_text it checks neither protection nor the limit and fires no editchanged.
long datawindow::set_text(std::string_view text) {
    if (row_ < 1 || column_ < 0) return fail("no current cell");
    text_ = std::string(text);
    dirty_ = true;
    refused_ = false;
    return 1;
}

long datawindow::type_text(std::string_view text) {
    if (row_ < 1 || column_ < 0) return fail("no current cell");
    if (protected_item(row_, column_)) return fail("the item is protected");
    const column_def& c = definition().columns[std::size_t(column_)];
    // An edit takes no more characters than its limit, as a line edit does:
    // typing past it stops, a paste is cut to it.
    std::string typed(text);
    if (const int limit = edit_limit(c); limit > 0) {
        typed = rt::left(typed, limit);
        // With a limit of 4 and "1234" in the edit, typing "12345" is cut back to "1234": nothing
        // changed, so the edit is not marked dirty and no event fires.
        if (typed.size() < text.size() && typed == text_) return 1;
    }
    text_ = std::move(typed);
    dirty_ = true;
    refused_ = false;
    // Fired last, so a handler calling get_text already sees the new text.
    if (editchanged) editchanged(row_, c.name, text_);
    return 1;
}

// Returns nothing when the text is refused, which differs from a null value, the accepted result
// of clearing a column that is not text. `data` receives the text handed to the handlers:
// "2024-3-5" in a date-text column becomes "20240305".
std::optional<value> datawindow::text_to_value(const column_def& c, const std::string& text,
                                               std::string& data) const {
    data = text;
    // A drop-down shows one thing and holds another: the typed or picked text
    // becomes the value the list holds for it.
    if (c.edit.kind == edit_kind::dddw) {
        if (auto* child = const_cast<datawindow*>(this)->get_child(c.name)) {
            int shown = child->column_index(c.edit.display_column);
            int held = child->column_index(c.edit.data_column);
            if (shown >= 0 && held >= 0) {
                long f =
                    child->find([&](const row_view& r) { return format_value(r.get(shown), "") == text; }, 1,
                                child->row_count());
                // Without a matching row, `data` stays as typed and goes on to the conversion
                // below.
                if (f > 0) data = format_value(child->get_item(f, held), "");
            }
        }
    } else if (c.edit.kind == edit_kind::ddlb || c.edit.kind == edit_kind::radio_buttons) {
        // A text matching no entry passes through unchanged, as it must for radio buttons, whose
        // edit text is loaded as the stored code.
        for (const auto& [shown, code] : c.edit.codes)
            if (shown == text) data = code.string_or();
    }
    // An empty text skips the date check, so a day can be cleared.
    if (keeps_date_text(c) && !data.empty()) {
        std::optional<rt::date> day = rt::date::typed(data);
        if (!day) return std::nullopt;
        data = day->yyyymmdd();
    }
    if (c.type == value_type::string) return value(data);
    if (data.empty()) return value();
    value v = value(data).converted_to(c.type);
    if (v.is_null()) return std::nullopt;
    return v;
}

datawindow::verdict datawindow::validate_and_store() {
    const column_def& c = definition().columns[std::size_t(column_)];
    std::string data;
    std::optional<value> v = text_to_value(c, text_, data);
    // Lowers the flag on every way out, exceptions included. While it is up, accept_text called
    // from a handler returns 1 at once.
    struct guard {
        bool& flag;
        explicit guard(bool& f) : flag(f) { flag = true; }
        ~guard() { flag = false; }
    } in_handler(validating_);
    if (!v) {
        long r = itemerror ? itemerror(row_, c.name, data) : 0;
        // A missing itemerror handler counts as result 0, so the standard message appears. Results
        // other than 3 keep the focus.
        if (r == 0 && item_error_reporter()) item_error_reporter()(refused_item_text(c));
        if (r == 3) {
            reload_refused_text();
            return verdict::refused_move;
        }
        return verdict::refused_stay;
    }
    long r = itemchanged ? itemchanged(row_, c.name, data) : 0;
    if (r == 1) return verdict::refused_stay;
    if (r == 2) {
        reload_refused_text();  // the handler's own values stay
        return verdict::refused_move;
    }
    // dirty_ is still set here, so a change notice from this call does not reload the edit; the
    // next line does.
    set_item(row_, column_, *v);
    load_edit_text();
    return verdict::stored;
}

// A refused text gives way to the item's value; the cell on screen shows it
// (nothing else changed that would redraw it when the handler set no item).
void datawindow::reload_refused_text() {
    // Kept for comparison, since load_edit_text overwrites text_. on_change ignores
    // current_changed, so the notice does not come back as another reload.
    const std::string refused = text_;
    load_edit_text();
    if (text_ != refused) notify({change::current_changed, row_, 1, column_});
}

// Returns 1 when there is nothing to validate, and also for refused_move, where the text was
// dropped. Only refused_stay gives -1.
long datawindow::accept_text() {
    if (!dirty_ || validating_ || row_ < 1 || column_ < 0) return 1;
    verdict v = validate_and_store();
    if (v == verdict::refused_stay) {
        // A handler may have reloaded the edit meanwhile; then dirty_ is false and no refused text
        // remains to drop.
        refused_ = dirty_;
        return fail("the edit text was refused");
    }
    return 1;
}

bool datawindow::drop_refused_text() {
    if (!refused_ || !dirty_ || validating_) return false;
    reload_refused_text();
    return true;
}

long datawindow::user_click(long row, std::string_view column) {
    std::string col(column);
    if (clicked && clicked(row, col) == 1) return 1;
    // A click on a header fires clicked but moves no focus.
    if (row < 1) return 1;
    // The row moves first, which accepts the text of the old cell; if that is refused, the column
    // is not tried.
    if (set_row(row) != 1) return -1;
    if (!col.empty() && set_column(col) != 1) return -1;
    return 1;
}

long datawindow::user_double_click(long row, std::string_view column) {
    return doubleclicked ? doubleclicked(row, std::string(column)) : 0;
}

long datawindow::user_rbutton_down(long row, std::string_view column) {
    return rbuttondown ? rbuttondown(row, std::string(column)) : 0;
}

long datawindow::user_key(int k, int modifiers) {
    return key ? key(k, modifiers) : 0;
}

long datawindow::user_lose_focus() {
    // The result is ignored: refused text stays in the edit, and losefocus fires all the same.
    accept_text();
    return losefocus ? losefocus() : 0;
}

}  // namespace rt::dw
