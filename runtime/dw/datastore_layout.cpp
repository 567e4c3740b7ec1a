// Run-time changes of a data store's layout and what a view reads of it.
#include <algorithm>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/display_format.hpp"

namespace rt::dw {

namespace {

// A bare "_t" does not count, so cutting the suffix leaves at least one character: "city_t" gives
// "city".
bool ends_with_t(std::string_view s) {
    return s.size() > 2 && s.substr(s.size() - 2) == "_t";
}

// The parts of an object that layout changes touch, found by name.
struct object_ref {
    column_def* column = nullptr;  // the column itself
    column_def* header = nullptr;  // "<col>_t" of a column
    computed_def* computed = nullptr;
    text_def* text = nullptr;
    bool found() const { return column || header || computed || text; }
};

// Tries texts first, then columns, computed objects and last the "_t" form, and stops at the first
// match, so at most one pointer is set. A text that is itself named "city_t" therefore hides the
// header of column city. The pointers lead into def, so what is set through them changes the
// definition itself.
object_ref find_object_ref(dw_object& def, std::string_view name) {
    object_ref r;
    for (auto& t : def.texts)
        if (same_name(t.name, name)) return r.text = &t, r;
    if ((r.column = def.column(name))) return r;
    for (auto& c : def.computed)
        if (same_name(c.name, name)) return r.computed = &c, r;
    if (ends_with_t(name)) r.header = def.column(name.substr(0, name.size() - 2));
    return r;
}

}  // namespace

// "city" and "city_t" reach the same header string. A computed object has no such text and is
// refused like an unknown name, with nothing changed and no notification.
long datastore::set_header_text(std::string_view object, std::string_view text) {
    object_ref r = find_object_ref(def_, object);
    if (r.text)
        r.text->text = std::string(text);
    else if (r.header)
        r.header->header = std::string(text);
    else if (r.column)
        r.column->header = std::string(text);
    else
        return fail("no object named " + std::string(object));
    notify({change::layout_changed});
    return 1;
}

std::string datastore::header_text(std::string_view object) const {
    // The lookup takes a mutable definition because the setters share it; the cast is for that
    // alone, as this method just reads through the result.
    object_ref r = find_object_ref(const_cast<dw_object&>(def_), object);
    if (r.text) return r.text->text;
    if (r.header) return r.header->header;
    if (r.column) return r.column->header;
    // Unknown names and computed objects give an empty string without going through fail.
    return {};
}

// A header has no flag of its own: r.header is the column, so hiding "city_t" hides the whole
// column city and takes it out of visible_columns.
long datastore::set_visible(std::string_view object, bool on) {
    object_ref r = find_object_ref(def_, object);
    if (!r.found()) return fail("no object named " + std::string(object));
    if (r.column) r.column->visible = on;
    if (r.header) r.header->visible = on;
    if (r.computed) r.computed->visible = on;
    if (r.text) r.text->visible = on;
    notify({change::layout_changed});
    return 1;
}

long datastore::set_protect(std::string_view column, bool on) {
    column_def* c = def_.column(column);
    if (!c) return fail("no column named " + std::string(column));
    c->protect = on;
    // protected_item asks the expression before the flag, so an expression left here would
    // override the value just set.
    c->protect_expr = nullptr;
    notify({change::layout_changed});
    return 1;
}

long datastore::set_width(std::string_view object, int width) {
    object_ref r = find_object_ref(def_, object);
    // Column and header share one box, so "city" and "city_t" set the same width.
    layout_box* box = r.column     ? &r.column->box
                      : r.header   ? &r.header->box
                      : r.computed ? &r.computed->box
                      : r.text     ? &r.text->box
                                   : nullptr;
    if (!box) return fail("no object named " + std::string(object));
    box->width = width;
    notify({change::layout_changed});
    return 1;
}

long datastore::set_x(std::string_view object, int x) {
    object_ref r = find_object_ref(def_, object);
    layout_box* box = r.column     ? &r.column->box
                      : r.header   ? &r.header->box
                      : r.computed ? &r.computed->box
                      : r.text     ? &r.text->box
                                   : nullptr;
    if (!box) return fail("no object named " + std::string(object));
    // For a column this can also change its place in visible_columns, which orders by x.
    box->x = x;
    notify({change::layout_changed});
    return 1;
}

long datastore::set_background(std::string_view object, std::int32_t colour) {
    object_ref r = find_object_ref(def_, object);
    if (r.column) {
        r.column->background = colour;
        // background() prefers the expression to the fixed colour, so it has to go for the new
        // colour to show.
        r.column->background_expr = nullptr;
    } else if (r.text) {
        r.text->background = colour;
    } else {
        // Headers and computed objects end here too, even though the lookup finds them.
        return fail("no object named " + std::string(object));
    }
    notify({change::layout_changed});
    return 1;
}

long datastore::set_object_font(const font_spec& f) {
    def_.font = f;
    notify({change::layout_changed});
    return 1;
}

long datastore::set_zoom(int percent) {
    // Both ends are allowed, 10 and 400; a refused value leaves the old zoom and sends no
    // notification.
    if (percent < 10 || percent > 400) return fail("zoom out of range: " + std::to_string(percent));
    def_.zoom = percent;
    notify({change::layout_changed});
    return 1;
}

long datastore::set_detail_height(int units) {
    if (units < 20) return fail("row height too small: " + std::to_string(units));
    def_.detail_height = units;
    notify({change::layout_changed});
    return 1;
}

// Gives zero-based indexes into def_.columns, from left to right.
std::vector<int> datastore::visible_columns() const {
    std::vector<int> v;
    for (int i = 0; i < column_count(); ++i)
        if (def_.columns[std::size_t(i)].visible) v.push_back(i);
    // The sort is stable so that columns with equal x keep their order in the definition: x of
    // 300, 100, 100 gives 1, 2, 0.
    std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
        return def_.columns[std::size_t(a)].box.x < def_.columns[std::size_t(b)].box.x;
    });
    return v;
}

