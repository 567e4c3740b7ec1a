/*
 * Merges uploaded transfer documents into head office's tables and moves the stock they describe,
 * for goods with colour and size rows and for gifts. A merge drops the documents head office
 * already holds, gathers the lines of the rest, loads the stock rows of their stores and barcodes,
 * posts the quantities in memory and then saves documents before stock. Because a held document is
 * dropped before its lines are read, uploading it again moves no stock. The merge frame carries
 * the shared state: source and target hold the document headers, dw_5 the lines and dw_6 the size
 * rows to insert. A line whose goods are not found is reported and still stored, while a failure
 * marked on the frame ends the posting.
 */
#include "modules/hqlink/import/sales/transfer_merges.hpp"

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/base/save/transfer_save.hpp"
#include "modules/base/stock/stock_posting.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/sql_text.hpp"
#include "services/globals.hpp"

namespace hqlink {

namespace {

using rt::dw::buffer;
using rt::dw::datastore;

// A line appended to the lines to insert, with its document's stores.
struct doc_line {
    // Row number in the list of lines to insert, counted from 1. It stays valid because that list
    // is only appended to before it is saved.
    long row = 0;
    std::string sender, receiver;
};

// Drops from the source the documents head office holds (and a number the
// file repeats), then appends the others to the target: false when the
// frame failed.
bool keep_new_documents(merge_frame& f, const char* number) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    if (!f.load(dw_4, number, merge_frame::keys_of(dw_3, number))) return false;
    key_index held(dw_4, number);
    // The index covers what head office held at loading, so a number that occurs twice in the file
    // has to be caught by this set; the first occurrence is kept.
    std::unordered_set<std::string> seen;
    for (long r = 1; r <= dw_3.row_count(); ++r) {
        const std::string n = trimmed(dw_3.get_item(r, number));
        // Deleting a row moves the next one into its place, so r steps back to meet it. With rows
        // 1 to 3 and row 2 deleted, the old row 3 becomes row 2, r falls to 1 and the loop raises
        // it to 2 again.
        if (n.empty() || held.find(n) != 0 || !seen.insert(n).second) dw_3.delete_row(r--);
    }
    dw_3.reset_update();
    if (dw_3.row_count() > 0 &&
        dw_3.rows_copy(1, dw_3.row_count(), buffer::primary, dw_4, 0, buffer::primary) != 1)
        return f.fail(f.table() + "表更新失败!!!\n" + dw_3.last_error());
    return true;
}

// Reads every kept document's lines (and size rows) from the file and
// appends them to the lists to insert; a size row of no line of its document
// stays out.
bool gather_lines(merge_frame& f, const char* number, const char* sender, const char* receiver,
                  datastore& ds_lines, datastore& lines, datastore* ds_sizes, datastore* sizes,
                  std::vector<doc_line>& out, std::vector<std::string>& barcodes) {
    datastore& dw_3 = f.source();
    for (long h = 1; h <= dw_3.row_count() && !f.failed(); ++h) {
        const std::string n = trimmed(dw_3.get_item(h, number));
        // A null column name means the document type has no such store here; the empty string it
        // leaves is passed over when the stores are collected.
        const std::string s = sender ? trimmed(dw_3.get_item(h, sender)) : std::string();
        const std::string r = receiver ? trimmed(dw_3.get_item(h, receiver)) : std::string();
        if (!f.retrieve(ds_lines, {rt::value(n)})) return false;
        // The copy below lands after the rows already gathered, so this document's lines run from
        // here to the end. With 7 lines gathered and 3 more copied, they are rows 8 to 10.
        const long first = lines.row_count() + 1;
        if (ds_lines.row_count() > 0 &&
            ds_lines.rows_copy(1, ds_lines.row_count(), buffer::primary, lines, 0, buffer::primary) != 1)
            return f.fail(f.table() + "表更新失败!!!\n" + ds_lines.last_error());
        // The line numbers of this document alone, against which its size rows are checked below.
        std::unordered_set<std::string> numbers;
        for (long l = first; l <= lines.row_count(); ++l) {
            out.push_back({l, s, r});
            // The barcode is kept untrimmed, as it is when the stock is looked up later, so both
            // sides use the same text. Repeats are left in.
            barcodes.push_back(lines.get_item(l, "barcode").string_or());
            numbers.insert(trimmed(lines.get_item(l, "mxbh")));
        }
        // Gift transfers pass no size lists and are done with the document here.
        if (!ds_sizes) continue;
        if (!f.retrieve(*ds_sizes, {rt::value(n)})) return false;
        for (long z = 1; z <= ds_sizes->row_count(); ++z)
            if (numbers.count(trimmed(ds_sizes->get_item(z, "mxbh"))) &&
                ds_sizes->rows_copy(z, z, buffer::primary, *sizes, 0, buffer::primary) != 1)
                return f.fail(f.table() + "表更新失败!!!\n" + ds_sizes->last_error());
    }
    return !f.failed();
}

// The size rows to insert by their line's number.
std::unordered_multimap<std::string, long> sizes_by_line(const datastore& sizes) {
    // A line can have several size rows, such as one for each colour, hence a multimap. The keys
    // are trimmed, and lookups must trim the line's number too.
    std::unordered_multimap<std::string, long> at;
    for (long z = 1; z <= sizes.row_count(); ++z) at.emplace(trimmed(sizes.get_item(z, "mxbh")), z);
    return at;
}

// A line's quantity: whole, the fraction dropped toward zero; empty as 0.
std::int64_t quantity(const datastore& ds, long row) {
    return ds.get_item(row, "amount").long_or(0);
}

// The set gives each store once, however many lines name it: lines from A to B and from A to C
// yield A, B and C. Empty stores are left out.
std::vector<std::string> stores_of(const std::vector<doc_line>& lines) {
    std::set<std::string> s;
    for (const doc_line& l : lines) {
        if (!l.sender.empty()) s.insert(l.sender);
        if (!l.receiver.empty()) s.insert(l.receiver);
    }
    return {s.begin(), s.end()};
}

// A key sequence drawn from gf_max_bh on head office's connection when the
// first row needs one.
struct key_sequence {
    const char* column;
    const char* table;
    std::string current;
    // Kept apart from current because an empty current after the draw means that the numbering is
    // used up. It then stays empty and the table is not asked again.
    bool drawn = false;
    // The next key, or "" when the numbering is used up (the table fails).
    std::string take(merge_frame& f) {
        if (!drawn) {
            current = base::max_bh(f.sqlca(), column, table, base::key_serial_width);
            drawn = true;
        } else if (!current.empty()) {
            // Later keys are counted on in memory. The rows given the earlier keys are saved at
            // the end of the merge, so the table cannot yet show that those keys are taken.
            current = base::next_bh(current);
        }
        if (current.empty()) f.fail(f.table() + "表更新失败!!!\n" + table + "的编号已经用完");
        return current;
    }
};

// Writes the headers, then the lines, then the size rows; sizes is null for gift transfers, whose
// sizes_msg is then unused.
void save_documents(merge_frame& f, datastore* sizes, const char* headers_msg, const char* lines_msg,
                    const char* sizes_msg) {
    f.save(f.target(), headers_msg);
    f.save(f.dw_5(), lines_msg);
    if (sizes) f.save(*sizes, sizes_msg);
}

// Writes the posted stock, goods before colours. An overflow noted during posting fails the table
// first, so that no stock is written from counts that did not fit, and a failure of the goods
// keeps the colours from being written.
void save_stock(merge_frame& f, base::stock_posting& stock) {
    if (stock.overflowed()) f.fail("库存商品更新失败!!!");
    if (!f.failed() && stock.update_goods() != 1) f.fail("库存商品更新失败!!!");
    if (!f.failed() && stock.update_colours() != 1) f.fail("库存商品明细更新失败!!!");
}

// kc_spxx and kc_spmc of the documents' stores and barcodes.
bool load_stock(merge_frame& f, base::stock_posting& stock, const std::vector<doc_line>& lines,
                const std::vector<std::string>& barcodes) {
    // With no new lines there is no stock to look for, and the merge goes on with nothing to post.
    if (lines.empty() || f.failed()) return !f.failed();
    if (stock.load(stores_of(lines), barcodes) == 1) return true;
    return f.fail("库存商品更新失败!!!\n" + stock.last_error());
}

}  // namespace

