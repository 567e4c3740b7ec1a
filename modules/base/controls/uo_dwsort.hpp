// uo_dwsort: a data-window control that sorts its rows by a column when the
// user clicks the column's header (a second click on the same header sorts the
// other way). In everything else it is a plain data-window control; pages
// extend its events as they extend those of any data window.
#pragma once

#include <string>

#include "runtime/ui/datawindow_control.hpp"

class uo_dwsort : public rt::ui::datawindow_control {
  public:
    uo_dwsort(rt::ui::object* parent, std::string name);

  private:
    std::string is_sort_column;
    bool ib_ascending = true;
};
