/*
 * Keeps goods and colour stock rows in two data stores and posts quantity movements to them in
 * memory. A load fills the stores and then the indexes, which hold row numbers of those stores;
 * the movement methods find a row through the indexes, and the update methods send the changes on,
 * without committing. Rows added later must go through the add methods, or the indexes do not know
 * them. A sum that does not fit sets a flag that lasts until the next load, and several transfer
 * methods report it in no other way, so the flag is to be checked before the update.
 */
#include "modules/base/stock/stock_posting.hpp"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_set>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/batched_read.hpp"
#include "modules/base/functions/gf_check_spmx.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace base {

namespace {

using rt::value;

// The index key of a store, barcode and colour: the texts with a separator
// that none of them holds. Made on the stack when it is short, as most are:
// a posting looks up a key per line.
class key_of {
  public:
    key_of(std::string_view store, std::string_view barcode, std::string_view color) {
        const std::size_t n = store.size() + barcode.size() + color.size() + 2;
        // The 2 counts the two separators. A store of 3 bytes, a barcode of 13 and a colour of 2
        // make 20 bytes and stay in small_; from 65 bytes on the text goes to long_.
        if (n > sizeof small_) long_.resize(n);
        char* const start = n > sizeof small_ ? long_.data() : small_;
        char* p = start;
        for (std::string_view part :
             {store, std::string_view("\x1f"), barcode, std::string_view("\x1f"), color})
            p = std::copy(part.begin(), part.end(), p);
        text_ = std::string_view(start, n);
    }
    // text_ points into the object's own buffer, so a copied key would still view the buffer of
    // the first one.
    key_of(const key_of&) = delete;
    key_of& operator=(const key_of&) = delete;
    // The view lives only as long as the key_of: pass a temporary straight to a call, and do not
    // keep the view past that statement.
    operator std::string_view() const { return text_; }

  private:
    char small_[64];
    std::string long_;
    std::string_view text_;
};

}  // namespace

// The 64-bit overflow is tested first, then the 32-bit range: 2147483647 + 1 gives nothing,
// 2147483647 + 0 gives the number. Adding 0 is how the other methods test a single quantity.
std::optional<std::int64_t> stock_sum(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r) || r < INT32_MIN || r > INT32_MAX) return std::nullopt;
    return r;
}

// --- the index ---------------------------------------------------------------------

void stock_index::build(const rt::dw::datastore& ds) {
    at_.clear();
    only_.clear();
    at_.reserve(std::size_t(ds.row_count()));
    // Rows count from 1, which leaves 0 free to mean that there is no row.
    for (long r = 1; r <= ds.row_count(); ++r) add(ds, r);
}

void stock_index::add(const rt::dw::datastore& ds, long row) {
    const value store = ds.get_item(row, "ckdm"), barcode = ds.get_item(row, "barcode");
    const value color = colours_ ? ds.get_item(row, "color") : value("");
    // A row with a null in its key is left out of the index, so no lookup returns it.
    if (store.is_null() || barcode.is_null() || color.is_null()) return;
    // The first row of a key wins. A repeated key also leaves here before only_ is touched, so a
    // second row of the same colour does not count as a second colour.
    if (!at_.emplace(key_of(store.string_or(), barcode.string_or(), color.string_or()), row).second) return;
    if (!colours_) return;
    // The first colour of a store and barcode files its row, and a further one turns the entry
    // into -1 for good. With colour 01 in row 3 and 02 in row 5, the entry is 3 and then -1.
    auto [kept, first] = only_.emplace(key_of(store.string_or(), barcode.string_or(), ""), row);
    if (!first) *kept = -1;
}

long stock_index::find(const std::string& store, const std::string& barcode, const std::string& color) const {
    // A goods index ignores the colour passed in, because add() filed its rows under an empty one.
    const long* row = at_.find(key_of(store, barcode, colours_ ? std::string_view(color) : ""));
    return row ? *row : 0;
}

long stock_index::only_colour(const std::string& store, const std::string& barcode) const {
    const long* row = only_.find(key_of(store, barcode, ""));
    return row ? *row : 0;
}

// --- loading -------------------------------------------------------------------------

stock_posting::stock_posting(rt::db::transaction& t) {
    goods.set_dataobject("dw_storage_spxx_brow");
    colours.set_dataobject("dw_storage_spmc_update");
    goods.set_transaction(t);
    colours.set_transaction(t);
    // The caller reports a failed update with its own message.
    goods.dberror = base::silent_dberror;
    colours.dberror = goods.dberror;
}

