// The data-window objects of the warehouse transfer window:
//   dw_tbdj_add   the header form, one kc_tbdj row by tbbh
//   dw_tbdj_spxx  the goods lines of a transfer, kc_tbsp rows by tbbh
//   dw_tbdj_spmx  size rows (kc_tbmx), one per goods line and colour, with a
//                 row total heji and the totals of the rows in view
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_tbdj_add();
rt::dw::dw_object dw_tbdj_spxx();
rt::dw::dw_object dw_tbdj_spmx();

// Registers the objects above by their names (again: replaces them).
void register_objects();

}  // namespace remove_lib
