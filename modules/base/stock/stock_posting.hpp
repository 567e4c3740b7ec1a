// The stock rules of a goods document's save: the rows of kc_spxx (one per
// store and barcode) and kc_spmc (one per store, barcode and colour) that the
// save posts to, loaded, changed in memory and written back inside the
// caller's unit of work.
//
// Only the rows of the stores and barcodes given to load() are read (in
// batches of barcodes, so that a file of many goods binds no more values to a
// statement than an engine takes), so a save costs the same however large the
// chain's stock is. Rows are found through an index by store, barcode and
// colour, so a document of many lines costs the same per line as a small one.
// The database keeps one row per store and barcode and per store, barcode and
// colour (unique indexes): a row another save made meanwhile makes the
// insert of this one fail, and the caller rolls back. Rows go back with their
// key and the changed columns' old values in the WHERE clause: a row that
// another save changed since the load makes update_goods() or
// update_colours() fail, and the caller rolls back instead of overwriting
// that posting.
//
// Each movement changes kcsl together with one period counter. A null
// counter or size quantity counts as 0; a null kcsl stays null. A result that
// a whole-number column cannot hold (32 bits on every engine) is no result:
// the posting leaves the row as it was and overflowed() tells the caller,
// which fails the save, so that stock never becomes null or wraps around.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/text_index.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace base {

// Twenty size quantities, xh01 to xh20 (null allowed).
using size_slots = std::array<rt::value, size_slot_count>;

// a + b when a stock column can hold it; nothing otherwise.
std::optional<std::int64_t> stock_sum(std::int64_t a, std::int64_t b);

// The rows of a data store of goods stock (by store and barcode) or colour
// stock (by store, barcode and colour): the first row of each, in the order
// the rows were given. Rows are found in constant time however many there are.
class stock_index {
  public:
    explicit stock_index(bool colours) : colours_(colours) {}
    // Every row of ds, replacing what was indexed.
    void build(const rt::dw::datastore& ds);
    // One more row, unless a row of its store, barcode (and colour) is there.
    void add(const rt::dw::datastore& ds, long row);
    // The row; 0 for none.
    long find(const std::string& store, const std::string& barcode, const std::string& color = {}) const;
    // Colour rows: the one row of a store and barcode; 0 when there is none,
    // -1 when there are several.
    long only_colour(const std::string& store, const std::string& barcode) const;

  private:
    bool colours_;
    rt::text_index at_;
    rt::text_index only_;  // -1: several
};

// Reads into ds (stock rows by store and barcode, e.g. the gift stock) the
// rows of `stores` and `barcodes` in one statement. More barcodes than a
// statement of a batched read binds (values_per_read) read the stores' whole
// stock instead; no barcodes read nothing. False when the database refused,
// with ds.last_error() telling why.
bool retrieve_stock_of(rt::dw::datastore& ds, const std::set<std::string>& stores,
                       const std::set<std::string>& barcodes);
// The first row of ds, from the top, whose store (ckdm) and barcode are
// these as they stand; 0 for none.
long find_stock_row(const rt::dw::datastore& ds, const std::string& store, const std::string& barcode);

class stock_posting {
  public:
    explicit stock_posting(rt::db::transaction& t);

    // Which of the two a load reads: a posting of goods alone, or of
    // colours alone, needs no rows of the other (which then stays empty).
    // Goods alone are read with their key, store, barcode and counters only
    // (dw_storage_spxx_counts): such a posting moves counters and makes no
    // row (add_goods_row and unsized_colour_row need the other parts).
    enum class part { both, goods, colours };
    // Reads the rows of these stores and barcodes: 1, or -1 when the
    // database refused (last_error() says why).
    // Colours alone may be read with some of their sizes only (`sizes`, true
    // for each size to read; all when null): a posting that moves no other
    // size needs no other (and must move no other).
    using size_set = std::array<bool, size_slot_count>;
    long load(const std::vector<std::string>& stores, const std::vector<std::string>& barcodes,
              part which = part::both, const size_set* sizes = nullptr);

    // The row of a store and barcode (goods) or of a store, barcode and
    // colour (colours) among the loaded and added rows; 0 for none.
    long goods_row(const std::string& store, const std::string& barcode) const;
    long colour_row(const std::string& store, const std::string& barcode, const std::string& color) const;

