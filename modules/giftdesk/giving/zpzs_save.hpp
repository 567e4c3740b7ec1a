// The save of one giving, the unit of work of OK in w_giftdesk_sale, in
// stages so that the window can put the member points window between the
// checks and the writes:
//   load_stock()       this store's gift stock rows of the lines' barcodes
//                      (dw_giftdesk_brow narrowed with bound values)
//   number_and_post()  each line numbered (gf_max_bh, then base::next_bh)
//                      and given the header's member, day, people and
//                      remark, the store, the time, the POS and the till's
//                      receipt number (uo_sale, when the program has one);
//                      its whole quantity (the fraction dropped) checked and
//                      taken off the first stock row of its barcode, so that
//                      two lines of one gift are checked together
//   write()            the lines inserted, then the stock rows written back
//   commit()
// Nothing reaches the database before write(); the caller rolls back at any
// failure. A line whose kcsl is null is saved without a stock change; a line
// whose barcode has no stock row of this store (gone, or renamed since the
// line was entered) fails the save with the stock step. The stock rows are
// written with their key and kcsl as read in the WHERE clause: a row another
// giving posted to meanwhile fails the write, and the save rolls back instead
// of overwriting that posting. Every stage leaves the lines' and the stock's
// changed state as it was on failure, so the next save writes everything
// again.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace giftdesk {

class zpzs_save {
  public:
    enum class step { none, stock_load, keys, keys_used_up, quantity, stock_short, lines, stock, commit };

    // header: a dw_zpzs_add row; lines: dw_zpzs_add_spxx.
    zpzs_save(rt::db::transaction& t, const rt::dw::datastore& header, long header_row, rt::dw::datastore& lines);
    zpzs_save(const zpzs_save&) = delete;
    zpzs_save& operator=(const zpzs_save&) = delete;

    bool load_stock();
    // step::none, quantity, stock_short or stock (at the line failed_line()),
    // keys or keys_used_up.
    step number_and_post();
    step write();
    step commit();

    step failed() const { return failed_; }
    long failed_line() const { return failed_line_; }
    const std::string& last_error() const { return error_; }

    // The message of a step ("" for none and for a used-up numbering, told
    // already).
    static std::string message(step s);

    const rt::dw::datastore& stock() const { return ds_zpxx_; }

  private:
    step fail(step s);

    rt::db::transaction& t_;
    const rt::dw::datastore& header_;
    long h_;
    rt::dw::datastore& lines_;
    rt::dw::datastore ds_zpxx_;
    std::string error_;
    step failed_ = step::none;
    long failed_line_ = 0;
};

}  // namespace giftdesk
