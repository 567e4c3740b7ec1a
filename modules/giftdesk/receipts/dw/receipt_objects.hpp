// The data-window objects of the gift receipts (kc_zpjh), which share one list
// of the receipt's fifteen columns:
//   dw_giftdesk_jhbrow  the page's grid of receipts, with the purchase and
//                       retail amounts of each line and the totals of
//                       quantity and both amounts; no retrieval argument
//   dw_giftdesk_jhadd   the entry form of one receipt (argument ls_spbh), the
//                       labels of the fields the save requires in navy
// Both update kc_zpjh by its key spbh and the columns changed, so a receipt
// changed elsewhere since it was read fails its update.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

std::vector<rt::dw::column_def> receipt_columns();
// "spbh, ckdm, ..., jfed": the columns for a SELECT.
std::string receipt_select_list();
rt::dw::dw_object dw_giftdesk_jhbrow();
rt::dw::dw_object dw_giftdesk_jhadd();

// Registers the objects above by their names (again: replaces them).
void register_receipt_objects();

}  // namespace giftdesk
