#include "modules/giftdesk/items/gift_stock.hpp"

#include "modules/base/script_helpers.hpp"
#include "services/globals.hpp"

namespace giftdesk {

long read_gift_stock(rt::dw::datastore& ds, const std::string& ckdm, const std::string& barcode) {
    if (ds.set_dataobject("dw_giftdesk_brow") != 1) return -1;
    ds.set_transaction(sqlca);
    // The callers tell a failed read or write with their own messages.
    ds.dberror = base::silent_dberror;
    if (ds.add_condition("ckdm = ? AND barcode = ?", {ckdm, barcode}) != 1) return -1;
    return ds.retrieve();
}

void hold_stock_columns(rt::dw::datastore& receipts, long row) {
    for (const char* column : {"ckdm", "barcode", "amount"})
        receipts.set_item_status(row, column, rt::dw::row_status::data_modified);
}

}  // namespace giftdesk
