// The data-window objects of the time clock: this store's shifts (dw_ban_brow,
// for the swipe's lookups), the shift chooser (dw_ban_listbox) with its
// drop-down of every store's shifts (dw_ban_list), and the attendance list
// (dw_kqgl_brow), which the swipe also saves through.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace clockin_dw {

rt::dw::dw_object dw_ban_brow();
rt::dw::dw_object dw_ban_listbox();
rt::dw::dw_object dw_ban_list();
rt::dw::dw_object dw_kqgl_brow();

// Registers the four objects (again: no change).
void register_objects();

}  // namespace clockin_dw
