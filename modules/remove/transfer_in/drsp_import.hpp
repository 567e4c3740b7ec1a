// The import of a goods transfer file at the receiving store: every transfer
// out in the file becomes a transfer in of this store (header, lines, size
// rows), and the goods and colour stock of the receiver rises by the lines
// and size rows, rows the receiver lacks being copied from the sender's (this
// database's first, the file's next). A line of goods without sizes that
// came without a size row gets the one it stands for, as a transfer out now
// makes it. All of it, with the record of each
// imported document in kc_import, is one unit of work on the site's
// connection: committed whole or rolled back whole.
//
// The caller brings the file in and opens it (exchange_file), then:
//   drsp_import imp(sqlca, sqlca1);
//   switch (imp.check(gs_ckdm)) { ... refuse with the outcome's message }
//   if (imp.run(gs_ckdm, gs_truename, today) != outcome::imported) ...
//   ... mark the file, write it back; imp.headers holds the new documents.
//
// Keys are drawn once per import and advance at fixed points, whether or not
// a row was made with them, so they may leave gaps. Only the stock rows of the
// file's stores and barcodes are read, in key order, so that the first match
// is the one a whole-table search would find.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "modules/base/stock/stock_posting.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace remove_lib {

class drsp_import {
  public:
    enum class outcome { imported, foreign_file, already_imported, failed };

    // The file kind under which kc_import records goods transfer documents.
    static constexpr const char* record_kind = "OUT";

    // sqlca: the site's database, auto-commit off; sqlca1: the exchange
    // connection on the received file.
    drsp_import(rt::db::transaction& sqlca, rt::db::transaction& sqlca1);

    // Reads the file and checks it before anything is imported: every header
    // carries its number and names `store` as receiver (blanks trimmed, any
    // case); no document of it is recorded as imported. failed when the file
    // or the database cannot be read (last_error()).
    outcome check(const std::string& store);
    // The sending store of each document of the file read by check().
    std::vector<std::string> senders() const;

    // After a passing check: makes the documents, posts the stock, saves the
    // five tables and the record, and commits. failed: everything rolled back
    // (last_error() says why); already_imported when, by then, another
    // computer has imported the file's documents (two imports of one file at
    // once: the later one is refused whole). `store` goes on the size rows, `handler` on
    // the headers, `day` ("yyyymmdd") on every row.
    outcome run(const std::string& store, const std::string& handler, const std::string& day);

    // The documents made by run(), saved (no change flags): dw_drdj_brow,
    // dw_drsp_brow and dw_drmx_brow.
    rt::dw::datastore headers, lines, sizes;

    const std::string& last_error() const { return error_; }

  private:
    struct keys {
        std::string drbh, mxbh, bh, code, bh2;
    };
    struct line_ref {
        long line = 0;         // row of the file's lines
        std::string sender;    // trimmed
        std::string receiver;  // trimmed
    };

    bool read_file();
    bool draw_keys();
    bool load_stock();
    bool make_header(long header);
    bool make_line(long file_line, const line_ref& ref);
    bool post_goods(const line_ref& ref, const rt::value& barcode, const rt::value& q);
    bool make_size_rows(long file_line, const line_ref& ref, const rt::value& barcode);
    bool size_row(const rt::dw::datastore& from, long m, const line_ref& ref, const rt::value& barcode);
    bool make_unsized_row(long file_line, const line_ref& ref, const rt::value& barcode);
    bool post_colour(const line_ref& ref, const rt::value& barcode, const rt::value& color,
                     const base::size_slots& sizes);
    bool save();
    bool overflow();
    outcome fail(std::string why);
    bool recorded() const;

    rt::db::transaction& sqlca_;
    rt::db::transaction& sqlca1_;
    rt::dw::datastore ds_dcdj_, ds_dcsp_, ds_dcmx_, ds_sp_, ds_mx_;
    base::stock_posting stock_;
    base::stock_index file_goods_{false}, file_colours_{true};  // the file's stock rows
    keys keys_;
    std::unordered_map<std::string, std::vector<long>> sizes_of_;  // the file's size rows by line
    std::string store_, handler_, day_;
    std::string error_;
};

}  // namespace remove_lib