// --- transfers out ----------------------------------------------------------------

void wf_dcdj(merge_frame& f) {
    // The ds_ lists read the upload through sqlca1; dw_5 and dw_6 are bound to head office through
    // sqlca and collect the rows to insert. The same split holds in the other three merges.
    datastore ds_dcsp, ds_dcmx;
    if (!f.use_object(ds_dcsp, base::names::dw_dcsp_add, f.sqlca1()) ||
        !f.use_object(ds_dcmx, base::names::dw_dcsp_spmx, f.sqlca1()) ||
        !f.use_object(f.dw_5(), base::names::dw_dcsp_update, f.sqlca()) ||
        !f.use_object(f.dw_6(), base::names::dw_dcmx_update, f.sqlca()))
        return;
    if (!keep_new_documents(f, "dcbh")) return;
    std::vector<doc_line> lines;
    std::vector<std::string> barcodes;
    if (!gather_lines(f, "dcbh", "dcdh", nullptr, ds_dcsp, f.dw_5(), &ds_dcmx, &f.dw_6(), lines, barcodes))
        return;
    base::stock_posting stock(f.sqlca());
    if (!load_stock(f, stock, lines, barcodes)) return;
    datastore& dw_5 = f.dw_5();
    datastore& dw_6 = f.dw_6();
    const auto sizes = sizes_by_line(dw_6);
    for (const doc_line& l : lines) {
        const std::string barcode = dw_5.get_item(l.row, "barcode").string_or();
        const std::int64_t q = quantity(dw_5, l.row);
        if (long g = stock.goods_row(l.sender, barcode); g > 0) {
            // The stock falls by the quantity and bqtb rises by it: a line of 5 passes -5 and 5.
            stock.move_goods(g, -q, "bqtb", q);
        } else {
            f.tell("调出:" + l.sender + "店没有找到条形码编号为:" + barcode + "的商品!!!");
        }
        // The sizes are posted whether or not the goods row was found, since the colour stock is
        // looked up on its own by store, barcode and colour.
        auto [from, to] = sizes.equal_range(trimmed(dw_5.get_item(l.row, "mxbh")));
        for (auto it = from; it != to; ++it) {
            const long c =
                stock.colour_row(l.sender, barcode, dw_6.get_item(it->second, "color").string_or());
            // A colour without a stock row is passed over without a message; its size row is still
            // saved with the document.
            if (c > 0) stock.move_sizes(c, base::slots_of(dw_6, it->second), -1);
        }
    }
    save_documents(f, &dw_6, "调出单据更新失败!!!", "调出商品更新失败!!!", "调出商品明细更新失败!!!");
    save_stock(f, stock);
}

