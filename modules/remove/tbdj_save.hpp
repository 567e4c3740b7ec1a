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

#include "modules/remove/stock_posting.hpp"

namespace remove_lib {

class tbdj_save {
  public:
    // What stopped the save (none: it committed, or the stages so far went
    // through).
    enum class step { none, stock_load, keys, keys_used_up, header, lines, sizes, goods, colours, commit };

    tbdj_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
              rt::dw::datastore& sizes);

    // Every stage, then commit; rolled back on a failure.
    step run();

    bool load_stock();
    bool number_and_post();
    step write();

    // The message a window shows for the step ("" for none, and for a used-up
    // numbering, whose message has been shown already).
    static std::string message(step s);

    step failed() const { return failed_; }
    const std::string& last_error() const { return error_; }
    const std::string& document_key() const { return tbbh_; }

  private:
    // One column's keys in this save: the first from the key source, then
    // each next one from the last.
    struct key_sequence {
        std::string table;
        std::string current;  // "" once the serials are used up
        void advance();
    };
    bool draw(key_sequence& k, const char* column, const char* table);
    bool post_line(long line, key_sequence& mxbh, key_sequence& code, key_sequence& spmc);
    void show_sizes_of(const std::string& barcode);
    bool fail(step s);

    rt::db::transaction& t_;
    rt::dw::datastore& header_;
    rt::dw::datastore& lines_;
    rt::dw::datastore& sizes_;
    stock_posting stock_;
    std::string s_, r_, tbbh_;
    step failed_ = step::none;
    std::string error_;
};

}  // namespace remove_lib
