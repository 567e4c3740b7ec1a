// The data-window objects of the outside libraries that the stock documents
// rely on, as stand-ins that hold what the documents read of them:
//   dw_storage_spxx_brow    kc_spxx rows for a posting, updatable by code
//   dw_storage_spxx_counts  the same with the keys and counters alone
//   dw_storage_spmc_update  kc_spmc rows for a posting, updatable by bh
//   dw_spxx_list            the goods list of the goods cells of a lines grid
//   dw_storage_spxx_size    a store's stock of one barcode, one row per colour
//   dw_cku_list             the stores, showing the name and holding the code
//   dw_ygxx_list            the staff, showing and holding the name, with
//                           each one's store
//   dw_ygxx_ddlblist        one empty row whose name is picked from the
//                           staff (dw_ygxx_number_list: number and name)
//   dw_report_tbd           the print layout of a warehouse transfer
// The stock objects read in key order (the first matching row wins a posting)
// and write back with the key and the changed columns in the WHERE clause,
// so that a row someone changed since it was read fails the update instead of
// losing that change.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace base {

rt::dw::dw_object dw_storage_spxx_brow();
rt::dw::dw_object dw_storage_spxx_counts();
rt::dw::dw_object dw_storage_spmc_update();
rt::dw::dw_object dw_spxx_list();
rt::dw::dw_object dw_storage_spxx_size();
rt::dw::dw_object dw_cku_list();
rt::dw::dw_object dw_ygxx_list();
rt::dw::dw_object dw_ygxx_ddlblist();
rt::dw::dw_object dw_ygxx_number_list();
rt::dw::dw_object dw_report_tbd();

// Registers the objects above by their names (again: replaces them).
void register_stock_objects();

}  // namespace base