// The colour rows' object: every size, or the key, store, barcode, colour
// and the sizes `sizes` names.
bool stock_posting::use_colour_sizes(const size_set* sizes) {
    // No size set, or one with every size true, means the full object.
    const bool all = !sizes || std::all_of(sizes->begin(), sizes->end(), [](bool b) { return b; });
    if (all) {
        if (colours.dataobject() == "dw_storage_spmc_update" ||
            colours.set_dataobject("dw_storage_spmc_update") == 1)
            return true;
        error_ = colours.last_error();
        return false;
    }
    const std::shared_ptr<const rt::dw::dw_object> whole = rt::dw::find_object("dw_storage_spmc_update");
    if (!whole) {
        error_ = "no data-window object named dw_storage_spmc_update";
        return false;
    }
    // The registered definition is shared and const, so the narrowing is done on a copy.
    rt::dw::dw_object d = *whole;
    d.name = "dw_storage_spmc_sizes";
    // With only sizes 1 and 3 wanted, the statement becomes SELECT bh, ckdm, barcode, color, xh01,
    // xh03 FROM kc_spmc ORDER BY bh.
    d.select = "SELECT bh, ckdm, barcode, color";
    for (int n = 1; n <= size_slot_count; ++n)
        if ((*sizes)[std::size_t(n - 1)]) d.select += ", " + slot(n);
    d.select += " FROM kc_spmc ORDER BY bh";
    // The column list must match the SELECT, so the sizes left out above are dropped here too. A
    // column that is no size slot matches no name in the loop and stays.
    std::erase_if(d.columns, [&](const rt::dw::column_def& c) {
        for (int n = 1; n <= size_slot_count; ++n)
            if (c.name == slot(n)) return !(*sizes)[std::size_t(n - 1)];
        return false;
    });
    if (colours.set_definition(std::move(d)) == 1) return true;
    error_ = colours.last_error();
    return false;
}

// The rows of the stores and barcodes, a batch of barcodes at a time, each
// batch appended; every value is bound, never spliced.
long stock_posting::load(const std::vector<std::string>& stores,
                         const std::vector<std::string>& lines_barcodes, part which, const size_set* sizes) {
    overflowed_ = false;
    const std::vector<value> s(stores.begin(), stores.end());
    // Each barcode once: the lines of a large document or upload name the
    // same goods again and again.
    std::vector<value> b;
    // The views point into the strings of lines_barcodes, which outlive the set. Barcodes A, B, A
    // are bound as A, B, in the order of their first appearance.
    std::unordered_set<std::string_view> seen;
    for (const std::string& code : lines_barcodes)
        if (seen.insert(code).second) b.emplace_back(code);
    // Goods alone are moved by their counters and copied to no other store:
    // their rows are read without the columns that only a copy carries.
    const std::string_view goods_object =
        which == part::goods ? "dw_storage_spxx_counts" : "dw_storage_spxx_brow";
    if (goods.dataobject() != goods_object && goods.set_dataobject(goods_object) != 1) {
        error_ = goods.last_error();
        return -1;
    }
    // The size set counts for colours alone. A load of both takes every size, since a transfer may
    // copy a whole colour row to another store.
    if (!use_colour_sizes(which == part::colours ? sizes : nullptr)) return -1;
    for (rt::dw::datastore* ds : {&goods, &colours}) {
        // The store that is not wanted is emptied, so that rows of an earlier load are neither
        // found nor written again.
        if (which != part::both && (which == part::goods) != (ds == &goods)) {
            ds->reset();
            continue;
        }
        if (!base::retrieve_in_batches(*ds, "barcode", b,
                                       [&] { return ds->add_in_condition("ckdm", s) == 1; })) {
            error_ = ds->last_error();
            return -1;
        }
    }
    // The indexes come last, when both stores hold their final rows. A load that gave -1 has not
    // got this far, so no row may be looked up after it.
    goods_at_.build(goods);
    colours_at_.build(colours);
    return 1;
}

bool retrieve_stock_of(rt::dw::datastore& ds, const std::set<std::string>& stores,
                       const std::set<std::string>& barcodes) {
    bool narrowed = ds.add_in_condition("ckdm", std::vector<value>(stores.begin(), stores.end())) == 1;
    // Above the limit the barcode condition is left out and ds receives more than was asked for;
    // callers pick their rows by barcode, as find_stock_row() does.
    if (narrowed && barcodes.size() <= values_per_read)
        narrowed = ds.add_in_condition("barcode", std::vector<value>(barcodes.begin(), barcodes.end())) == 1;
    // Finding no rows is a success; only a negative result counts as a refusal.
    return narrowed && ds.retrieve() >= 0;
}

