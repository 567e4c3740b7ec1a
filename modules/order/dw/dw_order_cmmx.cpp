// The colour rows of a purchase order, of every line: the colour, the twenty
// size quantities (captioned "尺码01" .. "尺码20" until a window names them
// after the goods' sizes), the row total heji and the totals of the rows in
// view. The columns stand in the table's order, so that a row copies whole
// into another object of the same layout.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/order/dw/objects.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_cmmx() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_order_cmmx";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT mxbh, ddbh, spbh, cjdm, ckdm, sphh, barcode, name, color" + base::slot_list() +
               ", yqdhr, riqi FROM dd_spmx WHERE ddbh = :ls_ddbh ORDER BY mxbh";
    d.arguments = {{"ls_ddbh", rt::value_type::string}};
    d.columns = {text_column("mxbh", 20),    text_column("ddbh", 30),  text_column("spbh", 30),
                 text_column("cjdm", 30),    text_column("ckdm", 30),  text_column("sphh", 30),
                 text_column("barcode", 30), text_column("name", 200), text_column("color", 20, "颜色")};
    for (int n = 1; n <= base::size_slot_count; ++n) {
        d.columns.push_back(base::long_column(base::slot(n), "尺码" + base::slot(n).substr(2)));
        d.columns.back().format = "#########";
    }
    d.columns.push_back(text_column("yqdhr", 30));
    d.columns.push_back(text_column("riqi", 30));
    for (const char* hidden :
         {"mxbh", "ddbh", "spbh", "cjdm", "ckdm", "sphh", "barcode", "name", "yqdhr", "riqi"})
        d.column(hidden)->visible = false;
    d.column("mxbh")->key = true;
    base::lay_out_size_grid(d, true);
    for (auto& c : d.computed)
        if (c.name == "heji") c.format = "#########";
    d.summary_height = 72;
    d.update = {.table = "dd_spmx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace order_lib
