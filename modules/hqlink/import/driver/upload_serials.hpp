// Head office's records of the serials that each store's sources give their
// uploads (sys_upxhdr), and of the upload files it refused whole (sys_upjj).
//
// A source (a store's database, or one computer's where each computer keeps
// its own) raises its serial by one for every upload it writes, inside the
// signed file. Head office takes a file's serial once the file has been
// through its tables (its failed and waiting tables listed in sys_upwait),
// so that a serial below a source's newest that head office has not taken
// says that a file is missing, refused, or was cut short: the tables of
// later files that build on what it may carry wait for it. Only a file whose
// signature holds gets this far; a refused file is only named (sys_upjj), so
// that the end page can say why the file of a missing serial did not go in.
// When a file is lost for good the user lets its serial go (zt 0), and the
// later files go on.
//
// The rows of a source's serials that every lower serial of which is taken
// or let go, and that are older than kept_record_days, become one row (zt
// 2: every serial up to it is done with), so that the table holds a source's
// last months and not its whole life: a file of such a serial is one head
// office took long ago.
//
// Each write is its own unit of work on sqlca, between the files' tables.
#pragma once

#include <string>
#include <vector>

#include "modules/hqlink/exchange_records.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"

namespace rt::db {
class transaction;
}

namespace hqlink {

// Serials from..to of one source that head office has not taken.
struct serial_run {
    long from = 0, to = 0;
    bool operator==(const serial_run&) const = default;
};

// A file refused whole, as far as it could be read.
struct refused_upload {
    std::string file;  // its name, lower case, without its folder
    std::string ckdm;  // the store it claims (or its name gives)
    std::string source;
    long serial = 0;  // 0: not read
    std::string why;
};

class upload_serials {
  public:
    explicit upload_serials(rt::db::transaction& sqlca) : sqlca_(sqlca) {}

    // Where upload u's serial stands: not taken yet (or let go), taken with
    // this very upload, taken with another upload of its source (`why` then
    // says so), or done with so long ago that the rows no longer say by
    // which upload. False when the record cannot be read (error()).
    enum class serial_state { open, taken_here, taken_by_another, done_long_ago };
    bool state_of(const upload_info& u, serial_state& state, std::string& why);
    // The serials below u's of its source that head office neither took nor
    // let go, as runs from low to high; with `let_go`, whether one below was
    // let go (its file, lost, may still come). False when they cannot be
    // read.
    bool missing_below(const upload_info& u, std::vector<serial_run>& missing, bool* let_go = nullptr);
    // Takes u's serial, that of file `file` (a serial let go before is taken
    // all the same). False with error() when it cannot be recorded. Then the
    // records no file of the source can still need go: what the source's
    // uploads brought (sys_upzx) where no older upload can come any more (all
    // below taken, or let go long ago), and its serials done with for longer
    // than kept_record_days, which become one row.
    bool take(const upload_info& u, const std::string& file);
    // Lets the serials of a source go: their files are lost, the later files
    // go on without them.
    bool let_go(const std::string& ckdm, const std::string& source, const std::vector<serial_run>& runs);

    // A file refused whole; what was read of it, and why. Failures are
    // error() only: the refusal itself has been said.
    bool record_refusal(const refused_upload& r);
    // A file that went in is no longer refused.
    bool forget_refusal(const std::string& file);
    // The refused files that may be those of the serials: those that claim
    // one of them, or, of the same store, could not be read far enough to
    // say. Nothing when that cannot be read.
    std::vector<refused_upload> refused_for(const std::string& ckdm, const std::string& source,
                                            const std::vector<serial_run>& runs);

    const std::string& error() const { return error_; }

  private:
    bool run(const std::string& sql, const std::vector<rt::value>& params);
    bool failed();
    // The highest serial of the source all of whose serials from 1 up are
    // done with: taken, or with `let_go` also let go (0 for none); -1 when
    // that cannot be read.
    long done_through(const std::string& ckdm, const std::string& source, bool let_go);
    bool forget_done(const std::string& ckdm, const std::string& source);

    rt::db::transaction& sqlca_;
    std::string error_;
};

// "10", "10～12", "3、10～12": the serials as the end page names them.
std::string serial_text(const std::vector<serial_run>& runs);

// The refused record of a file's name (the name as the import lists it):
// the store its name begins with.
std::string store_of_file_name(const std::string& name);

}  // namespace hqlink
