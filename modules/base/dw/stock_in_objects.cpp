/*
 * Defines the size rows of goods received and the returns to suppliers, all written back by the
 * key bh. Both stock-in objects start from one builder, so their select and columns cannot drift
 * apart; the grid then changes only how they are shown. Rows are ordered through the sort on bh,
 * since the selects have no ORDER BY.
 */
#include "modules/base/dw/stock_in_objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "runtime/dw/registry.hpp"

namespace base {

namespace {

void add_slots(rt::dw::dw_object& d) {
    for (int n = 1; n <= size_slot_count; ++n)
        d.columns.push_back(long_column(slot(n), "尺码" + slot(n).substr(2)));
}

// The columns follow the select list one for one, the slots last; a column added to one must go
// into the other at the same place.
rt::dw::dw_object stock_in_rows(const char* name) {
    rt::dw::dw_object d;
    d.name = name;
    d.select = "SELECT bh, rkdh, ckdm, cjdm, riqi, sphh, barcode, color" + slot_list() + " FROM kc_sprkmx";
    d.sort = "bh A";
    d.columns = {text_column("bh", 30),
                 text_column("rkdh", 30, "进货单号"),
                 text_column("ckdm", 30, "店号"),
                 text_column("cjdm", 30, "供应商"),
                 text_column("riqi", 30, "进货日期"),
                 text_column("sphh", 30, "货号"),
                 text_column("barcode", 30, "条形码"),
                 text_column("color", 20, "颜色")};
    add_slots(d);
    d.column("bh")->key = true;
    // The key and the changed columns go into the WHERE clause, so an update finds no row when
    // someone else has altered one of those columns meanwhile.
    d.update = {.table = "kc_sprkmx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

}  // namespace

rt::dw::dw_object dw_stock_size_update() {
    return stock_in_rows("dw_stock_size_update");
}

rt::dw::dw_object dw_stock_sprk_size() {
    rt::dw::dw_object d = stock_in_rows("dw_stock_sprk_size");
    d.style = rt::dw::presentation::grid;
    // Hidden, not left out: the columns keep their places, so a row of dw_stock_size_update still
    // fits by position.
    for (const char* hidden : {"bh", "rkdh", "ckdm", "cjdm", "riqi", "sphh", "barcode"})
        d.column(hidden)->visible = false;
    for (int n = 1; n <= size_slot_count; ++n) d.column(slot(n))->format = "#########";
    lay_out_size_grid(d, true);
    d.summary_height = 72;
    return d;
}

rt::dw::dw_object dw_stock_spth_brow() {
    rt::dw::dw_object d;
    d.name = "dw_stock_spth_brow";
    d.sort = "bh A";
    d.select = "SELECT bh, thdh, ckdm, cjdm, thrq, sphh, barcode, amount FROM kc_spth";
    d.columns = {text_column("bh", 30),
                 text_column("thdh", 30, "退货单号"),
                 text_column("ckdm", 30, "店号"),
                 text_column("cjdm", 30, "供应商"),
                 text_column("thrq", 30, "退货日期"),
                 text_column("sphh", 30, "货号"),
                 text_column("barcode", 30, "条形码"),
                 long_column("amount", "数量")};
    d.column("bh")->key = true;
    d.update = {.table = "kc_spth", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

rt::dw::dw_object dw_stock_spth_spmx() {
    rt::dw::dw_object d;
    d.name = "dw_stock_spth_spmx";
    d.sort = "bh A";
    // Store, supplier and date are not among these columns; they stand in the rows of kc_spth,
    // which also carry thdh and barcode.
    d.select = "SELECT bh, thdh, barcode, color" + slot_list() + " FROM kc_spthmx";
    d.columns = {text_column("bh", 30), text_column("thdh", 30, "退货单号"),
                 text_column("barcode", 30, "条形码"), text_column("color", 20, "颜色")};
    add_slots(d);
    d.column("bh")->key = true;
    d.update = {.table = "kc_spthmx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

void register_stock_in_objects() {
    for (auto make : {dw_stock_size_update, dw_stock_sprk_size, dw_stock_spth_brow, dw_stock_spth_spmx})
        rt::dw::register_object(make());
}

}  // namespace base
