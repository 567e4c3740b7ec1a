#include "modules/remove/transfer_in/drsp_import.hpp"

#include <set>
#include <unordered_map>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/exchange/import_record.hpp"
#include "modules/base/functions/gf_check_spmx.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/save/transfer_save.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using rt::value;
using rt::dw::buffer;

// The rows of `ds` by the text of one column, in their order; nulls left out.
std::unordered_map<std::string, std::vector<long>> rows_by(const rt::dw::datastore& ds, const char* column) {
    std::unordered_map<std::string, std::vector<long>> by;
    int c = ds.column_index(column);
    for (long r = 1; r <= ds.row_count(); ++r) {
        value v = ds.get_item(r, c);
        if (!v.is_null()) by[v.string_or()].push_back(r);
    }
    return by;
}

}  // namespace

drsp_import::drsp_import(rt::db::transaction& sqlca, rt::db::transaction& sqlca1)
    : sqlca_(sqlca), sqlca1_(sqlca1), stock_(sqlca) {
    struct use {
        rt::dw::datastore* ds;
        const char* object;
        rt::db::transaction* t;
    };
    for (const use& u :
         {use{&ds_dcdj_, "dw_dcdj_update", &sqlca1}, use{&ds_dcsp_, "dw_dcsp_update", &sqlca1},
          use{&ds_dcmx_, "dw_dcmx_update", &sqlca1}, use{&ds_sp_, "dw_storage_spxx_brow", &sqlca1},
          use{&ds_mx_, "dw_storage_spmc_update", &sqlca1}, use{&headers, "dw_drdj_brow", &sqlca},
          use{&lines, "dw_drsp_brow", &sqlca}, use{&sizes, "dw_drmx_brow", &sqlca}}) {
        u.ds->set_dataobject(u.object);
        u.ds->set_transaction(*u.t);
        // The import reports a failure with its own message.
        u.ds->dberror = base::silent_dberror;
    }
}

drsp_import::outcome drsp_import::fail(std::string why) {
    error_ = std::move(why);
    sqlca_.rollback();
    for (rt::dw::datastore* ds : {&headers, &lines, &sizes}) ds->reset();
    return outcome::failed;
}

bool drsp_import::read_file() {
    for (rt::dw::datastore* ds : {&ds_dcdj_, &ds_dcsp_, &ds_dcmx_, &ds_sp_, &ds_mx_}) {
        if (ds->retrieve() < 0) {
            error_ = ds->last_error();
            return false;
        }
    }
    return true;
}

drsp_import::outcome drsp_import::check(const std::string& store) {
    if (!read_file()) return fail(error_);
    const std::string here = rt::lower(store);
    for (long h = 1; h <= ds_dcdj_.row_count(); ++h) {
        value number = ds_dcdj_.get_item(h, "dcbh"), receiver = ds_dcdj_.get_item(h, "jsdh");
        if (number.is_null() || base::import_record_key(number).empty() || receiver.is_null() ||
            rt::lower(rt::trim(receiver.string_or())) != here)
            return outcome::foreign_file;
    }
    for (long h = 1; h <= ds_dcdj_.row_count(); ++h) {
        const long rc = base::find_import_record(sqlca_, record_kind, ds_dcdj_.get_item(h, "dcdh"),
                                                 ds_dcdj_.get_item(h, "dcbh"));
        if (rc == 0) return outcome::already_imported;
        if (rc != 100) return fail(sqlca_.sqlerrtext);
    }
    return outcome::imported;
}

std::vector<std::string> drsp_import::senders() const {
    std::vector<std::string> out;
    for (long h = 1; h <= ds_dcdj_.row_count(); ++h)
        out.push_back(rt::trim(ds_dcdj_.get_item(h, "dcdh").string_or()));
    return out;
}

// Some document of the file is recorded as imported (read after a rollback).
bool drsp_import::recorded() const {
    bool found = false;
    for (long h = 1; h <= ds_dcdj_.row_count() && !found; ++h) {
        found = base::find_import_record(sqlca_, record_kind, ds_dcdj_.get_item(h, "dcdh"),
                                         ds_dcdj_.get_item(h, "dcbh")) == 0;
    }
    sqlca_.rollback();
    return found;
}

