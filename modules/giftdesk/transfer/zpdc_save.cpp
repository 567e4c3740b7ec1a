/*
 * Carries a gift transfer out from the two panes into the database in stages that build on one
 * another. The constructor takes the stores and, for an edit, the number from the header row;
 * load_stock reads the stock rows and, for an edit, the stored document; number_and_post sets the
 * keys and posts quantities in those loaded rows; write then sends header, lines and stock.
 * Posting looks for rows in ds_zpxx_ alone, so it needs load_stock before it. A check that fails
 * puts its detail in error_ and names its step through fail.
 */
#include "modules/giftdesk/transfer/zpdc_save.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/stock/stock_posting.hpp"
#include "modules/giftdesk/items/gift_stock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"
#include "services/globals.hpp"

namespace giftdesk {

namespace {

using rt::value;
using rt::dw::buffer;
using rt::dw::row_status;

bool is_new(const rt::dw::datastore& ds, long row) {
    const row_status st = ds.get_row_status(row);
    return st == row_status::new_ || st == row_status::new_modified;
}

// A row as one text of every column, for comparing what is stored with what
// the panes read.
std::string signature(const rt::dw::datastore& ds, long row, buffer b, bool original) {
    std::string s;
    for (int c = 0; c < ds.column_count(); ++c) {
        const value v = ds.get_item(row, c, b, original);
        // Null becomes \x01 so that it differs from an empty text, and \x02 ends every column so
        // that "ab", "c" and "a", "bc" give different signatures.
        s += v.is_null() ? std::string("\x01") : v.string_or("");
        s += '\x02';
    }
    return s;
}

// The rows a pane read from the database, as read (deleted ones included).
std::vector<std::string> as_read(const rt::dw::datastore& ds) {
    std::vector<std::string> out;
    auto take = [&](long r, buffer b) {
        const row_status st = ds.get_row_status(r, b);
        // Rows inserted in the pane have no stored counterpart and are left out; the others give
        // their original values, whatever was typed over them since.
        if (st == row_status::not_modified || st == row_status::data_modified)
            out.push_back(signature(ds, r, b, true));
    };
    for (long r = 1; r <= ds.row_count(); ++r) take(r, buffer::primary);
    for (long r = 1; r <= ds.filtered_count(); ++r) take(r, buffer::filter);
    for (long r = 1; r <= ds.deleted_count(); ++r) take(r, buffer::deleted);
    // Sorted here and in stored, so that only content counts, not the order or the buffer a row
    // sits in; equal rows still count one by one.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> stored(const rt::dw::datastore& ds) {
    std::vector<std::string> out;
    for (long r = 1; r <= ds.row_count(); ++r) out.push_back(signature(ds, r, buffer::primary, false));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// header and lines are held by reference and changed by number_and_post, so they must outlive the
// save. For a new document dcbh_ stays empty until a number is drawn, whatever the header row
// holds.
zpdc_save::zpdc_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines, bool modify)
    : document_save(t), header_(header), lines_(lines), modify_(modify), h_(header_row(header)) {
    sender_ = base::trimmed(header_.get_item(h_, "dcck"));
    receiver_ = base::trimmed(header_.get_item(h_, "drck"));
    if (modify_) dcbh_ = base::trimmed(header_.get_item(h_, "dcbh"));
}

std::string zpdc_save::message(step s) {
    switch (s) {
        case step::keys:
        case step::header:
        case step::commit:
            return "调出商品数据库更新失败，请再试更新一遍!!!";
        case step::lines:
            return "调出商品明细数据库更新失败，请再试更新一遍!!!";
        default:
            return shared_message(s);
    }
}

// The stored document as the database holds it now; it must be the one the
// panes read.
bool zpdc_save::read_stored() {
    struct part {
        rt::dw::datastore& ds;
        const char* object;
    };
    // part holds a reference, so the copy p still fills the member itself. Finding no rows is no
    // error here; stored_unchanged turns it down for the header.
    for (part p : {part{stored_header_, "dw_giftdesk_dcadd"}, part{stored_lines_, "dw_giftdesk_dcmxadd"}}) {
        p.ds.set_dataobject(p.object);
        p.ds.set_transaction(t_);
        p.ds.dberror = base::silent_dberror;
        if (p.ds.retrieve({dcbh_}) < 0) {
            error_ = p.ds.last_error();
            return fail(step::stock_load);
        }
    }
    if (!stored_unchanged()) {
        error_ = "the stored document changed since it was read";
        return fail(step::changed);
    }
    return true;
}

bool zpdc_save::stored_unchanged() const {
    // Row 1 may be read only once the count is known to be 1. The panes give their original
    // values, so the user's own edits do not count: a line read as 5 and edited to 8 still matches
    // a stored 5, while a stored 6 is a change.
    if (dcbh_.empty() || stored_header_.row_count() != 1) return false;
    return signature(stored_header_, 1, buffer::primary, false) ==
               signature(header_, h_, buffer::primary, true) &&
           stored(stored_lines_) == as_read(lines_);
}

bool zpdc_save::load_stock() {
    std::set<std::string> stores = {sender_}, barcodes;
    for (long n = 1; n <= lines_.row_count(); ++n)
        barcodes.insert(base::trimmed(lines_.get_item(n, "barcode")));
    if (modify_) {
        if (!read_stored()) return false;
        // A line deleted or given another barcode in the pane must still find its old stock row to
        // give its quantity back, so the stored lines add their stores and barcodes.
        for (long n = 1; n <= stored_lines_.row_count(); ++n) {
            stores.insert(base::trimmed(stored_lines_.get_item(n, "ckdm")));
            barcodes.insert(base::trimmed(stored_lines_.get_item(n, "barcode")));
        }
    }
    ds_zpxx_.set_dataobject("dw_giftdesk_brow");
    ds_zpxx_.set_transaction(t_);
    ds_zpxx_.dberror = base::silent_dberror;
    if (!base::retrieve_stock_of(ds_zpxx_, stores, barcodes)) {
        error_ = ds_zpxx_.last_error();
        return fail(step::stock_load);
    }
    return true;
}

// A posting that finds no stock row (the gift gone from the store, or its
// barcode renamed since the line was entered) fails the save: the document
// would move no stock.
bool zpdc_save::move_stock(const std::string& store, const std::string& barcode, std::int64_t by) {
    const long row = base::find_stock_row(ds_zpxx_, store, barcode);
    if (row < 1) {
        error_ = "no gift stock row of store " + store + " for a line's barcode";
        return fail(step::stock);
    }
    const value kcsl = ds_zpxx_.get_item(row, "kcsl");
    if (kcsl.is_null()) return true;
    // by is negative to take and positive to give back. The quantity is read from the buffer each
    // time, so lines of one gift add up: from 10, lines of 3 and 4 leave 7, then 3.
    ds_zpxx_.set_item(row, "kcsl", value(kcsl.decimal_or(0) + rt::decimal(by)));
    return true;
}

bool zpdc_save::number_and_post() {
    const bool fresh = !modify_ || dcbh_.empty();
    key_sequence mxbh{"mxbh", "kc_zpdcmx"};
    if (fresh) {
        key_sequence dcbh{"dcbh", "kc_zpdc"};
        if (!draw(dcbh)) return false;
        dcbh_ = dcbh.current;
        // Drawn for a document without lines too, as every new save does.
        if (!draw(mxbh)) return false;
    }
    header_.set_item(h_, "dcbh", dcbh_);
    header_.set_item(h_, "pos", gs_pos);
    if (lines_.row_count() > 0) {
        rt::decimal sum;
        for (long n = 1; n <= lines_.row_count(); ++n) sum += lines_.get_item(n, "amount").decimal_or(0);
        header_.set_item(h_, "amount", value(sum));
    }
    // What the stored lines took goes back to the store each of them names, which need not be the
    // present sender. With stock 10, a stored 5 and a new 8, the row goes to 15 and then to 7.
    if (modify_)
        for (long n = 1; n <= stored_lines_.row_count(); ++n) {
            const std::int64_t q = stored_lines_.get_item(n, "amount").long_or(0);
            if (q > 0 && !move_stock(base::trimmed(stored_lines_.get_item(n, "ckdm")),
                                     base::trimmed(stored_lines_.get_item(n, "barcode")), q))
                return false;
        }
    const value riqi = header_.get_item(h_, "riqi");
    for (long n = 1; n <= lines_.row_count(); ++n) {
        // Only a line read from the database in an edit keeps its number; in a new save a number
        // already in the pane is replaced.
        std::string key = modify_ && !is_new(lines_, n) ? base::trimmed(lines_.get_item(n, "mxbh")) : "";
        if (key.empty()) {
            if (!take(mxbh)) return false;
            key = mxbh.current;
        }
        lines_.set_item(n, "mxbh", key);
        lines_.set_item(n, "dcbh", dcbh_);
        lines_.set_item(n, "ckdm", sender_);
        lines_.set_item(n, "riqi", riqi);
        const std::int64_t q = lines_.get_item(n, "amount").long_or(0);
        if (q > 0 && !move_line(n, -q)) return false;
    }
    return true;
}

// A line's quantity out of the sending store's stock of its gift. A barcode
// that now names another gift (renamed, and taken by a new gift, since the
// line was entered) is refused as changed: the save would take another gift.
bool zpdc_save::move_line(long n, std::int64_t by) {
    const std::string barcode = base::trimmed(lines_.get_item(n, "barcode"));
    const long row = base::find_stock_row(ds_zpxx_, sender_, barcode);
    // A missing row passes this test, since move_stock reports it as a failure of the stock step.
    if (row >= 1 && !same_gift(ds_zpxx_, row, lines_, n)) {
        error_ = "the barcode of line " + std::to_string(n) + " now names another gift";
        return fail(step::changed);
    }
    return move_stock(sender_, barcode, by);
}

zpdc_save::step zpdc_save::write() {
    return write_in_order({{step::header, header_}, {step::lines, lines_}, {step::stock, ds_zpxx_}});
}

}  // namespace giftdesk
