// The data-window objects of the transfer-out page uo_dcsp_brow:
//   dw_dcdj_brow   the list of transfers out: every kc_dcdj row, no condition
//                  and no ORDER BY of its own (sorted by dcbh in the store),
//                  with the totals of quantity, value and cost (jhje_f)
//   dw_dcsp_brow   the goods lines of one transfer out: kc_dcsp rows whose
//                  dcbh is the argument ls_dcbh, with their totals
//   dw_dcdj_dcbh   the numbers of the transfers out, each once, over kc_dcdj
//                  left-joined with its lines: a caller adds its conditions on
//                  columns of either table. A header without lines yields its
//                  number as long as no condition tests a line's column (a
//                  caller that wants documents with lines only adds
//                  "kc_dcsp.dcbh IS NOT NULL")
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcdj_brow();
rt::dw::dw_object dw_dcsp_brow();
rt::dw::dw_object dw_dcdj_dcbh();

// Registers the objects above by their names (again: replaces them).
void register_dcsp_brow_objects();

}  // namespace remove_lib
