// The frame that every merge of the head-office import runs in. One table of
// one store upload is one unit of work on sqlca: the merge loads the
// head-office rows it needs, finds them by key, changes and adds rows, and
// saves its row sets in its order; the frame then records the table as
// imported from this upload (kc_import, in the same unit of work) and
// commits, or, at the first failure, rolls everything back and says why.
//
// A merge is a function of the frame, registered by table name:
//
//   void wf_example(hqlink::merge_frame& f) {
//       rt::dw::datastore& dw_3 = f.source();           // the file's rows
//       rt::dw::datastore& dw_4 = f.target();           // head office, empty
//       if (!f.load(dw_4, "bh", f.keys_of(dw_3, "bh"))) return;   // only the rows named
//       hqlink::key_index at(dw_4, "bh");
//       ... change dw_4 ...
//       f.save(dw_4, "示例更新失败!!!");
//   }                                                    // the driver finishes
//   hqlink::register_merge("xx_example", wf_example);
//
// The driver (upload_import) builds the source and target lists, hands the
// frame to the merge and calls finish() after it returns; a merge never
// commits or rolls back itself. After fail() or a failed load/save every
// further load and save does nothing and returns false, so a merge can go on
// without testing each step; finish() then rolls back and shows the first
// failure's message, and the table stays unrecorded so that a later import
// of the file takes it again.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/text_index.hpp"
#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace hqlink {

// The upload in hand: its sys_upload row, and its sys_upxh row, the serial
// its source gave it.
struct upload_info {
    std::string ckdm;  // the uploading store
    std::string scrq;  // day written, "yyyymmdd"
    std::string scsj;  // time written, "hhmmss"
    std::string pos;   // computer that wrote it
    // The database that wrote it (a store's, or one computer's) and the
    // serial it gave this upload, one above its upload before; 0 for a file
    // written before the stores' uploads carried one.
    std::string source;
    long serial = 0;
    // The snapshot the store's figures count from: the receive it last took
    // one in with (its sys_dnload row, carried in the file); "" for none.
    std::string counted_from;
    // The upload's own name, the part of its tables' record keys before the
    // table: one store's file of one writing (a copy of it, or the file
    // marked since) has one.
    std::string identity() const { return scrq + scsj + "-" + pos; }
    // The record key of one table of this upload in kc_import (column dcbh).
    std::string record_key(const std::string& table) const { return identity() + "-" + table; }
    bool same_upload(const upload_info& o) const { return ckdm == o.ckdm && identity() == o.identity(); }
};

// Whether a store's upload was written before another of the same store, by
// the serials of their source: uploads of two sources are of no order, and a
// file without a serial (written by a program before the stores' uploads
// carried one) comes before every file with one. Such files come in the
// order their clocks give, among themselves only (their time is all they
// carry). The store's clock orders nothing else.
struct upload_order {
    std::string source;
    long serial = 0;
    std::string written;  // scrq + scsj, for the files without a serial
    static upload_order of(const upload_info& u) { return {u.source, u.serial, u.scrq + u.scsj}; }
    bool before(const upload_order& later) const {
        if (serial == 0) return later.serial != 0 || written < later.written;
        return later.serial != 0 && source == later.source && serial < later.serial;
    }
};

// The kind under which kc_import records the tables of store uploads.
inline constexpr const char* upload_record_kind = "SALE";

// Whether the upload file on `file` (the exchange connection) holds the
// table: 1, 0, or -1 when that cannot be read.
long file_holds(rt::db::transaction& file, const std::string& table);

// Whether head office has taken this table of that upload in (kc_import).
bool upload_table_recorded(rt::db::transaction& sqlca, const upload_info& upload, const std::string& table);
// The record keys (kc_import's dcbh) of every table of that upload head
// office has taken in, in one read; false when they cannot be read.
bool upload_tables_recorded(rt::db::transaction& sqlca, const upload_info& upload,
                            std::set<std::string>& keys);

// What a table's merge came to.
enum class table_outcome { merged, failed, already_recorded };

class merge_frame {
  public:
    struct lists {
        rt::dw::datastore& dw_2;  // the file's columns of the table (pbcatcol rows)
        rt::dw::datastore& dw_3;  // source: the table's rows in the file
        rt::dw::datastore& dw_4;  // target: the same columns over head office, empty
        rt::dw::datastore& dw_5;  // work lists the merges give objects to
        rt::dw::datastore& dw_6;
    };

    merge_frame(rt::db::transaction& sqlca, rt::db::transaction& sqlca1, const upload_info& upload,
                std::string table, lists l);

