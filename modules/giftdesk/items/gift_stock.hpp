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

// The receipt's store, barcode and quantity, which its stock effect is worked
// out from, go into the WHERE clause of the receipt's next write (the row is
// marked as changed in them): a receipt changed or renamed elsewhere since it
// was read is not found, and the write fails instead of moving the stock of
// what it no longer is.
void hold_stock_columns(rt::dw::datastore& receipts, long row);

}  // namespace giftdesk
