/*
 * Sorts by the clicked header and remembers column and direction between clicks: "name" sorts up,
 * "name" again down, then "qty" up. Clicks on rows (row not 0) or on something that is no column
 * are ignored.
 */
#include "modules/base/controls/uo_dwsort.hpp"

uo_dwsort::uo_dwsort(rt::ui::object* parent, std::string name) : datawindow_control(parent, std::move(name)) {
    set_class_name("uo_dwsort");
    clicked = [this](long row, const std::string& column) -> long {
        if (row != 0 || column.empty() || column_index(column) < 0) return 0;
        ib_ascending = column == is_sort_column ? !ib_ascending : true;
        is_sort_column = column;
        if (set_sort(column + (ib_ascending ? " A" : " D")) == 1) sort();
        return 0;
    };
}
