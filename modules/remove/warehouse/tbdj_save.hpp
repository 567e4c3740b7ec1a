// The save of one warehouse transfer, after its checks: the unit of work of
// OK in w_cktb_add. It numbers the header, its lines and their size rows,
// posts every line out of the sending store and into the receiving store
// (stock_posting), and writes header, lines, size rows, goods stock and
// colour stock, each step only when the one before succeeded. run() commits
// or, at the first failure, rolls everything back; the window shows the
// message of the step that failed and keeps the user's entries.
//
// The stages can also be run one by one (a test interleaving two saves on
// two connections): load_stock(), number_and_post(), write(), then the
// caller commits or rolls back.
//
// The three panes: the header (dw_tbdj_add, its current row), the lines
// (dw_tbdj_spxx) and the size rows (dw_tbdj_spmx). A size row belongs to the
// line of its barcode until the save writes the line's mxbh into it. Keys
// drawn by a save that then fails are not given back: a repeated save draws
// new ones and writes the same rows again under them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "modules/base/save/transfer_save.hpp"

namespace remove_lib {

class tbdj_save : public base::transfer_save {
  public:
    tbdj_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
              rt::dw::datastore& sizes);

    bool load_stock() override;
    bool number_and_post() override;

    // The message a window shows for the step ("" for none, and for a used-up
    // numbering, whose message has been shown already).
    static std::string message(step s);

    const std::string& document_key() const { return tbbh_; }

  private:
    bool post_line(long line, key_sequence& mxbh, key_sequence& code, key_sequence& spmc);

    std::string s_, r_, tbbh_;
    std::unordered_map<std::string, std::vector<long>> sizes_of_;  // size rows by barcode
};

}  // namespace remove_lib
