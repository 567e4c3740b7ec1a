// The data-window objects of the special goods (kc_tssp) and of the points
// exchanges (hy_jfdh):
//   dw_tssp_add   the entry form of one request (argument ls_mxbh): store
//                 and person in charge as drop-downs, the date as yyyy-mm-dd
//   dw_tssp_brow  the list of requests (the page's "补 货 清 单" and the
//                 query window's), with the total quantity
//   dw_jfdh_brow  the list of points exchanges, with the total points
// Each updates its table by the key mxbh and the columns changed.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

rt::dw::dw_object dw_tssp_add();
rt::dw::dw_object dw_tssp_brow();
rt::dw::dw_object dw_jfdh_brow();

// Registers the objects above by their names (again: replaces them).
void register_request_objects();

}  // namespace giftdesk