long find_stock_row(const rt::dw::datastore& ds, const std::string& store, const std::string& barcode) {
    // The column numbers are looked up once, before the scan, and not again for each row. This
    // search goes through the rows in turn and needs no stock_index.
    const int c = ds.column_index("ckdm"), b = ds.column_index("barcode");
    const long row = ds.find(
        [&](const rt::dw::row_view& r) {
            // A null store or barcode equals nothing, not even an empty text.
            return !r.is_null(c) && !r.is_null(b) && r.text(c) == store && r.text(b) == barcode;
        },
        1, ds.row_count());
    return row > 0 ? row : 0;
}

long stock_posting::goods_row(const std::string& store, const std::string& barcode) const {
    return goods_at_.find(store, barcode);
}

long stock_posting::colour_row(const std::string& store, const std::string& barcode,
                               const std::string& color) const {
    return colours_at_.find(store, barcode, color);
}

long stock_posting::unsized_colour_row(const std::string& store, const std::string& barcode) const {
    const long g = goods_row(store, barcode);
    if (g < 1 || has_size_names(goods.get_item(g, "xh01"))) return 0;
    // Several colours come back as -1 and are turned into 0 here, so callers need only test for a
    // row of at least 1.
    return std::max(0L, colours_at_.only_colour(store, barcode));
}

long append_unsized_size_row(rt::dw::datastore& sizes, const std::string& store, const std::string& barcode,
                             const value& color, std::int64_t q) {
    const long r = sizes.insert_row(0);
    sizes.set_item(r, "ckdm", store);
    sizes.set_item(r, "barcode", barcode);
    sizes.set_item(r, "color", color);
    sizes.set_item(r, slot(1), value(q));
    return r;
}

long append_copy(rt::dw::datastore& from, long row, rt::dw::datastore& to) {
    if (from.rows_copy(row, row, rt::dw::buffer::primary, to, 0, rt::dw::buffer::primary) != 1) return -1;
    // The copy was appended, so the new row count is its row number. This holds also when `from`
    // and `to` are the same store, as in the transfers.
    return to.row_count();
}

namespace {

// A copy of `row` of `from` appended to `to` for `store` under key `key`,
// and indexed: its row number, or -1.
long add_indexed_row(rt::dw::datastore& from, long row, rt::dw::datastore& to, stock_index& at,
                     const char* key_column, const std::string& store, const std::string& key) {
    const long fresh = append_copy(from, row, to);
    if (fresh < 1) return -1;
    to.set_item(fresh, key_column, key);
    to.set_item(fresh, "ckdm", store);
    // Indexed only after ckdm is set, because add() reads the store from the row. Earlier, the
    // copy would be filed under the source row's store, and lookups for the new store would miss
    // it.
    at.add(to, fresh);
    return fresh;
}

}  // namespace

long stock_posting::add_goods_row(rt::dw::datastore& from, long row, const std::string& store,
                                  const std::string& key) {
    return add_indexed_row(from, row, goods, goods_at_, "code", store, key);
}

long stock_posting::add_colour_row(rt::dw::datastore& from, long row, const std::string& store,
                                   const std::string& key) {
    return add_indexed_row(from, row, colours, colours_at_, "bh", store, key);
}

// --- the arithmetic ---------------------------------------------------------------------

bool stock_posting::move_goods(long row, std::int64_t by, const char* counter, std::int64_t counted) {
    const value kcsl = goods.get_item(row, "kcsl");
    std::optional<std::int64_t> k =
        kcsl.is_null() ? std::optional<std::int64_t>(0) : stock_sum(kcsl.long_or(0), by);
    // Both sums are worked out before either is stored, which keeps the row whole on failure. With
    // kcsl 10, by -3, a null bqtb and counted 3, the row ends at 7 and 3. Nothing here stops kcsl
    // from going below zero.
    std::optional<std::int64_t> c = stock_sum(goods.get_item(row, counter).long_or(0), counted);
    if (!k || !c) {
        overflowed_ = true;
        return false;
    }
    if (!kcsl.is_null()) goods.set_item(row, "kcsl", value(*k));
    goods.set_item(row, counter, value(*c));
    return true;
}

