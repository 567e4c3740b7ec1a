/*
 * Turns the transfer documents of a received file into incoming documents and stock postings.
 * check() reads the file's headers, lines and gift rows into datastores on the exchange
 * connection, and run() relies on them still being there. run() builds new rows in headers, lines
 * and stock purely in memory, calling make_line and through it post for each line, then writes
 * them with save(), adds the import records and commits. Failures on the way pass through fail(),
 * which rolls back and empties the three result datastores. The next free keys are members shared
 * by these steps.
 */
#include "modules/giftdesk/transfer_in/zpdr_import.hpp"

#include <cstdint>
#include <set>
#include <unordered_map>

#include "modules/base/exchange/import_record.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/stock/stock_posting.hpp"
#include "modules/giftdesk/transfer_in/dw/transfer_in_objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"

namespace giftdesk {

namespace {

using rt::value;
using rt::dw::buffer;

// Gift stock beyond this many pieces is refused: the decimals the import
// adds hold about 9.2e12, and a quantity column 13 whole digits.
constexpr std::int64_t most_stock = 9'000'000'000'000;

}  // namespace

// ds_zpxx_ and stock use the same object on different connections, one for the gift rows in the
// file and one for those in the site's database; post can therefore search both alike.
zpdr_import::zpdr_import(rt::db::transaction& sqlca, rt::db::transaction& sqlca1)
    : sqlca_(sqlca), sqlca1_(sqlca1) {
    ds_zpdc_.set_definition(zpdc_file_headers());
    struct use {
        rt::dw::datastore* ds;
        const char* object;
        rt::db::transaction* t;
    };
    for (const use& u :
         {use{&ds_zpdcmx_, "dw_giftdesk_dcmx_update", &sqlca1}, use{&ds_zpxx_, "dw_giftdesk_brow", &sqlca1},
          use{&stock, "dw_giftdesk_brow", &sqlca}, use{&headers, "dw_giftdesk_zpdr", &sqlca},
          use{&lines, "dw_giftdesk_drmxadd", &sqlca}})
        u.ds->set_dataobject(u.object);
    ds_zpdc_.set_transaction(sqlca1);
    for (const use& u :
         {use{&ds_zpdc_, "", &sqlca1}, use{&ds_zpdcmx_, "", &sqlca1}, use{&ds_zpxx_, "", &sqlca1},
          use{&stock, "", &sqlca}, use{&headers, "", &sqlca}, use{&lines, "", &sqlca}}) {
        u.ds->set_transaction(*u.t);
        // The import reports a failure with its own message.
        u.ds->dberror = base::silent_dberror;
    }
}

// The text is taken by value, so a caller may pass error_ or sqlca_.sqlerrtext itself: the copy is
// made before the rollback can change it. Emptying the datastores keeps half-made documents from
// being taken for imported ones.
zpdr_import::outcome zpdr_import::fail(std::string why) {
    error_ = std::move(why);
    sqlca_.rollback();
    for (rt::dw::datastore* ds : {&headers, &lines, &stock}) ds->reset();
    return outcome::failed;
}

bool zpdr_import::read_file() {
    for (rt::dw::datastore* ds : {&ds_zpdc_, &ds_zpdcmx_, &ds_zpxx_}) {
        // Only a negative result is an error; a table without rows passes.
        if (ds->retrieve() < 0) {
            error_ = ds->last_error();
            return false;
        }
    }
    return true;
}

zpdr_import::outcome zpdr_import::check(const std::string& store) {
    if (!read_file()) return fail(error_);
    const std::string here = rt::lower(store);
    // All headers pass the store test before the first database lookup, so a file with one foreign
    // header is refused as foreign even if another of its documents was imported before. With
    // store "a01", a receiver "A01 " matches after trimming and lowering.
    for (long h = 1; h <= ds_zpdc_.row_count(); ++h) {
        const value number = ds_zpdc_.get_item(h, "dcbh"), receiver = ds_zpdc_.get_item(h, "drck");
        if (number.is_null() || base::import_record_key(number).empty() || receiver.is_null() ||
            rt::lower(base::trimmed(receiver)) != here)
            return outcome::foreign_file;
    }
    for (long h = 1; h <= ds_zpdc_.row_count(); ++h) {
        // 0 means a record was found, 100 that there is none; other codes are database errors.
        const long rc = base::find_import_record(sqlca_, record_kind, ds_zpdc_.get_item(h, "dcck"),
                                                 ds_zpdc_.get_item(h, "dcbh"));
        if (rc == 0) {
            sqlca_.rollback();
            return outcome::already_imported;
        }
        if (rc != 100) return fail(sqlca_.sqlerrtext);
    }
    // Ends the transaction the lookups began, so that none stays open until run(). The result
    // imported means here only that the import may go ahead; nothing has been written.
    sqlca_.rollback();
    return outcome::imported;
}

// Gives one entry per header in file order, so a sender with two documents appears twice.
std::vector<std::string> zpdr_import::senders() const {
    std::vector<std::string> out;
    for (long h = 1; h <= ds_zpdc_.row_count(); ++h)
        out.push_back(rt::trim(ds_zpdc_.get_item(h, "dcck").string_or()));
    return out;
}

// Some document of the file is recorded as imported (read after a rollback).
bool zpdr_import::recorded() const {
    bool found = false;
    // A lookup that fails counts as not found, which leaves run() with its original failure.
    for (long h = 1; h <= ds_zpdc_.row_count() && !found; ++h) {
        found = base::find_import_record(sqlca_, record_kind, ds_zpdc_.get_item(h, "dcck"),
                                         ds_zpdc_.get_item(h, "dcbh")) == 0;
    }
    sqlca_.rollback();
    return found;
}

// This store's and the senders' gift rows of the file's barcodes.
bool zpdr_import::load_stock(const std::string& store) {
    // The senders are read along with this store because post may copy a sender's row for a gift
    // that is new here.
    std::set<std::string> stores = {store}, barcodes;
    for (long h = 1; h <= ds_zpdc_.row_count(); ++h)
        stores.insert(base::trimmed(ds_zpdc_.get_item(h, "dcck")));
    for (long l = 1; l <= ds_zpdcmx_.row_count(); ++l) {
        const value b = ds_zpdcmx_.get_item(l, "barcode");
        if (!b.is_null()) barcodes.insert(b.string_or());
    }
    // Without barcodes there is nothing to look up, and post passes over lines that have none.
    if (barcodes.empty()) return true;
    const bool read = base::retrieve_stock_of(stock, stores, barcodes);
    if (!read) error_ = stock.last_error();
    // The error text is taken before the SELECT is put back.
    stock.restore_sql_select();
    return read;
}

zpdr_import::outcome zpdr_import::run(const std::string& store, const std::string& handler,
                                      const std::string& day) {
    error_.clear();
    day_ = day;
    for (rt::dw::datastore* ds : {&headers, &lines, &stock}) ds->reset();
    // Each key is the next free one, and an empty string means the numbers have run out. A file of
    // two documents with three lines each moves drbh_ on by 2, and mxbh_ and spbh_ by 6.
    drbh_ = base::max_bh(sqlca_, "drbh", "kc_zpdr", base::key_serial_width);
    mxbh_ = base::max_bh(sqlca_, "mxbh", "kc_zpdrmx", base::key_serial_width);
    spbh_ = base::max_bh(sqlca_, "spbh", "kc_zpxx", base::key_serial_width);
    if (drbh_.empty() || mxbh_.empty() || spbh_.empty()) return fail("no key left to draw");
    if (!load_stock(store)) return fail(error_);

    // Groups the line numbers by document number in file order, sparing a search of all lines for
    // each header. Lines with a null number, or one that no header carries, are not imported.
    std::unordered_map<std::string, std::vector<long>> lines_of;
    const int link = ds_zpdcmx_.column_index("dcbh");
    for (long l = 1; l <= ds_zpdcmx_.row_count(); ++l) {
        const value v = ds_zpdcmx_.get_item(l, link);
        if (!v.is_null()) lines_of[v.string_or()].push_back(l);
    }
    struct record {
        std::string sender;
        value number;
        std::string drbh;
    };
    std::vector<record> records;
    for (long h = 1; h <= ds_zpdc_.row_count(); ++h) {
        // Tested when a key is needed, not when it is advanced, so the last free key can still be
        // used.
        if (drbh_.empty()) return fail("no key left for a document");
        const long row = headers.insert_row(0);
        headers.set_item(row, "drbh", value(drbh_));
        for (const char* same : {"dcck", "amount", "shy", "drck", "pos", "bz"})
            headers.set_item(row, same, ds_zpdc_.get_item(h, same));
        headers.set_item(row, "riqi", value(day_));
        headers.set_item(row, "jsr", value(handler));
        const line_ref ref{.sender = base::trimmed(ds_zpdc_.get_item(h, "dcck")), .receiver = store};
        // Pairs the file's document with its new key; the records are written only after save()
        // has succeeded.
        records.push_back({ref.sender, ds_zpdc_.get_item(h, "dcbh"), drbh_});
        const value number = ds_zpdc_.get_item(h, "dcbh");
        if (auto found = lines_of.find(number.string_or()); !number.is_null() && found != lines_of.end()) {
            for (long l : found->second) {
                if (!make_line(l, ref)) return fail(error_);
                mxbh_ = base::next_bh(mxbh_);
                spbh_ = base::next_bh(spbh_);
            }
        }
        drbh_ = base::next_bh(drbh_);
    }
    // Another computer importing the same file at the same moment meets this
    // one's record: whichever comes second is refused whole.
    auto lost = [this](std::string why) {
        const outcome o = fail(std::move(why));
        return recorded() ? outcome::already_imported : o;
    };
    if (!save()) return lost(error_);
    for (const record& r : records) {
        if (base::add_import_record(sqlca_, record_kind, value(r.sender), r.number, r.drbh, day_) != 0)
            return lost(sqlca_.sqlerrtext);
    }
    if (sqlca_.commit() != 0) return lost(sqlca_.sqlerrtext);
    // save() leaves the update flags standing; they are cleared only once the commit has
    // succeeded.
    for (rt::dw::datastore* ds : {&headers, &lines, &stock}) ds->reset_update();
    return outcome::imported;
}

bool zpdr_import::make_line(long l, const line_ref& ref) {
    if (mxbh_.empty()) {
        error_ = "no key left for a line";
        return false;
    }
    const long row = lines.insert_row(0);
    lines.set_item(row, "mxbh", value(mxbh_));
    // run() advances drbh_ only after the document's last line, so this is still the key of the
    // header just made.
    lines.set_item(row, "drbh", value(drbh_));
    lines.set_item(row, "ckdm", value(ref.receiver));
    lines.set_item(row, "riqi", value(day_));
    for (const char* same : {"barcode", "sphh", "name", "unit", "size", "price", "nsprice"})
        lines.set_item(row, same, ds_zpdcmx_.get_item(l, same));
    const value amount = ds_zpdcmx_.get_item(l, "amount");
    // A quantity of 2.9 is stored as 2. A null amount, or one that is no number, leaves q null:
    // the line is still saved, but an existing stock row does not change.
    value q;
    if (auto d = amount.as_decimal(); !amount.is_null() && d) q = value(rt::decimal(d->truncate()));
    lines.set_item(row, "amount", q);
    return post(ref, ds_zpdcmx_.get_item(l, "barcode"), q);
}

// (a) this store's row rises by a positive quantity; (b) a row it lacks is a
// copy of the sender's row here, (c) else of the sender's row in the file,
// holding the quantity whatever its sign; (d) else the stock stays as it is.
bool zpdr_import::post(const line_ref& ref, const value& barcode, const value& q) {
    if (barcode.is_null()) return true;
    const std::string b = barcode.string_or();
    if (const long row = base::find_stock_row(stock, ref.receiver, b); row > 0) {
        if (q.is_null() || q.decimal_or(0) <= rt::decimal(0)) return true;
        const value kcsl = stock.get_item(row, "kcsl");
        // An unknown stock quantity stays unknown; adding to it would make the incoming pieces
        // look like the whole stock.
        if (kcsl.is_null()) return true;
        // Only whole parts are compared, and before the addition: 8,999,999,999,990 in stock plus
        // 15 gives 9,000,000,000,005 and is refused. The sum stored below keeps a fraction already
        // in stock, so 3.5 plus 2 becomes 5.5.
        const std::int64_t whole = kcsl.decimal_or(0).truncate() + q.decimal_or(0).truncate();
        if (whole >= most_stock || whole <= -most_stock) {
            error_ = "a gift stock quantity would pass what its column holds";
            return false;
        }
        stock.set_item(row, "kcsl", value(kcsl.decimal_or(0) + q.decimal_or(0)));
        return true;
    }
    const rt::dw::datastore* from = &stock;
    long source = base::find_stock_row(stock, ref.sender, b);
    if (source < 1) {
        from = &ds_zpxx_;
        source = base::find_stock_row(ds_zpxx_, ref.sender, b);
    }
    if (source < 1) return true;
    if (spbh_.empty()) {
        error_ = "no key left for a gift item";
        return false;
    }
    // The values are copied out before the insert because the source row may lie in stock itself,
    // the datastore about to gain a row.
    std::vector<value> copy;
    for (int c = 0; c < from->column_count(); ++c) copy.push_back(from->get_item(source, c));
    const long fresh = stock.insert_row(0);
    for (int c = 0; c < stock.column_count(); ++c) {
        // Columns are matched by name, so their order may differ between the two sources; a column
        // the source lacks is left as the insert made it.
        const int at = from->column_index(stock.definition().columns[std::size_t(c)].name);
        if (at >= 0) stock.set_item(fresh, c, copy[std::size_t(at)]);
    }
    // These three replace the sender's copied values and must come after the loop. The new row is
    // found by later lines of the same barcode: for a gift missing here, lines of 3 and 2 first
    // make a row with 3, then raise it to 5.
    stock.set_item(fresh, "spbh", value(spbh_));
    stock.set_item(fresh, "ckdm", value(ref.receiver));
    stock.set_item(fresh, "kcsl", q);
    return true;
}

// Headers, lines, then the gift rows; the first that fails stops the rest.
bool zpdr_import::save() {
    struct step {
        rt::dw::datastore* ds;
        const char* table;
    };
    for (const step& s : {step{&headers, "kc_zpdr"}, step{&lines, "kc_zpdrmx"}, step{&stock, "kc_zpxx"}}) {
        // The second argument false keeps the update flags until run() has committed. The table
        // name goes in front of the error so that the message tells which of the three writes
        // failed.
        if (s.ds->update(true, false) != 1) {
            error_ = std::string(s.table) + ": " + s.ds->last_error();
            return false;
        }
    }
    return true;
}

}  // namespace giftdesk
