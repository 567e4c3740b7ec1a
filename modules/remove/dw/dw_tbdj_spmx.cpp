// Size rows of warehouse transfer lines: the colour and the pieces of each of
// twenty sizes, a row total heji, and per size and overall the totals of the
// rows in view. No condition of its own: a retrieve reads every size row
// unless the caller narrows it.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_tbdj_spmx() {
    rt::dw::dw_object d;
    d.name = "dw_tbdj_spmx";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT bh, mxbh, ckdm, barcode, color" + base::slot_list() + " FROM kc_tbmx ORDER BY bh";
    d.columns = {base::text_column("bh", 20), base::text_column("mxbh", 30), base::text_column("ckdm", 30),
                 base::text_column("barcode", 30), base::text_column("color", 20, "颜色")};
    for (const char* hidden : {"bh", "mxbh", "ckdm", "barcode"}) d.column(hidden)->visible = false;
    d.column("bh")->key = true;
    base::lay_out_size_grid(d, true);
    d.summary_height = 72;
    d.update = {.table = "kc_tbmx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace remove_lib
