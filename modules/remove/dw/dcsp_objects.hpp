// The data-window objects of the transfer-out window:
//   dw_dcdj_add     the header form, one kc_dcdj row by dcbh
//   dw_dcsp_add     the goods lines of a document, kc_dcsp rows by dcbh, with
//                   the totals of quantity and value
//   dw_dcsp_spmx    size rows of a document (kc_dcmx by dcbh), one per line
//                   and colour, with a row total heji and the size totals
//   dw_dcdj_update, dw_dcsp_update, dw_dcmx_update
//                   every row and column of the three tables, for the
//                   transfer file
#pragma once

#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcdj_add();
rt::dw::dw_object dw_dcsp_add();
rt::dw::dw_object dw_dcsp_spmx();
rt::dw::dw_object dw_dcdj_update();
rt::dw::dw_object dw_dcsp_update();
rt::dw::dw_object dw_dcmx_update();

// The columns of a transfer-out line, in the order of `dcsp_line_list`, as the
// entry grid and the transfer-out page's lines pane both read them: mxbh the
// key, the quantity shown whole.
extern const char* const dcsp_line_list;
std::vector<rt::dw::column_def> dcsp_line_columns();

// Registers the objects above by their names (again: replaces them).
void register_dcsp_objects();

}  // namespace remove_lib