    rt::db::transaction& sqlca() { return sqlca_; }
    rt::db::transaction& sqlca1() { return sqlca1_; }
    const upload_info& upload() const { return upload_; }
    const std::string& table() const { return table_; }
    rt::dw::datastore& columns() { return l_.dw_2; }
    rt::dw::datastore& source() { return l_.dw_3; }
    rt::dw::datastore& target() { return l_.dw_4; }
    rt::dw::datastore& dw_5() { return l_.dw_5; }
    rt::dw::datastore& dw_6() { return l_.dw_6; }

    // --- loading --------------------------------------------------------------
    // Gives ds the object `name` on `t`; false (the table fails with the
    // message) when no such object is registered.
    bool use_object(rt::dw::datastore& ds, const char* name, rt::db::transaction& t);
    // Reads the rows of ds's SELECT whose `column` is one of `values`, in
    // batches (no statement binds more values than an engine takes), with an
    // optional further condition and its bound values. Repeats and blank
    // values are dropped. Nothing to look for reads nothing. False on a
    // database error, which fails the table with `message`.
    bool load(rt::dw::datastore& ds, const std::string& column, std::vector<std::string> values,
              const std::string& condition = {}, const std::vector<rt::value>& params = {},
              const std::string& message = {});
    // Retrieves ds with its arguments; a database error fails the table.
    bool retrieve(rt::dw::datastore& ds, std::initializer_list<rt::value> args,
                  const std::string& message = {});
    // The trimmed, non-blank values of a column over the rows of ds.
    static std::vector<std::string> keys_of(const rt::dw::datastore& ds, const std::string& column);

    // The column copy: every column of the file's column list, from a source
    // row into a row of `to`, by value (text, whole numbers, exact decimals,
    // dates and times alike; null stays null). False when a value does not
    // fit its column, which fails the table.
    bool copy_row(long source_row, rt::dw::datastore& to, long to_row);
    // The named columns, from a source row into a row of `to`, as uploaded
    // (text untrimmed, null as null); a column the file or `to` lacks is
    // passed over. False when the table has failed or a value does not fit,
    // which fails the table with `message` and the column's error.
    bool copy_columns(long source_row, rt::dw::datastore& to, long to_row,
                      std::initializer_list<const char*> columns, const std::string& message);

    // --- saving -----------------------------------------------------------------
    // Writes ds's changes (pending edits taken, change flags kept until the
    // commit); a failure fails the table with `message`.
    bool save(rt::dw::datastore& ds, const std::string& message);
    // Marks the table failed with `message` (the first failure's message is
    // the one shown).
    bool fail(const std::string& message);
    bool failed() const { return !message_.empty(); }
    const std::string& message() const { return message_; }

    // A line for the wizard's end page (rows left out, documents merged
    // without their stock).
    void note(const std::string& text) { notes_.push_back(text); }

    // --- rows of other stores -------------------------------------------------------
    // The column that names a row's store in this table ("" for a table
    // carried whole, whose rows are of every store); set by the driver.
    std::string store_column;
    // The column of head office's row that names the store holding it: the
    // store column, or for a table carried whole the column its rows keep
    // their store in ("" when the row names none); set by the driver.
    std::string owner_column;
    // Whether head office holds row `row` of `held` for another store than
    // the uploading one (its owner column set and different). An upload
    // never changes such a row: the merge passes the uploaded row over, and
    // finish() names the rows so passed over (`key`) on the end page. Given
    // the uploaded row, one that itself names another store (a copy of that
    // store's row, which a table carried whole brings) is passed over
    // without a word.
    bool held_elsewhere(const rt::dw::datastore& held, long row, const std::string& key, long source_row = 0);
    // The same for a row whose owner a merge finds itself (a message by its
    // recipient's store): true when `owner` is another store than the
    // uploading one; the key is named on the end page unless `quiet`.
    bool held_for_another(const std::string& owner, const std::string& key, bool quiet = false);

    // --- newer uploads of the same source ----------------------------------------
    // For a table whose merge changes rows head office holds: reads the
    // serial of the newest upload of this store's source whose rows of the
    // table head office took, for each day of the file's rows
    // (`date_column`, the column the upload selects its days by; "" for a
    // table carried whole, all of whose rows are one), and has finish()
    // record this upload's serial for those days where it is the newer.
    // False fails the table. (merge_frame_newest.cpp)
    bool keep_newest(const std::string& date_column);
    // Whether a newer upload of this store's source has brought this
    // table's rows of the day of uploaded row `source_row` already: head
    // office's rows stand as that upload left them, and this older file,
    // imported after it, changes none of them (it may still add the rows
    // head office lacks). So a source's files, taken in any order, end as
    // taken in the order of their serials, whatever the store's clock said.
    bool overtaken(long source_row) const;