bool drsp_import::draw_keys() {
    const long w = base::key_serial_width;
    keys_ = {base::max_bh(sqlca_, "drbh", "kc_drdj", w), base::max_bh(sqlca_, "mxbh", "kc_drsp", w),
             base::max_bh(sqlca_, "bh", "kc_drmx", w), base::max_bh(sqlca_, "code", "kc_spxx", w),
             base::max_bh(sqlca_, "bh", "kc_spmc", w)};
    for (const std::string* k : {&keys_.drbh, &keys_.mxbh, &keys_.bh, &keys_.code, &keys_.bh2})
        if (k->empty()) return false;
    return true;
}

bool drsp_import::load_stock() {
    std::set<std::string> stores, barcodes;
    for (long h = 1; h <= ds_dcdj_.row_count(); ++h) {
        stores.insert(rt::trim(ds_dcdj_.get_item(h, "dcdh").string_or()));
        stores.insert(rt::trim(ds_dcdj_.get_item(h, "jsdh").string_or()));
    }
    for (long l = 1; l <= ds_dcsp_.row_count(); ++l) {
        value b = ds_dcsp_.get_item(l, "barcode");
        if (!b.is_null()) barcodes.insert(b.string_or());
    }
    if (barcodes.empty()) return true;
    return stock_.load({stores.begin(), stores.end()}, {barcodes.begin(), barcodes.end()}) == 1;
}

drsp_import::outcome drsp_import::run(const std::string& store, const std::string& handler,
                                      const std::string& day) {
    error_.clear();
    store_ = store;
    handler_ = handler;
    day_ = day;
    for (rt::dw::datastore* ds : {&headers, &lines, &sizes}) ds->reset();
    if (!draw_keys()) return fail("no key left to draw");
    if (!load_stock()) return fail(stock_.last_error());
    file_goods_.build(ds_sp_);
    file_colours_.build(ds_mx_);
    auto lines_of = rows_by(ds_dcsp_, "dcbh");
    sizes_of_ = rows_by(ds_dcmx_, "mxbh");
    struct record {
        std::string sender;
        value number;
        std::string drbh;
    };
    std::vector<record> records;
    for (long h = 1; h <= ds_dcdj_.row_count(); ++h) {
        if (!make_header(h)) return fail("no key left for a document");
        line_ref ref{.line = 0,
                     .sender = rt::trim(ds_dcdj_.get_item(h, "dcdh").string_or()),
                     .receiver = rt::trim(ds_dcdj_.get_item(h, "jsdh").string_or())};
        records.push_back({ref.sender, ds_dcdj_.get_item(h, "dcbh"), keys_.drbh});
        auto found = lines_of.find(ds_dcdj_.get_item(h, "dcbh").string_or());
        if (found != lines_of.end()) {
            for (long l : found->second) {
                ref.line = l;
                if (!make_line(l, ref)) return fail(error_.empty() ? "no key left for a line" : error_);
                keys_.mxbh = base::next_bh(keys_.mxbh);
                keys_.code = base::next_bh(keys_.code);
            }
        }
        keys_.drbh = base::next_bh(keys_.drbh);
    }
    // Another computer importing the same file at the same moment meets this
    // one's stock rows or record: whichever comes second is refused whole.
    auto lost = [this](std::string why) {
        outcome o = fail(std::move(why));
        return recorded() ? outcome::already_imported : o;
    };
    if (!save()) return lost(error_);
    for (const record& r : records) {
        if (base::add_import_record(sqlca_, record_kind, value(r.sender), r.number, r.drbh, day_) != 0)
            return lost(sqlca_.sqlerrtext);
    }
    if (sqlca_.commit() != 0) return lost(sqlca_.sqlerrtext);
    for (rt::dw::datastore* ds : {&headers, &lines, &sizes}) ds->reset_update();
    return outcome::imported;
}

