// Two objects over dd_dingdan that the library keeps and nothing opens: a
// form of one order's header fields and a list of the orders by date.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/order/dw/page_layout.hpp"
#include "modules/order/dw/page_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace order_lib {

rt::dw::dw_object dw_dingdan_query() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_dingdan_query";
    d.sort = "ddbh A";
    d.style = rt::dw::presentation::form;
    d.select = "SELECT ddbh, ckdm, cjdm, ddmc, riqi, jsr, czy FROM dd_dingdan";
    d.columns = {text_column("ddbh", 30, "采购单号"), text_column("ckdm", 30, "店  号"),
                 text_column("cjdm", 30, "供应商"),   text_column("ddmc", 100, "采购单名称"),
                 text_column("riqi", 30, "采购日期"), text_column("jsr", 30, "经 手 人"),
                 text_column("czy", 30, "操 作 员")};
    int y = 16;
    for (auto& c : d.columns) {
        base::place_field(c, 400, y, 600, 0);
        y += 88;
    }
    d.column("riqi")->edit.date_text = true;  // a day typed as one, kept as yyyymmdd
    return d;
}

rt::dw::dw_object dw_order_riqi() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_order_riqi";
    d.sort = "ddbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT riqi, ddbh, ckdm, amount, yqdhr, cjdm FROM dd_dingdan";
    d.columns = {text_column("riqi", 30, "采购日期"),    text_column("ddbh", 30, "采购单号"),
                 text_column("ckdm", 30, "店  号"),      base::long_column("amount", "数量"),
                 text_column("yqdhr", 30, "预期到货日"), text_column("cjdm", 30, "供应商")};
    show_as_date(d, "riqi");
    show_as_date(d, "yqdhr");
    d.complete_layout();
    return d;
}

void register_page_objects() {
    for (auto make : {dw_order_brow, dw_order_spxx, dw_dingdan_query, dw_order_riqi})
        rt::dw::register_object(make());
}

}  // namespace order_lib