// --- transfers in -------------------------------------------------------------------

namespace {

// A new goods row of the receiver: the copied row's goods, every counter 0
// but the quantity received.
void start_goods_row(merge_frame& f, base::stock_posting& stock, long row, std::int64_t q) {
    // The copied row brings the counters of the row it came from, which must be overwritten or the
    // receiver would start with another store's figures. For 5 received, bqdr, bqjh and kcsl
    // become 5 and these three become 0. A column that the list lacks is skipped.
    for (const char* zero : {"qcsl", "bqxs", "bqtb"})
        if (stock.goods.column_index(zero) >= 0) stock.goods.set_item(row, zero, rt::value(0));
    for (const char* counter : {"bqdr", "bqjh", "kcsl"})
        if (!stock.set_quantity(stock.goods, row, counter, rt::value(q))) f.fail("库存商品更新失败!!!");
}

// Overwrites the size counts that came with the copied row. Slot columns count from 1 and the
// array from 0, so slot 3 takes m[2].
void start_colour_row(merge_frame& f, base::stock_posting& stock, long row, const base::size_slots& m) {
    for (int n = 1; n <= base::size_slot_count; ++n)
        if (!stock.set_quantity(stock.colours, row, base::slot(n).c_str(), m[std::size_t(n - 1)]))
            f.fail("库存商品明细更新失败!!!");
}

// Head office's own store (iszd 0), else this site's.
std::string head_office_store(rt::db::transaction& t) {
    std::vector<rt::value> row;
    // The row is read only after a result of 0; any other result, or an empty ckdm, falls through
    // to gs_ckdm.
    if (t.select_into("SELECT ckdm FROM kc_cku WHERE iszd = 0", {}, row) == 0 && !trimmed(row[0]).empty())
        return trimmed(row[0]);
    return gs_ckdm;
}

}  // namespace