bool drsp_import::make_header(long h) {
    if (keys_.drbh.empty()) return false;
    long row = headers.insert_row(0);
    headers.set_item(row, "drbh", value(keys_.drbh));
    for (const char* same : {"amount", "money", "jhje", "shy", "pos", "bz"})
        headers.set_item(row, same, ds_dcdj_.get_item(h, same));
    headers.set_item(row, "drdh", ds_dcdj_.get_item(h, "dcdh"));
    headers.set_item(row, "ckdm", ds_dcdj_.get_item(h, "jsdh"));
    headers.set_item(row, "drrq", value(day_));
    headers.set_item(row, "jsr", value(handler_));
    return true;
}

bool drsp_import::make_line(long l, const line_ref& ref) {
    if (keys_.mxbh.empty()) return false;
    long row = lines.insert_row(0);
    lines.set_item(row, "mxbh", value(keys_.mxbh));
    lines.set_item(row, "drbh", value(keys_.drbh));
    lines.set_item(row, "ckdm", headers.get_item(headers.row_count(), "ckdm"));
    lines.set_item(row, "drrq", value(day_));
    for (const char* same : {"barcode", "sphh", "name", "unit", "brand", "amount", "money", "bz"})
        lines.set_item(row, same, ds_dcsp_.get_item(l, same));
    value barcode = ds_dcsp_.get_item(l, "barcode");
    return post_goods(ref, barcode, lines.get_item(row, "amount")) && make_size_rows(l, ref, barcode);
}

// The receiver's goods row rises by a positive amount; a row it lacks is made
// from the sender's, this database's first and the file's next, holding the
// amount whatever its sign (a null amount leaves its counters null).
bool drsp_import::post_goods(const line_ref& ref, const value& barcode, const value& q) {
    if (barcode.is_null()) return true;
    const std::string b = barcode.string_or();
    long row = stock_.goods_row(ref.receiver, b);
    if (row >= 1) {
        if (q.is_null() || q.long_or(0) <= 0) return true;
        return stock_.move_goods(row, q.long_or(0), "bqdr", q.long_or(0)) || overflow();
    }
    const long from = stock_.goods_row(ref.sender, b);
    const long in_file = from >= 1 ? 0 : file_goods_.find(ref.sender, b);
    if (from < 1 && in_file < 1) return true;
    if (keys_.code.empty()) return false;
    const bool from_file = from < 1;
    const long fresh = from_file ? stock_.add_goods_row(ds_sp_, in_file, ref.receiver, keys_.code)
                                 : stock_.add_goods_row(stock_.goods, from, ref.receiver, keys_.code);
    if (fresh < 1) return false;
    rt::dw::datastore& goods = stock_.goods;
    for (const char* amount : {"qcsl", "bqjh", "bqdr", "kcsl"})
        if (!stock_.set_quantity(goods, fresh, amount, q)) return overflow();
    for (const char* zero : {"bqxs", "bqtb"}) goods.set_item(fresh, zero, value(0));
    if (from_file) goods.set_item(fresh, "bqth", value(0));
    return true;
}

// A sum that a stock column cannot hold stops the import: nothing of it is
// kept, and stock never becomes null or wraps around.
bool drsp_import::overflow() {
    error_ = "a stock quantity would pass what its column holds";
    return false;
}

bool drsp_import::make_size_rows(long l, const line_ref& ref, const value& barcode) {
    value line_number = ds_dcsp_.get_item(l, "mxbh");
    auto found = line_number.is_null() ? sizes_of_.end() : sizes_of_.find(line_number.string_or());
    if (found == sizes_of_.end()) return make_unsized_row(l, ref, barcode);
    for (long m : found->second)
        if (!size_row(ds_dcmx_, m, ref, barcode)) return false;
    return true;
}

