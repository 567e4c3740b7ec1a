// The data-window objects of the head-office import:
//   dw_files_list     the wizard's list of upload files (no table: bh, the
//                     row's place from 1, and filename, the full path)
// (the catalogue objects dw_dnload_table and dw_dnload_column are the
// send-down's, dnload/dw)
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace hqlink::dw {

rt::dw::dw_object dw_files_list();

void register_import_objects();

}  // namespace hqlink::dw
