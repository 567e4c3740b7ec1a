// The data-window objects of the head-office import:
//   dw_files_list     the wizard's list of upload files (no table: bh, the
//                     row's place from 1, and filename, the full path)
//   dw_dnload_table   an upload's pbcattbl rows, by pbt_tid then pbt_tnam
// (the column catalogue dw_dnload_column is the send-down's, dnload/dw)
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace hqlink::dw {

rt::dw::dw_object dw_files_list();
rt::dw::dw_object dw_dnload_table();

void register_import_objects();

}  // namespace hqlink::dw
