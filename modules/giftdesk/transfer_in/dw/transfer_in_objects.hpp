// The data-window objects of the gift transfers in and of the gift transfer
// query:
//   dw_giftdesk_zpdr        the page's list: every kc_zpdr row, the date shown
//                           as yyyy-mm-dd, the total "合  计" of the
//                           quantities; the import inserts its headers and
//                           the page deletes them through it (by drbh)
//   dw_giftdesk_drmxadd     the lines of one transfer in (kc_zpdrmx by
//                           ls_drbh): barcode, goods number, name, model
//                           (规格), unit and quantity shown, with their total;
//                           the import inserts its lines through it, head
//                           office's import reads and inserts them too
//   dw_giftdesk_dradd       a form of one kc_zpdr row (nothing opens it)
//   dw_giftdesk_dcmx_update every kc_zpdcmx row: the lines of a received file
//   dw_giftdesk_zpdr_drbh   the transfer-in numbers, headers joined with their
//                           lines, for the query bar's first step
//   dw_zpdrmx_brow          every transfer-in line with its sending store
//   dw_zpdcmx_brow          every transfer-out line with its receiving store
// The two last keep lines whose header is missing.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

rt::dw::dw_object dw_giftdesk_zpdr();
rt::dw::dw_object dw_giftdesk_drmxadd();
rt::dw::dw_object dw_giftdesk_dradd();
rt::dw::dw_object dw_giftdesk_dcmx_update();
rt::dw::dw_object dw_giftdesk_zpdr_drbh();
rt::dw::dw_object dw_zpdrmx_brow();
rt::dw::dw_object dw_zpdcmx_brow();

// The headers of a received gift transfer file: the nine kc_zpdc columns of
// every row, read only.
rt::dw::dw_object zpdc_file_headers();

// Registers the objects above by their names (again: replaces them).
void register_transfer_in_objects();

}  // namespace giftdesk
