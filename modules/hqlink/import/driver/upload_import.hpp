// The head-office import of store uploads, file by file: each listed file is
// brought into the exchange work database and checked, its sys_upload row
// read (the sender must be a store of kc_cku other than head office's own and
// other than this site's own store, the file named after it, and the file not
// marked as imported), its signature checked against the key head office
// holds for that store (sender_key), its tables taken from its own catalogue,
// twelve of them first, and each table built into a source list (the file's
// rows) and a target list (the same columns at head office) and handed to
// its merge, to the key upsert or to nothing (upload_tables). A file that is
// refused (not a whole upload, not this sender's) is named, recorded as
// refused, and the run goes on.
//
// Every table is its own unit of work on sqlca and is recorded in kc_import
// with it (merge_frame), so a table of an upload is merged once however often
// the file, or a copy of it, is offered. A table that fails is rolled back,
// left unrecorded and named on the end page with why, and holds back the
// tables of the file that build on it (upload_tables' builds_on), named as
// waiting; the others go in. A store's earlier file that head office lacks
// (a serial of the file's source below its own not taken: upload_serials)
// holds back the tables that build on another the same way. The next import
// takes what is left in the same order, and the file ends as one clean
// import would. Once through its tables the file's serial is taken; only a
// file whose every table is in is marked (sys_upload.state 0) and written
// back in place of the listed file, compressed again when it came so.
//
//   hqlink::upload_import imp(sqlca, {dw_1, dw_2, dw_3, dw_4, dw_5, dw_6});
//   if (!imp.begin()) ... imp.error()
//   for each listed file: imp.import_file(name);
//   imp.notes: what the end page names
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/store_claims.hpp"
#include "modules/hqlink/import/driver/upload_serials.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace hqlink {

class upload_import {
  public:
    struct lists {
        rt::dw::datastore& dw_1;  // table list (dw_dnload_table)
        rt::dw::datastore& dw_2;  // column list (dw_dnload_column)
        rt::dw::datastore& dw_3;
        rt::dw::datastore& dw_4;
        rt::dw::datastore& dw_5;
        rt::dw::datastore& dw_6;
    };
    // imported: every table is in and the file is marked; incomplete: some
    // table is not (named in notes), the file stays unmarked; refused: the
    // file was not taken (its message shown); already: it was imported
    // before (marked, or every table recorded).
    // passed: another computer takes the store's files in now (named in
    // passed).
    enum class file_result { imported, incomplete, refused, already, passed };

    upload_import(rt::db::transaction& sqlca, lists l);

    // Takes the exchange lock for the run (head office's record tables made
    // where the database lacks them); false with error().
    bool begin();
    file_result import_file(const std::string& listed);
    const std::string& error() const { return error_; }

    // What the wizard shows while a file is imported.
    std::function<void(const std::string&)> on_file;   // "正在导入" + the file
    std::function<void(const std::string&)> on_table;  // the table in hand, "" after the file
    std::function<void(const std::string&)> on_store;  // the sender of an accepted file
    std::function<void(long position, long maximum)> on_progress;

    // Lines for the end page: tables not imported and rows left out.
    std::vector<std::string> notes;
    // The files found imported before (marked, or every table in), as
    // listed: the end page names them together.
    std::vector<std::string> already;
    // The files passed over because another computer takes their store's
    // files in now: who, and since when.
    std::vector<std::string> passed;

    // What held tables of the run's files back behind a file that may be
    // lost for good: serials of a source that head office lacks, or an older
    // upload's tables not in (its rows in sys_upwait).
    struct hold {
        std::string ckdm, source;
        std::vector<serial_run> serials;
        std::vector<std::string> waiting_keys;
        std::string text;  // as the end page names it
    };
    std::vector<hold> holds;
    // Lets the store's later files go on without what held them back: the
    // serials let go, the older upload's tables no longer waited for (one
    // unit of work). False with the database's text.
    bool let_go(const hold& h, std::string& error);

    // The tables a file needs, for the check of a received file.
    static base::exchange_layout layout();

    // The sys_upload row of a file (after begin()), read as the import
    // reads it; nothing when the file is no readable upload. For the fetch,
    // which tells a store's later upload of the day from the one it holds.
    struct marker {
        upload_info upload;
        long state = 1;  // 0: marked imported
    };
    std::optional<marker> read_file_marker(const std::string& file);

