/*
 * Carries out the steps particular to saving a transfer out, on top of transfer_save: checking the
 * size rows against the lines, loading the stock involved, posting goods, colours and cost out of
 * the sending store, and giving keys to header, lines and size rows. load_stock must run before
 * number_and_post, which works on the stock rows and, for a changed document, on the stored copy
 * read there. A changed document is first compared with the database; then its old posting is
 * given back and the new one made, so new and changed documents are posted by the same code.
 */
#include "modules/remove/transfer_out/dcdj_save.hpp"

#include <algorithm>
#include <unordered_map>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"
#include "services/globals.hpp"

namespace remove_lib {

namespace {

using rt::value;
using rt::dw::buffer;
using rt::dw::row_status;

using base::trimmed;

// Every row of a store, whatever its filter keeps out of view.
template <class F>
void each_row(const rt::dw::datastore& ds, F f) {
    // Deleted rows are not visited; as_read, which needs them, walks that buffer itself.
    for (long r = 1; r <= ds.row_count(); ++r) f(r, buffer::primary);
    for (long r = 1; r <= ds.filtered_count(); ++r) f(r, buffer::filter);
}

std::int64_t total_of(const base::size_slots& m) {
    std::int64_t sum = 0;
    // A null quantity counts as 0.
    for (const value& v : m) sum += v.long_or(0);
    return sum;
}

// A row as a text of the columns a concurrent change must not touch, for
// comparing the stored rows with the rows the panes read.
std::string signature(const rt::dw::datastore& ds, long row, const std::vector<std::string>& columns,
                      buffer b = buffer::primary, bool original = false) {
    std::string s;
    for (const std::string& c : columns) {
        value v = ds.get_item(row, c, b, original);
        // Null has a mark of its own, so it differs from an empty text, and the end mark after
        // each column keeps "1", "23" apart from "12", "3".
        s += v.is_null() ? std::string("\x01") : v.string_or("");
        s += '\x02';
    }
    return s;
}

// These are the columns give_back_stored works from: if one had changed in the database, the stock
// given back would not match what the page was edited from.
const std::vector<std::string>& line_columns() {
    static const std::vector<std::string> c = {"mxbh", "barcode", "ckdm", "amount"};
    return c;
}

// Every slot is compared, not just the total, so a piece moved from one size to another counts as
// a change.
const std::vector<std::string>& size_columns() {
    static const std::vector<std::string> c = [] {
        std::vector<std::string> v = {"bh", "mxbh", "ckdm", "barcode", "color"};
        for (int n = 1; n <= base::size_slot_count; ++n) v.push_back(base::slot(n));
        return v;
    }();
    return c;
}

// The rows a pane read from the database, as read (deleted ones included).
std::vector<std::string> as_read(const rt::dw::datastore& ds, const std::vector<std::string>& columns) {
    std::vector<std::string> out;
    // Rows are compared by their original values: a line edited from 5 to 7 still counts as 5.
    // Rows added on the page have nothing in the database to match and are left out.
    auto take = [&](long r, buffer b) {
        row_status st = ds.get_row_status(r, b);
        if (st == row_status::not_modified || st == row_status::data_modified)
            out.push_back(signature(ds, r, columns, b, true));
    };
    each_row(ds, take);
    for (long r = 1; r <= ds.deleted_count(); ++r) take(r, buffer::deleted);
    // Both sides are sorted, so the order of rows does not matter; repeated rows stay, so their
    // number does.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> stored(const rt::dw::datastore& ds, const std::vector<std::string>& columns) {
    std::vector<std::string> out;
    for (long r = 1; r <= ds.row_count(); ++r) out.push_back(signature(ds, r, columns));
    std::sort(out.begin(), out.end());
    return out;
}

// Both states mean a row that was not read from the database, whether or not it has been filled in
// since.
bool is_new(const rt::dw::datastore& ds, long row, buffer b = buffer::primary) {
    row_status st = ds.get_row_status(row, b);
    return st == row_status::new_ || st == row_status::new_modified;
}

}  // namespace

dcdj_save::dcdj_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                     rt::dw::datastore& sizes, bool modify)
    : transfer_save(t, header, lines, sizes), modify_(modify) {
    const long h = header_row(header_);
    s_ = trimmed(header_.get_item(h, "dcdh"));
    r_ = trimmed(header_.get_item(h, "jsdh"));
    // A new document leaves dcbh_ empty, which is what makes number_and_post draw a number.
    if (modify_) dcbh_ = trimmed(header_.get_item(h, "dcbh"));
}

