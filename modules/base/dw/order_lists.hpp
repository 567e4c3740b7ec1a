// The outside data-window objects that the purchase orders read, as stand-ins
// holding what they rely on:
//   dw_gys_list             the suppliers, showing the full name (cjqc) and
//                           holding the code (cjdm)
//   dw_storage_query_size   the stock of a goods by colour, summed over every
//                           store of the chain, so that any colour the chain
//                           knows can be ordered; the caller narrows it to a
//                           barcode (add_condition)
//   dw_storage_size         a store's size names of one barcode, the same
//                           object as dw_storage_size_list
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace base {

rt::dw::dw_object dw_gys_list();
rt::dw::dw_object dw_storage_query_size();
rt::dw::dw_object dw_storage_size();

// Registers the objects above by their names (again: replaces them).
void register_order_lists();

}  // namespace base
