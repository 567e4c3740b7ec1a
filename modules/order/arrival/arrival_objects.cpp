/*
 * Builds the data-window definitions of the arrival tracking in memory and registers them by name.
 * Three of them start from another object's definition and override parts of it, so a change to
 * dw_order_cmmx reaches dw_order_cmmx_update and through it dw_order_ydmx. dw_order_wdspmx is put
 * together column by column.
 */
#include "modules/order/arrival/arrival_objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/order/dw/objects.hpp"
#include "modules/order/dw/page_layout.hpp"
#include "modules/order/dw/page_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace order_lib {

using base::long_column;
using base::text_column;

rt::dw::dw_object dw_order_cmmx_update() {
    rt::dw::dw_object d = dw_order_cmmx();
    d.name = "dw_order_cmmx_update";
    d.sort = "mxbh A";
    d.select = "SELECT mxbh, ddbh, spbh, cjdm, ckdm, sphh, barcode, name, color" + base::slot_list() +
               ", yqdhr, riqi FROM dd_spmx";
    // The SELECT above has no placeholder, so the arguments taken over from dw_order_cmmx are
    // dropped with the SELECT they belonged to.
    d.arguments.clear();
    return d;
}

rt::dw::dw_object dw_order_wdspmx() {
    rt::dw::dw_object d;
    d.name = "dw_order_wdspmx";
    d.style = rt::dw::presentation::grid;
    d.columns = {text_column("riqi", 20, "采购日期"),
                 long_column("dhsl", "采购数量"),
                 long_column("wdsl", "未到数量"),
                 text_column("cjdm", 30, "供应商"),
                 text_column("yqdhr", 20, "预期到货日"),
                 long_column("ts", "距今日"),
                 text_column("ddbh", 30),
                 text_column("barcode", 30, "条形码"),
                 text_column("sphh", 30, "货 号")};
    // Hidden, not left out: each row still carries its ddbh, and the column needs no place below.
    d.column("ddbh")->visible = false;
    for (const char* n : {"dhsl", "wdsl", "ts"}) d.column(n)->format = "#########";
    show_as_date(d, "riqi");
    show_as_date(d, "yqdhr");
    // Each entry is a column's name, left edge and width, with 9 or 10 units between neighbours:
    // cjdm ends at 9 + 329 = 338 and sphh starts at 347. Widening one column means moving all
    // those after it.
    place_columns(d, {{"cjdm", 9, 329},
                      {"sphh", 347, 366},
                      {"barcode", 722, 398},
                      {"dhsl", 1129, 274},
                      {"wdsl", 1413, 274},
                      {"riqi", 1696, 338},
                      {"yqdhr", 2043, 338},
                      {"ts", 2391, 183}});
    rt::dw::text_def total = base::total_label("t_total", 9, 329);
    total.text = "合 计";
    d.texts = {total};
    // The totals are made from the columns themselves, so this comes after their formats and
    // places are set.
    d.computed = {base::column_total("compute_1", *d.column("dhsl")),
                  base::column_total("compute_2", *d.column("wdsl"))};
    d.summary_height = 72;
    return d;
}

rt::dw::dw_object dw_order_wdh() {
    rt::dw::dw_object d = dw_order_spxx();
    d.name = "dw_order_wdh";
    d.sort = "spbh A";
    d.texts.clear();
    d.computed.clear();
    d.summary_height = 0;
    return d;
}

rt::dw::dw_object dw_order_ydmx() {
    rt::dw::dw_object d = dw_order_cmmx_update();
    d.name = "dw_order_ydmx";
    d.sort = "mxbh A";
    return d;
}

void register_arrival_objects() {
    for (auto make : {dw_order_cmmx_update, dw_order_wdspmx, dw_order_wdh, dw_order_ydmx})
        rt::dw::register_object(make());
}

}  // namespace order_lib