// Posts transfers in, looking for a goods row in widening steps: the receiver's own, then the
// sender's, then one found by barcode alone. The first is added to, while the other two serve as a
// pattern for a new row of the receiver. Colours follow a similar path, except that their last
// step looks in head office's own store.
void wf_drdj(merge_frame& f) {
    datastore ds_drsp, ds_drmx;
    if (!f.use_object(ds_drsp, base::names::dw_drsp_brow, f.sqlca1()) ||
        !f.use_object(ds_drmx, base::names::dw_drmx_brow, f.sqlca1()) ||
        !f.use_object(f.dw_5(), base::names::dw_drsp_brow, f.sqlca()) ||
        !f.use_object(f.dw_6(), base::names::dw_drmx_brow, f.sqlca()))
        return;
    if (!keep_new_documents(f, "drbh")) return;
    std::vector<doc_line> lines;
    std::vector<std::string> barcodes;
    if (!gather_lines(f, "drbh", "drdh", "ckdm", ds_drsp, f.dw_5(), &ds_drmx, &f.dw_6(), lines, barcodes))
        return;
    base::stock_posting stock(f.sqlca());
    if (!load_stock(f, stock, lines, barcodes)) return;
    datastore& dw_5 = f.dw_5();
    datastore& dw_6 = f.dw_6();
    const auto sizes = sizes_by_line(dw_6);
    // Two separate numberings, one for new goods rows and one for new colour rows. Neither is
    // drawn if the receiver has the stock rows already.
    key_sequence code{"code", "kc_spxx", {}}, bh{"bh", "kc_spmc", {}};
    std::string head_office;
    for (const doc_line& l : lines) {
        if (f.failed()) return;
        const std::string barcode = dw_5.get_item(l.row, "barcode").string_or();
        const std::int64_t q = quantity(dw_5, l.row);
        if (long g = stock.goods_row(l.receiver, barcode); g > 0) {
            // A line of 0 or less leaves an existing goods row as it is.
            if (q > 0) stock.move_goods(g, q, "bqdr", q);
        } else if (long s = stock.goods_row(l.sender, barcode); s > 0) {
            const std::string key = code.take(f);
            if (key.empty()) return;
            start_goods_row(f, stock, stock.add_goods_row(stock.goods, s, l.receiver, key), q);
        } else {
            datastore ds_temp("dw_storage_spxx_brow");
            ds_temp.set_transaction(f.sqlca());
            // The condition names no store, so a row of a store outside these documents can serve
            // as the pattern. The last row retrieved is the one copied.
            ds_temp.add_condition("barcode = ?", {rt::value(barcode)});
            if (!f.retrieve(ds_temp, {})) return;
            if (ds_temp.row_count() > 0) {
                // The key is taken after a pattern row is known to exist, so a barcode that is not
                // found uses up no number.
                const std::string key = code.take(f);
                if (key.empty()) return;
                start_goods_row(f, stock, stock.add_goods_row(ds_temp, ds_temp.row_count(), l.receiver, key),
                                q);
            } else {
                f.tell("调入:" + l.receiver + "店中没有找到条形码为:" + barcode + "的商品!!!");
            }
        }
        auto [from, to] = sizes.equal_range(trimmed(dw_5.get_item(l.row, "mxbh")));
        for (auto it = from; it != to && !f.failed(); ++it) {
            const std::string color = dw_6.get_item(it->second, "color").string_or();
            const base::size_slots m = base::slots_of(dw_6, it->second);
            if (long c = stock.colour_row(l.receiver, barcode, color); c > 0) {
                stock.move_sizes(c, m, 1);
            } else if (long s = stock.colour_row(l.sender, barcode, color); s > 0) {
                const std::string key = bh.take(f);
                if (key.empty()) return;
                start_colour_row(f, stock, stock.add_colour_row(stock.colours, s, l.receiver, key), m);
            } else {
                // Looked up when a colour first needs it and then kept for the rest of the upload.
                if (head_office.empty()) head_office = head_office_store(f.sqlca());
                datastore ds_mx("dw_storage_spmc_update");
                ds_mx.set_transaction(f.sqlca());
                ds_mx.add_condition("ckdm = ? AND barcode = ? AND color = ?",
                                    {rt::value(head_office), rt::value(barcode), rt::value(color)});
                if (!f.retrieve(ds_mx, {})) return;
                // No pattern for the colour: no stock row is made and no message given, and the
                // next size row is taken. The size row itself stays in dw_6 and is saved.
                if (ds_mx.row_count() == 0) continue;
                const std::string key = bh.take(f);
                if (key.empty()) return;
                start_colour_row(f, stock, stock.add_colour_row(ds_mx, ds_mx.row_count(), l.receiver, key),
                                 m);
            }
        }
    }
    save_documents(f, &dw_6, "调入单据更新失败!!!", "调入商品更新失败!!!", "调入商品明细更新失败!!!");
    save_stock(f, stock);
}