  private:
    struct stop;
    struct file_in_hand;
    struct table_pass;
    struct waiting_table;
    // The steps of import_file, in their order.
    file_result stop_file(const std::string& name, file_in_hand* f, const stop& s);
    std::optional<stop> receive(const std::string& listed);
    std::optional<stop> open_marker(file_in_hand& f);
    std::optional<stop> claim_store(file_in_hand& f);
    std::optional<stop> check_upload(file_in_hand& f);
    std::optional<stop> order_tables(file_in_hand& f);
    void take_tables(file_in_hand& f, table_pass& p);
    void take_table(file_in_hand& f, table_pass& p, const std::string& table);
    void merge_table(file_in_hand& f, table_pass& p, const std::string& table, long rows);
    void wait(file_in_hand& f, table_pass& p, const std::string& table, std::size_t cause);
    std::size_t older_cause(file_in_hand& f, table_pass& p, const waiting_table& before);
    std::size_t gap_cause(file_in_hand& f, table_pass& p);
    void write_notes(const std::string& name, const table_pass& p);
    bool take_serial(file_in_hand& f, const table_pass& p);
    bool mark_imported(file_in_hand& f);
    file_result finish_file(file_in_hand& f, const table_pass& p);
    // False when the file is no readable upload (`why` when more can be said).
    bool read_marker(rt::db::transaction& sqlca1, upload_info& u, long& state, std::string& why);
    // A file refused whole: said by name, with why, and recorded with what
    // could be read of it (u, when its marker was read).
    file_result refuse(const std::string& name, const std::string& why, const upload_info* u);
    std::string sender_refusal(const std::string& name, const upload_info& u);
    bool build_lists(rt::db::transaction& sqlca1, const std::string& table,
                     const std::vector<std::string>& held_by, bool retrieve, std::string& message);
    table_outcome import_table(rt::db::transaction& sqlca1, const upload_info& u, const std::string& table,
                               long rows, bool listed_waiting, std::string& why);
    // The store's tables listed as failed or waiting (sys_upwait): those of
    // uploads older than u, and u's own. False when they cannot be read.
    struct waiting_table {
        std::string dcbh, table, file;
        std::string identity;  // its upload's (upload_info::identity)
        upload_order order;
    };
    bool waiting_tables(const upload_info& u, std::vector<waiting_table>& older,
                        std::vector<waiting_table>& own);
    // Lists a table of u that failed or waits (its own unit of work), and
    // takes a table that is in off the list.
    void list_waiting(const upload_info& u, const std::string& table, const std::string& name);
    void unlist_waiting(const upload_info& u, const std::string& table, const std::string& name);
    // The end page's text of the missing files of serials below u's (a read
    // that ends sqlca's unit of work), the hold of them, and the hold of an
    // older upload's tables.
    std::string missing_text(const upload_info& u, const std::vector<serial_run>& gaps);
    void hold_for_gaps(const upload_info& u, const std::vector<serial_run>& gaps, const std::string& text);
    void hold_for_older_file(const upload_info& u, const waiting_table& w,
                             const std::vector<waiting_table>& older);
    void drop_other_stores(const std::string& table, const char* store_column, const std::string& ckdm);
    // The rows of a table of the file: -1 when they cannot be counted.
    static long file_rows(rt::db::transaction& sqlca1, const std::string& table);
    void forget_tables(const upload_info& u, const std::vector<std::string>& taken);
    void refresh_statistics();

    rt::db::transaction& sqlca_;
    lists l_;
    base::exchange_file x_;
    // Whether an upload of the source older than the file in hand may still
    // come (merge_frame::older_may_come).
    bool older_may_come_ = false;
    // What the merges keep from file to file of the run.
    merge_frame::run_store run_kept_;
    // The rows the run's merges added to each table since its statistics
    // were last refreshed.
    std::unordered_map<std::string, long> grown_;
    // The rows each table's statistics last counted (-1: never).
    std::unordered_map<std::string, long> counted_;
    // Head office's objects of the run by their SELECT (the tables' target
    // lists, the merges' record lists): a night's files of one layout each
    // describe head office's tables once (on PostgreSQL every description
    // asks the server).
    std::map<std::string, rt::dw::dw_object> targets_;
    // A table of the file in hand whose waiting record could not be written
    // or removed: the file stays to be taken again, its serial untaken.
    bool unlisted_ = false;
    upload_serials serials_{sqlca_};
    store_claims claims_{sqlca_, store_claims::this_computer()};
    std::string error_;
};

// The key upsert: each uploaded row overwrites the head-office row of its
// key (trimmed) or is added; only the rows the upload names are read. A row
// head office held before keeps its `kept` columns.
void key_upsert(merge_frame& f, const std::string& key, const std::vector<std::string>& kept = {});
// Attendance rows (yg_kqgl), the key upsert by bh: a row numbered the
// earlier way, without its store (base::attendance_number_of_store), goes in
// under the number its store gives it now, so that two stores' rows never
// meet; one head office took under the earlier number for this store before
// keeps it.
void wf_kqgl(merge_frame& f);
void register_attendance_merge();
// For a table without a key: every uploaded row that head office does not
// hold with the same values is added.
void add_missing_rows(merge_frame& f, const std::string& store_column);

}  // namespace hqlink