bool datastore::protected_item(long row, int column) const {
    // A column index out of range counts as protected, so a caller that asks first will not edit
    // it.
    if (column < 0 || column >= column_count()) return true;
    const column_def& c = def_.columns[std::size_t(column)];
    const dw_row* r = row_at(row, buffer::primary);
    // The expression needs a row to look at; without one the fixed flag decides.
    if (c.protect_expr && r) return c.protect_expr(row_view(*this, *r, row));
    return c.protect;
}

std::int32_t datastore::background(long row, int column) const {
    // Here -1 stands for no such column rather than for a colour set in the definition.
    if (column < 0 || column >= column_count()) return -1;
    const column_def& c = def_.columns[std::size_t(column)];
    const dw_row* r = row_at(row, buffer::primary);
    if (c.background_expr && r) return c.background_expr(row_view(*this, *r, row));
    return c.background;
}

std::string datastore::display_text(long row, int column) const {
    const dw_row* r = row_at(row, buffer::primary);
    if (!r || column < 0 || column >= column_count()) return {};
    const column_def& c = def_.columns[std::size_t(column)];
    // The expression comes before the null test, so it can give a text for a null item as well.
    if (c.display_expr) return c.display_expr(row_view(*this, *r, row));
    value v = r->cur.get(std::size_t(column));
    if (v.is_null()) return {};
    switch (c.edit.kind) {
        case edit_kind::dddw: {
            auto it = children_.find(c.name);
            if (it != children_.end()) {
                const datastore& child = *it->second;
                int data = child.column_index(c.edit.data_column);
                int shown = child.column_index(c.edit.display_column);
                // When the child lacks either column, or no row of it matches, the item's own
                // value is formatted at the end instead.
                if (data >= 0 && shown >= 0) {
                    // Searches the child from row 1, so of several rows with the same data value
                    // the first one found supplies the text.
                    long found = child.find([&](const row_view& cr) { return compare(cr.get(data), v) == 0; },
                                            1, child.row_count());
                    if (found > 0) return format_value(child.get_item(found, shown), "");
                }
            }
            break;
        }
        case edit_kind::ddlb:
        case edit_kind::radio_buttons:
            // The first matching code wins; a value that is not in the list falls through and is
            // shown in the column's format.
            for (const auto& [text, code] : c.edit.codes)
                if (compare(code, v) == 0) return text;
            break;
        default:
            break;
    }
    return format_value(v, c.format);
}

}  // namespace rt::dw