    // A data store over a SELECT of head office's own (a record table no
    // object describes), bound to sqlca; false fails the table with `message`.
    bool use_select(rt::dw::datastore& ds, const std::string& select, const std::string& message);
    // Head office's objects already described in this run, by their SELECT
    // (set by the driver): use_select describes each once a run.
    std::map<std::string, rt::dw::dw_object>* described = nullptr;
    const std::vector<std::string>& notes() const { return notes_; }
    // A message box titled as the import's, OK only; the run goes on after it.
    void tell(const std::string& text) const;

    // --- the end of the table -----------------------------------------------------
    // Whether this upload's table is recorded already.
    bool recorded();
    // Set by the driver when this upload's table is listed as failed or
    // waiting (sys_upwait): finish() takes it off the list with the table.
    bool listed_waiting = false;
    // Set by the driver: the rows of the table in the file (source() may
    // hold fewer, for a merge that reads them itself).
    long file_rows = 0;
    // Set by the driver when an upload of the source older than this one may
    // still come (a serial below it not taken): then finish() records, by
    // day, that this upload brought the table's rows (keep_newest), so that
    // the older one, taken later, changes none of them.
    bool older_may_come = false;
    // Records the table and commits; or rolls back and shows the message.
    // already_recorded when another computer recorded it meanwhile.
    table_outcome finish();
    // Runs once the table's unit of work is committed (what a merge keeps
    // for the run in step with what it wrote); not after a rollback.
    void after_commit(std::function<void()> f) { after_commit_.push_back(std::move(f)); }

    // What a merge keeps from one file to the next of a run (a picture of
    // head office's rows it compares the files with), by name; made empty
    // on first use. The driver drops it all when a table fails, since what
    // was kept may then no longer be what the database holds.
    template <class T>
    T& kept_for_run(const std::string& name) {
        std::shared_ptr<void>& slot = (*run_kept_)[name];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    using run_store = std::unordered_map<std::string, std::shared_ptr<void>>;
    void keep_for_run_in(run_store& store) { run_kept_ = &store; }

    // The tables this unit of work wrote, each with the rows it gained (the
    // inserts the saves sent): the driver has the statistics of a table that
    // grew, or that were never counted, counted anew.
    const std::unordered_map<std::string, long>& rows_added() const { return added_; }

  private:
    rt::db::transaction& sqlca_;
    rt::db::transaction& sqlca1_;
    const upload_info& upload_;
    std::string table_;
    lists l_;
    std::string message_;
    std::vector<std::string> notes_;
    std::vector<std::string> elsewhere_;  // keys held for other stores, passed over
    std::vector<rt::dw::datastore*> saved_;
    std::vector<std::function<void()>> after_commit_;
    run_store own_kept_;
    run_store* run_kept_ = &own_kept_;
    std::unordered_map<std::string, long> added_;
    // keep_newest(): the records of the file's days (sys_upzx), the newest
    // serial of each day and, for this upload's source, its row; the column
    // that gives a row's day.
    std::unique_ptr<rt::dw::datastore> newest_;
    std::unordered_map<std::string, long> newest_serial_, newest_at_;
    std::string date_column_;
    // A file without a serial after the store's uploads have serials: older
    // than all of them, so every day of it is overtaken.
    bool older_than_all_ = false;
    bool newer_upload_brought(const std::string& day) const;
    bool record_newest();
    // copy_row's columns (target index, source index) for the list copied
    // into last, over the definitions of the serials kept: found again when
    // either store's definition changes.
    const rt::dw::datastore* copy_to_ = nullptr;
    std::uint64_t copy_into_serial_ = 0, copy_from_serial_ = 0;
    std::vector<std::pair<int, int>> copy_pairs_;
};

// Rows of a data store by a key column, trimmed: the first row of each key.
class key_index {
  public:
    key_index(const rt::dw::datastore& ds, const std::string& column);
    long find(const std::string& key) const;  // 0 for none
    void add(const std::string& key, long row) { at_.emplace(key, row); }

  private:
    rt::text_index at_;
};

using base::trimmed;

// Item `c` (by place) of row r trimmed, as trimmed(ds.get_item(r, c)) but a
// text read where it is kept: for the keys of many rows.
std::string trimmed_item(const rt::dw::datastore& ds, long r, int c);

// An uploaded quantity in whole pieces, the fraction dropped toward zero;
// empty as 0.
inline std::int64_t pieces(const rt::value& v) {
    return v.long_or(0);
}

// An uploaded amount as an exact decimal; empty as 0.
inline rt::decimal amount(const rt::value& v) {
    return v.decimal_or(rt::decimal{});
}

// A merge of one table, and the registry the driver dispatches by. A merge
// that reads the file's rows itself (`reads_source`: only those it needs, of
// a table that may be large) gets source() defined but empty.
using merge_function = std::function<void(merge_frame&)>;
void register_merge(const std::string& table, merge_function f, bool reads_source = false);
const merge_function* find_merge(const std::string& table);
bool merge_reads_source(const std::string& table);

}  // namespace hqlink
