// The data-window objects of the order pages:
//   dw_order_brow     the orders (dd_dingdan), the order page's list
//   dw_order_spxx     the goods lines of every order (dd_spxx): the order
//                     page's lines pane, the ordered goods page's list and
//                     the arrival tracking's lines
//   dw_dingdan_query  a form of one order's header and dw_order_riqi the
//                     orders by date: kept with the library, opened by nothing
// None of them has a WHERE clause or retrieval argument: the pages narrow
// them at run time with bound conditions.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_brow();
rt::dw::dw_object dw_order_spxx();
rt::dw::dw_object dw_dingdan_query();
rt::dw::dw_object dw_order_riqi();

// Registers the objects above by their names (again: replaces them).
void register_page_objects();

}  // namespace order_lib
