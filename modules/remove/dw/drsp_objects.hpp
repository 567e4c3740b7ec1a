// The data-window objects of the transfers in (kc_drdj, kc_drsp, kc_drmx):
//   dw_drdj_brow    every header, for the page's list and the import; the
//                   cost column jhje with its header jhje_t and total jhje_f
//   dw_drsp_brow    the goods lines of one document (ls_drbh), with totals
//   dw_drmx_brow    the size rows of one document (ls_drbh), with a row
//                   total heji
//   dw_drsp_update, dw_drmx_update
//                   every line, every size row (the delete narrows them)
//   dw_drdj_drbh    the header numbers left-joined with their lines: one row
//                   per line, and one for a header without lines, so a caller
//                   can test columns of both tables and drops repeats itself
//   dw_drdj_query   a one-header form
// The list and the number list have no WHERE and no ORDER BY of their own:
// callers add their conditions with bound values.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_drdj_brow();
rt::dw::dw_object dw_drsp_brow();
rt::dw::dw_object dw_drmx_brow();
rt::dw::dw_object dw_drsp_update();
rt::dw::dw_object dw_drmx_update();
rt::dw::dw_object dw_drdj_drbh();
rt::dw::dw_object dw_drdj_query();

// Registers the objects above by their names (again: replaces them).
void register_drsp_objects();

}  // namespace remove_lib
