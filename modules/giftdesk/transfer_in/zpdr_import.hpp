// The import of a gift transfer file at the receiving store: every gift
// transfer out in the file becomes a gift transfer in of this store (a header
// in kc_zpdr, its lines in kc_zpdrmx), and this store's gift stock (kc_zpxx)
// rises by the whole part of each line's quantity. A gift this store lacks is
// made from the sending store's row, this database's first, the file's next.
// All of it, with the record of each imported document in kc_import (kind
// "ZP"), is one unit of work on the site's connection: committed whole or
// rolled back whole.
//
// The caller brings the file in and opens it (exchange_file), then:
//   zpdr_import imp(sqlca, sqlca1);
//   switch (imp.check(gs_ckdm)) { ... refuse with the outcome's message }
//   if (imp.run(gs_ckdm, gs_truename, today) != outcome::imported) ...
//   ... mark the file, write it back.
//
// Once the file has passed the store test (its receivers compared with this
// store's code in any letter case), the lines and the gift stock carry this
// store's code as the site knows it. Only the gift rows of this store and of
// the file's senders for the file's barcodes are read, in dw_giftdesk_brow's
// order, so the first match is the one a search of every row finds; they are
// written back with the key and the changed columns in the WHERE, so a
// posting made meanwhile at another computer fails the import instead of
// being overwritten. Keys are drawn once per import and advance after every
// line and every document, whether or not a row took them.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace giftdesk {

class zpdr_import {
  public:
    enum class outcome { imported, foreign_file, already_imported, failed };

    // The file kind under which kc_import records gift transfer documents.
    static constexpr const char* record_kind = "ZP";

    // sqlca: the site's database, auto-commit off; sqlca1: the exchange
    // connection on the received file.
    zpdr_import(rt::db::transaction& sqlca, rt::db::transaction& sqlca1);
    zpdr_import(const zpdr_import&) = delete;
    zpdr_import& operator=(const zpdr_import&) = delete;

    // Reads the file and checks it before anything is imported: every header
    // carries its number and names `store` as receiver (blanks trimmed, any
    // letter case); no document of it is recorded as imported. failed when
    // the file or the database cannot be read (last_error()).
    outcome check(const std::string& store);
    // The sending store of each document of the file read by check().
    std::vector<std::string> senders() const;

    // After a passing check: makes the documents, posts the gift stock, saves
    // headers, lines, stock rows and the record, and commits. failed:
    // everything rolled back (last_error() says why); already_imported when,
    // by then, another computer has imported the file's documents.
    outcome run(const std::string& store, const std::string& handler, const std::string& day);

    // The documents made by run(): dw_giftdesk_zpdr, dw_giftdesk_drmxadd.
    rt::dw::datastore headers, lines;
    // The gift rows read and posted (dw_giftdesk_brow).
    rt::dw::datastore stock;

    const std::string& last_error() const { return error_; }

  private:
    struct line_ref {
        std::string sender;  // the header's dcck, trimmed
        std::string receiver;
    };

    bool read_file();
    bool load_stock(const std::string& store);
    bool make_line(long file_line, const line_ref& ref);
    bool post(const line_ref& ref, const rt::value& barcode, const rt::value& q);
    bool save();
    outcome fail(std::string why);
    bool recorded() const;

    rt::db::transaction& sqlca_;
    rt::db::transaction& sqlca1_;
    rt::dw::datastore ds_zpdc_, ds_zpdcmx_, ds_zpxx_;  // the file's headers, lines, gift rows
    std::string drbh_, mxbh_, spbh_;
    std::string day_;
    std::string error_;
};

}  // namespace giftdesk
