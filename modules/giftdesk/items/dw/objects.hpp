// The data-window objects over the gift stock table kc_zpxx:
//   dw_giftdesk_brow   every row, sorted by store, barcode and goods number,
//                      with the purchase and stock amounts of each row and the
//                      totals "合  计"; updatable on kc_zpxx by spbh with the
//                      changed columns in the WHERE, so that a stock posting
//                      that meets a row changed meanwhile fails instead of
//                      overwriting it. The page's list and the data stores
//                      of every gift stock posting.
//   dw_giftdesk_add    the entry form of one item (argument ls_spbh), the
//                      store a drop-down of dw_cku_list, name, model (规格)
//                      and unit code-list drop-downs of dw_alone_record;
//                      written back as dw_giftdesk_brow is.
//   dw_giftdesk_query  the lookup's result list with the total of kcsl.
//   dw_zpxx_sphh, dw_zpxx_name  the distinct goods numbers and names.
//   dw_zpxx_query      a read-only form of five code-list fields.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

rt::dw::dw_object dw_giftdesk_brow();
rt::dw::dw_object dw_giftdesk_add();
rt::dw::dw_object dw_giftdesk_query();
rt::dw::dw_object dw_zpxx_sphh();
rt::dw::dw_object dw_zpxx_name();
rt::dw::dw_object dw_zpxx_query();

// The twelve columns of kc_zpxx in table order, spbh the key, for the
// objects above; "SELECT spbh, ckdm, ... FROM kc_zpxx" in `select`.
std::vector<rt::dw::column_def> gift_columns(std::string& select);

// Registers the objects above by name (again: replaces them).
void register_item_objects();

}  // namespace giftdesk
