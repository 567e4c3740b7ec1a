// The stock rules of a goods document's save: the rows of kc_spxx (one per
// store and barcode) and kc_spmc (one per store, barcode and colour) that the
// save posts to, loaded in key order so that the first matching row wins,
// changed in memory and written back inside the caller's unit of work.
//
// Only the rows of the stores and barcodes given to load() are read, so a
// save costs the same however large the chain's stock is. Rows go back with
// their key and the changed columns' old values in the WHERE clause: a row
// that another save changed since the load makes update_goods() or
// update_colours() fail, and the caller rolls back instead of overwriting
// that posting.
//
// Each movement changes kcsl together with one period counter. A null
// counter or size quantity counts as 0; a null kcsl stays null.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace base {

// Twenty size quantities, xh01 to xh20 (null allowed).
using size_slots = std::array<rt::value, 20>;

class stock_posting {
  public:
    explicit stock_posting(rt::db::transaction& t);

    // Reads the rows of these stores and barcodes: 1, or -1 when the
    // database refused (last_error() says why).
    long load(const std::vector<std::string>& stores, const std::vector<std::string>& barcodes);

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

    // Write the changed and new rows: 1, or -1.
    long update_goods();
    long update_colours();

    const std::string& last_error() const { return error_; }

    rt::dw::datastore goods;    // dw_storage_spxx_brow
    rt::dw::datastore colours;  // dw_storage_spmc_update

  private:
    std::string error_;
};

// The stock rows a posting finds: the first row, in the rows' order (key
// order as loaded), of the store and barcode (goods) or of the store,
// barcode and colour (colours); 0 for none. Every stock posting of the
// system, a save's or an import's, takes the row these find.
long find_goods_row(const rt::dw::datastore& goods, const std::string& store, const std::string& barcode);
long find_colour_row(const rt::dw::datastore& colours, const std::string& store, const std::string& barcode,
                     const std::string& color);

// Appends a copy of `row` of `from` to `to` (of the same object): the new
// row, or -1. A store's first stock row of goods is such a copy.
long append_copy(rt::dw::datastore& from, long row, rt::dw::datastore& to);

}  // namespace base
