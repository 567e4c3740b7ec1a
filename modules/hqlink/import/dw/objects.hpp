// The data-window objects of the head-office import:
//   dw_files_list     the wizard's list of upload files (no table: bh, the
//                     row's place from 1, and filename, the full path)
//   dw_dnload_table   an upload's pbcattbl rows, by pbt_tid then pbt_tnam
//   dw_dnload_column  an upload's pbcatcol rows, by pbc_tnam then pbc_cid
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace hqlink::dw {

rt::dw::dw_object dw_files_list();
rt::dw::dw_object dw_dnload_table();
rt::dw::dw_object dw_dnload_column();

void register_import_objects();

}  // namespace hqlink::dw