bool stock_posting::move_sizes(long row, const size_slots& m, int sign) {
    // All the sums are gathered first and written in a second pass, so a failure at a late size
    // leaves the earlier ones as they were.
    std::array<std::int64_t, size_slot_count> sums{};
    for (int n = 1; n <= size_slot_count; ++n) {
        std::int64_t q = 0;
        std::optional<std::int64_t> sum;
        // The product can only overflow when the lowest 64-bit number is negated; the sum then
        // stays empty and is handled like one out of range.
        if (!__builtin_mul_overflow(m[std::size_t(n - 1)].long_or(0), sign, &q))
            sum = stock_sum(colours.get_item(row, slot(n)).long_or(0), q);
        if (!sum) {
            overflowed_ = true;
            return false;
        }
        sums[std::size_t(n - 1)] = *sum;
    }
    // Every slot is written, so a null size becomes 0 even when nothing was moved in it.
    for (int n = 1; n <= size_slot_count; ++n)
        colours.set_item(row, slot(n), value(sums[std::size_t(n - 1)]));
    return true;
}

bool stock_posting::set_quantity(rt::dw::datastore& ds, long row, const char* column, const value& q) {
    // A null skips the range test and is stored as null.
    if (!q.is_null() && !stock_sum(q.long_or(0), 0)) {
        overflowed_ = true;
        return false;
    }
    ds.set_item(row, column, q);
    return true;
}

// --- the transfer's rules ---------------------------------------------------------------

void stock_posting::transfer_goods_out(const std::string& s, const std::string& b, std::int64_t q) {
    long row = goods_row(s, b);
    if (row < 1 || q <= 0) return;
    // The result is dropped; an overflow reaches the caller through overflowed() alone.
    move_goods(row, -q, "bqtb", q);
}

void stock_posting::transfer_colour_out(const std::string& s, const std::string& b, const std::string& color,
                                        const size_slots& m) {
    long row = colour_row(s, b, color);
    if (row < 1) return;
    move_sizes(row, m, -1);
}

bool stock_posting::transfer_goods_in(const std::string& s, const std::string& r, const std::string& b,
                                      std::int64_t q, const std::string& code) {
    long row = goods_row(r, b);
    if (row >= 1) {
        // A quantity of 0 or less leaves an existing row alone and still counts as done.
        if (q > 0) move_goods(row, q, "bqdr", q);
        return true;
    }
    long from = goods_row(s, b);
    if (from < 1) return true;
    // Tested only now, so an empty code matters only when a row really has to be made.
    if (code.empty()) return false;
    // Tested before the copy is made, so a quantity too large leaves no half-filled row behind.
    // The result is true because false stands for a row that could not be made; the caller learns
    // of this case from overflowed().
    if (!stock_sum(q, 0)) {
        overflowed_ = true;
        return true;
    }
    long fresh = add_goods_row(goods, from, r, code);
    if (fresh < 1) return false;
    // The copy brought along the counters of the sending store, which are not the receiver's.
    for (const char* zero : {"qcsl", "bqxs", "bqtb", "bqjh"}) goods.set_item(fresh, zero, value(0));
    set_quantity(goods, fresh, "bqdr", value(q));
    set_quantity(goods, fresh, "kcsl", value(q));
    return true;
}

bool stock_posting::transfer_colour_in(const std::string& s, const std::string& r, const std::string& b,
                                       const std::string& color, const size_slots& m, const std::string& bh) {
    long row = colour_row(r, b, color);
    if (row >= 1) {
        move_sizes(row, m, 1);
        return true;
    }
    long from = colour_row(s, b, color);
    if (from < 1) return true;
    if (bh.empty()) return false;
    // All sizes are tested before the row is added, for the same reason as in transfer_goods_in().
    for (const value& q : m)
        if (!q.is_null() && !stock_sum(q.long_or(0), 0)) {
            overflowed_ = true;
            return true;
        }
    long fresh = add_colour_row(colours, from, r, bh);
    if (fresh < 1) return false;
    // Each size is overwritten, so none of the sender's quantities remains. Nulls stay null here,
    // whereas move_sizes() would make them 0.
    for (int n = 1; n <= size_slot_count; ++n)
        set_quantity(colours, fresh, slot(n).c_str(), m[std::size_t(n - 1)]);
    return true;
}

long stock_posting::update_goods() {
    // The second argument leaves the rows marked as changed; delete_selected_rows() makes the same
    // call and clears the marks itself after its commit.
    if (goods.update(true, false) == 1) return 1;
    error_ = goods.last_error();
    return -1;
}

long stock_posting::update_colours() {
    if (colours.update(true, false) == 1) return 1;
    error_ = colours.last_error();
    return -1;
}

}  // namespace base
