// Size rows of a transfer out: the colour and the pieces of each of twenty
// sizes, a row total heji, and per size and overall the totals of the rows in
// view (the pane shows one line's rows at a time).
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcsp_spmx() {
    rt::dw::dw_object d;
    d.name = base::names::dw_dcsp_spmx;
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT bh, dcbh, dcrq, mxbh, ckdm, barcode, color" + base::slot_list() +
               " FROM kc_dcmx WHERE dcbh = :ls_dcbh ORDER BY bh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = {base::text_column("bh", 30),           base::text_column("dcbh", 30),
                 base::text_column("dcrq", 30),         base::text_column("mxbh", 30),
                 base::text_column("ckdm", 30),         base::text_column("barcode", 30),
                 base::text_column("color", 20, "颜色")};
    for (const char* hidden : {"bh", "dcbh", "dcrq", "mxbh", "ckdm", "barcode"})
        d.column(hidden)->visible = false;
    d.column("bh")->key = true;
    base::lay_out_size_grid(d, true);
    d.summary_height = 72;
    d.update = {.table = "kc_dcmx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace remove_lib
