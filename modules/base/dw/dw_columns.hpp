// Small makers of data-window columns, so that a definition reads as a list
// of its columns: text, whole-number and money columns read from the table
// of the same name, the names of the twenty size slots, the columns' places
// on forms and side by side, drop-down edits, and an object that is a whole
// table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/dw/dw_object.hpp"
#include "schema/columns.hpp"

namespace base {

// The size slots' columns, as the tables declare them.
using schema::columns::size_slot_count;
using schema::columns::slot;

inline rt::dw::column_def text_column(std::string name, int length, std::string header = {}) {
    rt::dw::column_def c;
    c.db_name = name;
    c.name = std::move(name);
    c.type = rt::value_type::string;
    c.length = length;
    c.header = std::move(header);
    return c;
}

inline rt::dw::column_def long_column(std::string name, std::string header = {}) {
    rt::dw::column_def c;
    c.db_name = name;
    c.name = std::move(name);
    c.type = rt::value_type::long_;
    c.header = std::move(header);
    return c;
}

inline rt::dw::column_def money_column(std::string name, std::string header = {}) {
    rt::dw::column_def c;
    c.db_name = name;
    c.name = std::move(name);
    c.type = rt::value_type::decimal;
    c.scale = 2;
    c.header = std::move(header);
    c.format = "#########.00";
    return c;
}

// A column's box on a form (the entry windows' header forms) and its place
// in the tab order (0: never tabbed into).
inline void place_field(rt::dw::column_def& c, int x, int y, int width, int tab) {
    c.box = {.band = rt::dw::band::detail, .x = x, .y = y, .width = width, .height = 72};
    c.tab_order = tab;
}

// A column edited through a drop-down of the object `list`, showing its
// column `shown` and holding its column `held`.
inline void drop_down(rt::dw::column_def& c, const char* list, const char* shown, const char* held) {
    c.edit.kind = rt::dw::edit_kind::dddw;
    c.edit.dddw_name = list;
    c.edit.display_column = shown;
    c.edit.data_column = held;
}

// The grids give their columns an order on screen of their own, whatever the
// order of the SELECT: these box the named columns side by side in the detail
// band from x = `left` on, 10 apart, each as wide as given. With `tabbed`, the
// tab order follows the same order (10, 20, ...).
inline void side_by_side(rt::dw::dw_object& d, std::span<const std::pair<const char*, int>> shown,
                         int left = 9, bool tabbed = false) {
    int x = left, tab = 10;
    for (const auto& [name, width] : shown) {
        rt::dw::column_def& c = *d.column(name);
        c.box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width, .height = 64};
        if (tabbed) c.tab_order = tab;
        x += width + 10;
        tab += 10;
    }
}

// Every column side by side in the order of the SELECT, each as wide as given.
inline void side_by_side(rt::dw::dw_object& d, std::span<const int> widths) {
    int x = 9;
    for (std::size_t i = 0; i < d.columns.size() && i < widths.size(); ++i) {
        d.columns[i].box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = widths[i], .height = 64};
        x += widths[i] + 10;
    }
}

// Every row and column of `table` in the order of its first column, which is
// the key, every column updatable: the objects that copy whole tables into
// and out of the transfer files and delete from them.
inline rt::dw::dw_object whole_table(const char* name, const char* table,
                                     std::vector<rt::dw::column_def> columns) {
    rt::dw::dw_object d;
    d.name = name;
    std::string list;
    for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c.name;
    d.select = "SELECT " + list + " FROM " + table + " ORDER BY " + columns[0].name;
    columns[0].key = true;
    d.columns = std::move(columns);
    d.update = {.table = table, .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

// ", xh01, xh02, ..., xh20" for a select list.
inline std::string slot_list() {
    std::string s;
    for (int n = 1; n <= size_slot_count; ++n) s += ", " + slot(n);
    return s;
}

}  // namespace base
