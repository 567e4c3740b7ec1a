// Data-window objects the tests share: a goods list over a small table, a
// store list for drop-downs, and helpers to fill stores without a database.
#pragma once

#include <string>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/registry.hpp"

namespace dwtest {

using namespace rt;
using namespace rt::dw;

// Puts "goods." before the column name, so it suits only columns of that table; stores_object
// fills in its db_name values itself.
inline column_def col(std::string name, value_type t, int length = 0, bool key = false) {
    column_def c;
    c.name = name;
    c.db_name = "goods." + name;
    c.type = t;
    c.length = length;
    c.key = key;
    return c;
}

// goods(code text key, name text, qty long, price decimal, rq text "yyyymmdd", ckdm text)
inline dw_object goods_object() {
    dw_object d;
    d.name = "d_goods";
    d.select = "SELECT code, name, qty, price, rq, ckdm FROM goods WHERE ckdm = :ckdm ORDER BY code";
    d.arguments = {{"ckdm", value_type::string}};
    d.columns = {col("code", value_type::string, 10, true),
                 col("name", value_type::string, 40),
                 col("qty", value_type::long_),
                 col("price", value_type::decimal),
                 col("rq", value_type::string, 8),
                 col("ckdm", value_type::string, 6)};
    // These settings reach columns by position, so reordering the list above would move the
    // header, initial value, formats and drop-down to other columns.
    d.columns[1].header = "名称";
    d.columns[2].initial = value(0);
    d.columns[3].format = "#,##0.00";
    d.columns[4].format = "yyyy-mm-dd";
    d.columns[5].edit.kind = edit_kind::dddw;
    // Must match the name stores_object gives its object, and the two column names below must be
    // columns there.
    d.columns[5].edit.dddw_name = "d_stores";
    d.columns[5].edit.data_column = "ckdm";
    d.columns[5].edit.display_column = "ckmc";
    computed_def total;
    total.name = "compute_1";
    total.summary = true;
    // Adds price times quantity over the whole store, looking up the column indexes once before
    // the loop. Rows count from 1, so the loop includes row_count(): 2 at 1.50 and 3 at 1.00 give
    // 6.
    total.summary_expr = [](const datastore& ds) {
        decimal sum;
        int price = ds.column_index("price");
        int qty = ds.column_index("qty");
        for (long r = 1; r <= ds.row_count(); ++r)
            sum += ds.get_item(r, price).decimal_or() * ds.get_item(r, qty).decimal_or();
        return value(sum);
    };
    computed_def amount;
    amount.name = "amount";
    // Works on one row's values, where compute_1 above needs the whole store.
    amount.row_expr = [](const row_view& r) { return r["qty"] * r["price"]; };
    d.computed = {total, amount};
    d.update.table = "goods";
    d.sort = "";
    return d;
}

inline dw_object stores_object() {
    dw_object d;
    d.name = "d_stores";
    d.select = "SELECT ckdm, ckmc FROM stores ORDER BY ckdm";
    column_def a;
    a.name = "ckdm";
    a.db_name = "stores.ckdm";
    a.key = true;
    column_def b;
    b.name = "ckmc";
    b.db_name = "stores.ckmc";
    d.columns = {a, b};
    d.update.table = "stores";
    return d;
}

inline void register_test_objects() {
    // An inline function's static is shared by all source files of the program, so the objects are
    // registered once however many tests call this.
    static bool done = false;
    if (done) return;
    done = true;
    register_object(goods_object());
    register_object(stores_object());
}

// Appends a row with the given items set in code (the row is new-modified).
inline long add_goods(datastore& ds, std::string code, std::string name, long qty, std::string price = "1") {
    // The row number returned here addresses the four items set below; rq and ckdm are not set, so
    // a test needing them sets them itself.
    long r = ds.insert_row(0);
    ds.set_item(r, "code", value(code));
    ds.set_item(r, "name", value(name));
    ds.set_item(r, "qty", value(qty));
    // The price must be text that decimal::parse accepts, as its result is dereferenced without a
    // check.
    ds.set_item(r, "price", value(*decimal::parse(price)));
    return r;
}

}  // namespace dwtest
