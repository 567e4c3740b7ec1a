// uo_order_brow: the page of purchase orders (module code "C1"). The orders
// (dw_1, the object the opener names: dw_order_brow) under the query bar and,
// below the splitter, the goods lines of the current order (dw_2,
// dw_order_spxx).
//
// The main window opens it by class name, then calls of_resize and
// of_initialize(list object, extra condition); a user who may view the page
// finds every order listed. Orders are added, copied, changed and viewed in
// w_order_add (keys, pictures, the right-click menu, a double click: modify
// with the modify right, else view) and the current order is deleted with
// its lines and size rows in one unit of work. The query bar lists the orders
// that have a goods line meeting its conditions, and that narrowed list stays
// in force until the next query, for the entry window's refresh too.
#pragma once

#include <string>

#include "modules/order/browse/uo_order_frame.hpp"

class uo_order_brow : public uo_order_frame {
  public:
    uo_order_brow();

    // The lines pane's SELECT as its object defines it (no WHERE clause).
    std::string iw_syntax2;

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where) override;

  private:
    void dw_1_doubleclicked(long row) override;
    void dw_1_rbuttondown() override;
    void dw_1_rowfocuschanged() override;
    void cb_query_clicked() override;
    void wf_toolbar();
    void ue_delete();
};

namespace order_lib {

// Registers uo_order_brow (again: no change).
void register_order_brow();

}  // namespace order_lib