// A size row of the new document, a copy of row m of `from` (size rows) under
// the import's keys, posted to the receiver's colour stock; the keys move on
// to the next row's.
bool drsp_import::size_row(const rt::dw::datastore& from, long m, const line_ref& ref, const value& barcode) {
    if (keys_.bh.empty()) return false;
    long row = sizes.insert_row(0);
    sizes.set_item(row, "bh", value(keys_.bh));
    sizes.set_item(row, "drbh", value(keys_.drbh));
    sizes.set_item(row, "mxbh", value(keys_.mxbh));
    sizes.set_item(row, "ckdm", value(store_));
    sizes.set_item(row, "drrq", value(day_));
    sizes.set_item(row, "barcode", from.get_item(m, "barcode"));
    sizes.set_item(row, "color", from.get_item(m, "color"));
    for (int n = 1; n <= base::size_slot_count; ++n)
        sizes.set_item(row, base::slot(n), from.get_item(m, base::slot(n)));
    if (!post_colour(ref, barcode, from.get_item(m, "color"), base::slots_of(from, m))) return false;
    keys_.bh = base::next_bh(keys_.bh);
    keys_.bh2 = base::next_bh(keys_.bh2);
    return true;
}

// A line of goods without sizes that came without a size row (written before
// transfers out made one) stands for one, as at the sending store: its
// amount in the first size of the goods' one colour, the receiver's, else the
// sender's (this database's first, the file's next). Nothing when the goods
// have sizes, their colour cannot be told, or the amount is not above 0.
bool drsp_import::make_unsized_row(long l, const line_ref& ref, const value& barcode) {
    const std::int64_t q = ds_dcsp_.get_item(l, "amount").long_or(0);
    if (barcode.is_null() || q <= 0) return true;
    const std::string b = barcode.string_or();
    const long goods = stock_.goods_row(ref.receiver, b);
    if (goods < 1 || base::has_size_names(stock_.goods.get_item(goods, "xh01"))) return true;
    value color;
    if (const long c = stock_.only_colour_row(ref.receiver, b); c != 0) {
        if (c < 0) return true;
        color = stock_.colours.get_item(c, "color");
    } else if (const long s = stock_.only_colour_row(ref.sender, b); s != 0) {
        if (s < 0) return true;
        color = stock_.colours.get_item(s, "color");
    } else if (const long f = file_colours_.only_colour(ref.sender, b); f > 0) {
        color = ds_mx_.get_item(f, "color");
    }
    if (color.is_null()) return true;
    rt::dw::datastore made("dw_drmx_brow");
    return size_row(made, base::append_unsized_size_row(made, store_, b, color, q), ref, barcode);
}

// The receiver's colour row adds the size row's quantities (nulls as 0); a
// row it lacks is made from the sender's with the size row's quantities as
// they are.
bool drsp_import::post_colour(const line_ref& ref, const value& barcode, const value& color,
                              const base::size_slots& sizes) {
    if (barcode.is_null() || color.is_null()) return true;
    const std::string b = barcode.string_or(), c = color.string_or();
    long row = stock_.colour_row(ref.receiver, b, c);
    if (row >= 1) return stock_.move_sizes(row, sizes, 1) || overflow();
    const long from = stock_.colour_row(ref.sender, b, c);
    const long in_file = from >= 1 ? 0 : file_colours_.find(ref.sender, b, c);
    if (from < 1 && in_file < 1) return true;
    if (keys_.bh2.empty()) return false;
    const long fresh = from >= 1 ? stock_.add_colour_row(stock_.colours, from, ref.receiver, keys_.bh2)
                                 : stock_.add_colour_row(ds_mx_, in_file, ref.receiver, keys_.bh2);
    if (fresh < 1) return false;
    for (int n = 1; n <= base::size_slot_count; ++n)
        if (!stock_.set_quantity(stock_.colours, fresh, base::slot(n).c_str(), sizes[std::size_t(n - 1)]))
            return overflow();
    return true;
}

// The five updates in their order; the first that fails stops the rest.
bool drsp_import::save() {
    struct step {
        rt::dw::datastore* ds;
        const char* table;
    };
    for (const step& s : {step{&headers, "kc_drdj"}, step{&lines, "kc_drsp"}, step{&sizes, "kc_drmx"},
                          step{&stock_.goods, "kc_spxx"}, step{&stock_.colours, "kc_spmc"}}) {
        if (s.ds->update(true, false) != 1) {
            error_ = std::string(s.table) + ": " + s.ds->last_error();
            return false;
        }
    }
    return true;
}

}  // namespace remove_lib
