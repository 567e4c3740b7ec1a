#include "modules/base/stock/stock_posting.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"

namespace base {

namespace {

using rt::value;

value plus(const value& a, std::int64_t n) {
    return value(a.long_or(0) + n);
}

// Rows of the stores and barcodes; both lists are bound, never spliced.
long load_rows(rt::dw::datastore& ds, const std::vector<std::string>& stores,
               const std::vector<std::string>& barcodes) {
    std::vector<value> s(stores.begin(), stores.end()), b(barcodes.begin(), barcodes.end());
    ds.restore_sql_select();
    if (ds.add_in_condition("ckdm", s) != 1 || ds.add_in_condition("barcode", b) != 1) return -1;
    long n = ds.retrieve();
    ds.restore_sql_select();
    return n < 0 ? -1 : 1;
}

}  // namespace

stock_posting::stock_posting(rt::db::transaction& t) {
    goods.set_dataobject("dw_storage_spxx_brow");
    colours.set_dataobject("dw_storage_spmc_update");
    goods.set_transaction(t);
    colours.set_transaction(t);
    // The caller reports a failed update with its own message.
    goods.dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) { return 1L; };
    colours.dberror = goods.dberror;
}

long stock_posting::load(const std::vector<std::string>& stores, const std::vector<std::string>& barcodes) {
    for (rt::dw::datastore* ds : {&goods, &colours}) {
        if (load_rows(*ds, stores, barcodes) != 1) {
            error_ = ds->last_error();
            return -1;
        }
    }
    return 1;
}

long find_goods_row(const rt::dw::datastore& goods, const std::string& store, const std::string& barcode) {
    int ckdm = goods.column_index("ckdm"), code = goods.column_index("barcode");
    return goods.find(
        [&](const rt::dw::row_view& r) {
            return !r.is_null(ckdm) && !r.is_null(code) && r.text(ckdm) == store && r.text(code) == barcode;
        },
        1, goods.row_count());
}

long find_colour_row(const rt::dw::datastore& colours, const std::string& store, const std::string& barcode,
                     const std::string& color) {
    int ckdm = colours.column_index("ckdm"), code = colours.column_index("barcode"),
        col = colours.column_index("color");
    return colours.find(
        [&](const rt::dw::row_view& r) {
            return !r.is_null(ckdm) && !r.is_null(code) && !r.is_null(col) && r.text(ckdm) == store &&
                   r.text(code) == barcode && r.text(col) == color;
        },
        1, colours.row_count());
}

long append_copy(rt::dw::datastore& from, long row, rt::dw::datastore& to) {
    if (from.rows_copy(row, row, rt::dw::buffer::primary, to, 0, rt::dw::buffer::primary) != 1) return -1;
    return to.row_count();
}

void stock_posting::transfer_goods_out(const std::string& s, const std::string& b, std::int64_t q) {
    long row = find_goods_row(goods, s, b);
    if (row < 1 || q <= 0) return;
    goods.set_item(row, "kcsl", goods.get_item(row, "kcsl") - value(q));
    goods.set_item(row, "bqtb", plus(goods.get_item(row, "bqtb"), q));
}

void stock_posting::transfer_colour_out(const std::string& s, const std::string& b, const std::string& color,
                                        const size_slots& m) {
    long row = find_colour_row(colours, s, b, color);
    if (row < 1) return;
    for (int n = 1; n <= 20; ++n) {
        std::string c = base::slot(n);
        colours.set_item(row, c, plus(colours.get_item(row, c), -m[std::size_t(n - 1)].long_or(0)));
    }
}

bool stock_posting::transfer_goods_in(const std::string& s, const std::string& r, const std::string& b,
                                      std::int64_t q, const std::string& code) {
    long row = find_goods_row(goods, r, b);
    if (row >= 1) {
        if (q <= 0) return true;
        goods.set_item(row, "kcsl", goods.get_item(row, "kcsl") + value(q));
        goods.set_item(row, "bqdr", plus(goods.get_item(row, "bqdr"), q));
        return true;
    }
    long from = find_goods_row(goods, s, b);
    if (from < 1) return true;
    if (code.empty()) return false;
    long fresh = append_copy(goods, from, goods);
    if (fresh < 1) return false;
    goods.set_item(fresh, "code", code);
    goods.set_item(fresh, "ckdm", r);
    for (const char* zero : {"qcsl", "bqxs", "bqtb", "bqjh"}) goods.set_item(fresh, zero, value(0));
    goods.set_item(fresh, "bqdr", value(q));
    goods.set_item(fresh, "kcsl", value(q));
    return true;
}

bool stock_posting::transfer_colour_in(const std::string& s, const std::string& r, const std::string& b,
                                       const std::string& color, const size_slots& m, const std::string& bh) {
    long row = find_colour_row(colours, r, b, color);
    if (row >= 1) {
        for (int n = 1; n <= 20; ++n) {
            std::string c = base::slot(n);
            colours.set_item(row, c, plus(colours.get_item(row, c), m[std::size_t(n - 1)].long_or(0)));
        }
        return true;
    }
    long from = find_colour_row(colours, s, b, color);
    if (from < 1) return true;
    if (bh.empty()) return false;
    long fresh = append_copy(colours, from, colours);
    if (fresh < 1) return false;
    colours.set_item(fresh, "bh", bh);
    colours.set_item(fresh, "ckdm", r);
    for (int n = 1; n <= 20; ++n) colours.set_item(fresh, base::slot(n), m[std::size_t(n - 1)]);
    return true;
}

long stock_posting::update_goods() {
    if (goods.update(true, false) == 1) return 1;
    error_ = goods.last_error();
    return -1;
}

long stock_posting::update_colours() {
    if (colours.update(true, false) == 1) return 1;
    error_ = colours.last_error();
    return -1;
}

}  // namespace base