    // Goods without sizes keep their pieces in the first size of their
    // colour row, so a line of them without a size row of its own (a typed
    // quantity) stands for one: its quantity in slot 1 of the one colour the
    // store keeps them in. That colour row of the store; 0 when the store has
    // no goods row of them, the goods have sizes, or the store keeps them in
    // no colour or in several (a quantity cannot say which).
    long unsized_colour_row(const std::string& store, const std::string& barcode) const;
    // The one colour row of a store and barcode: 0 for none, -1 for several.
    long only_colour_row(const std::string& store, const std::string& barcode) const {
        return colours_at_.only_colour(store, barcode);
    }

    // A new row for `store`: a copy of `row` of `from` (an object with the
    // columns of goods, or of colours), keyed `key`; its row, or -1.
    long add_goods_row(rt::dw::datastore& from, long row, const std::string& store, const std::string& key);
    long add_colour_row(rt::dw::datastore& from, long row, const std::string& store, const std::string& key);

    // Moves a goods row: kcsl by `by` (a null kcsl stays null) and the
    // period counter `counter` by `counted` (null as 0), both or neither.
    // False, with the row unchanged and overflowed() set, when a column
    // cannot hold its sum.
    bool move_goods(long row, std::int64_t by, const char* counter, std::int64_t counted);
    // Adds (sign 1) or takes (sign -1) the size quantities m to or from a
    // colour row, nulls as 0; all or none, as move_goods().
    bool move_sizes(long row, const size_slots& m, int sign);
    // Sets a whole-number column of a new row to q (null stays null); false,
    // with overflowed() set, when the column cannot hold it.
    bool set_quantity(rt::dw::datastore& ds, long row, const char* column, const rt::value& q);

    // A transfer of q pieces of barcode b from store s to store r.
    // Goods row of s: kcsl - q, bqtb + q; only for q > 0 and an existing row.
    void transfer_goods_out(const std::string& s, const std::string& b, std::int64_t q);
    // Colour row of s: each size minus the size row's quantity; a missing row
    // is skipped.
    void transfer_colour_out(const std::string& s, const std::string& b, const std::string& color,
                             const size_slots& m);
    // Goods row of r: kcsl + q, bqdr + q for q > 0. A store without the goods
    // gets a copy of s's row (as posted) keyed `code`, with kcsl = bqdr = q and
    // the other counters but bqth at 0; nothing when s has no row either.
    // False when a row had to be made and `code` is empty (no key left).
    bool transfer_goods_in(const std::string& s, const std::string& r, const std::string& b, std::int64_t q,
                           const std::string& code);
    // Colour row of r: each size plus the quantity; a missing one is copied
    // from s's (keyed `bh`) with the size row's quantities as they are.
    bool transfer_colour_in(const std::string& s, const std::string& r, const std::string& b,
                            const std::string& color, const size_slots& m, const std::string& bh);

    // A posting met a sum that its column cannot hold.
    bool overflowed() const { return overflowed_; }

    // Write the changed and new rows: 1, or -1.
    [[nodiscard]] long update_goods();
    [[nodiscard]] long update_colours();

    const std::string& last_error() const { return error_; }

    rt::dw::datastore goods;    // dw_storage_spxx_brow (dw_storage_spxx_counts for goods alone)
    rt::dw::datastore colours;  // dw_storage_spmc_update

  private:
    bool use_colour_sizes(const size_set* sizes);
    stock_index goods_at_{false}, colours_at_{true};
    bool overflowed_ = false;
    std::string error_;
};

// Appends a copy of `row` of `from` to `to` (of the same columns): the new
// row, or -1.
long append_copy(rt::dw::datastore& from, long row, rt::dw::datastore& to);

// Appends to `sizes` (size rows: ckdm, barcode, color, xh01 to xh20) the size
// row that a line of q pieces of goods without sizes stands for: q in the
// first size of `color` (see stock_posting::unsized_colour_row). Its row.
long append_unsized_size_row(rt::dw::datastore& sizes, const std::string& store, const std::string& barcode,
                             const rt::value& color, std::int64_t q);

}  // namespace base
