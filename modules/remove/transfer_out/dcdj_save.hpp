// The save of one transfer out, after the window's checks: the unit of work
// of OK in w_dcsp_add. It numbers the header, its lines and their size rows,
// takes every line out of the sending store's goods and colour stock
// (stock_posting) and writes header, lines, size rows, goods stock and colour
// stock, each step only when the one before succeeded. run() commits or, at
// the first failure, rolls everything back; the window shows the message of
// the step that failed and keeps the user's entries.
//
// A stored document edited ("modify") keeps its number and the keys of the
// rows it had; rows added get new keys. Its stored stock effect is given back
// and the edited one posted in the same unit, so the stock moves by the
// difference, deleted lines included. The stored document is read again
// first: when it no longer is what the panes read (someone else changed or
// removed it), the save stops.
//
// The stages can also be run one by one (a test interleaving two saves on
// two connections): load_stock(), number_and_post(), write(), then the
// caller commits or rolls back.
//
// The panes: the header (dw_dcdj_add, its current row), the lines
// (dw_dcsp_add) and the size rows (dw_dcsp_spmx, all of them whatever the
// filter). A size row belongs to the line of the sending store and its
// barcode; the save writes the line's mxbh into it.
#pragma once

#include <string>
#include <vector>

#include "modules/base/save/transfer_save.hpp"
#include "runtime/core/value.hpp"

namespace remove_lib {

class dcdj_save : public base::transfer_save {
  public:
    dcdj_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
              rt::dw::datastore& sizes, bool modify);

    // Goods and colour stock move together: a line with size rows must hold
    // their total, and every size row must belong to a line of the sending
    // store. The refusal's text, and the line to show (0: none; the text
    // names the goods).
    struct refusal {
        std::string text;
        long line = 0;
    };
    static refusal check_sizes(const rt::dw::datastore& header, const rt::dw::datastore& lines,
                               const rt::dw::datastore& sizes);

    bool load_stock() override;
    bool number_and_post() override;

    // The message a window shows for the step ("" for none, and for a used-up
    // numbering, whose message has been shown already).
    static std::string message(step s);

    const std::string& document_key() const { return dcbh_; }
    const std::string& sending_store() const { return s_; }
    const std::string& receiving_store() const { return r_; }

  private:
    bool read_stored();
    bool stored_unchanged() const;
    void give_back_stored();
    bool post_lines();
    bool key_sizes();

    bool modify_;
    // The stored document as the database holds it now ("modify").
    rt::dw::datastore stored_header_, stored_lines_, stored_sizes_;
    std::string s_, r_, dcbh_;
    rt::decimal cost_;
};

}  // namespace remove_lib
