// The library's data-window object over the pickup notes (kc_thgl):
//   dw_thgl_query  seven columns of every note as a free form, one field
//                  below the other, each a drop-down of the general code list
//                  dw_alone_record; updatable by the note's number.
// No window of the library shows it.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

rt::dw::dw_object dw_thgl_query();

// Registers the object above by its name (again: replaces it).
void register_pickup_objects();

}  // namespace giftdesk
