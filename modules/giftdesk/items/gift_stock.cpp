/*
 * Finds gift stock rows by store and code and carries a scanned gift into a document's lines. Both
 * readers load dw_giftdesk_brow into the caller's data store and narrow it with bound conditions.
 * A scan takes two calls: find_scanned_gift gives the row and may replace the code by the barcode,
 * and add_scanned_gift then needs both.
 */
#include "modules/giftdesk/items/gift_stock.hpp"

#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "services/globals.hpp"

namespace giftdesk {

long read_gift_stock(rt::dw::datastore& ds, const std::string& ckdm, const std::string& barcode) {
    // An object or a condition that cannot be set also gives -1, while 0 means that the store has
    // no such gift.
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

// A line with an empty goods number is judged by its name alone; with both empty, any row passes.
bool same_gift(const rt::dw::datastore& stock, long row, const rt::dw::datastore& lines, long line) {
    for (const char* column : {"sphh", "name"}) {
        const std::string named = base::trimmed(lines.get_item(line, column));
        if (!named.empty() && named != base::trimmed(stock.get_item(row, column))) return false;
    }
    return true;
}

long find_scanned_gift(rt::dw::datastore& gifts, const std::string& store, std::string& code) {
    gifts.set_dataobject("dw_giftdesk_brow");
    gifts.set_transaction(sqlca);
    gifts.dberror = base::silent_dberror;
    gifts.add_condition("ckdm = ? AND barcode = ? AND kcsl > 0", {store, code});
    long g = gifts.retrieve();
    if (g < 1) {
        // The barcode condition is dropped first, otherwise the goods number would be looked for
        // only among rows that already match the barcode.
        gifts.restore_sql_select();
        gifts.add_condition("ckdm = ? AND sphh = ? AND kcsl > 0", {store, code});
        g = gifts.retrieve();
        // The row count serves as the row number: if three rows match, row 3 is taken.
        if (g > 0) code = gifts.get_item(g, "barcode").string_or("");
    }
    return g;
}

void add_scanned_gift(rt::dw::datastore& lines, const rt::dw::datastore& gifts, long g,
                      const std::string& barcode, bool null_stays) {
    if (const long line = base::find_text(lines, "barcode", barcode); line > 0) {
        const rt::value q = lines.get_item(line, "amount");
        // A quantity of 2 becomes 3; a null one becomes 1, or stays null with null_stays.
        lines.set_item(line, "amount",
                       q.is_null() && null_stays ? q : rt::value(q.decimal_or(0) + rt::decimal(1)));
        return;
    }
    const long row = lines.insert_row(0);
    lines.set_item(row, "barcode", barcode);
    for (const char* c : {"sphh", "name", "unit", "size"}) lines.set_item(row, c, gifts.get_item(g, c));
    lines.set_item(row, "amount", rt::value(rt::decimal(1)));
}

}  // namespace giftdesk
