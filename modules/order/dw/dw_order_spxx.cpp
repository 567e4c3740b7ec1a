// The goods lines of every order, one row per line: order number, store,
// supplier, goods number, barcode, name, quantity, the dates shown as
// yyyy-mm-dd and the remark; the line's key is held but not shown. Under the
// quantities their sum beside "合 计".
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/order/dw/page_layout.hpp"
#include "modules/order/dw/page_objects.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_spxx() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_order_spxx";
    d.sort = "spbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh, bz FROM dd_spxx";
    d.columns = {text_column("spbh", 20),
                 text_column("ckdm", 30, "店号"),
                 text_column("cjdm", 30, "供应商"),
                 text_column("riqi", 30, "采购日期"),
                 text_column("sphh", 20, "货  号"),
                 text_column("barcode", 20, "条形码"),
                 text_column("name", 200, "商品名称"),
                 base::long_column("amount", "数量"),
                 text_column("yqdhr", 30, "预期到货日"),
                 text_column("ddbh", 30, "采购单号"),
                 text_column("bz", 200, "备注")};
    d.column("spbh")->key = true;
    d.column("spbh")->visible = false;
    d.column("amount")->format = "#########";
    show_as_date(d, "riqi");
    show_as_date(d, "yqdhr");
    place_columns(d, {{"ddbh", 9, 393},
                      {"ckdm", 411, 329},
                      {"cjdm", 750, 366},
                      {"sphh", 1125, 453},
                      {"barcode", 1586, 466},
                      {"name", 2062, 590},
                      {"amount", 2661, 229},
                      {"riqi", 2898, 325},
                      {"yqdhr", 3232, 334},
                      {"bz", 3575, 1198}});
    rt::dw::text_def total = base::total_label("t_total", 9, 398);
    total.text = "合 计";
    d.texts = {total};
    d.computed = {base::column_total("compute_1", *d.column("amount"))};
    d.summary_height = 72;
    d.update = {.table = "dd_spxx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace order_lib
