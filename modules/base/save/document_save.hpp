// The shape of every document save (transfers, orders, gift transfers and
// givings): one unit of work that loads the stock it moves, numbers the
// document and posts its stock, writes its tables and commits. The stages
// run in order, each only when the one before went through; run() commits
// or, at the first failure, rolls everything back, and failed() names the
// stage for the window's message (each save's static message(step) says it
// in the document's words; "" for a stage told already or called off).
//
// The stages can also be run one by one (a test interleaving two saves on
// two connections): load_stock(), number_and_post(), write(), then the
// caller commits or rolls back.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}
namespace rt::dw {
class datastore;
}

namespace base {

// What stopped a save (none: it committed, or the stages so far went
// through). Each save uses the stages it has:
//   stock_load     the stock rows it moves could not be read
//   changed        a stored document edited was changed or removed meanwhile
//   keys           a key could not be drawn (the database failed)
//   keys_used_up   a table's serials are used up (told to the user already)
//   number_taken   another document holds the number the user gave
//   quantity       a line's quantity is not above 0
//   stock_short    a line takes more than the stock holds
//   header, lines, sizes, goods, colours, stock   that table's write
//   called_off     the user called the save off before its writes
//   commit         the commit failed
enum class save_step {
    none,
    stock_load,
    changed,
    keys,
    keys_used_up,
    number_taken,
    quantity,
    stock_short,
    header,
    lines,
    sizes,
    goods,
    colours,
    stock,
    called_off,
    commit
};

class document_save {
  public:
    using step = save_step;

    virtual ~document_save() = default;
    document_save(const document_save&) = delete;
    document_save& operator=(const document_save&) = delete;

    // Every stage, then commit; rolled back on a failure.
    step run();

    // A save that moves no stock loads none.
    virtual bool load_stock() { return true; }
    virtual bool number_and_post() = 0;
    virtual step write() = 0;

    step failed() const { return failed_; }
    const std::string& last_error() const { return error_; }

  protected:
    explicit document_save(rt::db::transaction& t) : t_(t) {}

    // Between the numbering and the writes, with nothing written yet: false
    // calls the save off (step::called_off).
    virtual bool ready_to_write() { return true; }
    // After the rollback of a failed save, and after the commit of one that
    // went through: what the save changed in the panes for its own ends.
    virtual void after_rollback() {}
    virtual void after_commit() {}

    // Records the stage that failed (and the database's text when nothing
    // more telling was recorded); false, as the save stops.
    bool fail(step s);

    // The header's row: the form's current row, the first of a plain store.
    static long header_row(const rt::dw::datastore& header);

    // The messages that every document says alike: a stored document changed
    // meanwhile and the stock's steps ("" for the other steps, whose messages
    // name the document).
    static std::string shared_message(step s);

    rt::db::transaction& t_;
    std::string error_;

  private:
    step failed_ = step::none;
};

}  // namespace base
