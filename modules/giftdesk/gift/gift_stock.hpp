// The gift stock row that a receipt posts to, found by store and barcode as
// the receipt save and the receipt delete both find it.
#pragma once

#include <string>

#include "runtime/dw/datastore.hpp"

namespace giftdesk {

// Reads into `ds` the gift stock rows (dw_giftdesk_brow, through sqlca) of
// the store and barcode, both bound as they stand. The object updates with the
// key and the changed columns in its WHERE, so a row that another computer
// posted to since it was read fails the write. The number of rows, -1 when the
// read failed.
long read_gift_stock(rt::dw::datastore& ds, const std::string& ckdm, const std::string& barcode);

}  // namespace giftdesk
