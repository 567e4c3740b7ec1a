// The outside data-window objects that the transfer-out entry reads, as
// stand-ins holding what it relies on:
//   dw_spxx_barcode         the barcodes of the goods, a drop-down list
//   dw_spxx_sphh            the goods numbers, a drop-down list
//   dw_storage_spxx_add     a store's stock row of one barcode (kcsl, nsprice)
//   dw_storage_size_list    a store's size names of one barcode
//   dw_storage_size_update  colour stock rows of kc_spmc, narrowed by the caller
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace base {

rt::dw::dw_object dw_spxx_barcode();
rt::dw::dw_object dw_spxx_sphh();
rt::dw::dw_object dw_storage_spxx_add();
rt::dw::dw_object dw_storage_size_list();
rt::dw::dw_object dw_storage_size_update();

// Registers the objects above by their names (again: replaces them).
void register_transfer_out_objects();

}  // namespace base
