// The stock module's objects over what came in from the suppliers and what
// went back to them, as stand-ins holding what the purchase order tracking
// reads of them. None has a condition of its own: a reader adds it with
// add_condition (every value bound).
//   dw_stock_size_update  the stock-in size rows (kc_sprkmx): number, store,
//                         supplier, date "yyyymmdd", goods number, barcode,
//                         colour and twenty size quantities
//   dw_stock_sprk_size    the same columns in the same order as a grid of
//                         colours by size with the row total heji and the
//                         column totals, so that a stock-in row copies whole
//                         into it
//   dw_stock_spth_brow    the returns to suppliers (kc_spth), one row per
//                         return and barcode, with the return number thdh
//                         and its date thrq
//   dw_stock_spth_spmx    the size rows of those returns (kc_spthmx)
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace base {

rt::dw::dw_object dw_stock_size_update();
rt::dw::dw_object dw_stock_sprk_size();
rt::dw::dw_object dw_stock_spth_brow();
rt::dw::dw_object dw_stock_spth_spmx();

// Registers the objects above by their names (again: replaces them).
void register_stock_in_objects();

}  // namespace base
