// The writing half of a purchase order's save, after the window's checks:
// the unit of work of OK in w_order_add. It numbers every goods line and the
// size rows that belong to it (a size row belongs to the line whose barcode
// it carries; until a save it has no line key) and copies the header's
// values into them, drops the size rows that belong to no line, and writes
// the header, the lines and the size rows, each only when the one before
// succeeded; then it commits. At the first failure everything is rolled back
// and the panes keep the user's entries and every change flag, so that the
// next press of OK sends the same changes again. An order moves no stock.
//
// Every save numbers every line and size row afresh: a stored row gets its
// new key in place (an UPDATE of its key), and new keys lie above every key
// of this site's prefix, so they never meet a stored row.
//
// The order number is one text for the header, its lines and its size rows:
// the header's number without the blanks around it, which the header takes
// too. A new number (or a copy's) that another stored order holds, or holds
// with blanks around it (stored so before the save trimmed numbers), is
// taken: the save stops before it writes, and a header that meets another
// computer's order of the number at its write stops the same way.
//
// The panes: the header (dw_order_add, its current row), the lines
// (dw_order_spmx) and the size rows (dw_order_cmmx, all of them whatever the
// filter; the save removes the filters of both lists).
#pragma once

#include <string>

#include "modules/base/save/document_save.hpp"
#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace order_lib {

class order_save : public base::document_save {
  public:
    // What stops it besides the writes and the commit: keys_used_up (told to
    // the user already), number_taken (another order is stored under the
    // number, or under it with blanks around it). An order loads no stock.
    order_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
               rt::dw::datastore& sizes);

    // The numbering (an order posts no stock).
    bool number_and_post() override;
    // Header, lines, size rows, in that order.
    step write() override;

    // The message a window shows for the step ("" for none and for used-up
    // keys). A commit that fails is the header's failure.
    static std::string message(step s);

    // Whether a size row's barcode is a line's: both without the blanks
    // around them.
    static bool belongs(const rt::value& size_barcode, const rt::value& line_barcode);

  private:
    bool number_free(const rt::value& ddbh);
    void drop_size_rows_of_no_line();
    // The lists saved are as stored now: none has a change left to send.
    void after_commit() override;

    rt::dw::datastore& header_;
    rt::dw::datastore& lines_;
    rt::dw::datastore& sizes_;
};

}  // namespace order_lib
