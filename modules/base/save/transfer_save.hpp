// What the warehouse transfer's save (tbdj_save) and the transfer out's save
// (dcdj_save) do alike: one unit of work over a header, its lines and their
// size rows and the stock they move. The stages run in order, each only when
// the one before went through; run() commits or, at the first failure, rolls
// everything back, and failed() names the stage for the window's message.
// Keys come from the key source in one sequence per column, and a sequence
// that runs out is reported once and stops the save.
//
// Each document decides how its stock is loaded and posted (load_stock(),
// number_and_post()) and what its messages say; the writes and the commit
// are the same for both.
#pragma once

#include <string>
#include <vector>

#include "modules/base/stock/stock_posting.hpp"

namespace base {

class transfer_save {
  public:
    // What stopped the save (none: it committed, or the stages so far went
    // through). `changed` comes only from a save of a stored document that
    // someone else changed or removed meanwhile.
    enum class step {
        none,
        stock_load,
        changed,
        keys,
        keys_used_up,
        header,
        lines,
        sizes,
        goods,
        colours,
        commit
    };

    virtual ~transfer_save() = default;
    transfer_save(const transfer_save&) = delete;
    transfer_save& operator=(const transfer_save&) = delete;

    // Every stage, then commit; rolled back on a failure.
    step run();

    virtual bool load_stock() = 0;
    virtual bool number_and_post() = 0;
    // Header, lines, size rows, goods stock, colour stock, in that order.
    step write();

    step failed() const { return failed_; }
    const std::string& last_error() const { return error_; }

  protected:
    transfer_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                  rt::dw::datastore& sizes);

    // One column's keys in this save: the first from the key source, then
    // each next one from the last.
    struct key_sequence {
        std::string table;
        std::string current;  // "" once the serials are used up
        void advance();
    };
    bool draw(key_sequence& k, const char* column, const char* table);
    // Tells the user the table's keys are used up; false, as the save stops.
    bool used_up(const key_sequence& k);
    // Loads the stock rows of these stores and barcodes (repeats allowed).
    bool load_stock_of(std::vector<std::string> stores, std::vector<std::string> barcodes);
    void sizes_unfiltered();
    // The size row that a line of q pieces of goods without sizes stands for
    // when it has none (stock_posting::unsized_colour_row), added to the size
    // rows for `store`: its row, 0 when none stands for it. run() takes the
    // rows it added away again when the save fails, so that the panes stay as
    // the user left them.
    long unsized_size_row(const std::string& store, const std::string& barcode, std::int64_t q);
    bool fail(step s);

    // The messages of the stock steps, the same for every transfer ("" for
    // the other steps, whose messages name the document).
    static std::string stock_message(step s);

    // The header's row: the form's current row, the first of a plain store.
    static long header_row(const rt::dw::datastore& header);

    rt::db::transaction& t_;
    rt::dw::datastore& header_;
    rt::dw::datastore& lines_;
    rt::dw::datastore& sizes_;
    stock_posting stock_;
    std::string error_;

  private:
    void take_back_made_rows();

    step failed_ = step::none;
    std::vector<long> made_sizes_;
};

// The twenty size quantities of a size row.
size_slots slots_of(const rt::dw::datastore& ds, long row, rt::dw::buffer b = rt::dw::buffer::primary);

}  // namespace base