// Adds up the size rows by barcode in one pass, in view or filtered out, then compares each total
// with its line. Size quantities 2 and 3 pass under a line of 5; under a line of 6 the refusal
// names that line. A size row belonging to no line refuses the document before any total is
// compared.
dcdj_save::refusal dcdj_save::check_sizes(const rt::dw::datastore& header, const rt::dw::datastore& lines,
                                          const rt::dw::datastore& sizes) {
    const std::string s = trimmed(header.get_item(header_row(header), "dcdh"));
    std::vector<std::string> barcodes;
    // The first line of each barcode, found at once however many lines.
    std::unordered_map<std::string, std::size_t> line_of;
    for (long n = 1; n <= lines.row_count(); ++n) {
        barcodes.push_back(trimmed(lines.get_item(n, "barcode")));
        line_of.emplace(barcodes.back(), barcodes.size() - 1);
    }
    refusal out;
    std::vector<std::int64_t> totals(barcodes.size(), 0);
    std::vector<bool> has_rows(barcodes.size(), false);
    each_row(sizes, [&](long r, buffer b) {
        // each_row cannot be stopped early, so once a refusal is set the remaining rows are passed
        // over and the first message stands.
        if (!out.text.empty()) return;
        const std::string bc = sizes.get_item(r, "barcode", b).string_or("");
        const std::string store = sizes.get_item(r, "ckdm", b).string_or("");
        auto it = line_of.find(bc);
        // Store and barcode are compared untrimmed, just as post_lines indexes the size rows, so a
        // row accepted here is also found there.
        if (store != s || it == line_of.end()) {
            out.text = "商品 " + rt::trim(bc) + " 的尺码明细不属于本单调出店的任何一行,请重新输入!!!";
            return;
        }
        const std::size_t i = it->second;
        has_rows[i] = true;
        totals[i] += total_of(base::slots_of(sizes, r, b));
    });
    if (!out.text.empty()) return out;
    for (std::size_t i = 0; i < barcodes.size(); ++i) {
        const long n = long(i) + 1;
        // has_rows tells a line without size rows, which passes, from one whose size rows add up
        // to 0, which must still match the amount.
        if (!has_rows[i] || lines.get_item(n, "amount").long_or(0) == totals[i]) continue;
        out.text = "第 " + std::to_string(n) + " 行调出数量与尺码明细合计不符,请重新输入!!!";
        out.line = n;
        return out;
    }
    return out;
}

std::string dcdj_save::message(step s) {
    switch (s) {
        case step::keys:
        case step::header:
        case step::commit:
            return "调出商品数据库更新失败，请再试更新一遍!!!";
        case step::lines:
            return "调出商品明细数据库更新失败，请再试更新一遍!!!";
        case step::sizes:
            return "调出商品尺码明细数据库更新失败，请再试更新一遍!!!";
        default:
            // Steps without wording of their own here take the shared text.
            return shared_message(s);
    }
}

