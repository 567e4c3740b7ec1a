// The exchange-file mechanism that every writer and reader of exchange files
// goes through (goods and gift transfer files, the head-office snapshot, the
// store upload): the work database indata.db of the program folder, the
// template databases, the exchange connection, the tools dberase, dbshrink
// and dbexpand, the two destinations of a written file (the spool folder
// Upload with its upload marker, or a folder the user picks), and the read
// side with the imported marker `state`.
//
// A writer:                                  A reader:
//   exchange_file x;                           exchange_file x;
//   x.begin();                                 x.begin();
//   x.fill_from_template("out.db");            x.check_signature(picked, signers);
//                                              x.fill_from_received(picked, layout);
//   x.connect(sqlca1, true);                   x.connect(sqlca1, true);
//   ... rows into the file ...                 if (exchange_file::imported(sqlca1)) refuse;
//   sqlca1.disconnect();                       ... import, commit sqlca ...
//   auto sig = x.signature(kind);              exchange_file::set_imported(sqlca1);
//   x.spool(name, "OUT" + R + date, &sig)      sqlca1.disconnect();
//     or x.save_to_folder(x.choose_folder(),   x.write_back();
//                         name, &sig);
//   x.erase_work();                            x.erase_work();
//
// Each operation returns false at the first step that fails, with error() the
// text for the user (the caller shows it, or its own message where it has
// one); nothing after a failed step runs, so no success text or marker follows
// a failure. A file is never erased before its replacement is complete: every
// file placed under a final name (work database, compressed file, write-back,
// marker) is written under a temporary name beside it and renamed over it.
// Tools run as programs with argument lists, never through a shell, so no
// path or name can change a command; their exit codes and the files they must
// leave are checked.
//
// Everything but begin() requires the lock that begin() takes: one exchange
// operation at a time per program folder, in this program or another.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modules/base/exchange/exchange_check.hpp"
#include "modules/base/exchange/exchange_lock.hpp"
#include "modules/base/exchange/file_signers.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"

namespace base {

class exchange_file {
  public:
    // The program folder holds the work database, the templates, the tools,
    // Upload and the lock; by default gs_path.
    exchange_file();
    explicit exchange_file(std::string program_folder);
    exchange_file(const exchange_file&) = delete;
    exchange_file& operator=(const exchange_file&) = delete;
    // Releases the lock; erases nothing (a run that stopped early leaves the
    // work database for the next run to erase).
    ~exchange_file() = default;

    // Takes the program folder's exchange lock; false (error() says why) when
    // another exchange operation runs.
    bool begin();
    // Releases the lock before the object ends.
    void end();
    bool active() const { return lock_.held(); }

    // --- the signature of a received file -----------------------------------------
    // Checks the signature beside `picked` (<file>.sig) before anything of
    // the file is read: a signature of the signers' kind, by one of their
    // keys, that fits the file's bytes. False, with error() the refusal
    // naming the file, otherwise. fill_from_received takes only the file
    // whose signature held here, and only while it is the file checked.
    bool check_signature(std::string_view picked, const file_signers& signers);
    // The store whose key signed the file checked ("" for the site's own).
    const std::string& signer() const { return signer_; }
    // The site's own key signed it: a file it marked and wrote back itself.
    bool signed_by_own() const { return own_signed_; }

    // --- the work database ------------------------------------------------------
    // Erases the work database (with dberase), any journal left beside it and
    // what a run killed part-way left of it (the tools' half-written copies
    // beside it, the compressed work database).
    bool erase_work();
    // Erases the work database and puts a copy of the template of the program
    // folder in its place ("out.db", "zp.db", ...). A disk without room for
    // it is told as such (lacked_room()).
    bool fill_from_template(std::string_view template_name);
    // Erases the work database and brings a received file into it: a name
    // ending in "cdb" (any case, blanks trimmed) is expanded with dbexpand,
    // which refuses a cut or foreign file by its checksum, a frame without
    // its size and a database header that disagrees with it, and a file
    // larger than `most_bytes`, the bound of the file's kind
    // (exchange_bound); any other file must be a whole database file no
    // larger than that and is copied. Neither takes the program folder's
    // disk into its reserve (rt::disk_space): a file too large for its kind
    // or for the disk is told as such.
    // The file's signature must have been checked (check_signature).
    // The work database is then checked (integrity, its indexes too for a
    // file that no checksum vouches for, the tables and columns of `layout`,
    // no trigger or view, numbers in number columns) before
    // anything reads it. A refused file leaves no work database behind. The
    // picked file is remembered for write_back(). A database of the program
    // folder itself (a template, the work database, the site's database) is
    // never taken, so never written back either.
    bool fill_from_received(std::string_view picked, const exchange_layout& layout, std::uint64_t most_bytes);

    // Connects the exchange connection: always the SQLite driver on the work
    // database, whatever engine the site runs on, with the defensive settings
    // (no trigger or view of the file runs) and no login. Sets auto-commit
    // after a successful connect. The connection that checked a received
    // file goes on as this one, made with the same settings. Returns the
    // sqlcode; connect_error_text()
    // gives the transfer files' message for a failure.
    long connect(rt::db::transaction& sqlca1, bool autocommit);
    // "不能连接到指定的数据库!!!", a line break, "错误信息：" and the error text.
    static std::string connect_error_text(const rt::db::transaction& sqlca1);

    // --- the imported marker ---------------------------------------------------
    // True when the file reads as imported: `state` is 0 or NULL, or the table
    // gives no row, more than one, or cannot be read.
    static bool imported(rt::db::transaction& sqlca1);
    // Marks the file imported ("update state SET state =0") and commits it when
    // auto-commit is off. True when a row was marked.
    static bool set_imported(rt::db::transaction& sqlca1);

