// The save of one giving, the unit of work of OK in w_giftdesk_sale, a
// document save (document_save) whose window may call it off between the
// checks and the writes (the member points window):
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
// Nothing reaches the database before write(); run() rolls back at any
// failure, and a save called off before its writes ends as step::called_off.
// A line whose kcsl is null is saved without a stock change; a line whose
// barcode has no stock row of this store (gone, or renamed since the line was
// entered) fails the save with the stock step. The stock rows are
// written with their key and kcsl as read in the WHERE clause: a row another
// giving posted to meanwhile fails the write, and the save rolls back instead
// of overwriting that posting. Every stage leaves the lines' and the stock's
// changed state as it was on failure, so the next save writes everything
// again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "modules/base/save/document_save.hpp"
#include "runtime/dw/datastore.hpp"

namespace giftdesk {

class zpzs_save : public base::document_save {
  public:
    // header: a dw_zpzs_add row; lines: dw_zpzs_add_spxx. `go_on`, when
    // given, is asked after the checks, before anything is written: false
    // calls the save off.
    zpzs_save(rt::db::transaction& t, const rt::dw::datastore& header, long header_row,
              rt::dw::datastore& lines, std::function<bool()> go_on = {});

    bool load_stock() override;
    // Fails with quantity, stock_short or stock (at the line failed_line()),
    // keys or keys_used_up.
    bool number_and_post() override;
    step write() override;

    long failed_line() const { return failed_line_; }

    // The message of a step ("" for none and for a used-up numbering, told
    // already).
    static std::string message(step s);

    const rt::dw::datastore& stock() const { return ds_zpxx_; }

  private:
    bool ready_to_write() override { return !go_on_ || go_on_(); }

    const rt::dw::datastore& header_;
    long h_;
    rt::dw::datastore& lines_;
    std::function<bool()> go_on_;
    rt::dw::datastore ds_zpxx_;
    long failed_line_ = 0;
};

}  // namespace giftdesk
