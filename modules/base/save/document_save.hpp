// The shape of every save of an entry window (transfers, orders, gift
// transfers and givings; the one-pane saves on pane_save): one unit of work
// that loads the stock it moves, numbers the document and posts its stock,
// writes its tables and commits. The stages
// run in order, each only when the one before went through; run() commits
// or, at the first failure, rolls everything back, and failed() names the
// stage for the window's message (each save's static message(step) says it
// in the document's words; "" for a stage told already or called off).
//
// The stages can also be run one by one (a test interleaving two saves on
// two connections): load_stock(), number_and_post(), write(), then the
// caller commits or rolls back.
//
// write() returns its outcome and run() goes by it: a write that fails
// cannot be reported as a save that went through.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "runtime/ui/message_box.hpp"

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
//   read           other stored rows it writes could not be read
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
    read,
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
    // The writes: step::none when each went through, else the step that
    // failed (also in failed()).
    [[nodiscard]] virtual step write() = 0;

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

    // One of a save's writes: the step it fails as, the write itself (1 when
    // it went through) and the text of its failure (the transaction's when
    // that gives none). A pane is written keeping its change flags, so that
    // a failure later in the chain leaves every pane ready to be sent again.
    struct ordered_write {
        ordered_write(step s, rt::dw::datastore& pane);
        ordered_write(step s, std::function<long()> write, std::function<std::string()> error);
        step s;
        std::function<long()> write;
        std::function<std::string()> error;
    };
    // The writes in order, up to the first that fails: its step (recorded as
    // by fail()), step::none when all went through.
    step write_in_order(std::initializer_list<ordered_write> writes);

    // One column's keys in one save: the first drawn from the key source, each
    // next one from the last.
    struct key_sequence {
        const char* column;
        const char* table;
        // The step a key source that cannot be read fails as.
        step unreadable = step::keys;
        std::string current;  // "" before the first draw and once used up
        bool drawn = false;
        bool taken = false;  // current has been handed out
        // On to the next key ("" once the serials are used up), for a caller
        // that hands current out itself.
        void advance();
    };
    // Draws the sequence's first key now, before a row needs it (a save whose
    // table has no key left stops even when it has no row to number). The key
    // function tells used-up serials itself.
    bool draw(key_sequence& k);
    // The sequence's next key in k.current: drawn at the first call (or the
    // one draw() gave), then each next one from the last. Serials that run
    // out are told and stop the save.
    bool take(key_sequence& k);
    // Tells the user the sequence's table has no key left; false, as the save
    // stops.
    bool used_up(const key_sequence& k);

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

// Runs the save for an entry window; a failure is told in the system's box
// with the save's message (`message`, none for a step told already or one
// the window tells itself) under the icon given, and leaves 1 in the message
// object's return value, so that Yes to the close question keeps the window
// open with the entries. True when it committed.
bool save_went_through(document_save& save, const std::function<std::string(save_step)>& message,
                       rt::ui::icon i = rt::ui::icon::information);

}  // namespace base
