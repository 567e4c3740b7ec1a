// What the warehouse transfer's save (tbdj_save) and the transfer out's save
// (dcdj_save) do alike: a document save (document_save) over a header, its
// lines and their size rows and the stock they move. Keys come from the key
// source in one sequence per column (document_save::key_sequence), and a
// sequence that runs out is reported once and stops the save.
//
// Each document decides how its stock is loaded and posted (load_stock(),
// number_and_post()) and what its messages say; the writes and the commit
// are the same for both.
#pragma once

#include <string>
#include <vector>

#include "modules/base/save/document_save.hpp"
#include "modules/base/stock/stock_posting.hpp"

namespace base {

class transfer_save : public document_save {
  public:
    // Header, lines, size rows, goods stock, colour stock, in that order.
    step write() override;

  protected:
    transfer_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                  rt::dw::datastore& sizes);

    // Loads the stock rows of these stores and barcodes (repeats allowed).
    bool load_stock_of(std::vector<std::string> stores, std::vector<std::string> barcodes);
    void sizes_unfiltered();
    // The size row that a line of q pieces of goods without sizes stands for
    // when it has none (stock_posting::unsized_colour_row), added to the size
    // rows for `store`: its row, 0 when none stands for it. run() takes the
    // rows it added away again when the save fails, so that the panes stay as
    // the user left them.
    long unsized_size_row(const std::string& store, const std::string& barcode, std::int64_t q);

    rt::dw::datastore& header_;
    rt::dw::datastore& lines_;
    rt::dw::datastore& sizes_;
    stock_posting stock_;

  private:
    void after_rollback() override;
    void after_commit() override { made_sizes_.clear(); }

    std::vector<long> made_sizes_;
};

// The twenty size quantities of a size row.
size_slots slots_of(const rt::dw::datastore& ds, long row, rt::dw::buffer b = rt::dw::buffer::primary);

}  // namespace base