    // --- destinations of a written file (after sqlca1 is disconnected) ---------
    // `file_name` is the plain name ending in ".db" that the writer builds; the
    // file leaves compressed, as the same name with ".cdb". Names that would
    // reach outside the folder (a separator, "..") are refused.
    //
    // A file that travels with the written file (the store upload's
    // signature): its bytes made from the placed file, written beside it
    // under the file's name and `suffix` before the file is announced.
    struct companion {
        std::string suffix;
        // The bytes, or nothing with `error` for the user.
        std::function<std::optional<std::string>(const std::string& placed, std::string& error)> make;
    };
    // The written file's signature by the site's key, as <file>.sig: every
    // file a site sends goes with it.
    companion signature(services::signed_kind kind) const;

    // Puts the compressed work database into Upload (created when missing),
    // then its companion when there is one, and last the upload marker
    // Upload/<marker_key>.ini naming the files to send, one a line, in the
    // order they go: the companion, then the file. When a companion or the
    // marker cannot be written, the files are taken out of Upload again.
    bool spool(std::string_view file_name, std::string_view marker_key, const companion* with = nullptr);
    // Asks for a folder with the dialog "选择文件夹", which starts in the
    // folder last chosen (at first the program folder); a cancelled dialog
    // (or an empty folder) gives the program folder.
    std::string choose_folder() const;
    // Puts the compressed work database into `folder` (the program folder when
    // empty) as the .cdb of `file_name`, and its companion beside it.
    bool save_to_folder(std::string_view folder, std::string_view file_name, const companion* with = nullptr);
    // The .cdb that spool() or save_to_folder() wrote, with its folder.
    const std::string& written_path() const { return written_; }

    // --- the read side's write-back (after sqlca1 is disconnected) -------------
    // Puts the work database (now marked) back in place of the received file:
    // compressed again when it came compressed, at write_back_level. A
    // failure leaves the received file as it was. The marked file is this
    // site's own from then on: its signature beside it is the site's (none
    // when the site has no key), so that it reads again as a file imported.
    bool write_back();
    // The fastest level of dbshrink: a marked file is read again only by its
    // reader, so its size matters less than the wait (a tenth larger than
    // the sender's, in a tenth of the time).
    static constexpr int write_back_level = 1;

    // --- the tools ----------------------------------------------------------------
    // dbshrink: F.db gives F.cdb beside it, at the compression `level` (0:
    // the tool's own, which makes files that travel small).
    bool compress(const std::string& database, int level = 0);
    // dbexpand: K into target, no larger than most_bytes (0: the tool's own
    // bound).
    bool expand(const std::string& compressed, const std::string& target, std::uint64_t most_bytes = 0);

    const std::string& folder() const { return folder_; }
    const std::string& work_path() const { return work_; }
    const std::string& error() const { return error_; }
    // The last refusal was for room on the disk, not for the file itself.
    bool lacked_room() const { return lacked_room_; }

  private:
    bool fail(std::string text);
    bool require_lock();
    // The tool's exit code into *exit_code (-1 when it did not run).
    bool run_tool(const std::string& tool, const std::vector<std::string>& args, int* exit_code = nullptr);
    bool no_room_for(const std::string& path);
    bool lacks_room(const std::string& what);
    static std::string too_large_text(const std::string& path);
    bool work_is_closed();
    bool compress_work(std::string& compressed, int level = 0);
    bool place_compressed(const std::string& target, int level = 0);
    bool place_companion(const std::string& target, const companion* with);

    std::string folder_;
    std::string work_;
    exchange_lock lock_;
    bool sign_written_back();

    std::string picked_;  // the received file, for the write-back
    // The file whose signature held, as it was when checked.
    struct checked_file {
        std::string path;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, changed = 0;
        services::signed_kind kind = services::signed_kind::upload;
    };
    std::optional<checked_file> checked_;
    // The connection that checked the work database, kept for connect() to
    // go on with; let go with the work database.
    std::unique_ptr<rt::db::transaction> checked_work_;
    std::string signer_;
    bool own_signed_ = false;
    bool picked_compressed_ = false;
    std::string written_;
    std::string error_;
    bool lacked_room_ = false;
};

// The box of a program folder whose disk has no room for what it must
// write: "磁盘空间不足，" and what could not be done, then what to do (clear
// the disk; trying again would meet the same full disk).
std::string no_room_text(const std::string& program_folder, const std::string& what);

// Erases the work database when the scope ends, whichever way a reader
// leaves it. Declared before the exchange connection, so that the
// connection has let the file go first.
struct erase_work_at_end {
    exchange_file& x;
    ~erase_work_at_end() { x.erase_work(); }
};

// Deletes what a copy or a tool killed part-way left beside `path`: the
// half-written files of its name that the runtime's copies and the tools
// make before they rename them over it (".<name>.*" in its folder). Only
// for a file that nothing else writes meanwhile.
void erase_half_written(const std::string& path);

// A name that can stand as a file name in a folder of ours: not empty, not
// starting with "." (".." itself, or a hidden file), no separator, no "..",
// no control character.
bool exchange_plain_name(std::string_view name);
// The name of an exchange database as written: a plain name (above) ending
// in ".db", in any case.
bool exchange_db_name(std::string_view name);

// All rows of `from` appended to `to`, as a writer carries a pane's rows
// into the file's pane: "" when they went, else the error text of the copy.
std::string exchange_append_rows(rt::dw::datastore& from, rt::dw::datastore& to);

}  // namespace base
