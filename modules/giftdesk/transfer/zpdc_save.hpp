// The save of one gift transfer out, after the window's header checks: the
// unit of work of OK in w_giftdesk_zpdc. It numbers the header and its lines,
// takes each line's whole quantity out of the sending store's gift stock
// (kc_zpxx, the first row of the store and barcode) and writes header, lines
// and stock rows, each step only when the one before went through. run()
// commits or, at the first failure, rolls everything back; the window shows
// the message of the step that failed and keeps the user's entries. A line
// whose whole quantity is not above 0 is stored without moving stock; one
// above 0 whose gift the store has no row of (gone, or its barcode renamed
// since the line was entered) fails the save with the stock step, as it
// would move no stock, and one whose barcode now names another gift (renamed,
// and given to a new gift) fails it as changed by another user; a null kcsl
// stays null; stock may fall below 0.
//
// The stock rows are those of the sending store and the document's barcodes
// (dw_giftdesk_brow narrowed with bound values, in the object's order). They
// are written back with their key and the changed columns' old values in the
// WHERE clause: a row another save posted to meanwhile fails the write and the
// save rolls back instead of overwriting that posting.
//
// A stored document edited ("modify") keeps its number and its lines'
// numbers; lines added get new ones. What the stored lines took goes back and
// what the lines now hold is taken, in the same unit of work, so the stock
// moves by the difference, deleted lines included. The stored document is
// read again first: when it is no longer what the panes read (someone else
// changed or removed it), the save stops.
//
// It is a document save (document_save): its stages can also be run one by
// one.
#pragma once

#include <cstdint>
#include <string>

#include "modules/base/save/document_save.hpp"
#include "runtime/dw/datastore.hpp"

namespace giftdesk {

class zpdc_save : public base::document_save {
  public:
    // header: dw_giftdesk_dcadd (its current row); lines: dw_giftdesk_dcmxadd.
    zpdc_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines, bool modify);

    bool load_stock() override;
    bool number_and_post() override;
    // Header, lines, stock, in that order.
    step write() override;

    // The message a window shows for the step ("" for none, and for a used-up
    // numbering, whose message has been shown already).
    static std::string message(step s);

    const std::string& document_key() const { return dcbh_; }
    const std::string& sending_store() const { return sender_; }
    const std::string& receiving_store() const { return receiver_; }
    // The stock rows as posted (tests look at them between the stages).
    const rt::dw::datastore& stock() const { return ds_zpxx_; }

  private:
    bool read_stored();
    bool stored_unchanged() const;
    bool move_stock(const std::string& store, const std::string& barcode, std::int64_t by);
    bool move_line(long n, std::int64_t by);

    rt::dw::datastore& header_;
    rt::dw::datastore& lines_;
    bool modify_;
    long h_;
    rt::dw::datastore ds_zpxx_;
    rt::dw::datastore stored_header_, stored_lines_;
    std::string sender_, receiver_, dcbh_;
};

}  // namespace giftdesk