// The stored document as the database holds it now; it must be the one the
// panes read.
bool dcdj_save::read_stored() {
    struct part {
        rt::dw::datastore& ds;
        const char* object;
    };
    for (part p : {part{stored_header_, "dw_dcdj_update"}, part{stored_lines_, "dw_dcsp_update"},
                   part{stored_sizes_, "dw_dcmx_update"}}) {
        p.ds.set_dataobject(p.object);
        p.ds.set_transaction(t_);
        // A refused condition or a failed read is reported as stock_load, because this runs as
        // part of load_stock.
        if (p.ds.add_condition("dcbh = ?", {dcbh_}) != 1 || p.ds.retrieve() < 0) {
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

bool dcdj_save::stored_unchanged() const {
    // A header no longer found under the number, for instance because the document was deleted
    // meanwhile, counts as changed.
    if (dcbh_.empty() || stored_header_.row_count() != 1) return false;
    static const std::vector<std::string> head = {"dcbh", "dcdh", "jsdh", "amount", "dcrq"};
    const long h = header_row(header_);
    // The page's header is taken by its original values, so the user's own edits are not mistaken
    // for a change made elsewhere.
    if (signature(stored_header_, 1, head) != signature(header_, h, head, buffer::primary, true))
        return false;
    return stored(stored_lines_, line_columns()) == as_read(lines_, line_columns()) &&
           stored(stored_sizes_, size_columns()) == as_read(sizes_, size_columns());
}

// For a changed document the stores and barcodes of the stored lines are loaded as well, since the
// edit may have dropped them from the page. A document moved from store A to store B needs A's
// rows to give the goods back and B's rows to post them.
bool dcdj_save::load_stock() {
    std::vector<std::string> stores = {s_}, barcodes;
    for (long n = 1; n <= lines_.row_count(); ++n) barcodes.push_back(trimmed(lines_.get_item(n, "barcode")));
    if (modify_) {
        if (!read_stored()) return false;
        for (long n = 1; n <= stored_lines_.row_count(); ++n) {
            stores.push_back(trimmed(stored_lines_.get_item(n, "ckdm")));
            barcodes.push_back(trimmed(stored_lines_.get_item(n, "barcode")));
        }
    }
    return load_stock_of(stores, barcodes);
}

// What the stored document took out of its sending store goes back, line by
// line, under the rule its save posted it by.
void dcdj_save::give_back_stored() {
    std::unordered_map<std::string, std::vector<long>> sizes_of;
    for (long i = 1; i <= stored_sizes_.row_count(); ++i)
        sizes_of[stored_sizes_.get_item(i, "mxbh").string_or("")].push_back(i);
    for (long n = 1; n <= stored_lines_.row_count(); ++n) {
        const std::string s = trimmed(stored_lines_.get_item(n, "ckdm"));
        const std::string b = trimmed(stored_lines_.get_item(n, "barcode"));
        const std::int64_t q = stored_lines_.get_item(n, "amount").long_or(0);
        const long row = stock_.goods_row(s, b);
        // The same test as in post_lines: a line without a goods row in stock, or with a quantity
        // of 0 or less, moves nothing.
        if (row < 1 || q <= 0) continue;
        // A stored quantity of 5 goes back as 5, with -5 for bqtb.
        stock_.move_goods(row, q, "bqtb", -q);
        auto rows = sizes_of.find(stored_lines_.get_item(n, "mxbh").string_or(""));
        if (rows == sizes_of.end()) continue;
        for (long i : rows->second) {
            const long c = stock_.colour_row(s, b, stored_sizes_.get_item(i, "color").string_or(""));
            // A colour without a stock row is passed over; the goods quantity above has gone back
            // regardless.
            if (c >= 1) stock_.move_sizes(c, base::slots_of(stored_sizes_, i), 1);
        }
    }
}

bool dcdj_save::number_and_post() {
    key_sequence dcbh{"dcbh", "kc_dcdj"};
    // A changed document keeps its number; only an empty dcbh_ draws a new one.
    if (dcbh_.empty()) {
        if (!draw(dcbh)) return false;
        dcbh_ = dcbh.current;
    }
    const long h = header_row(header_);
    header_.set_item(h, "dcbh", dcbh_);
    header_.set_item(h, "pos", gs_pos);
    // Without lines the header keeps the amount and money it came with.
    if (lines_.row_count() > 0) {
        std::int64_t amount = 0;
        rt::decimal money;
        for (long n = 1; n <= lines_.row_count(); ++n) {
            amount += lines_.get_item(n, "amount").long_or(0);
            money += lines_.get_item(n, "money").decimal_or(0);
        }
        header_.set_item(h, "amount", value(amount));
        header_.set_item(h, "money", value(money));
    }
    // Old and new posting work on the same rows of stock_, so only the difference remains: a
    // stored 5 changed to 3 goes back as 5 and out as 3, leaving the store 2 higher.
    if (modify_) give_back_stored();
    // post_lines and key_sizes walk only the primary rows, so size rows held back by a filter must
    // be brought in first.
    sizes_unfiltered();
    if (!post_lines()) return false;
    // cost_ is complete only after post_lines has gone through the lines. key_sizes comes last so
    // that the size rows made there get keys too.
    header_.set_item(h, "jhje", value(cost_));
    return key_sizes();
}

// Each line: its key, then its goods and its size rows out of the sending
// store. A line whose goods has no stock row there, or whose quantity is not
// above 0, moves neither goods nor colours. A line of goods without sizes
// that has no size row gets the one it stands for.
bool dcdj_save::post_lines() {
    key_sequence mxbh{"mxbh", "kc_dcsp"};
    const value dcrq = header_.get_item(header_row(header_), "dcrq");
    // The size rows of each store and barcode, found at once for every line.
    std::unordered_map<std::string, std::vector<long>> sizes_of;
    // The separator keeps store "1" with barcode "23" apart from store "12" with barcode "3".
    for (long i = 1; i <= sizes_.row_count(); ++i)
        sizes_of[sizes_.get_item(i, "ckdm").string_or("") + '\x1f' +
                 sizes_.get_item(i, "barcode").string_or("")]
            .push_back(i);
    for (long n = 1; n <= lines_.row_count(); ++n) {
        // Only a line already stored keeps its key; a new document's lines get fresh ones even if
        // they carry one.
        std::string key = modify_ && !is_new(lines_, n) ? trimmed(lines_.get_item(n, "mxbh")) : "";
        if (key.empty()) {
            if (!take(mxbh)) return false;
            key = mxbh.current;
        }
        lines_.set_item(n, "mxbh", key);
        lines_.set_item(n, "dcbh", dcbh_);
        lines_.set_item(n, "ckdm", s_);
        lines_.set_item(n, "dcrq", dcrq);
        const std::string b = trimmed(lines_.get_item(n, "barcode"));
        const std::int64_t q = lines_.get_item(n, "amount").long_or(0);
        const long g = stock_.goods_row(s_, b);
        const bool posted = g > 0 && q > 0;
        if (posted) {
            stock_.transfer_goods_out(s_, b, q);
            // The cost comes from the price on the stock row, not from the line's money: 3 pieces
            // at 12.50 add 37.50, and a null price adds 0.
            cost_ += rt::decimal(q) * stock_.goods.get_item(g, "price").decimal_or(0);
        }
        auto rows = sizes_of.find(s_ + '\x1f' + b);
        if (rows == sizes_of.end()) {
            // A result below 1 means no size row was made, and the line is done. A made row joins
            // the index and goes through the loop below like any other, getting the line's key and
            // moving its colour stock.
            const long made = posted ? unsized_size_row(s_, b, q) : 0;
            if (made < 1) continue;
            rows = sizes_of.emplace(s_ + '\x1f' + b, std::vector<long>{made}).first;
        }
        for (long i : rows->second) {
            // Set even when nothing is posted, because give_back_stored finds a line's size rows
            // by this key.
            sizes_.set_item(i, "mxbh", key);
            if (posted)
                stock_.transfer_colour_out(s_, b, sizes_.get_item(i, "color").string_or(""),
                                           base::slots_of(sizes_, i));
        }
    }
    return true;
}

// Size rows: a new document's all get fresh keys (a failed save's keys are
// not kept); a stored document's keep theirs, its new rows get fresh ones.
bool dcdj_save::key_sizes() {
    const value dcrq = header_.get_item(header_row(header_), "dcrq");
    // Keys are drawn only when a row needs one (a stored document's rows keep
    // theirs).
    key_sequence bh{"bh", "kc_dcmx"};
    for (long i = 1; i <= sizes_.row_count(); ++i) {
        // A stored row whose bh is blank is treated as having no key.
        if (!modify_ || is_new(sizes_, i) || trimmed(sizes_.get_item(i, "bh")).empty()) {
            if (!take(bh)) return false;
            sizes_.set_item(i, "bh", bh.current);
        }
        // Number and date are written on kept rows as well, so a changed date reaches all size
        // rows of the document.
        sizes_.set_item(i, "dcbh", dcbh_);
        sizes_.set_item(i, "dcrq", dcrq);
    }
    return true;
}

}  // namespace remove_lib
