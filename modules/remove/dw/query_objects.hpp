// The data-window objects of the transfer queries, the goods grids:
//   dw_drsp_query   the goods lines of transfers in (kc_drsp), each with the
//                   store its document came from (kc_drdj.drdh)
//   dw_dcsp_query   the goods lines of transfers out (kc_dcsp), each with the
//                   store its document goes to (kc_dcdj.jsdh)
// Both keep every line, also one whose header is missing (its header column
// is then empty), have no condition, sort or argument of their own, are read
// only, and total quantity and money under "合  计". The windows add their
// conditions with bound values for each search.
#pragma once

#include <utility>
#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_drsp_query();
rt::dw::dw_object dw_dcsp_query();

// The grid shared by both: `lines` left-joined with its header table `head`
// on the document number column `number`; `columns` names each result column
// and the database column it reads, `order` the columns shown, left to right
// (the others are hidden), `date` the column shown as yyyy-mm-dd.
rt::dw::dw_object goods_query_object(const char* name, const char* lines, const char* head,
                                     const char* number,
                                     const std::vector<std::pair<const char*, const char*>>& columns,
                                     const std::vector<const char*>& order, const char* date);

// Registers the objects above by their names (again: replaces them).
void register_query_objects();

}  // namespace remove_lib
