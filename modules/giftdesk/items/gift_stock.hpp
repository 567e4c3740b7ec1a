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

// Whether row `row` of gift stock is still the gift that line `line` of a
// document names: the goods number and the name the line holds (without
// blanks around them; one it leaves empty names nothing) are the row's. A
// barcode renamed on another computer since the line was entered, and given
// to another gift, finds that other gift's row.
bool same_gift(const rt::dw::datastore& stock, long row, const rt::dw::datastore& lines, long line);

// The gift a scanned code names among the gifts `store` holds in stock
// (kcsl > 0), read into `gifts` (dw_giftdesk_brow through sqlca, silent on
// database errors): by barcode, else by goods number, when `code` becomes the
// gift's barcode. Its row; below 1 when there is none.
long find_scanned_gift(rt::dw::datastore& gifts, const std::string& store, std::string& code);

// The scanned gift (row `g` of `gifts`) in the lines: one piece more on its
// line, or a new last line with its barcode, goods number, name, unit and
// size and one piece. A line's null quantity stays null with `null_stays`,
// otherwise it counts as 0.
void add_scanned_gift(rt::dw::datastore& lines, const rt::dw::datastore& gifts, long g,
                      const std::string& barcode, bool null_stays);

}  // namespace giftdesk
