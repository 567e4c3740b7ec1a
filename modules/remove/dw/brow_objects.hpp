// The data-window objects of the warehouse transfer page uo_cktb_brow:
//   dw_tbdj_brow   the list of transfers, every kc_tbdj row
//   dw_tbsp_brow   the goods lines, kc_tbsp rows (the page narrows them to
//                  the current transfer at each retrieve), with their totals
//   dw_tbdj_query  a one-record query form over the transfer header fields
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_tbdj_brow();
rt::dw::dw_object dw_tbsp_brow();
rt::dw::dw_object dw_tbdj_query();

// Registers the objects above by their names (again: replaces them).
void register_brow_objects();

}  // namespace remove_lib
