// What the toolbar tools of a browse page (sort, columns, font, zoom, row
// height, chart) share: the list they work on and the names the user knows
// its columns by. The settings last for the page's life; nothing is written
// to the database.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window.hpp"

namespace base {

// The list given to a tool window by its opener (the page's dw_1), or null.
rt::ui::datawindow_control* tool_list();
// A column as the user sees it: its header text, else its name.
std::string column_label(const rt::dw::datastore& dw, int column);
// The columns shown, left to right.
std::vector<int> shown_columns(const rt::dw::datastore& dw);
// OK and Cancel at the bottom right of a tool window, OK the default button.
void place_ok_cancel(rt::ui::window& w, rt::ui::control& ok, rt::ui::control& cancel);

}  // namespace base