// --- gift transfers ----------------------------------------------------------------

namespace {

// The gift stock rows of the documents' stores and barcodes, found by store
// and barcode (the first row of each).
struct gift_stock {
    datastore rows;
    std::unordered_map<std::string, long> at;

    static std::string key(const std::string& store, const std::string& barcode) {
        // The separator keeps different pairs apart: without it, store 1 with barcode 23 and store
        // 12 with barcode 3 would both give 123.
        return store + '\x1f' + barcode;
    }
    bool load(merge_frame& f, const std::vector<doc_line>& lines, const std::vector<std::string>& barcodes) {
        if (!f.use_object(rows, base::names::dw_giftdesk_brow, f.sqlca())) return false;
        const std::vector<std::string> stores = stores_of(lines);
        // An empty store list would leave the ckdm condition without values, so nothing is loaded
        // and lookups then return 0.
        if (stores.empty()) return true;
        const std::vector<rt::value> params(stores.begin(), stores.end());
        if (!f.load(rows, "barcode", barcodes, rt::dw::in_list_condition("ckdm", params.size()), params,
                    "赠品库存商品更新失败!!!"))
            return false;
        // The store is trimmed and the barcode is not, exactly as in the gathered lines; otherwise
        // the keys would not meet.
        for (long r = 1; r <= rows.row_count(); ++r)
            at.emplace(key(trimmed(rows.get_item(r, "ckdm")), rows.get_item(r, "barcode").string_or()), r);
        return true;
    }
    long find(const std::string& store, const std::string& barcode) const {
        auto it = at.find(key(store, barcode));
        // Rows count from 1, which leaves 0 free to mean that there is no such row.
        return it == at.end() ? 0 : it->second;
    }
};

}  // namespace

// Posts gift transfers out against the sender's gift stock. Gifts have no size rows, and their
// stock is held in gift_stock instead of stock_posting, so the counts are changed directly in its
// rows.
void wf_zpdc(merge_frame& f) {
    datastore ds_zpmx;
    if (!f.use_object(ds_zpmx, base::names::dw_giftdesk_dcmxadd, f.sqlca1()) ||
        !f.use_object(f.dw_5(), base::names::dw_giftdesk_dcmxadd, f.sqlca()))
        return;
    if (!keep_new_documents(f, "dcbh")) return;
    std::vector<doc_line> lines;
    std::vector<std::string> barcodes;
    if (!gather_lines(f, "dcbh", "dcck", nullptr, ds_zpmx, f.dw_5(), nullptr, nullptr, lines, barcodes))
        return;
    gift_stock zpxx;
    if (!zpxx.load(f, lines, barcodes)) return;
    datastore& dw_5 = f.dw_5();
    for (const doc_line& l : lines) {
        const std::string barcode = dw_5.get_item(l.row, "barcode").string_or();
        const std::int64_t q = quantity(dw_5, l.row);
        if (long r = zpxx.find(l.sender, barcode); r > 0) {
            // The count is read back from the row that earlier lines have changed, so lines for
            // the same gift add up: a stock of 10 with lines of 3 and 2 goes to 7 and then to 5.
            zpxx.rows.set_item(r, "kcsl", zpxx.rows.get_item(r, "kcsl") - rt::value(q));
        } else {
            f.tell("调出:" + l.sender + "店没有找到条形码编号为:" + barcode + "的商品!!!");
        }
    }
    save_documents(f, nullptr, "赠品调出单据更新失败!!!", "赠品调出商品更新失败!!!", "");
    f.save(zpxx.rows, "赠品库存商品更新失败!!!");
}

