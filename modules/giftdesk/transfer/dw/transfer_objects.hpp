// The data-window objects of the gift transfers out:
//   dw_giftdesk_dcadd    the header form of one document (kc_zpdc by its
//                        number ls_dcbh): the two stores as drop-downs of
//                        dw_cku_list (showing the name, holding the code),
//                        handler and delivery person of dw_ygxx_list, the
//                        total, the date shown as yyyy-mm-dd and the remark
//   dw_giftdesk_dcmxadd  the lines of one document (kc_zpdcmx by ls_dcbh, in
//                        line-number order): barcode, goods number, name,
//                        model (规格), unit and quantity shown, the rest held;
//                        the total of the quantities `sum_amount` under them
//   dw_giftdesk_zpdc, dw_giftdesk_zpdc_dcbh  the page's list of documents and
//                        the numbers a search of it finds
// Both write their table by its key with the changed columns in the WHERE,
// so a row changed elsewhere since it was read fails its write; the gift
// transfer file is written through them too.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

rt::dw::dw_object dw_giftdesk_dcadd();
rt::dw::dw_object dw_giftdesk_dcmxadd();
rt::dw::dw_object dw_giftdesk_zpdc();
rt::dw::dw_object dw_giftdesk_zpdc_dcbh();

// "mxbh, barcode, ..., riqi": the twelve line columns in table order.
std::string zpdc_line_list();
std::vector<rt::dw::column_def> zpdc_line_columns();

// Registers the objects above by their names (again: replaces them).
void register_transfer_objects();

}  // namespace giftdesk
