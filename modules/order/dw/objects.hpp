// The data-window objects of one purchase order, which the entry window
// writes and the order pages and the arrival tracking read:
//   dw_order_add   the header (dd_dingdan), a form of one row
//   dw_order_spmx  the goods lines (dd_spxx), a grid with the total sum_amount
//   dw_order_cmmx  the colour rows of every line (dd_spmx), a grid of colours
//                  by twenty sizes with the row total heji and column totals
// Each is retrieved with the order number (ls_ddbh) and writes its own table
// by its key (ddbh, spbh, mxbh), every column updatable.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_add();
rt::dw::dw_object dw_order_spmx();
rt::dw::dw_object dw_order_cmmx();

// Registers the objects above by their names (again: replaces them).
void register_objects();

}  // namespace order_lib
