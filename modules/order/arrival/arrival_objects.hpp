// The data-window objects of the arrival tracking:
//   dw_order_cmmx_update  the colour rows of the orders (dd_spmx) without a
//                         condition of their own, in dw_order_cmmx's columns
//                         and order, so that a row copies whole into it; the
//                         reader adds the whole condition
//   dw_order_wdspmx       the reminder's rows, made by the window (no SELECT):
//                         supplier, goods number, barcode, ordered and
//                         outstanding quantities, the dates as yyyy-mm-dd,
//                         the days to the expected date; "合 计" under them
//                         with the sums of the two quantities
//   dw_order_wdh          every column of the goods lines (dd_spxx) and
//   dw_order_ydmx         every column of the colour rows (dd_spmx) with
//                         their totals: kept with the library, opened by
//                         nothing
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_cmmx_update();
rt::dw::dw_object dw_order_wdspmx();
rt::dw::dw_object dw_order_wdh();
rt::dw::dw_object dw_order_ydmx();

// Registers the objects above by their names (again: replaces them).
void register_arrival_objects();

}  // namespace order_lib