// Posts gift transfers in with the same three steps as goods: the receiver's row, a copy of the
// sender's, a copy of a row found by barcode alone. A barcode found nowhere is reported and its
// line is stored without stock.
void wf_zpdr(merge_frame& f) {
    datastore ds_zpdr;
    if (!f.use_object(ds_zpdr, base::names::dw_giftdesk_drmxadd, f.sqlca1()) ||
        !f.use_object(f.dw_5(), base::names::dw_giftdesk_drmxadd, f.sqlca()))
        return;
    if (!keep_new_documents(f, "drbh")) return;
    std::vector<doc_line> lines;
    std::vector<std::string> barcodes;
    if (!gather_lines(f, "drbh", "dcck", "drck", ds_zpdr, f.dw_5(), nullptr, nullptr, lines, barcodes))
        return;
    gift_stock zpzl;
    if (!zpzl.load(f, lines, barcodes)) return;
    datastore& dw_5 = f.dw_5();
    key_sequence spbh{"spbh", "kc_zpxx", {}};
    // A new item of the receiver, copied from `from`'s row.
    const auto create = [&](datastore& from, long row, const doc_line& l, const std::string& barcode,
                            std::int64_t q) {
        const std::string key = spbh.take(f);
        if (key.empty()) return;
        // The copy is appended to the gift stock list, which may also be the list it is copied
        // from. Earlier rows keep their numbers, so the row numbers in the index stay right.
        const long made = base::append_copy(from, row, zpzl.rows);
        if (made < 1) {
            f.fail("赠品库存商品更新失败!!!");
            return;
        }
        // Key, store and count must be replaced, since the copy still carries those of the pattern
        // row.
        zpzl.rows.set_item(made, "spbh", rt::value(key));
        zpzl.rows.set_item(made, "ckdm", rt::value(l.receiver));
        zpzl.rows.set_item(made, "kcsl", rt::value(q));
        // Makes the new row known to the following lines. If two lines bring 4 and 3 of a gift new
        // to the receiver, the first creates a row with 4 and the second finds it and makes it 7;
        // without this entry the second would create another row.
        zpzl.at.emplace(gift_stock::key(l.receiver, barcode), made);
    };
    for (const doc_line& l : lines) {
        if (f.failed()) return;
        const std::string barcode = dw_5.get_item(l.row, "barcode").string_or();
        const std::int64_t q = quantity(dw_5, l.row);
        if (long r = zpzl.find(l.receiver, barcode); r > 0) {
            // As with goods, a line of 0 or less does not touch an existing row.
            if (q > 0) zpzl.rows.set_item(r, "kcsl", zpzl.rows.get_item(r, "kcsl") + rt::value(q));
        } else if (long s = zpzl.find(l.sender, barcode); s > 0) {
            create(zpzl.rows, s, l, barcode, q);
        } else {
            datastore ds_temp2;
            if (!f.use_object(ds_temp2, base::names::dw_giftdesk_brow, f.sqlca())) return;
            ds_temp2.add_condition("barcode = ?", {rt::value(barcode)});
            if (!f.retrieve(ds_temp2, {}, "赠品库存商品更新失败!!!")) return;
            if (ds_temp2.row_count() > 0)
                create(ds_temp2, ds_temp2.row_count(), l, barcode, q);
            else
                f.tell("调入:" + l.receiver + "店中没有找到条形码为:" + barcode + "的商品!!!");
        }
    }
    save_documents(f, nullptr, "赠品调入单据更新失败!!!", "赠品调入商品更新失败!!!", "");
    f.save(zpzl.rows, "赠品库存商品更新失败!!!");
}

// Ties each upload table to its merge: kc_dcdj and kc_drdj move goods and colour stock, kc_zpdc
// and kc_zpdr gift stock.
void register_transfer_merges() {
    register_merge("kc_dcdj", wf_dcdj);
    register_merge("kc_drdj", wf_drdj);
    register_merge("kc_zpdc", wf_zpdc);
    register_merge("kc_zpdr", wf_zpdr);
}

}  // namespace hqlink
