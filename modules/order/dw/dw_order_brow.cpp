// The orders: every dd_dingdan row, the dates shown as yyyy-mm-dd, and under
// the quantities their sum beside "合  计". Deleting a row and updating would
// delete the order's header by its number; the page reads it only.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/order/dw/page_layout.hpp"
#include "modules/order/dw/page_objects.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_brow() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_order_brow";
    d.sort = "ddbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr, bz FROM dd_dingdan";
    d.columns = {text_column("ddbh", 30, "采购单号"),    text_column("ckdm", 30, "店  号"),
                 text_column("cjdm", 30, "供应商"),      text_column("ddmc", 100, "采购单名称"),
                 text_column("riqi", 30, "采购日期"),    base::long_column("amount", "数量"),
                 text_column("jsr", 30, "经 手 人"),     text_column("czy", 30, "操 作 员"),
                 text_column("yqdhr", 30, "预期到货日"), text_column("bz", 250, "备注")};
    d.column("ddbh")->key = true;
    d.column("yqdhr")->updatable = false;
    d.column("amount")->format = "#########";
    show_as_date(d, "riqi");
    show_as_date(d, "yqdhr");
    place_columns(d, {{"ddbh", 9, 398},
                      {"ckdm", 416, 315},
                      {"cjdm", 741, 325},
                      {"ddmc", 1074, 635},
                      {"riqi", 1719, 347},
                      {"yqdhr", 2075, 343},
                      {"amount", 2427, 206},
                      {"jsr", 2642, 347},
                      {"czy", 2999, 347},
                      {"bz", 3355, 864}});
    d.texts = {base::total_label("t_total", 9, 398)};
    d.computed = {base::column_total("compute_1", *d.column("amount"))};
    d.summary_height = 72;
    d.update = {.table = "dd_dingdan", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace order_lib
